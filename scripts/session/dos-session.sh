#!/bin/sh
# One DOS session on one emulator: the programs and the batch file RUN.BAT
# that every emulator runs alike, the time limit and the tries, and what the
# session leaves. scripts/records/EMULATOR.sh holds the emulator's record
# (what it can do) and how it prepares and boots the files and where DOS's
# files come back; the DOS kernels there share one PC, scripts/machines/pc.sh,
# on the machine their record names (scripts/machines/qemu.sh or
# scripts/machines/bochs.sh).
#
# usage: scripts/session/dos-session.sh EMULATOR BUILD_DIR DIR [DATE [TIME]] [OPTIONS] [-- ARGUMENTS]
#        scripts/session/dos-session.sh EMULATOR BUILD_DIR DIR --rows FILE [--batch-only] [OPTIONS]
#        scripts/session/dos-session.sh --describe EMULATOR
#        scripts/session/dos-session.sh --records   (every record described, each after a line record=EMULATOR)
#        scripts/session/dos-session.sh --list
# EMULATOR: the name of a file in scripts/records/. --help lists the options.
#
# A session runs the program once, or once for each row of the --rows file
# (--batch-only: writes DIR/RUN.BAT for them, and runs nothing).
# Each line there is one row: [DATE [TIME]] [--fakertc R [N]] [--again]
# [--midnight] [--turn] [--probe WHAT] [--room BYTES [--entry STATE]]
# [--program NAME] [-- ARGUMENTS]. The first row's date and time are the clock the machine
# starts at; a later row's are set by SETCLOCK.COM before it runs (which the
# record's settable_clock must allow), and a row without a date runs on the
# clock as it stands; a row's --program runs in that row alone. The other
# options stand for the whole session.
#
# What the session leaves in DIR, as DOS wrote it (CR LF), each name
# followed by the row's number (1 for a single run):
#   OUT.TXT, RC.TXT         standard output and exit status (0, 1 or 2+)
#   OUTAGN.TXT, RCAGN.TXT   the same of the second run (--again)
#   BEFORE.TXT, AFTER.TXT   the DOS date and time before and after, and on
#                           a second line the real-time clock's time (and
#                           its date, where no FAKERTC.COM stands in)
#   SCREEN.TXT              the screen after the run: RUN.BAT clears it before
#                           the run, so what stands on it went to standard
#                           error (or is DOS's own message)
#   ROOM.TXT                ROOM.COM's report, where the row has --room
#   PROBE.TXT               where the row has --probe WHAT: PROBE.COM WHAT's
#                           lines before the run (after the row's FAKERTC.COM
#                           and MIDNIGHT.COM), then PROBE.COM's line after it
#                           (the timer: IRQ0 and channel 0)
# and once a session:
#   VER.TXT                 what DOS's VER says of itself
# and the emulator's log (EMULATOR.log; on a kernel's PC also its BIOS's:
# seabios.log on QEMU, bochs.log on Bochs).
#
# A kernel that boots from its own boot files in place of RUN.BAT (the install
# and boot tests) is a session of scripts/session/boot-session.sh, which
# shares the tries and the endings below (scripts/session/session-tries.sh).
#
# A wrong use (an option, a row, what the record cannot do) exits 2, alike on
# every machine; what the emulator lacks here, lacking_status
# (scripts/session/limits.sh), once the use has been checked.
#
# The session ends in one of four ways, each named in what it prints:
#   finished (exit status 0);
#   DOS did not finish: the batch did not end within the time limit, or the
#     machine stopped by itself: a hang (1, never tried again);
#   the set-up failed: the files could not be made, or DOS did not come up
#     as its record says (in its cpu_mode, with its boot_says line on the
#     screen) (1, not tried again);
#   the emulator failed: it crashed, gave nothing back, or did not boot as
#     far as the batch (1, after $session_tries tries).
# Each session adds "EMULATOR TRIES MILLISECONDS CPU_MILLISECONDS GROUP"
# to the file EMULATOR_LOG names, if set: its wall time and the processor
# time of all it ran, and EMULATOR_LOG_GROUP (the test's, "-" unless set).
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
. "$here/session/args.sh"

if [ "${1:-}" = --list ]; then
    emulator_list
    exit 0
fi
if [ "${1:-}" = --records ]; then
    for e in $(emulator_list); do
        echo "record=$e"
        emulator_describe "$e"
    done
    exit 0
fi
if [ "${1:-}" = --describe ]; then
    [ $# -eq 2 ] || session_usage "usage: $0 --describe EMULATOR"
    emulator_describe "$2"
    exit 0
fi
case ${1:-} in -h|--help) session_help; exit 0 ;; esac
[ $# -ge 3 ] || session_usage "usage: $0 EMULATOR BUILD_DIR DIR [DATE [TIME]] [OPTIONS] [-- ARGUMENTS]"
emulator=$1 build=$(cd "$2" && pwd) dir=$3
shift 3
[ -f "$here/records/$emulator.sh" ] || session_usage "No such emulator: $emulator (give one of: $(emulator_list | tr '\n' ' '| sed 's/ $//'))"
emulator_record "$emulator"

rows= batch_only=
if [ "${1:-}" = --rows ]; then
    [ $# -ge 2 ] && [ -f "$2" ] || session_usage "--rows needs a file of rows"
    rows=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
    shift 2
    if [ "${1:-}" = --batch-only ]; then
        batch_only=1
        shift
    fi
fi
session_args "$@"
[ -z "$rows" ] || [ -z "$date" ] || session_usage "With --rows, the first row gives the clock at the start: no date here"

case " $cpus " in
    *" $cpu "*) ;;
    *) echo "$name emulates no $cpu; it has: $cpus" >&2; exit 2 ;;
esac
if [ -n "$full_disk" ] && [ -z "$full_drive" ]; then
    echo "$name writes even to a full disk: no --full-disk" >&2
    exit 2
fi

# row_words LINE: the row's date, time, fakertc, again, midnight, turn,
# probe, room, entry, program (empty: the session's) and args, from its
# words as session_args takes them, each on a line of its own; nothing but
# these may stand in a row. No file names are expanded.
row_words() {
    (
        set -f
        # shellcheck disable=SC2086
        set -- $1
        set +f
        for word in "$@"; do
            case $word in
                --) break ;;
                --cpu|--full-disk) session_usage "A row takes no $word: give it to the session" ;;
            esac
        done
        session_args "$@"
        [ -n "$date" ] || time=
        [ -n "$program_given" ] || program=
        printf '%s\n' "$date" "$time" "$fakertc" "$again" "$midnight" "$turn" "$probe" "$room" "$entry" "$program" \
            "$args"
    )
}

# The rows, each as "NUMBER DATE TIME" in rows.txt and its other words in
# row-NUMBER.txt; a single run is row 1, of the session's own words. The
# session's clock is the first row's. At most max_rows rows: their files
# stand in the root folder of the session's disk, which on FAT16 holds 512
# entries, seven files a row at most (a row with --room or --probe runs
# once: its file takes the place of the second run's two), and every name
# and label fits DOS's 8 characters well before that.
max_rows=64
rows_read() {
    if [ -z "$rows" ]; then
        printf '%s\n' "$date" "$time" "$fakertc" "$again" "$midnight" "$turn" "$probe" "$room" "$entry" "$program" \
            "$args" > "$dir/row-1.txt"
        echo "1 ${date:--} ${time:--}" > "$dir/rows.txt"
        return
    fi
    n=0
    : > "$dir/rows.txt"
    while IFS= read -r line || [ -n "$line" ]; do
        n=$((n + 1))
        if [ "$n" -gt "$max_rows" ]; then
            trap - EXIT
            session_usage "More than $max_rows rows in $rows: a session's disk holds the files of $max_rows rows in its root folder"
        fi
        row_words "$line" > "$dir/row-$n.txt" || { trap - EXIT; exit 2; }
        { read -r d; read -r t; } < "$dir/row-$n.txt"
        if [ "$n" -eq 1 ]; then
            date=$d time=$t
        elif [ -n "$d" ] && [ "$settable_clock" != 1 ]; then
            trap - EXIT
            session_usage "$name's clock cannot be set from inside DOS: row $n's date needs a session of its own"
        fi
        echo "$n ${d:--} ${t:--}" >> "$dir/rows.txt"
    done < "$rows"
    [ "$n" -gt 0 ] || { trap - EXIT; session_usage "no rows in $rows"; }
}

# The lines of RUN.BAT that run the program once (the command $4), its
# output into the file $1 and its exit status into $2.TXT. A redirection
# opens its file even when the IF before it is false, so the status is told
# apart with GOTO; the labels are $3 (the run: 1 or 2) after a letter, then
# the row's number: distinct, and within DOS's 8 characters, for every row.
run_lines() {
    printf '%s\n' "$4 > $1" \
        "IF ERRORLEVEL 2 GOTO B$3" "IF ERRORLEVEL 1 GOTO A$3" "ECHO 0> $2.TXT" "GOTO C$3" \
        ":A$3" "ECHO 1> $2.TXT" "GOTO C$3" ":B$3" "ECHO 2+> $2.TXT" ":C$3"
}

# RUN.BAT: the emulator's own first lines (the clock, a disk), then each
# row: its clock, the stand-in clock, a clear screen, the run or two, its
# results; then what DOS says of itself, and the emulator's last line.
batch() {
    out=
    [ -z "$full_disk" ] || out="$full_drive:\\"
    echo '@ECHO OFF'
    emulator_first_lines
    faked=
    while read -r k d t; do
        { read -r d; read -r t; read -r f; read -r a; read -r m; read -r u; read -r p; read -r r; read -r s
          read -r g; read -r args; } < "$dir/row-$k.txt"
        # the stand-in clock off while SETCLOCK.COM reads and sets the clock
        if [ -n "$faked" ]; then
            echo 'FAKERTC.COM OFF'
            faked=
        fi
        if [ -n "$d" ] && [ "$k" != 1 ]; then
            setclock_line "$d" "$t"
        fi
        if [ -n "$f" ]; then
            echo "FAKERTC.COM $f"
            faked=1
        fi
        [ -z "$m" ] || echo 'MIDNIGHT.COM'
        [ -z "$p" ] || echo "PROBE.COM $p > PROBE$k.TXT"
        echo 'CLS'
        # the clock's date too, where FAKERTC.COM does not stand in for it
        checkdat=CHECKDAT.COM
        [ -n "$f" ] || checkdat="CHECKDAT.COM DATE"
        echo "$checkdat > BEFORE$k.TXT"
        [ -z "$u" ] || echo 'TURN.COM'
        command="${g:-$program}.COM $args"
        [ -z "$r" ] || command="ROOM.COM $r ROOM$k.TXT ${s:+/$s }$command"
        run_lines "${out}OUT$k.TXT" "RC$k" "1$k" "$command"
        [ -z "$a" ] || run_lines "OUTAGN$k.TXT" "RCAGN$k" "2$k" "$command"
        echo "$checkdat > AFTER$k.TXT"
        echo "SCREEN.COM > SCREEN$k.TXT"
        [ -z "$p" ] || echo "PROBE.COM >> PROBE$k.TXT"
    done < "$dir/rows.txt"
    [ -z "$faked" ] || echo 'FAKERTC.COM OFF'
    echo 'VER > VER.TXT'
    echo 'VER /R >> VER.TXT'
    echo 'ECHO end> END.TXT'
    emulator_last_line
}

# A 360 KB floppy image with no free cluster left, but room in its folder.
full_floppy() {
    mformat -C -f 360 -i "$1" ::
    free=$(mdir -i "$1" :: | sed -n '/bytes free/ { s/[^0-9]//g; p; }')
    head -c "$free" /dev/zero > "$1.fill"
    mcopy -i "$1" "$1.fill" ::FILL.BIN
    rm -f "$1.fill"
}

# The files DOS sees: DIR/disk. A failure here is the set-up's. The rows
# are a wrong use where they are (exit 2), before what the emulator lacks
# here is looked at (exit lacking_status).
set_up_failed='echo "$name: the set-up failed: the session'"'"'s files could not be made in $dir" >&2'
trap "$set_up_failed" EXIT
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
rm -rf "$dir/disk" "$dir/result" "$dir"/*.TXT
mkdir "$dir/disk"
rows_read
trap - EXIT
session_can_run
trap "$set_up_failed" EXIT
set --
for test_program in $(test_programs) DATEWARD; do # every program a row may run
    set -- "$@" "$build/$test_program.COM"
done
cp "$@" "$dir/disk/"
[ -z "$full_disk" ] || full_floppy "$dir/disk/FULL.IMG"
batch | sed 's/$/\r/' > "$dir/disk/RUN.BAT"
if [ -n "$batch_only" ]; then
    mv "$dir/disk/RUN.BAT" "$dir/RUN.BAT"
    rm -rf "$dir/disk" "$dir/rows.txt" "$dir"/row-*.txt
    trap - EXIT
    exit 0
fi
rm -f "$dir/rows.txt" "$dir"/row-*.txt
trap - EXIT

# The session: the record's emulator_prepare once, then emulator_boot, a
# try, until the batch has written END.TXT; then DOS's files, as the
# session leaves them.
. "$here/session/session-tries.sh"
session_run "" emulator_prepare emulator_boot END.TXT
mv "$dir"/result/*.TXT "$dir/"
rm -f "$dir/END.TXT"
if [ -n "$full_disk" ]; then
    mcopy -n -i "$dir/result/FULL.IMG" '::OUT*.TXT' "$dir/"
fi
session_call emulator_done
rm -rf "$dir/disk" "$dir/result"
