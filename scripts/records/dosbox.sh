# DOSBox 0.74, headless. Its real-time clock is the host's: with a date,
# faketime moves the host's clock for DOSBox alone, and nothing inside DOS
# moves it. Sourced by dos-session.sh, which sets dir, cpu, date and time.
# The fields are described in scripts/session/records.sh (emulator_record).

name=DOSBox
version="DOSBox version 0.74"
cpus="386 auto"
takes_time=0        # it ignores 21h/2Dh
settable_clock=0    # its clock is the host's
stack_in_block=0    # measured: SP FFFEh in a block of 2,048 bytes as in one of 64 KB
# it writes even to a full disk: no full_drive

emulator_missing() {
    command -v dosbox >/dev/null || echo "DOSBox is not installed: $(install_hint "install it")"
    command -v faketime >/dev/null || echo "faketime is not installed: $(install_hint "install it")"
}

# What scripts/setup.sh installs for it, where it is missing.
setup_needs() {
    need dosbox "DOSBox (dosbox)" dosbox
    need faketime "libfaketime (faketime)" faketime
}

emulator_first_lines() { :; }

# A batch file started from DOSBox's command line does not come back:
# EXIT ends DOSBox.
emulator_last_line() { echo EXIT; }

# As many cycles as the host gives: the batch ends sooner, for no more
# work (a day walk of 120 years takes 4 s in place of 58).
emulator_prepare() {
    printf '%s\n' '[sdl]' 'fullscreen=false' '[cpu]' "cputype=$cpu" 'cycles=max' '[mixer]' 'nosound=true' \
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
