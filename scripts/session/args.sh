# The arguments of one DOS session, shared by run.sh, show-runs.sh and the
# session's scripts: session_args reads them (dos-session.sh a row's too),
# and session_usage refuses a wrong use. Sourced, with here set to the
# scripts folder; it brings the records (records.sh) and the help (help.sh).

. "$here/session/records.sh"
. "$here/session/help.sh"

# setclock_line DATE TIME: SETCLOCK.COM's line for that clock, the digits
# alone (19000315 080000 for 1900-03-15 08:00:00), without a fork: a
# session writes one a row.
setclock_line() {
    s_date=$1 s_time=$2
    s_month=${s_date#*-}
    s_minutes=${s_time#*:}
    echo "SETCLOCK.COM ${s_date%%-*}${s_month%-*}${s_date##*-} ${s_time%%:*}${s_minutes%:*}${s_time##*:}"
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

# reading_check READING: sets fault to what makes READING no reading that
# FAKERTC.COM takes (eight hex digits, CCYYMMDD, or FAIL, STOP or HOLD),
# empty where none.
reading_check() {
    case $1 in
        FAIL|STOP|HOLD|[0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f]) fault= ;;
        *) fault="Not a clock reading: $1 (give eight hex digits, CCYYMMDD, FAIL, STOP or HOLD)" ;;
    esac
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
                reading_check "$fakertc"
                [ -z "$fault" ] || session_usage "$fault"
                # a reading's ticks that fail first, one digit
                case $fakertc:${1:-} in
                    FAIL:*|STOP:*|HOLD:*) ;;
                    *:[0-9]) fakertc="$fakertc $1"; shift ;;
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
