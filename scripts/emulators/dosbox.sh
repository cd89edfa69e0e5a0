# DOSBox 0.74, headless. Its real-time clock is the host's: with a date,
# faketime moves the host's clock for DOSBox alone. Sourced by
# dos-session.sh, which sets dir, cpu, date and time.

name=DOSBox
version="DOSBox version 0.74"  # as VER reports it
cpus="386 auto"     # the processors it emulates
own_date=           # without a date, the clock is the host's
session_date=       # its DOS takes the clock's date, whatever it is
takes_time=0        # it ignores DOS's set time (21h/2Dh)
dos_sets_clock=0    # the clock is the host's: a DOS date does not reach it
full_drive=         # it writes even to a full disk

emulator_missing() {
    command -v dosbox >/dev/null || echo "DOSBox is not installed: run scripts/setup.sh"
    command -v faketime >/dev/null || echo "faketime is not installed: run scripts/setup.sh"
}

emulator_first_lines() { :; }

# A batch file started from DOSBox's command line does not come back:
# EXIT ends DOSBox.
emulator_last_line() { echo EXIT; }

emulator_prepare() {
    printf '%s\n' '[sdl]' 'fullscreen=false' '[cpu]' "cputype=$cpu" '[mixer]' 'nosound=true' \
        '[speaker]' 'pcspeaker=false' '[sblaster]' 'sbtype=none' '[gus]' 'gus=false' \
        '[midi]' 'mpu401=none' > "$dir/dosbox.conf"
}

emulator_boot() {
    cp -r "$dir/disk" "$dir/result"
    set -- dosbox -conf "$dir/dosbox.conf" -c "mount c \"$dir/result\"" -c "c:" -c "RUN.BAT"
    if [ -n "$date" ]; then
        # a frozen host clock can hang the emulator: the clock starts at the date and runs
        set -- faketime -f "@$date $time" "$@"
    fi
    # DOSBox does not crash: any other end is a session that did not finish
    HOME="$dir" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy FAKETIME_DONT_FAKE_MONOTONIC=1 \
        "$@" || return 3
}

emulator_done() { rm -f "$dir/dosbox.conf"; }
