#!/usr/bin/env bash
# Runs a stand-in script with script/on on the other supported Debian release: it runs there, from
# the checkout bound at /src, with the arguments as given, and its status is script/on's; two runs
# on one release take turns; nothing it started or mounted outlives the run, nor the script a
# stopped run; a release or script that is no name is refused. Uses the kept root file system, which the first run makes.
#   on_test.sh SOURCE_ROOT WORK_DIRECTORY
# Needs root, debootstrap and Debian's archive; exits 77 (skipped) where it cannot run.
set -euo pipefail
root=$(realpath "$1")
work=$(realpath -m "$2")
source "$root/script/lib/release-root.sh"
source "$root/tests/support/needs.sh"

case "$(. /etc/os-release && echo "$VERSION_CODENAME")" in
bookworm) other=trixie ;;
trixie) other=bookworm ;;
*) echo "skipped: script/on runs the other supported release from Debian 12 or 13"; exit 77 ;;
esac
# script/on keeps its mounts private.
needs_private_mounts
rm -rf "$work"
checkout=$work/checkout
mkdir -p "$checkout/script/lib"
cd "$work"
cp "$root/script/on" "$root/script/bootstrap" "$checkout/script/"
cp "$root/script/lib/release-root.sh" "$checkout/script/lib/"
# The stand-in: notes where it runs, with what, and when; leaves a process behind; fails.
cat >"$checkout/script/probe" <<'PROBE'
#!/bin/sh
. /etc/os-release
name=$1
{
    echo "$VERSION_CODENAME $(pwd) $PLIMBS_BUILD"
    printf '%s\n' "$@"
    date +%s.%N
    sleep "$2"
    date +%s.%N
} >"/src/$name.txt"
sleep 601.5 &
exit 7
PROBE
chmod +x "$checkout/script/probe"

status=0
"$checkout/script/on" "$other" probe first 2 "two words" >first.log 2>&1 &
first=$!
"$checkout/script/on" "$other" probe second 0 >second.log 2>&1 || status=$?
[ $status -eq 7 ] || { cat second.log; echo "script/on ended with $status, not the script's 7"; exit 1; }
status=0
wait $first || status=$?
[ $status -eq 7 ] || { cat first.log; echo "script/on ended with $status, not the script's 7"; exit 1; }

[ "$(head -n 1 "$checkout/first.txt")" = "$other /src /root/build" ]
diff <(sed -n '2,4p' "$checkout/first.txt") <(printf '%s\n' first 2 "two words")
echo "script/probe ran on Debian $other, from /src, with its arguments, and its status came back"
read -r first_start first_end < <(tail -n 2 "$checkout/first.txt" | xargs)
read -r second_start second_end < <(tail -n 2 "$checkout/second.txt" | xargs)
awk -v a="$first_start" -v b="$first_end" -v c="$second_start" -v d="$second_end" \
    'BEGIN {exit !(b <= c || d <= a)}' || { echo "the two runs overlapped"; exit 1; }
echo "two runs at once took turns"

if pgrep -fx 'sleep 601.5' >/dev/null; then
    echo "a process the script started outlived the run"
    exit 1
fi
awk -v dir="$RELEASE_ROOTS/debian-$other/" 'index($5 "/", dir) == 1 {print "still mounted: " $5; bad = 1}
    END {exit bad}' /proc/self/mountinfo
echo "no process or mount outlived the runs"

# Killed while its script runs, as a time-out may kill it, script/on takes the script down.
"$checkout/script/on" "$other" probe stopped 30.25 >stopped.log 2>&1 &
stopped=$!
started() {  # the stand-in has noted its start
    [ -f "$checkout/stopped.txt" ] && [ "$(wc -l <"$checkout/stopped.txt")" -ge 4 ]
}
for _ in $(seq 300); do
    started && break
    sleep 0.1
done
started || { cat stopped.log; echo "the script did not start"; exit 1; }
kill -KILL $stopped
wait $stopped || true
for _ in $(seq 20); do
    pgrep -fx 'sleep 30.25' >/dev/null || break
    sleep 0.1
done
if pgrep -fx 'sleep 30.25' >/dev/null; then
    pkill -fx 'sleep 30.25'
    echo "the script ran on after script/on was stopped"
    exit 1
fi
echo "killed, script/on took its script down"

for arguments in "Trixie probe" "$other ../probe" "$other missing" "$other"; do
    # shellcheck disable=SC2086 # the words are the arguments
    if "$checkout/script/on" $arguments >refused.log 2>&1; then
        echo "script/on took: $arguments"
        exit 1
    fi
done
echo "refused a release or script that is no name, a missing script and a missing argument"
