#!/bin/sh
# Runs DATEWARD.COM in one session of DOSBox-X (the npm package emulators,
# built for WebAssembly, under Node), headless, and leaves in DIR what it did
# (see dos-session.sh for the arguments and the files). This DOSBox-X boots
# on 24 July 1998 whatever the host's clock says, so with a DATE,
# SETCLOCK.COM sets its real-time clock and its DOS date and time first.
# The emulator now and then crashes on its own: each session runs in a child
# process with a time limit, and only a session in which the emulator
# crashed or gave no result is tried again, up to 5 times; one in which DOS
# ran but did not finish is not.
# usage: dosbox-x.sh BUILD_DIR DIR [DATE [TIME]] [OPTIONS] [-- ARGUMENTS]
set -eu
here=$(dirname "$0")
. "$here/dos-session.sh"
session_args "$@"
if ! command -v node >/dev/null || [ ! -f "$here/../node_modules/emulators/package.json" ]; then
    echo "DOSBox-X is not installed (Node.js and node_modules/emulators): run scripts/setup.sh" >&2
    exit 2
fi
setclock=
[ -z "$date" ] || setclock="SETCLOCK.COM $(echo "$date" | tr -d -) $(echo "$time" | tr -d :)"
session_prepare "$setclock"
cp "$build/SETCLOCK.COM" "$dir/"

tries=0 status=1
while [ "$status" -ne 0 ] && [ "$status" -ne 3 ] && [ "$tries" -lt 5 ]; do
    tries=$((tries + 1))
    rm -rf "$dir/result"
    status=0
    timeout 60 node "$here/dosbox-x-session.js" "$dir" "$cpu" > "$dir/dosbox-x.log" 2>&1 || status=$?
    [ "$status" -ne 0 ] || [ -f "$dir/result/SCREEN.TXT" ] || status=1
done
session_log dosbox-x "$tries"
case $status in
    0) ;;
    3) echo "DOS did not finish RUN.BAT in DOSBox-X; its log is $dir/dosbox-x.log" >&2; exit 1 ;;
    *) echo "DOSBox-X crashed or gave no result $tries times; its last log is $dir/dosbox-x.log" >&2; exit 1 ;;
esac
mv "$dir"/result/* "$dir/"
rmdir "$dir/result"
session_take_output
