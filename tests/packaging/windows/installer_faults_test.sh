#!/usr/bin/env bash
# The Windows installer and uninstaller under Wine when a silent run meets what goes wrong on a
# player's machine, each in a clean prefix:
# - an uninstall over the running game refuses with status 2 and changes nothing;
# - an install into a folder it cannot write ends with a status other than 0 and leaves no Apps
#   entry or shortcut;
# - an install, or a reinstall over an installed game, killed while it copies, leaves what the next
#   install completes in place (never a nested folder) and its uninstaller removes wholly;
# - two installs started at once: one installs, the other refuses with status 2;
# - a folder given quoted, /D="C:\Quoted Folder", is the folder installed into.
#   installer_faults_test.sh INSTALLER ZIP PICTURE_TOOL WORK_DIRECTORY
set -euo pipefail
here=$(realpath "$(dirname "$0")")
source "$here/../../support/needs.sh"
needs_private_mounts
# A folder that even root cannot write to is a read-only mount, kept in a namespace of its own.
if [ -z "${PLIMBS_FAULTS_NAMESPACE:-}" ]; then
    exec env PLIMBS_FAULTS_NAMESPACE=1 unshare --mount --propagation private -- "$0" "$@"
fi
source "$here/../../../script/lib/x11.sh"
source "$here/wine.sh"

installer=$1
export PLIMBS_PICTURE=$3
unpack_windows_build "$2" "$4"
entry="HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Plimb's Clock"
menu="ProgramData/Microsoft/Windows/Start Menu/Programs/Plimb's Clock"

fresh() {  # a clean prefix for the next case
    wineserver -k 2>/dev/null || true
    new_wine_prefix "$PWD/prefix"
    drive=$(wine_drive)
}
install() {  # windows_folder: the installer's status
    local status=0
    wine "$installer" /S "/D=$1" || status=$?
    wineserver --wait
    return $status
}
uninstall() {  # unix_folder: the uninstaller's status, run in place, as a script gets it (in place,
    # it leaves itself, which the copy that it runs of itself otherwise removes)
    local status=0
    wine "$1/Uninstall.exe" /S "_?=$(winepath -w "$1")" || status=$?
    return $status
}
# The folder holds the zip's files and the uninstaller alone, and the Apps entry names it.
installed_in() {  # unix_folder
    diff -r -x Uninstall.exe "$PORTABLE" "$1" >/dev/null || { echo "$1 does not hold the zip's files"; exit 1; }
    [ -f "$1/Uninstall.exe" ] || { echo "$1 holds no uninstaller"; exit 1; }
    [ ! -e "$1/Plimb's Clock" ] || { echo "$1 holds a nested installation"; exit 1; }
    registry_key "$entry" entry.reg || { echo "no Apps entry"; exit 1; }
    [ "$(registry_value entry.reg InstallLocation)" = "\"$(winepath -w "$1" | sed 's/\\/\\\\/g')\"" ] ||
        { echo "the Apps entry names $(registry_value entry.reg InstallLocation)"; exit 1; }
}
removed_wholly() {  # unix_folder
    [ ! -e "$1" ] || { echo "the uninstall left $1:"; ls -R "$1"; exit 1; }
    ! registry_key "$entry" entry.reg || { echo "the uninstall left the Apps entry"; exit 1; }
    [ ! -e "$drive/$menu" ] || { echo "the uninstall left the Start menu's folder"; exit 1; }
}
# Kills an install in the background once it has copied some of the game's files, not all.
kill_while_copying() {  # unix_folder installer_pid
    local total copied
    total=$(find "$PORTABLE" -type f | wc -l)
    for _ in $(seq 1000); do
        copied=$( (find "$1" -type f ! -name Uninstall.exe 2>/dev/null || true) | wc -l)
        [ "$copied" -gt 0 ] && [ "$copied" -lt "$total" ] && break
        sleep 0.01
    done
    kill -KILL "$2" 2>/dev/null || true
    wineserver -k 2>/dev/null || true
    wineserver --wait 2>/dev/null || true
    echo "killed with $copied of the game's $total files copied"
    [ "$copied" -gt 0 ] && [ "$copied" -lt "$total" ] || { echo "the kill came at no copy"; exit 1; }
}

fresh
install 'C:\Game'
start_game wine "$drive/Game/plimbs-clock.exe"
game_window >/dev/null
prefix_state before.txt
status=0
uninstall "$drive/Game" || status=$?
# As a player runs it: the uninstaller copies itself into the temporary folder, runs the copy and
# returns. (Wine's server, which would wait for the game too, is not waited for.)
wine "$drive/Game/Uninstall.exe" /S
for _ in $(seq 300); do
    pgrep -f 'Au_\.exe' >/dev/null || break
    sleep 0.1
done
prefix_state after.txt
[ $status -eq 2 ] || { echo "the uninstall over the running game ended with status $status"; exit 1; }
diff before.txt after.txt || { echo "the uninstall over the running game changed the above"; exit 1; }
echo "uninstall over the running game: status 2, nothing changed"
kill "$game_pid"
wineserver --wait

fresh
mkdir "$drive/Read-only"
mount -t tmpfs -o ro,size=1m tmpfs "$drive/Read-only"
prefix_state before.txt
status=0
install 'C:\Read-only' || status=$?
prefix_state after.txt
[ $status -ne 0 ] || { echo "the install into a read-only folder ended with status 0"; exit 1; }
diff before.txt after.txt || { echo "the install into a read-only folder left the above"; exit 1; }
echo "install into a read-only folder: status $status, no Apps entry, no shortcut, nothing written"
umount "$drive/Read-only"

for case in install reinstall; do
    fresh
    [ $case = install ] || install 'C:\Killed'
    wine "$installer" /S '/D=C:\Killed' &
    kill_while_copying "$drive/Killed" $!
    install 'C:\Killed' || { echo "after the kill, the $case ended with status $?"; exit 1; }
    installed_in "$drive/Killed"
    wine "$drive/Killed/Uninstall.exe" /S
    wineserver --wait
    removed_wholly "$drive/Killed"
    echo "$case killed while it copied: the next install completed it in place, the uninstaller removed it wholly"
done

fresh
status=()
wine "$installer" /S '/D=C:\Twice' &
first=$!
wine "$installer" /S '/D=C:\Twice' &
second=$!
for pid in $first $second; do
    code=0
    wait "$pid" || code=$?
    status+=("$code")
done
wineserver --wait
[ "$(printf '%s\n' "${status[@]}" | sort | xargs)" = "0 2" ] ||
    { echo "two installs at once ended with status ${status[*]}"; exit 1; }
installed_in "$drive/Twice"
wine "$drive/Twice/Uninstall.exe" /S
wineserver --wait
removed_wholly "$drive/Twice"
echo "two installs at once: one installed, the other refused with status 2; nothing left after the uninstall"

fresh
# Typed into a command prompt as it stands; Wine would quote a word of its own command line anew.
printf '"%s" /S /D="C:\\Quoted Folder"\r\n' "$(winepath -w "$installer")" >"$drive/quoted.bat"
wine cmd /c 'C:\quoted.bat'
wineserver --wait
installed_in "$drive/Quoted Folder"
echo "installed into /D=\"C:\\Quoted Folder\", given quoted"
