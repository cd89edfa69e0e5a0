# DOSBox-X: the npm package emulators, built for WebAssembly, under Node,
# headless. It boots on its own date whatever the host's clock says, so with a
# date SETCLOCK.COM sets its real-time clock and its DOS date and time first.
# Sourced by dos-session.sh, which sets here, dir, cpu, date and time. The
# fields are described in scripts/session/records.sh (emulator_record).

name=DOSBox-X
version="DOSBox-X version"
cpus="8086 80186 286 386 auto"
own_date=1998-07-24
session_date=$own_date   # its DOS refuses a year before 1980 and keeps its own date
dos_sets_clock=1
full_drive=A             # IMGMOUNT puts the full floppy there
timer_holds=1            # channel 0 stood still once its control word was written

emulator_missing() {
    if ! command -v node >/dev/null || [ ! -f "$here/../node_modules/emulators/package.json" ]; then
        echo "DOSBox-X is not installed (Node.js and node_modules/emulators): $(install_hint "run npm ci")"
    fi
}

# What scripts/setup.sh installs for it, where it is missing: Node.js, and
# npm, which then installs DOSBox-X (npm ci). (QEMU's watcher of a boot's
# screen runs on the same Node.)
setup_needs() {
    need nodejs "Node.js (node)" node
    need npm "npm" npm
}

emulator_first_lines() {
    [ -z "$date" ] || setclock_line "$date" "$time"
    [ -z "$full_disk" ] || echo 'IMGMOUNT A FULL.IMG -t floppy'
}

# The session script ends the emulator once END.TXT is there.
emulator_last_line() { :; }

emulator_prepare() { :; }
emulator_done() { :; }

# 0: RUN.BAT finished; 3: it did not within two thirds of the session's
# limit, so that a hang is told from a crash before the session's own
# limit ends the try; anything else: a crash.
emulator_boot() {
    # WebAssembly compiled by the baseline compiler alone: a session is too
    # short for the optimising one to pay for itself (half the CPU time)
    node --liftoff-only "$here/machines/dosbox-x-session.js" "$dir/disk" "$dir/result" "$cpu" $((session_limit * 2 / 3))
}
