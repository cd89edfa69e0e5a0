# What both emulator scripts share: their arguments, and the folder with
# the programs and the batch file that one session in DOS runs. Sourced by
# dosbox.sh and dosbox-x.sh; each then starts its emulator on the folder.
#
# Arguments: BUILD_DIR DIR [DATE [TIME]] [OPTIONS] [-- ARGUMENTS]
#   DATE, TIME     the emulated real-time clock at the start (YYYY-MM-DD,
#                  HH:MM:SS; 08:00:00 when only a date is given)
#   --cpu TYPE     the emulated processor: 8086, 80186, 286, 386 or auto (the
#                  default)
#   --fakertc R    FAKERTC.COM answers the BIOS clock service with R
#   --again        DATEWARD.COM runs a second time in the same session
#   --full-disk    its standard output goes to a floppy disk that is full
#   --package      DATEWARD.COM is taken out of BUILD_DIR/DATEWARD.ZIP, the
#                  release, rather than BUILD_DIR/DATEWARD.COM
#   ARGUMENTS      go to DATEWARD.COM
#
# What the session leaves in DIR, as DOS wrote it (CR LF):
#   OUT.TXT, RC.TXT         standard output and exit status (0, 1 or 2+)
#   OUT2.TXT, RC2.TXT       the same of the second run (--again)
#   BEFORE.TXT, AFTER.TXT   the DOS date and time before and after
#   SCREEN.TXT              the text on the screen at the end, where
#                           standard error shows: 25 lines
# Each emulator session also adds a line "EMULATOR TRIES" to the file named
# by EMULATOR_LOG, when it is set.

session_usage() {
    echo "usage: ${session_usage:-$0 BUILD_DIR DIR} [DATE [TIME]] [--cpu TYPE] [--fakertc READING] [--again] [--full-disk] [--package] [-- ARGUMENTS]" >&2
    exit 2
}

# Sets build, dir, date, time, cpu, fakertc, again, full_disk, package and args. The
# date and time may stand before, between or after the options.
session_args() {
    [ $# -ge 2 ] || session_usage
    build=$1 dir=$2
    shift 2
    date= time= cpu=auto fakertc= again= full_disk= package= args=
    while [ $# -gt 0 ]; do
        case $1 in
            --cpu) [ $# -ge 2 ] || session_usage; cpu=$2; shift 2 ;;
            --fakertc) [ $# -ge 2 ] || session_usage; fakertc=$2; shift 2 ;;
            --again) again=1; shift ;;
            --full-disk) full_disk=1; shift ;;
            --package) package=1; shift ;;
            --) shift; args=$*; break ;;
            -*) session_usage ;;
            *)  if [ -z "$date" ]; then date=$1
                elif [ -z "$time" ]; then time=$1
                else session_usage
                fi
                shift ;;
        esac
    done
    [ -n "$time" ] || time=08:00:00
    case $cpu in
        8086|80186|286|386|auto) ;;
        *) echo "Not a processor type: $cpu (give 8086, 80186, 286, 386 or auto)" >&2; exit 2 ;;
    esac
    if [ -n "$date" ]; then
        case "$date $time" in
            [0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]\ [0-9][0-9]:[0-9][0-9]:[0-9][0-9])
                date -d "$date $time" >/dev/null 2>&1 && return ;;
        esac
        echo "Not a date and time: $date $time (give YYYY-MM-DD and optionally HH:MM:SS)" >&2
        exit 2
    fi
}

# The lines of RUN.BAT that run DATEWARD.COM once, its output into the file
# $1 and its exit status into $2. A redirection opens its file even when the
# IF before it is false, so the status is told apart with GOTO; labels are
# told apart by $2.
run_lines() {
    printf '%s\n' "DATEWARD.COM $args > $1" \
        "IF ERRORLEVEL 2 GOTO two$2" "IF ERRORLEVEL 1 GOTO one$2" "ECHO 0> $2.TXT" "GOTO done$2" \
        ":one$2" "ECHO 1> $2.TXT" "GOTO done$2" ":two$2" "ECHO 2+> $2.TXT" ":done$2"
}

# Fills DIR with the programs and RUN.BAT; $1 is the line that sets the
# clock, if the emulator needs one. The batch file does not end the session:
# the emulator script does, once SCREEN.TXT is there.
session_prepare() {
    mkdir -p "$dir"
    rm -f "$dir"/*.TXT "$dir/FULL.IMG"
    cp "$build/CHECKDAT.COM" "$build/SCREEN.COM" "$dir/"
    if [ -n "$package" ]; then
        unzip -p "$build/DATEWARD.ZIP" BIN/DATEWARD.COM > "$dir/DATEWARD.COM"
    else
        cp "$build/DATEWARD.COM" "$dir/"
    fi
    [ -z "$fakertc" ] || cp "$build/FAKERTC.COM" "$dir/"
    [ -z "$full_disk" ] || full_floppy "$dir/FULL.IMG"
    session_batch "$1" | sed 's/$/\r/' > "$dir/RUN.BAT"
}

session_batch() {
    out=OUT.TXT
    echo '@ECHO OFF'
    if [ -n "$1" ]; then echo "$1"; fi
    if [ -n "$fakertc" ]; then echo "FAKERTC.COM $fakertc"; fi
    if [ -n "$full_disk" ]; then
        echo 'IMGMOUNT A FULL.IMG -t floppy'
        out='A:\OUT.TXT'
    fi
    echo 'CHECKDAT.COM > BEFORE.TXT'
    run_lines "$out" RC
    if [ -n "$again" ]; then run_lines OUT2.TXT RC2; fi
    echo 'CHECKDAT.COM > AFTER.TXT'
    echo 'SCREEN.COM > SCREEN.TXT'
}

# A 360 KB floppy image with no free cluster left, but room in its folder.
full_floppy() {
    command -v mformat >/dev/null || { echo "mtools is needed for --full-disk" >&2; exit 2; }
    mformat -C -f 360 -i "$1" ::
    free=$(mdir -i "$1" :: | sed -n '/bytes free/ { s/[^0-9]//g; p; }')
    head -c "$free" /dev/zero > "$1.fill"
    mcopy -i "$1" "$1.fill" ::FILL.BIN
    rm -f "$1.fill"
}

# After a --full-disk session: the output, taken off the floppy image.
session_take_output() {
    if [ -n "$full_disk" ]; then
        mcopy -n -i "$dir/FULL.IMG" ::OUT.TXT "$dir/OUT.TXT"
    fi
}

session_log() {
    [ -z "${EMULATOR_LOG:-}" ] || echo "$1 $2" >> "$EMULATOR_LOG"
}
