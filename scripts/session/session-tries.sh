# The tries of one DOS session and how it ends, shared by dos-session.sh
# (a table's rows, through RUN.BAT) and boot-session.sh (a kernel's own boot
# files). Sourced after args.sh, with the record read and here, build, dir
# and emulator set.
#
# session_run LAYOUT PREPARE TRY END [NAME...]: PREPARE makes the
# emulator's files once, then each try of TRY leaves DOS's files in
# DIR/result and ends 0 when DOS finished, 3 when it did not, and otherwise
# when the emulator failed, which alone is tried again ($session_tries
# tries). A try that ends 0 without the file END in DIR/result failed too
# (END may be empty: no such file). Each runs in a shell of its own under
# set -eu, with the record's fields as emulator_record reads them and,
# where LAYOUT names a script, its functions. Prints how the session ended
# and exits 1 unless it finished; then holds DOS to its record: its
# cpu_mode and boot_says.
# What runs in the record's shell: the record, the layout's functions, and
# the command given. It is given the environment the session was started
# in (the kernels' folders among it), these variables of the session, and
# the caller's NAMEs: nothing else.
in_record='set -eu; . "$here/session/records.sh"; emulator_record "$1"; shift
           [ -z "$layout" ] || . "$layout"; "$@"'
try_gets="here build dir cpu date time session_limit session_wall_limit layout"

# session_call FUNCTION: FUNCTION in the record's shell, as session_run
# calls the layout's (after it, for what a session leaves).
session_call() {
    sh -c "$in_record" sh "$emulator" "$1"
}

# children_ms FILE: sets children to the processor time (user + system),
# in ms, of all that this shell has run and waited for, as its times
# builtin says it; a call in this shell, not in a subshell, which would
# count its own. FILE holds what times says meanwhile. (bench/suite-cost.sh
# measures the suite with it too.)
children_ms() {
    times > "$1"
    children=$(sed -n 2p "$1" | awk '{ for (i = 1; i <= 2; i++) { split($i, t, "m"); s += t[1] * 60 + t[2] }
                                      printf "%d", s * 1000 }')
    rm -f "$1"
}

session_run() {
    layout=$1 prepare=$2 try=$3 end=$4
    shift 4
    # shellcheck disable=SC2086
    export $try_gets "$@"
    started=$(date +%s%N)
    log=$dir/$emulator.log
    if ! session_call "$prepare" > "$log" 2>&1; then
        echo "$name: the set-up failed: $(tail -n 3 "$log" | tr '\n' ' ')(its log is $log)" >&2
        exit 1
    fi
    tries=0 status=4
    while [ "$status" -ne 0 ] && [ "$status" -ne 3 ] && [ "$tries" -lt "$session_tries" ]; do
        tries=$((tries + 1))
        rm -rf "$dir/result"
        status=0
        # each process of the try may take session_limit s of the processor
        # (then SIGXCPU ends it: status 152), the whole try session_wall_limit
        # s of the clock (then timeout ends it: 124, or 137 where it took
        # SIGKILL 10 s later, as Bochs, which goes on after SIGTERM, does)
        timeout -k 10 "$session_wall_limit" sh -c "ulimit -t $session_limit; $in_record" sh "$emulator" "$try" \
            >> "$log" 2>&1 || status=$?
        case $status in 124|137|152) status=3 ;; esac
        # a machine that never got as far as the batch failed to boot: the
        # emulator's failure, not a program that hangs
        if [ "$status" -eq 3 ] && ! (emulator_record "$emulator"; emulator_reached_batch); then
            echo "try $tries: DOS never started the batch" >> "$log"
            status=5
        fi
        if [ "$status" -eq 0 ] && [ -n "$end" ] && [ ! -f "$dir/result/$end" ]; then
            status=4
        fi
        if [ "$status" -ne 0 ] && [ "$status" -ne 3 ]; then
            echo "try $tries: the emulator failed (status $status)" >> "$log"
            # what went wrong, kept beside the emulators' log, which outlives
            # the session's folder
            if [ -n "${EMULATOR_LOG:-}" ]; then
                { echo "== $emulator, $dir, try $tries: status $status"; tail -n 20 "$log"
                  [ ! -f "$dir/${machine_log:-}" ] || tail -n 20 "$dir/$machine_log"; } >> "${EMULATOR_LOG%.log}-failed-tries.log"
            fi
        fi
    done
    if [ -n "${EMULATOR_LOG:-}" ]; then
        children_ms "$dir/times.txt"
        echo "$emulator $tries $((($(date +%s%N) - started) / 1000000)) $children ${EMULATOR_LOG_GROUP:--}" \
            >> "$EMULATOR_LOG"
    fi
    case $status in
        0) echo "$name: finished" >> "$log" ;;
        3) echo "$name: DOS did not finish: the batch did not end within $session_limit s of the processor ($session_wall_limit s of the clock), or the machine stopped; its log is $log" >&2; exit 1 ;;
        *) echo "$name: the emulator failed $tries times (it crashed, gave no result, or did not boot as far as the batch); its last log is $log" >&2; exit 1 ;;
    esac
    # DOS came up as the record says: in its mode, with its line on the screen.
    not_as_said=
    if [ -n "$cpu_mode" ] && [ "$(tr -d '\r' < "$dir/result/MODE.TXT" 2>/dev/null)" != "$cpu_mode" ]; then
        not_as_said="DOS ran in $(tr -d '\r' < "$dir/result/MODE.TXT" 2>/dev/null || echo 'a mode it did not say') mode, not in $cpu_mode mode"
    elif [ -n "$boot_says" ] && ! grep -q "$boot_says" "$dir/result/BOOT.TXT" 2>/dev/null; then
        not_as_said="\"$boot_says\" did not stand on the screen after the boot"
    fi
    if [ -n "$not_as_said" ]; then
        echo "$name: the set-up failed: $not_as_said as its record says; the screen after the boot is in $dir/BOOT.TXT" >&2
        cp "$dir/result/BOOT.TXT" "$dir/" 2>/dev/null || true
        exit 1
    fi
    rm -f "$dir/result/BOOT.TXT" "$dir/result/MODE.TXT"
}
