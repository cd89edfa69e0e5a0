#!/bin/sh
# One DOS session on one emulator: the programs and the batch file RUN.BAT
# that every emulator runs alike, the time limit, and what the session
# leaves. scripts/emulators/EMULATOR.sh holds the emulator's record (what it
# can do) and how it prepares and boots the files and where DOS's files
# come back; the DOS kernels there share one machine, scripts/qemu.sh.
#
# usage: scripts/dos-session.sh EMULATOR BUILD_DIR DIR [DATE [TIME]] [OPTIONS] [-- ARGUMENTS]
#        scripts/dos-session.sh --describe EMULATOR
#        scripts/dos-session.sh --list
# EMULATOR: the name of a file in scripts/emulators/. --help lists the options.
#
# What the session leaves in DIR, as DOS wrote it (CR LF):
#   OUT.TXT, RC.TXT         standard output and exit status (0, 1 or 2+)
#   OUT2.TXT, RC2.TXT       the same of the second run (--again)
#   BEFORE.TXT, AFTER.TXT   the DOS date and time before and after
#   VER.TXT                 what DOS's VER says of itself
#   SCREEN.TXT              the screen at the end: RUN.BAT clears it before
#                           the first run, so what stands on it went to
#                           standard error (or is DOS's own message)
# and the emulator's log (EMULATOR.log; on QEMU also SeaBIOS's, seabios.log).
# The session ends in one of four ways, each named in what it prints:
#   finished (exit status 0);
#   DOS did not finish: RUN.BAT did not end within the time limit, or the
#     machine stopped by itself: a hang (1, never tried again);
#   the set-up failed: the files could not be made (1, not tried again);
#   the emulator failed: it crashed, gave nothing back, or did not boot as
#     far as RUN.BAT (1, after $session_tries tries).
# Each session adds "EMULATOR TRIES MILLISECONDS" to the file EMULATOR_LOG
# names, if set.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
. "$here/session-args.sh"

. "$here/limits.sh"

if [ "${1:-}" = --list ]; then
    emulator_list
    exit 0
fi
if [ "${1:-}" = --describe ]; then
    [ $# -eq 2 ] || session_usage "usage: $0 --describe EMULATOR"
    emulator_describe "$2"
    exit 0
fi
case ${1:-} in -h|--help) session_help; exit 0 ;; esac
[ $# -ge 3 ] || session_usage "usage: $0 EMULATOR BUILD_DIR DIR [DATE [TIME]] [OPTIONS] [-- ARGUMENTS]"
emulator=$1 build=$(cd "$2" && pwd) dir=$3
shift 3
[ -f "$here/emulators/$emulator.sh" ] || session_usage "No such emulator: $emulator (give one of: $(emulator_list | tr '\n' ' '| sed 's/ $//'))"
session_args "$@"
emulator_record "$emulator"

case " $cpus " in
    *" $cpu "*) ;;
    *) echo "$name emulates no $cpu; it has: $cpus" >&2; exit 2 ;;
esac
if [ -n "$full_disk" ] && [ -z "$full_drive" ]; then
    echo "$name writes even to a full disk: no --full-disk" >&2
    exit 2
fi
why=$(emulator_missing)
if [ -n "$why" ]; then
    echo "$why" >&2
    exit 2
fi

# The lines of RUN.BAT that run the program once, its output into the file
# $1 and its exit status into $2.TXT. A redirection opens its file even
# when the IF before it is false, so the status is told apart with GOTO;
# labels are told apart by $2.
run_lines() {
    printf '%s\n' "$program.COM $args > $1" \
        "IF ERRORLEVEL 2 GOTO two$2" "IF ERRORLEVEL 1 GOTO one$2" "ECHO 0> $2.TXT" "GOTO done$2" \
        ":one$2" "ECHO 1> $2.TXT" "GOTO done$2" ":two$2" "ECHO 2+> $2.TXT" ":done$2"
}

# RUN.BAT: the emulator's own first lines (the clock, a disk), the stand-in
# clock, a clear screen, the runs, the results, and the emulator's last line.
batch() {
    out=OUT.TXT
    echo '@ECHO OFF'
    emulator_first_lines
    [ -z "$fakertc" ] || echo "FAKERTC.COM $fakertc"
    [ -z "$full_disk" ] || out="$full_drive:\\OUT.TXT"
    echo 'CLS'
    echo 'CHECKDAT.COM > BEFORE.TXT'
    run_lines "$out" RC
    [ -z "$again" ] || run_lines OUT2.TXT RC2
    echo 'CHECKDAT.COM > AFTER.TXT'
    echo 'SCREEN.COM > SCREEN.TXT'
    echo 'VER > VER.TXT'
    echo 'VER /R >> VER.TXT'
    emulator_last_line
}

# A 360 KB floppy image with no free cluster left, but room in its folder.
full_floppy() {
    mformat -C -f 360 -i "$1" ::
    free=$(mdir -i "$1" :: | sed -n '/bytes free/ { s/[^0-9]//g; p; }')
    head -c "$free" /dev/zero > "$1.fill"
    mcopy -i "$1" "$1.fill" ::FILL.BIN
    rm -f "$1.fill"
}

# The files DOS sees: DIR/disk. A failure here is the set-up's.
trap 'echo "$name: the set-up failed: the session'"'"'s files could not be made in $dir" >&2' EXIT
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
rm -rf "$dir/disk" "$dir/result" "$dir"/*.TXT
mkdir "$dir/disk"
cp "$build/CHECKDAT.COM" "$build/SCREEN.COM" "$build/SETCLOCK.COM" "$dir/disk/"
if [ -n "$package" ]; then
    unzip -p "$build/DATEWARD.ZIP" BIN/DATEWARD.COM > "$dir/disk/DATEWARD.COM"
else
    cp "$build/$program.COM" "$dir/disk/"
fi
[ -z "$fakertc" ] || cp "$build/FAKERTC.COM" "$dir/disk/"
[ -z "$full_disk" ] || full_floppy "$dir/disk/FULL.IMG"
batch | sed 's/$/\r/' > "$dir/disk/RUN.BAT"
trap - EXIT

# The session. emulator_prepare makes the emulator's files once; each
# try of emulator_boot leaves DOS's files in DIR/result and ends 0 when
# RUN.BAT finished, 3 when DOS did not finish, and otherwise when the
# emulator failed, which alone is tried again. Both run under set -eu.
export here build dir cpu date time session_limit
started=$(date +%s%N)
log=$dir/$emulator.log
if ! sh -c 'set -eu; . "$1"; . "$2"; emulator_prepare' sh "$here/limits.sh" "$here/emulators/$emulator.sh" \
        > "$log" 2>&1; then
    echo "$name: the set-up failed: $(tail -n 3 "$log" | tr '\n' ' ')(its log is $log)" >&2
    exit 1
fi
tries=0 status=4
while [ "$status" -ne 0 ] && [ "$status" -ne 3 ] && [ "$tries" -lt "$session_tries" ]; do
    tries=$((tries + 1))
    rm -rf "$dir/result"
    status=0
    timeout "$session_limit" sh -c 'set -eu; . "$1"; emulator_boot' sh "$here/emulators/$emulator.sh" \
        >> "$log" 2>&1 || status=$?
    [ "$status" -ne 124 ] || status=3
    # a machine that never got as far as RUN.BAT failed to boot: the
    # emulator's failure, not a program that hangs
    if [ "$status" -eq 3 ] && ! (emulator_record "$emulator"; emulator_reached_batch); then
        echo "try $tries: DOS never started RUN.BAT" >> "$log"
        status=5
    fi
    [ "$status" -ne 0 ] || [ -f "$dir/result/SCREEN.TXT" ] || status=4
    [ "$status" -eq 0 ] || [ "$status" -eq 3 ] || echo "try $tries: the emulator failed (status $status)" >> "$log"
done
[ -z "${EMULATOR_LOG:-}" ] ||
    echo "$emulator $tries $((($(date +%s%N) - started) / 1000000))" >> "$EMULATOR_LOG"
case $status in
    0) echo "$name: finished" >> "$log" ;;
    3) echo "$name: DOS did not finish: RUN.BAT did not end within $session_limit s, or the machine stopped; its log is $log" >&2; exit 1 ;;
    *) echo "$name: the emulator failed $tries times (it crashed, gave no result, or did not boot as far as RUN.BAT); its last log is $log" >&2; exit 1 ;;
esac
for f in "$dir"/result/*.TXT; do
    mv "$f" "$dir/"
done
if [ -n "$full_disk" ]; then
    mcopy -n -i "$dir/result/FULL.IMG" ::OUT.TXT "$dir/OUT.TXT"
fi
(. "$here/emulators/$emulator.sh"; emulator_done)
rm -rf "$dir/disk" "$dir/result"
