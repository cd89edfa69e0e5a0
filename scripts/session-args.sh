# The arguments of one DOS session, shared by run.sh and dos-session.sh:
# sourced, it gives session_help and session_args.

session_help() {
    cat <<END
usage: ${session_usage:-scripts/dos-session.sh EMULATOR BUILD_DIR DIR} [DATE [TIME]] [OPTIONS] [-- ARGUMENTS]

  DATE, TIME       the emulated real-time clock at the start: YYYY-MM-DD from
                   1900-01-01 to 2099-12-31, the years a PC clock holds, and
                   HH:MM:SS (08:00:00 when only a date is given). Without a
                   date: DOSBox's clock and FreeDOS's are the host's, and
                   DOSBox-X boots on its own date, 24 July 1998.
  --cpu TYPE       the emulated processor: 8086, 80186, 286 or 386 (DOSBox-X;
                   DOSBox has 386 only), 486 or pentium (QEMU), or auto, the
                   emulator's own choice (the default). An emulator that lacks
                   the type is not run.
  --fakertc R [N]  FAKERTC.COM stands in for the BIOS clock service and gives
                   the reading R: eight hex digits, the century, year, month
                   and day bytes (19000315 is 15 March 1900; bytes that are not
                   BCD, such as 1900FFFF, are given as they are). With a count
                   N (one digit) the service first fails N times, as a clock
                   that is updating. R may also be FAIL: it always fails.
  --again          DATEWARD.COM runs a second time in the same session.
  --full-disk      its standard output goes to a floppy disk that is full
                   (DOSBox-X and QEMU; DOSBox writes even to a full disk).
  --package        DATEWARD.COM is taken out of the release, DATEWARD.ZIP.
  --program NAME   NAME.COM of the build folder runs in place of DATEWARD.COM.
  -h, --help       this text.
  ARGUMENTS        go to the program.
END
}

session_usage() {
    echo "$1" >&2
    echo "${session_usage:-scripts/dos-session.sh EMULATOR BUILD_DIR DIR} --help tells more." >&2
    exit 2
}

# Sets date, time, cpu, fakertc, again, full_disk, package, program and
# args from the arguments; the date and time may stand before, between or
# after the options. Exits 0 after --help, 2 on a wrong use.
session_args() {
    date= time= cpu=auto fakertc= again= full_disk= package= program=DATEWARD args=
    while [ $# -gt 0 ]; do
        case $1 in
            -h|--help) session_help; exit 0 ;;
            --cpu) [ $# -ge 2 ] || session_usage "--cpu needs a processor type"
                   cpu=$2; shift 2 ;;
            --fakertc)
                [ $# -ge 2 ] || session_usage "--fakertc needs a reading"
                fakertc=$2; shift 2
                case $fakertc in
                    FAIL) ;;
                    [0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f])
                        case ${1:-} in
                            [0-9]) fakertc="$fakertc $1"; shift ;;
                        esac ;;
                    *) session_usage "Not a clock reading: $fakertc (give eight hex digits, CCYYMMDD, or FAIL)" ;;
                esac ;;
            --again) again=1; shift ;;
            --full-disk) full_disk=1; shift ;;
            --package) package=1; shift ;;
            --program) [ $# -ge 2 ] || session_usage "--program needs a name"
                       program=$2; shift 2 ;;
            --) shift; args=$*; break ;;
            -*) session_usage "Not an option: $1" ;;
            *)  if [ -z "$date" ]; then date=$1
                elif [ -z "$time" ]; then time=$1
                else session_usage "One date and one time at most: $1"
                fi
                shift ;;
        esac
    done
    case $cpu in
        8086|80186|286|386|486|pentium|auto) ;;
        *) session_usage "Not a processor type: $cpu (give 8086, 80186, 286, 386, 486, pentium or auto)" ;;
    esac
    if [ -n "$time" ]; then
        case $time in
            [0-2][0-9]:[0-5][0-9]:[0-5][0-9]) [ "${time%%:*}" -le 23 ] ||
                session_usage "Not a time: $time (give HH:MM:SS, 00:00:00 to 23:59:59)" ;;
            *) session_usage "Not a time: $time (give HH:MM:SS, 00:00:00 to 23:59:59)" ;;
        esac
    fi
    if [ -n "$date" ]; then
        case $date in
            19[0-9][0-9]-[0-9][0-9]-[0-9][0-9]|20[0-9][0-9]-[0-9][0-9]-[0-9][0-9]) ;;
            [0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9])
                session_usage "Not a date a PC clock holds: $date (give 1900-01-01 to 2099-12-31)" ;;
            *) session_usage "Not a date: $date (give YYYY-MM-DD)" ;;
        esac
        [ "$(date -u -d "$date" +%F 2>/dev/null)" = "$date" ] ||
            session_usage "Not a date: $date (no such day)"
    fi
    [ -n "$time" ] || time=08:00:00
}
