#!/bin/sh
# Runs DATEWARD.COM once in DOSBox, headless, and leaves in DIR what it did:
#   OUT.TXT                its standard output as DOS wrote it (CR LF)
#   RC.TXT                 its exit status: 0, 1, or 2+
#   BEFORE.TXT, AFTER.TXT  the DOS date and time before and after it ran
# With a DATE (and TIME, 08:00:00 if not given) the emulated real-time clock
# starts there: DOSBox reads the host's clock, which faketime moves for
# DOSBox alone. ARGUMENTS after -- go to DATEWARD.COM.
# usage: dosbox.sh BUILD_DIR DIR [DATE [TIME]] [-- ARGUMENTS]
set -eu

build=$1 dir=$2
shift 2
date= time=08:00:00
if [ $# -gt 0 ] && [ "$1" != -- ]; then date=$1; shift; fi
if [ $# -gt 0 ] && [ "$1" != -- ]; then time=$1; shift; fi
if [ $# -gt 0 ] && [ "$1" = -- ]; then shift; fi
valid() {
    case "$date $time" in
        [0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]\ [0-9][0-9]:[0-9][0-9]:[0-9][0-9]) ;;
        *) return 1 ;;
    esac
    date -d "$date $time" >/dev/null 2>&1
}
if [ -n "$date" ] && ! valid; then
    echo "Not a date and time: $date $time (give YYYY-MM-DD and optionally HH:MM:SS)" >&2
    exit 2
fi

mkdir -p "$dir"
cp "$build/DATEWARD.COM" "$build/CHECKDAT.COM" "$dir/"
fake=
if [ -n "${FAKERTC:-}" ]; then
    cp "$build/FAKERTC.COM" "$dir/"
    fake="FAKERTC.COM $FAKERTC"
fi
rm -f "$dir/OUT.TXT" "$dir/RC.TXT" "$dir/BEFORE.TXT" "$dir/AFTER.TXT"

# DOSBox opens a redirection even when the IF before it is false, so the
# exit status is told apart with GOTO. A batch file started from the command
# line does not come back: it ends with EXIT.
printf '%s\r\n' '@ECHO OFF' "$fake" 'CHECKDAT.COM > BEFORE.TXT' "DATEWARD.COM $* > OUT.TXT" \
    'IF ERRORLEVEL 2 GOTO two' 'IF ERRORLEVEL 1 GOTO one' 'ECHO 0> RC.TXT' 'GOTO done' \
    ':one' 'ECHO 1> RC.TXT' 'GOTO done' ':two' 'ECHO 2+> RC.TXT' ':done' \
    'CHECKDAT.COM > AFTER.TXT' 'EXIT' > "$dir/RUN.BAT"
printf '%s\n' '[sdl]' 'fullscreen=false' '[mixer]' 'nosound=true' '[speaker]' 'pcspeaker=false' \
    '[sblaster]' 'sbtype=none' '[gus]' 'gus=false' '[midi]' 'mpu401=none' > "$dir/dosbox.conf"

set -- dosbox -conf "$dir/dosbox.conf" -c "mount c \"$dir\"" -c "c:" -c "RUN.BAT"
if [ -n "$date" ]; then
    # a frozen host clock can hang the emulator: the clock starts at the date and runs
    set -- faketime -f "@$date $time" "$@"
fi
if ! HOME="$dir" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy FAKETIME_DONT_FAKE_MONOTONIC=1 \
    timeout 60 "$@" > "$dir/dosbox.log" 2>&1; then
    echo "DOSBox did not finish; its log is $dir/dosbox.log" >&2
    exit 1
fi
if [ ! -f "$dir/RC.TXT" ]; then
    echo "DOSBox did not run the program; its log is $dir/dosbox.log" >&2
    exit 1
fi
