#!/bin/sh
# Runs DATEWARD.COM in one session of DOSBox, headless, and leaves in DIR
# what it did (see dos-session.sh for the arguments and the files). DOSBox's
# real-time clock is the host's: with a DATE, faketime moves the host's
# clock for DOSBox alone. DOSBox emulates an 80386 or later, and writes even
# to a full disk, so it takes neither --cpu 8086/80186/286 nor --full-disk.
# usage: dosbox.sh BUILD_DIR DIR [DATE [TIME]] [OPTIONS] [-- ARGUMENTS]
set -eu
. "$(dirname "$0")/dos-session.sh"
session_args "$@"
case $cpu in
    8086|80186|286) echo "DOSBox emulates an 80386 or later only, not an $cpu" >&2; exit 2 ;;
esac
if [ -n "$full_disk" ]; then
    echo "DOSBox does not cut a write to a full disk short: no --full-disk" >&2
    exit 2
fi
session_prepare ""
# A batch file started from the command line does not come back: EXIT ends DOSBox.
printf 'EXIT\r\n' >> "$dir/RUN.BAT"
printf '%s\n' '[sdl]' 'fullscreen=false' '[cpu]' "cputype=$cpu" '[mixer]' 'nosound=true' \
    '[speaker]' 'pcspeaker=false' '[sblaster]' 'sbtype=none' '[gus]' 'gus=false' \
    '[midi]' 'mpu401=none' > "$dir/dosbox.conf"

set -- dosbox -conf "$dir/dosbox.conf" -c "mount c \"$dir\"" -c "c:" -c "RUN.BAT"
if [ -n "$date" ]; then
    # a frozen host clock can hang the emulator: the clock starts at the date and runs
    set -- faketime -f "@$date $time" "$@"
fi
status=0
HOME="$dir" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy FAKETIME_DONT_FAKE_MONOTONIC=1 \
    timeout 60 "$@" > "$dir/dosbox.log" 2>&1 || status=$?
session_log dosbox 1
if [ "$status" -ne 0 ]; then
    echo "DOSBox did not finish; its log is $dir/dosbox.log" >&2
    exit 1
fi
if [ ! -f "$dir/SCREEN.TXT" ]; then
    echo "DOSBox did not run the program; its log is $dir/dosbox.log" >&2
    exit 1
fi
