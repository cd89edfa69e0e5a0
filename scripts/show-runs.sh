#!/bin/sh
# Runs build/dateward, then DATEWARD.COM on each emulator of
# scripts/records/ that can run here, one session each, side by side, and
# shows what it did: its output, its exit status, what it wrote to standard error, and
# the DOS date before and after. An emulator that cannot run says why in
# one line. run.sh builds, then runs this. The Linux program is
# BUILD_DIR/dateward, or the one that DATEWARD_LINUX_PROGRAM names: the
# tests name the build whose system calls are stood in for, so that no
# test can set this machine's clock.
# usage: scripts/show-runs.sh BUILD_DIR [DATE [TIME]] [OPTIONS] [-- ARGUMENTS]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
. "$here/session/args.sh"
session_usage="$0 BUILD_DIR"
[ $# -ge 1 ] || session_usage "usage: $0 BUILD_DIR [DATE [TIME]] [OPTIONS] [-- ARGUMENTS]"
build=$1
shift
session_args "$@"

# The Linux program, on this machine's clock; where there is no clock it
# can read, the same main on the stand-in clock as well, at the date given.
why=
for rtc in /dev/rtc0 /dev/rtc; do
    if [ ! -e "$rtc" ]; then why=${why:-no $rtc}
    elif [ ! -r "$rtc" ]; then why="$rtc is not readable by $(id -un)"; break
    else why=; break
    fi
done
[ "$why" != "no /dev/rtc0" ] || why="no /dev/rtc0 or /dev/rtc"
if [ -n "$why" ]; then
    echo "== $build/dateward: this machine has no readable real-time clock ($why) =="
else
    echo "== $build/dateward, on this machine's clock =="
fi
status=0
"${DATEWARD_LINUX_PROGRAM:-$build/dateward}" || status=$?
echo "(exit status $status)"
if [ -n "$why" ]; then
    fake=$build/tests/dateward_fake
    when=${date:-$(date -u +%F)} at=${time:-$(date -u +%T)}
    [ -n "$date" ] || at=$(date -u +%T)
    case $fakertc in
        '') rtc=$(echo "$when" | sed 's/^\(..\)\(..\)-\(..\)-\(..\)$/\1 \2 \3 \4/'); reading="at $when $at" ;;
        FAIL*|STOP*|HOLD*) rtc= reading="that fails (--fakertc $fakertc)" ;;
        # DOS tries three times, a timer tick apart: a clock that fails for
        # three ticks or more is not read there, nor here
        *" "[3-9]) rtc= reading="that fails for ${fakertc#* } timer ticks (--fakertc $fakertc)" ;;
        *) rtc=$(echo "$fakertc" | sed 's/^\(..\)\(..\)\(..\)\(..\).*/\1 \2 \3 \4/'); reading="reading $fakertc (--fakertc), the time $when $at" ;;
    esac
    echo
    if [ -x "$fake" ]; then
        echo "== the same main on the stand-in clock $reading ($fake) =="
        record=$(mktemp)
        status=0
        env ${rtc:+DATEWARD_FAKE_RTC="$rtc"} DATEWARD_FAKE_RECORD="$record" \
            DATEWARD_FAKE_TIME="$(date -u -d "$when $at" +%s)" TZ=UTC "$fake" || status=$?
        echo "(exit status $status)"
        if [ -s "$record" ]; then
            echo "the date it would set: $(awk '{ printf "%04d-%02d-%02d", $3, $2, $1 }' "$record")"
        fi
        rm -f "$record"
    else
        echo "== the stand-in clock is not built ($fake): GoogleTest is missing =="
    fi
fi

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

# show_run DIR NAME: one run of the session in DIR: the single row's
# NAME (OUT, or OUTAGN for the second run) and its exit status
show_run() {
    tr -d '\r' < "$1/${2}1.TXT"
    echo "(exit status $(tr -d '\r' < "$1/$(echo "$2" | sed 's/^OUT/RC/')1.TXT"))"
}

# show EMULATOR: what DATEWARD.COM did in the session in $out/EMULATOR
show() {
    d=$out/$1
    if [ -n "$again" ]; then echo "-- the first run:"; fi
    show_run "$d" OUT
    if [ -n "$again" ]; then
        echo "-- the second run:"
        show_run "$d" OUTAGN
    fi
    [ -z "$room" ] || echo "ROOM.COM: $(tr -d '\r' < "$d/ROOM1.TXT")"
    errors=$(tr -d '\r' < "$d/SCREEN1.TXT" | sed '/^$/d')
    [ -z "$errors" ] || printf 'on the screen (standard error):\n%s\n' "$errors"
    kept=
    if [ -n "$date" ] && [ "${date%%-*}" -lt 1980 ] && [ -n "$session_date" ]; then
        kept=" (its DOS takes no date before 1980: it kept the date it booted on)"
    fi
    echo "DOS date before: $(head -n 1 "$d/BEFORE1.TXT" | tr -d '\r')$kept"
    echo "DOS date after:  $(head -n 1 "$d/AFTER1.TXT" | tr -d '\r')"
}

# The sessions run side by side, each in a folder of its own; then each is
# shown in the order of the records.
failed=0 not_run= ran=
for emulator in $(emulator_list); do
    emulator_record "$emulator"
    missing=$(emulator_missing)
    if [ -n "$missing" ]; then
        # said at the end, each thing lacking once with the emulators that lack it
        not_run="$not_run$(printf '%s\n' "$missing" | sed "s|\$|	$name|")
"
        continue
    fi
    ran="$ran $emulator"
    case " $cpus " in *" $cpu "*) ;; *) continue ;; esac
    [ -z "$full_disk" ] || [ -n "$full_drive" ] || continue
    # (under set -e, as here: a session that fails must not end the subshell)
    (s_status=0
     "$here/session/dos-session.sh" "$emulator" "$build" "$out/$emulator" "$@" > "$out/$emulator.log" 2>&1 || s_status=$?
     echo "$s_status" > "$out/$emulator.status") &
done
wait
for emulator in $ran; do
    emulator_record "$emulator"
    echo
    case " $cpus " in
        *" $cpu "*) ;;
        *) echo "== $name emulates no processor $cpu (it has $cpus): not run =="; continue ;;
    esac
    if [ -n "$full_disk" ] && [ -z "$full_drive" ]; then
        echo "== $name writes even to a full disk: not run with --full-disk =="
        continue
    fi
    if [ -n "$date" ]; then clock="$date $time"
    elif [ -n "$own_date" ]; then clock="its own boot date, $own_date"
    else clock="the host's date"
    fi
    echo "== $program.COM in $name (processor: $cpu), the clock at $clock =="
    if [ "$(cat "$out/$emulator.status")" = 0 ]; then
        show "$emulator"
    else
        cat "$out/$emulator.log" >&2
        failed=1
    fi
done
if [ -n "$not_run" ]; then
    echo
    printf '%s' "$not_run" | awk -F '\t' '
        !($1 in names) { order[++n] = $1; names[$1] = $2; next }
        { names[$1] = names[$1] ", " $2 }
        END { for (i = 1; i <= n; i++) printf "== not run: %s (%s) ==\n", order[i], names[order[i]] }'
fi
exit $failed
