# The emulators' records, one a file in scripts/records/: how a record is
# composed (emulator_record, where each field is described once), the list
# of them, each described by name (emulator_describe), the folders they
# name (record_folders), and what a record lacks here. Sourced, with here
# set to the scripts folder, by the session's scripts (through args.sh), by
# the record's shell of each try (session-tries.sh), by help.sh and by
# shared-folders.sh (CI's); a name that has no record is refused through
# session_usage (args.sh).

. "$here/session/limits.sh"

# value_of NAME: the value of the variable named NAME (empty where unset).
value_of() {
    eval "printf '%s' \"\${$1:-}\""
}

# The emulators: one record a file in scripts/records/.
emulator_list() {
    for f in "$here"/records/*.sh; do
        f=${f##*/}
        echo "${f%.sh}"
    done | LC_ALL=C sort
}

# emulator_record EMULATOR: its record's fields, in this shell, composed in
# one order: the defaults here, where each field is described; for a DOS
# kernel's record, then its machine's (scripts/machines/MACHINE.sh, with the
# PC of scripts/machines/pc.sh) and its kernel's (scripts/kernels/KERNEL.sh);
# last the record's own lines (scripts/records/EMULATOR.sh), which name the
# kernel and the machine and give what is the record's alone. The tests and
# scripts read the fields by name (emulator_describe).
emulator_record() {
    kernel=              # a DOS kernel's record: the kernel, its file in scripts/kernels/
    machine=             # and the machine that emulates the PC it boots on, its script in
                         # scripts/machines/ (qemu unless the record names another)
    name=                # as people write it
    version=             # what its DOS's VER (or VER /R) says of itself, in part
    cpus=                # the processors it emulates, as --cpu takes them; auto last
    own_date=            # the clock's date when none is given, where it has one of its
                         # own (empty: the host's)
    session_date=        # its DOS's date when a session's clock is before 1980, which
                         # it refuses (empty: its DOS takes the clock's date)
    takes_time=1         # 1: its DOS takes the time of day it is given (21h/2Dh)
    settable_clock=1     # 1: SETCLOCK.COM moves its real-time clock from inside DOS,
                         # so that rows with dates of their own share a session
                         # (0: it leaves the clock as it was)
    dos_sets_clock=0     # 1: a date that DOS takes reaches the real-time clock
    stack_in_block=1     # 1: its DOS starts a .COM with SP at the top of the block it
                         # gives it (0: at FFFEh whatever the block's size, above a block
                         # under 64 KB); DEPTH.COM measures it in the Memory test
    guest_clock=0        # 1: its clock follows the instructions the guest runs, not
                         # the host's time, so that DOS's time in a session is the
                         # same on a busy host (0: the host's clock moves it)
    boot_seconds=0       # where its clock follows the guest: the seconds that clock may
                         # run, at most, from the machine's start until DOS has booted
    shell_seconds=0      # where its clock follows the guest: the seconds, at most, that
                         # its shell takes from the end of one program of a batch to the
                         # start of the next (0: less than one)
    disk_seconds=0       # where its clock follows the guest: the seconds that reading a
                         # program from its disk may add on that clock, at most, on a
                         # busy host (0: none)
    full_drive=          # the drive of a full floppy, where a write to one is cut
                         # short (empty: it writes even to a full disk)
    # A DOS kernel booted from its own floppy on the PC (scripts/machines/pc.sh)
    # also has:
    folder=              # the variable that names the folder of its boot floppy
    floppy=              # the boot floppy's file name in that folder
    early_boot=          # what the kernel does at boot with a clock before 1980: the
                         # date it starts at, or 20yy (it takes 19yy for 20yy and
                         # writes that back)
    late_boot=           # its DOS's time when it boots on a clock at 23:59:00, where
                         # that is not 23:59:00
    install=             # how its users install the release: fdinst, copy or pkg
    restarts=0           # 1: an int 19h restart boots it again, on the clock as it is
    rollover_bios=       # what its BIOS's 1Ah/04h reads once its clock has passed midnight
                         # from 1999-12-31 into 2000, as DATEWARD.COM shows it
    reset_keeps_clock=0   # 1: a reset of the machine keeps a clock at 1900 (its BIOS keeps
                         # the century in the CMOS): a boot on such a clock is a reset, as
                         # a PC is switched on, not an int 19h restart
    keyboard=1           # 1: a key is pressed on its keyboard from outside at a pause at
                         # boot (0: KEYS.COM, resident in DOS, answers it from inside)
    boot_files=          # its CONFIG.SYS and AUTOEXEC.BAT, as it names them
    config_first=        # a line put first in the CONFIG.SYS (or FDCONFIG.SYS) it boots on
    driver_folder=       # the variable that names the folder of the drivers below
                         # (empty: they are test programs of the build)
    drivers=             # files of that folder laid on its boot floppy (a driver
                         # that config_first loads)
    tables_only=0        # 1: it runs the tables of DATEWARD.COM's rows alone (a
                         # driver's record): no day walk, boots or processors
    timer_holds=0        # 1: its timer chip holds channel 0's count once the control word
                         # is written without the count, as an 8254 does (FAKERTC.COM
                         # HOLD); measured (PROBE.COM): Bochs and DOSBox-X, not QEMU nor
                         # DOSBox
    walk_seconds=        # the processor seconds that twelve years of the day walk take
                         # on its machine (measured): the kernels' share of the years
                         # goes to those on the cheapest machine that can run here
    cpu_mode=            # the mode DOS runs in, as CPUMODE.COM says it at the start of
                         # every session: real, or virtual-8086 (under a protected-mode
                         # monitor); a session that finds another fails
    boot_says=           # a line that stands on the screen when DOS has booted (a
                         # driver's), checked in every session
    pause_prompt=        # what its shell's PAUSE says
    protected_refusal=   # output redirected to a write-protected disk: what DOS says when
                         # it asks and is answered Fail, and then does not run the program
                         # (empty: the program runs, its report on the screen)
    critical_prompt=     # how DOS asks about a disk error ("Abort, Retry, Fail?")
    emulator_reached_batch() { :; } # where an emulator cannot tell, it did
    # the record names its kernel and machine (a first reading, whose other
    # lines the last one gives again, over the machine's and the kernel's)
    . "$here/records/$1.sh"
    if [ -n "$kernel" ]; then
        [ -n "$machine" ] || machine=qemu
        . "$here/machines/$machine.sh"
        . "$here/kernels/$kernel.sh"
        . "$here/records/$1.sh"
    fi
}

# install_hint BY_HAND: what a record that lacks a tool the set-up installs
# says to do: run the set-up, or where it is skipped (DATEWARD_NO_SETUP),
# BY_HAND.
install_hint() {
    if [ -n "${DATEWARD_NO_SETUP:-}" ]; then echo "$1"; else echo "run scripts/setup.sh"; fi
}

# Why the emulator whose record is read cannot run here, in one line (empty
# when it can).
emulator_why() {
    w_why=
    while IFS= read -r w_line; do
        w_why=${w_why:+$w_why; }$w_line
    done <<END
$(emulator_missing)
END
    printf '%s\n' "$w_why"
}

# session_can_run [watched]: where the record read cannot run here (for a
# watched boot, with watched), says why on standard error and exits with
# lacking_status.
session_can_run() {
    c_why=$(emulator_missing "$@")
    [ -z "$c_why" ] || { echo "$c_why" >&2; exit "$lacking_status"; }
}

# The fields of a record, as emulator_record above lists them: each line
# there that sets one is the field's whole description.
record_fields() {
    sed -n '/^emulator_record() {/,/^}/ s/^    \([a-z_]*\)=.*/\1/p' "$here/session/records.sh"
}

# emulator_describe EMULATOR: the record as NAME=VALUE lines, one a field,
# for run.sh and the tests; missing says why it cannot run here, if it cannot.
# Every test reads every record, so this forks little: the fields' names
# are read once a shell, and each value is printed where it stands.
emulator_describe() {
    [ -f "$here/records/$1.sh" ] || session_usage "No such emulator: $1"
    [ -n "${known_fields:-}" ] || known_fields=$(record_fields)
    (
        emulator_record "$1"
        for field in $known_fields; do
            eval "printf '%s=%s\n' \"\$field\" \"\${$field:-}\""
        done
        printf 'missing=%s\n' "$(emulator_why)"
    )
}

# record_folders: "VARIABLE FILE" for each folder that a record names, once:
# the variable that gives it, and the file the record looks for there (its
# kernel's floppy, or its drivers' first file).
record_folders() {
    for r_record in $(emulator_list); do
        (
            emulator_record "$r_record"
            [ -z "$folder" ] || printf '%s %s\n' "$folder" "$floppy"
            [ -z "$driver_folder" ] || printf '%s %s\n' "$driver_folder" "${drivers%% *}"
        )
    done | LC_ALL=C sort -u
}

# The DOS test programs, by name, as tests/dos/programs/programs.txt lists them.
test_programs() {
    sed -n 's/^\([A-Z][A-Z0-9_]*\) .*/\1/p' "$here/../tests/dos/programs/programs.txt"
}
