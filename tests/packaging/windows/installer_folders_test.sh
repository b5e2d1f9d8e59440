#!/usr/bin/env bash
# The Windows installer and uninstaller under Wine touch no file that is not the game's, silent as
# an administrator's script runs them, in a prefix whose user folders are folders of their own:
# - into a folder that holds the user's files, the game goes into a folder of its own inside it;
# - the uninstaller copied into another folder and run there removes nothing, anywhere;
# - installed into a second folder, the game leaves nothing of the first installation behind;
# - over a running game, the install fails and leaves the game as it was;
# - installed as a player does, through its pages, it takes the folder typed into its folder page.
#   installer_folders_test.sh INSTALLER ZIP PICTURE_TOOL WORK_DIRECTORY
set -euo pipefail
here=$(dirname "$0")
source "$here/../../../script/lib/x11.sh"
source "$here/wine.sh"

installer=$1
export PLIMBS_PICTURE=$3
unpack_windows_build "$2" "$4"
new_wine_prefix "$PWD/prefix"
drive=$(wine_drive)
documents="$drive/users/$(id -un)/Documents"
entry="HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Plimb's Clock"

install() {  # windows_folder: the installer's status
    wine "$installer" /S "/D=$1"
}
installed_in() {  # folder: the game's files are there, and the Apps entry says so
    diff -r -x Uninstall.exe "$PORTABLE" "$1" || { echo "$1 does not hold the zip's files"; exit 1; }
    [ -f "$1/Uninstall.exe" ] || { echo "$1 holds no uninstaller"; exit 1; }
    registry_key "$entry" entry.reg || { echo "no Apps entry"; exit 1; }
    local windows="C:${1#"$drive"}"
    [ "$(registry_value entry.reg InstallLocation)" = "\"${windows//\//\\\\}\"" ] ||
        { echo "the Apps entry says $(registry_value entry.reg InstallLocation), not $windows"; exit 1; }
}

# The user's own files, of the names the game's files have, in Documents.
mine() {  # folder
    mkdir -p "$1"
    echo "the user's own licence" >"$1/LICENSE.txt"
    echo "the user's own DLL" >"$1/Qt6Core.dll"
}
mine "$documents"
install 'C:\users\root\Documents'
installed_in "$documents/Plimb's Clock"
grep -qx "the user's own licence" "$documents/LICENSE.txt" &&
    grep -qx "the user's own DLL" "$documents/Qt6Core.dll" || { echo "the user's files were changed"; exit 1; }
echo "installed into Documents, which holds the user's files: into Documents\\Plimb's Clock"

# A folder with the user's files, and the game's folder inside it taken as well: refused.
mine "$drive/Full"
mine "$drive/Full/Plimb's Clock"
prefix_state before.txt
if install 'C:\Full'; then echo "installed where the game's folder holds other files"; exit 1; fi
prefix_state after.txt
diff before.txt after.txt || { echo "the refused install changed the above"; exit 1; }
echo "refused C:\\Full, whose Plimb's Clock folder holds the user's files; nothing changed"

# The uninstaller copied beside the user's files and run there, as a player might.
cp "$documents/Plimb's Clock/Uninstall.exe" "$documents/"
prefix_state before.txt
wine "$documents/Uninstall.exe" /S
wineserver --wait
prefix_state after.txt
diff before.txt after.txt || { echo "the copied uninstaller changed the above"; exit 1; }
rm "$documents/Uninstall.exe"
echo "an uninstaller copied into Documents removed nothing"

# Into a second folder: nothing of the first is left, and the user's files are kept.
install 'C:\Games\Plimb'
installed_in "$drive/Games/Plimb"
[ ! -e "$documents/Plimb's Clock" ] || { echo "the first installation's folder is left:"; ls -R "$documents"; exit 1; }
[ "$(ls "$documents")" = "$(printf 'LICENSE.txt\nQt6Core.dll')" ] ||
    { echo "Documents holds $(ls "$documents" | xargs)"; exit 1; }
echo "installed into C:\\Games\\Plimb: the first installation removed wholly, the user's files kept"

# Over the running game, as a silent update would come.
start_game wine "$drive/Games/Plimb/plimbs-clock.exe"
game_window >/dev/null
prefix_state before.txt
status=0
install 'C:\Games\Plimb' || status=$?
[ $status -ne 0 ] || { echo "installed over the running game with status 0"; exit 1; }
prefix_state after.txt
diff before.txt after.txt || { echo "the install over the running game changed the above"; exit 1; }
echo "over the running game: status $status, nothing changed"
kill "$game_pid"
wineserver --wait

wine "$drive/Games/Plimb/Uninstall.exe" /S
wineserver --wait
[ ! -e "$drive/Games/Plimb" ] && ! registry_key "$entry" entry.reg ||
    { echo "the uninstall left the game's folder or its Apps entry"; exit 1; }
echo "uninstalled from C:\\Games\\Plimb"

# Once as a player installs, through the pages with the keys: the folder typed into the folder page
# is where the game goes. Each key leads to another page, which the window shows once it differs.
page_after() {  # window key
    "$PLIMBS_PICTURE" grab "$1" page.png
    xdotool key "$2"
    for _ in $(seq 100); do
        sleep 0.1
        "$PLIMBS_PICTURE" grab "$1" next.png
        [ "$("$PLIMBS_PICTURE" compare page.png next.png)" = 0 ] || return 0
    done
    echo "$2 led to no other page of the installer"
    exit 1
}
wine "$installer" &
at_exit "kill $! 2>/dev/null || true"
setup=$(xdotool search --sync --onlyvisible --name "Setup\$" | head -n 1)
click "$setup" 1 1
page_after "$setup" Return  # Welcome: Next
page_after "$setup" Return  # the licence: I Agree
xdotool key ctrl+a
xdotool type 'C:\Games\Typed'
screenshot "$setup" folder-page.png
page_after "$setup" Return  # the folder: Next
page_after "$setup" Return  # the Start menu's folder: Install
# Done once the last page offers to run the game, which it does not have to.
for _ in $(seq 300); do
    registry_key "$entry" entry.reg 2>/dev/null &&
        [ "$(registry_value entry.reg InstallLocation)" = '"C:\\Games\\Typed"' ] && break
    sleep 0.1
done
screenshot "$setup" finish-page.png
installed_in "$drive/Games/Typed"
echo "installed through the pages, into C:\\Games\\Typed, typed into the folder page"
wineserver -k
wineserver --wait
wine "$drive/Games/Typed/Uninstall.exe" /S
wineserver --wait
[ ! -e "$drive/Games/Typed" ] || { echo "the uninstall left C:\\Games\\Typed"; exit 1; }
