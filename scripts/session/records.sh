# The arguments of one DOS session, shared by run.sh and dos-session.sh,
# and the emulators' records: sourced, with here set to the scripts
# folder, it gives session_help, session_args, emulator_list,
# emulator_record and emulator_describe.

. "$here/session/limits.sh"

# setclock_line DATE TIME: SETCLOCK.COM's line for that clock, the digits
# alone (19000315 080000 for 1900-03-15 08:00:00), without a fork: a
# session writes one a row.
setclock_line() {
    s_date=$1 s_time=$2
    s_month=${s_date#*-}
    s_minutes=${s_time#*:}
    echo "SETCLOCK.COM ${s_date%%-*}${s_month%-*}${s_date##*-} ${s_time%%:*}${s_minutes%:*}${s_time##*:}"
}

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
    sed -n '/^emulator_record() {/,/^}/ s/^    \([a-z_]*\)=.*/\1/p' "$here/session/session-args.sh"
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

# The DOS test programs, by name, as tests/dos/programs.txt lists them.
test_programs() {
    sed -n 's/^\([A-Z][A-Z0-9_]*\) .*/\1/p' "$here/../tests/dos/programs.txt"
}

# The variables that name the kernels' folders, each once, with the files
# the records look for there.
kernel_folders_help() {
    for e in $(emulator_list); do
        (
            emulator_record "$e"
            [ -z "$folder" ] || echo "$folder $floppy"
            [ -z "$driver_folder" ] || echo "$driver_folder $drivers"
        )
    done | LC_ALL=C sort | awk '$0 != last { printf "  %-17s the folder that holds %s\n", $1, $2 } { last = $0 }'
}

# The processors that some emulator here has, each once, auto last.
all_cpus() {
    for e in $(emulator_list); do
        (emulator_record "$e"; echo "$cpus")
    done | tr ' ' '\n' | awk '$0 != "" && $0 != "auto" && !seen[$0]++ {
            print ($0 == "pentium" ? 586 : $0 ~ /^80/ ? substr($0, 3) : $0), $0 }' |
        sort -n | awk '{ printf "%s ", $2 } END { print "auto" }'
}

# The emulators' lines of the help, from their records.
emulators_help() {
    for e in $(emulator_list); do
        (
            emulator_record "$e"
            if [ -n "$folder" ]; then clock="the host's; needs $folder, the folder with $floppy"
            elif [ -n "$own_date" ]; then clock="its own date, $own_date"
            else clock="the host's"
            fi
            if [ -n "$full_drive" ]; then full="a full disk as $full_drive:"
            else full="writes even to a full disk"
            fi
            printf '    %-9s %s (%s): %s; %s; clock without a date: %s\n' "$e" "$name" "$version" \
                "$(echo "$cpus" | sed 's/ *auto//')" "$full" "$clock"
        )
    done
}

session_help() {
    [ -z "${session_help_intro:-}" ] || printf '%s\n\n' "$session_help_intro"
    cat <<END
usage: ${session_usage:-scripts/session/dos-session.sh EMULATOR BUILD_DIR DIR} [DATE [TIME]] [OPTIONS] [-- ARGUMENTS]

  DATE, TIME       the emulated real-time clock at the start: YYYY-MM-DD from
                   1900-01-01 to 2099-12-31, the years a PC clock holds, and
                   HH:MM:SS ($default_time when only a date is given). Without a
                   date, each emulator's clock is as it says below.
  --cpu TYPE       the emulated processor: $(all_cpus | sed 's/ auto$//; s/ /, /g'),
                   as an emulator below has it (80186 as 186, 286 as 80286, and
                   so on), or auto, the emulator's own choice (the default). An
                   emulator that lacks the type is not run.
  --fakertc R [N]  FAKERTC.COM stands in for the BIOS clock service and gives
                   the reading R: eight hex digits, the century, year, month
                   and day bytes (19000315 is 15 March 1900; bytes that are not
                   BCD, such as 1900FFFF, are given as they are). With N (one
                   digit) the service first fails for N timer ticks, as a clock
                   that is updating. R may also be FAIL: it always fails; or
                   STOP: it always fails, and the timer's interrupt is masked,
                   as on a machine whose timer does not tick; or HOLD: as STOP,
                   and the timer chip's channel 0 stands still too, where the
                   emulator's chip holds its count (timer_holds).
  --again          DATEWARD.COM runs a second time in the same session.
  --midnight       before the run, MIDNIGHT.COM waits until the real-time
                   clock has passed midnight: with 1999-12-31 23:59:57, the
                   run comes after the clock's own turn into 2000.
  --turn           TURN.COM makes DOS's clock pass midnight during the run,
                   between the program's reading of the DOS date and its
                   reading of the time (on a DOS that takes the time).
  --probe WHAT     PROBE.COM WHAT runs before the run, and PROBE.COM after it:
                   TIMER (whether IRQ0 is masked and the timer chip's channel
                   0 counts), CLOCK (that, and the clock service's calls a
                   tick apart until one answers) or HIGH (that, and the high
                   halves of the registers after int 21h and 1Ah; an 80386).
  --room BYTES     the program runs in a block of memory of BYTES bytes (a
                   multiple of 16, its PSP included; ROOM.COM takes the rest),
                   as on a PC whose memory is nearly all taken, or LEAST: the
                   least block that DOS loads it in. ROOM.COM's report says
                   where it ran and how much stack it took.
  --entry STATE    with --room: ROOM.COM starts the program itself, in the
                   state that a parent or a DOS may leave: STATE is one or
                   more of sp (SP at FFFEh whatever the block, as DOSBox
                   starts a .COM), df (the direction flag set), cli
                   (interrupts off), nt (NT and IOPL 3 set, as MS-DOS 4.00
                   leaves the flags), high (the high halves of the 32-bit
                   registers set: an 80386 or later) and closed (standard
                   output closed), with commas between them.
  --full-disk      its standard output goes to a floppy disk that is full, on
                   the emulators below that cut such a write short.
  --program NAME   NAME.COM of the build folder runs in place of DATEWARD.COM
                   (in a row of --rows: in that row alone).
  -h, --help       this text.
  ARGUMENTS        go to the program.

  The emulators, from their records in scripts/records/ (name, version,
  processors, clock):
$(emulators_help)
END
}

# children_ms FILE: sets children to the processor time (user + system),
# in ms, of all that this shell has run and waited for, as its times
# builtin says it; a call in this shell, not in a subshell, which would
# count its own. FILE holds what times says meanwhile.
children_ms() {
    times > "$1"
    children=$(sed -n 2p "$1" | awk '{ for (i = 1; i <= 2; i++) { split($i, t, "m"); s += t[1] * 60 + t[2] }
                                      printf "%d", s * 1000 }')
    rm -f "$1"
}

session_usage() {
    echo "$1" >&2
    echo "${session_usage:-scripts/session/dos-session.sh EMULATOR BUILD_DIR DIR} --help tells more." >&2
    exit 2
}

# date_check DATE: sets fault to what makes DATE no date that a PC clock
# holds (YYYY-MM-DD, from 1900-01-01 to 2099-12-31), empty where none.
date_check() {
    fault=
    case $1 in
        19[0-9][0-9]-[0-9][0-9]-[0-9][0-9]|20[0-9][0-9]-[0-9][0-9]-[0-9][0-9]) ;;
        [0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9])
            fault="Not a date a PC clock holds: $1 (give 1900-01-01 to 2099-12-31)"; return ;;
        *) fault="Not a date: $1 (give YYYY-MM-DD)"; return ;;
    esac
    d_month=${1#*-} d_month=${d_month%-*}
    case $d_month in
        0[1-9]|1[0-2]) ;;
        *) fault="Not a date: $1 (no month $d_month: give 01 to 12)"; return ;;
    esac
    [ "$(date -u -d "$1" +%F 2>/dev/null)" = "$1" ] || fault="Not a date: $1 (${1%-*} has no day ${1##*-})"
}

# Sets date, time, cpu, fakertc, again, midnight, turn, probe, room, entry,
# full_disk, program (and program_given, where one was given) and args
# from the arguments; entry as ROOM.COM takes it, a letter a state. The
# date and time may stand before, between or after the options. Exits 0
# after --help, 2 on a wrong use.
session_args() {
    date= time= cpu=auto fakertc= again= midnight= turn= probe= room= entry= full_disk= program=DATEWARD
    program_given= args=
    while [ $# -gt 0 ]; do
        case $1 in
            -h|--help) session_help; exit 0 ;;
            --cpu) [ $# -ge 2 ] || session_usage "--cpu needs a processor type"
                   cpu=$2; shift 2 ;;
            --fakertc)
                [ $# -ge 2 ] || session_usage "--fakertc needs a reading"
                fakertc=$2; shift 2
                case $fakertc in
                    FAIL|STOP|HOLD) ;;
                    [0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f])
                        case ${1:-} in
                            [0-9]) fakertc="$fakertc $1"; shift ;;
                        esac ;;
                    *) session_usage "Not a clock reading: $fakertc (give eight hex digits, CCYYMMDD, FAIL, STOP or HOLD)" ;;
                esac ;;
            --again) again=1; shift ;;
            --midnight) midnight=1; shift ;;
            --turn) turn=1; shift ;;
            --probe)
                [ $# -ge 2 ] || session_usage "--probe needs TIMER, CLOCK or HIGH"
                probe=$2; shift 2
                case $probe in
                    TIMER|CLOCK|HIGH) ;;
                    *) session_usage "Not a probe: $probe (give TIMER, CLOCK or HIGH)" ;;
                esac ;;
            --room)
                [ $# -ge 2 ] || session_usage "--room needs a size in bytes, or LEAST"
                room=$2; shift 2
                case $room in
                    LEAST) ;;
                    *[!0-9]*|'') session_usage "Not a size: $room (give bytes, a multiple of 16, or LEAST)" ;;
                    *) [ $((room % 16)) -eq 0 ] && [ "$room" -ge 16 ] && [ "$room" -le 655360 ] ||
                           session_usage "Not a size of a block: $room (give a multiple of 16 up to 655360)" ;;
                esac ;;
            --entry)
                [ $# -ge 2 ] || session_usage "--entry needs a state: sp, df, cli, nt, high or closed"
                entry= e_words=$2,
                while [ -n "$e_words" ]; do
                    case ${e_words%%,*} in
                        sp) e_letter=S ;; df) e_letter=D ;; cli) e_letter=I ;;
                        nt) e_letter=N ;; high) e_letter=H ;; closed) e_letter=C ;;
                        *) session_usage "Not a state: ${e_words%%,*} (give sp, df, cli, nt, high or closed, with commas between)" ;;
                    esac
                    case $entry in *$e_letter*) ;; *) entry=$entry$e_letter ;; esac
                    e_words=${e_words#*,}
                done
                shift 2 ;;
            --full-disk) full_disk=1; shift ;;
            --program) [ $# -ge 2 ] || session_usage "--program needs a name"
                       program=$2 program_given=1; shift 2 ;;
            --) shift; args=$*; break ;;
            -*) session_usage "Not an option: $1" ;;
            *)  if [ -z "$date" ]; then date=$1
                elif [ -z "$time" ]; then time=$1
                else session_usage "One date and one time at most: $1 is one word too many"
                fi
                shift ;;
        esac
    done
    case $cpu in 186) cpu=80186 ;; 80286) cpu=286 ;; 80386) cpu=386 ;; 80486) cpu=486 ;; esac
    # (found once a process tree: every row of a session is read through here)
    [ -n "${known_cpus:-}" ] || known_cpus=$(all_cpus)
    known=$known_cpus
    case " $known " in
        *" $cpu "*) ;;
        *) session_usage "Not a processor type: $cpu (give $(echo "$known" | sed 's/ auto$//; s/ /, /g') or auto)" ;;
    esac
    if [ -n "$time" ]; then
        case $time in
            [0-2][0-9]:[0-5][0-9]:[0-5][0-9]) [ "${time%%:*}" -le 23 ] ||
                session_usage "Not a time: $time (give HH:MM:SS, 00:00:00 to 23:59:59)" ;;
            *) session_usage "Not a time: $time (give HH:MM:SS, 00:00:00 to 23:59:59)" ;;
        esac
    fi
    if [ -n "$date" ]; then
        date_check "$date"
        [ -z "$fault" ] || session_usage "$fault"
    fi
    # The programs the build makes for DOS: DATEWARD and the test programs.
    case $program in *[a-z]*) program=$(echo "$program" | tr a-z A-Z) ;; esac
    [ -n "${known_programs:-}" ] ||
        known_programs=$({ echo DATEWARD; test_programs; } | LC_ALL=C sort | tr '\n' ' ' | sed 's/ $//')
    case " $known_programs " in
        *" $program "*) ;;
        *) session_usage "Not a program of the build: $program (give one of: $known_programs)" ;;
    esac
    [ -z "$room" ] || [ -z "$again" ] || session_usage "--room runs the program once: no --again"
    [ -z "$probe" ] || [ -z "$again" ] || session_usage "--probe runs the program once: no --again"
    [ -z "$entry" ] || [ -n "$room" ] || session_usage "--entry starts the program from ROOM.COM: give --room too"
    case $entry:$cpu in
        *H*:8086|*H*:80186|*H*:286) session_usage "--entry high needs an 80386 or later, not the $cpu" ;;
    esac
    [ -n "$time" ] || time=$default_time
}

# Refuses, before anything is built, a session that no emulator here can
# run: none has the processor or a full disk (a wrong use, exit 2), or each
# that has them lacks what no set-up installs, a kernel's boot floppy
# (exit lacking_status).
session_runnable() {
    could= lacking=
    for e in $(emulator_list); do
        (
            emulator_record "$e"
            case " $cpus " in *" $cpu "*) ;; *) exit 1 ;; esac
            [ -z "$full_disk" ] || [ -n "$full_drive" ] || exit 1
        ) || continue
        could="$could, $e"
        why=$(emulator_record "$e"; emulator_missing | grep -v 'is not installed') || true
        [ -n "$why" ] || return 0
        # each folder that several of them need, said once
        while IFS= read -r line; do
            case "$lacking; " in *"; $line; "*) ;; *) lacking="$lacking; $line" ;; esac
        done <<END
$why
END
    done
    need="processor $cpu"
    [ -z "$full_disk" ] || need="$need and a full disk"
    if [ -z "$could" ]; then
        session_usage "No emulator has a $need"
    fi
    # what no emulator here has: the same use runs where a folder is given
    echo "No emulator here can run a session with a $need: ${could#, } could, but$(echo "$lacking" | sed 's/^;//')" >&2
    exit "$lacking_status"
}
