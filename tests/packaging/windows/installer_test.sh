#!/usr/bin/env bash
# The Windows installer under Wine, in a clean prefix, silent as an administrator's script runs it:
# it lays out the portable zip's files, a Start menu shortcut and an Apps entry; the installed game
# starts through the shortcut and Quit ends it with status 0; installed again over itself it leaves one entry and its own
# files; the silent uninstall leaves the prefix's files and registry as they were before.
#   installer_test.sh INSTALLER ZIP PICTURE_TOOL PROJECT_VERSION WINDOWS_VERSION HOMEPAGE WORK_DIRECTORY
set -euo pipefail
here=$(dirname "$0")
source "$here/../../../script/lib/x11.sh"
source "$here/wine.sh"

installer=$1
zip=$2
export PLIMBS_PICTURE=$3
version=$4
windows_version=$5
homepage=$6
unpack_windows_build "$zip" "$7"
new_wine_prefix "$PWD/prefix"
drive=$(wine_drive)
folder="$drive/Program Files/Plimb's Clock"
menu_folder="$drive/ProgramData/Microsoft/Windows/Start Menu/Programs/Plimb's Clock"
entry="HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Plimb's Clock"
prefix_state before.txt

install() {
    wine "$installer" /S
    wineserver --wait
}
same_files() {  # the installed folder holds the zip's files, byte for byte, and the uninstaller
    local differences
    differences=$(diff -r "$PORTABLE" "$folder" 2>&1 | grep -vFx "Only in $folder: Uninstall.exe" ||
        true)
    [ -z "$differences" ] || { echo "$differences"; return 1; }
}

install
same_files || { echo "the installed files differ from the zip's"; exit 1; }
[ -f "$menu_folder/Plimb's Clock.lnk" ] || { echo "no Start menu shortcut"; exit 1; }
registry_key "$entry" entry.reg || { echo "no Apps entry"; exit 1; }
# As Windows' own tools write them: NoModify and NoRepair as numbers; where the game lies.
for check in "DisplayName=\"Plimb's Clock\"" "DisplayVersion=\"$version\"" \
    "Publisher=\"The Plimb's Clock developers\"" "URLInfoAbout=\"$homepage\"" \
    "NoModify=dword:00000001" "NoRepair=dword:00000001" \
    "InstallLocation=\"C:\\\\Program Files\\\\Plimb's Clock\""; do
    [ "$(registry_value entry.reg "${check%%=*}")" = "${check#*=}" ] ||
        { echo "Apps entry: ${check%%=*} is $(registry_value entry.reg "${check%%=*}")"; exit 1; }
done
icon=$(registry_value entry.reg DisplayIcon)
[[ $icon == *'\\plimbs-clock.exe"' ]] || { echo "Apps entry: DisplayIcon is $icon"; exit 1; }
size=$(registry_value entry.reg EstimatedSize)
kib=$((16#${size#dword:}))
actual=$(du -sk "$folder" | cut -f 1)
[ $((kib * 10)) -ge $((actual * 9)) ] && [ $((kib * 10)) -le $((actual * 11)) ] ||
    { echo "Apps entry: EstimatedSize $kib KiB, the folder holds $actual KiB"; exit 1; }
# The uninstaller's version resource, which Explorer shows, as the installer's.
uninstaller_version=$("$here/pe.py" "$folder/Uninstall.exe" | jq -r .version)
[ "$uninstaller_version" = "$windows_version" ] ||
    { echo "the uninstaller carries version $uninstaller_version, not $windows_version"; exit 1; }
certificate=$(dirname "$zip")/signing-certificate.pem
if [ -f "$certificate" ]; then
    sbverify --cert "$certificate" "$folder/Uninstall.exe" >/dev/null 2>&1 ||
        { echo "the uninstaller's signature does not verify against $certificate"; exit 1; }
    echo "the uninstaller's signature verifies against $(basename "$certificate")"
fi
echo "installed: the zip's files, the Start menu shortcut, and the Apps entry (version $version," \
    "$kib KiB, the game's icon, the home page)"

# As a player starts it: through the Start menu's shortcut.
start_game wine start /wait /unix "$menu_folder/Plimb's Clock.lnk"
menu=$(game_window)
screenshot "$menu" menu.png
find_menu_buttons menu.png
click "$menu" "${MENU_QUIT[@]}"
game_ends_cleanly

# Again over itself, with an installed file changed meanwhile: the old copy is uninstalled first.
# The shortcut's start returns while the game's process still ends, which the installer would wait
# for.
wineserver --wait
echo changed >"$folder/LICENSE.txt"
install
same_files || { echo "installed over itself, the files differ from the zip's"; exit 1; }
prefix_state installed-twice.txt
grep -c "^\\[.*Uninstall\\\\Plimb's Clock\\]\$" installed-twice.txt | grep -qx 1 ||
    { echo "installed twice, the registry holds the Apps entry other than once"; exit 1; }
echo "installed over itself: one Apps entry, the zip's files"

wine "$folder/Uninstall.exe" /S
wineserver --wait
# The uninstaller runs from a copy in the temporary folder, which it leaves to Windows to remove.
prefix_state after.txt
if ! diff before.txt after.txt; then
    echo "the uninstall left the above behind"
    exit 1
fi
echo "uninstalled: the prefix's files and registry keys are as before the install"
