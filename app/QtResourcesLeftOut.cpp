// What the page leaves out of Qt: the platform plugin's two DejaVu fonts, which the game's own cut
// copies replace under the same names, and the style's 199 standard icons, which the game shows
// none of (standardIcon() then gives empty icons). Defining Qt's registration functions of those
// resources here keeps Qt's own out of the link. They are Qt 6.8's internal names: should Qt rename
// them, its bytes come back, and the page's size test fails.
int qInitResources_wasmfonts();
int qInitResources_wasmfonts() { return 1; }
int qInitResources_qstyle();
int qInitResources_qstyle() { return 1; }
