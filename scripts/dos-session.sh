#!/bin/sh
# One DOS session on one emulator: the programs and the batch file RUN.BAT
# that every emulator runs alike, the time limit, and what the session
# leaves. scripts/emulators/EMULATOR.sh adds only how that emulator boots on
# the files and where DOS's files come back, and its record (what it can do).
#
# usage: scripts/dos-session.sh EMULATOR BUILD_DIR DIR [DATE [TIME]] [OPTIONS] [-- ARGUMENTS]
#        scripts/dos-session.sh --describe EMULATOR
# EMULATOR: dosbox, dosbox-x or qemu. --help lists the options.
#
# What the session leaves in DIR, as DOS wrote it (CR LF):
#   OUT.TXT, RC.TXT         standard output and exit status (0, 1 or 2+)
#   OUT2.TXT, RC2.TXT       the same of the second run (--again)
#   BEFORE.TXT, AFTER.TXT   the DOS date and time before and after
#   SCREEN.TXT              the screen at the end: RUN.BAT clears it before
#                           the first run, so what stands on it went to
#                           standard error (or is DOS's own message)
# The session ends in one of three ways: finished (exit status 0); DOS ran
# but RUN.BAT did not finish in time, a program that hangs (1, never tried
# again); the emulator crashed or gave nothing back (1 after 5 tries). Each
# session adds "EMULATOR TRIES MILLISECONDS" to the file EMULATOR_LOG names,
# if set.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
. "$here/session-args.sh"

# How long one try may take, and how often a crashed emulator is tried.
limit=60
tries_at_most=5

if [ "${1:-}" = --describe ]; then
    [ $# -eq 2 ] || session_usage "usage: $0 --describe EMULATOR"
    [ -f "$here/emulators/$2.sh" ] || session_usage "No such emulator: $2"
    . "$here/emulators/$2.sh"
    # The record, for run.sh and the tests.
    printf '%s=%s\n' name "$name" cpus "$cpus" boot_date "$boot_date" \
        dos_sets_clock "$dos_sets_clock" full_drive "$full_drive" missing "$(emulator_missing)"
    exit 0
fi
case ${1:-} in -h|--help) session_help; exit 0 ;; esac
[ $# -ge 3 ] || session_usage "usage: $0 EMULATOR BUILD_DIR DIR [DATE [TIME]] [OPTIONS] [-- ARGUMENTS]"
emulator=$1 build=$(cd "$2" && pwd) dir=$3
shift 3
[ -f "$here/emulators/$emulator.sh" ] || session_usage "No such emulator: $emulator"
. "$here/emulators/$emulator.sh"
session_args "$@"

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

# The files DOS sees: DIR/disk.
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

# The session, tried again only when the emulator crashed or gave nothing:
# emulator_boot leaves DOS's files in DIR/result and ends 0 when RUN.BAT
# finished, 3 when it did not, and otherwise when the emulator crashed.
export here build dir cpu date time
started=$(date +%s%N)
tries=0 status=4
while [ "$status" -ne 0 ] && [ "$status" -ne 3 ] && [ "$tries" -lt "$tries_at_most" ]; do
    tries=$((tries + 1))
    rm -rf "$dir/result"
    status=0
    timeout "$limit" sh -c '. "$1"; emulator_boot' sh "$here/emulators/$emulator.sh" \
        > "$dir/$emulator.log" 2>&1 || status=$?
    [ "$status" -ne 124 ] || status=3
    [ "$status" -ne 0 ] || [ -f "$dir/result/SCREEN.TXT" ] || status=4
done
[ -z "${EMULATOR_LOG:-}" ] ||
    echo "$emulator $tries $((($(date +%s%N) - started) / 1000000))" >> "$EMULATOR_LOG"
case $status in
    0) ;;
    3) echo "DOS did not finish RUN.BAT in $name within $limit s; its log is $dir/$emulator.log" >&2; exit 1 ;;
    *) echo "$name crashed or gave no result $tries times; its last log is $dir/$emulator.log" >&2; exit 1 ;;
esac
for f in "$dir"/result/*.TXT; do
    mv "$f" "$dir/"
done
if [ -n "$full_disk" ]; then
    mcopy -n -i "$dir/result/FULL.IMG" ::OUT.TXT "$dir/OUT.TXT"
fi
rm -rf "$dir/disk" "$dir/result"
