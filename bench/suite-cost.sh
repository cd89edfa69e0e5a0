#!/bin/sh
# What the whole test suite costs: ./test.sh once the set-up and the build are
# done, its processor time (user + system, all it ran) and its wall time, the
# processor time of each test group and each emulator from the emulators' log
# (scripts/session/dos-session.sh writes a line a session), and the slowest
# session on each emulator. Processor time is what a small or a shared machine
# pays, and it changes little with the load; the wall time is this machine's,
# with its cores. Arguments go to ./test.sh (and ctest): taskset -c 0,1
# bench/suite-cost.sh runs it on two cores.
# usage: bench/suite-cost.sh [CTEST_ARGUMENTS]
set -eu
. "$(dirname "$0")/../scripts/absolute-folders.sh"
cd "$(dirname "$0")/.."
scripts/setup.sh > /dev/null
cmake -S . -B build > /dev/null
cmake --build build -j "$(nproc)" > /dev/null
out=$(mktemp)
trap 'rm -f "$out" "$out.log"' EXIT

. scripts/session/session-tries.sh

children_ms "$out"
before=$children
started=$(date +%s%N)
status=0
./test.sh "$@" > "$out.log" 2>&1 || status=$?
wall=$((($(date +%s%N) - started) / 1000000))
children_ms "$out"
cpu=$((children - before))

grep -E '^([0-9]+% tests passed|skipped )' "$out.log" || true
[ "$status" -eq 0 ] || { echo "the suite failed (exit status $status); its output:"; cat "$out.log"; }
printf 'the suite: %.1f s of processor time, %.1f s on the clock, %s processors\n' \
    "$(echo "$cpu" | awk '{ print $1 / 1000 }')" "$(echo "$wall" | awk '{ print $1 / 1000 }')" "$(nproc)"

log=build/emulator-sessions.log
[ -f "$log" ] || exit "$status"
# Its lines: EMULATOR TRIES MILLISECONDS CPU_MILLISECONDS GROUP
awk '{ n++; tries += $2 - 1 } END { printf "%d sessions, %d tried again\n", n, tries }' "$log"
echo "processor time by test group:"
awk -v total="$cpu" '{ group[$5] += $4; sum += $4 }
    END { for (g in group) printf "  %-14s %7.1f s  %4.1f %%\n", g, group[g] / 1000, 100 * group[g] / total
          printf "  %-14s %7.1f s  %4.1f %%\n", "(the rest)", (total - sum) / 1000, 100 * (total - sum) / total
    }' "$log" | sort -k2 -rn
echo "processor time by emulator, and its slowest session (on the clock, processor time, group):"
awk -v total="$cpu" '{ cpu[$1] += $4; n[$1]++
        if ($3 > most[$1]) { most[$1] = $3; most_cpu[$1] = $4; most_group[$1] = $5 } }
    END { for (e in cpu)
              printf "  %-9s %7.1f s  %4.1f %%  %3d sessions; the slowest %.1f s, %.1f s, %s\n", e, cpu[e] / 1000,
                     100 * cpu[e] / total, n[e], most[e] / 1000, most_cpu[e] / 1000, most_group[e]
    }' "$log" | sort -k2 -rn
exit "$status"
