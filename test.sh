#!/bin/sh
# Sets up what is missing, builds everything, and runs the whole test suite:
# the host tests and DATEWARD.COM's tests on every emulator that has a
# record in scripts/emulators/ (DOSBox, DOSBox-X, and the DOS kernels on
# QEMU whose boot floppies' folders are given). Ends with how many tests
# were skipped for each reason, and how many sessions each emulator ran,
# how many were tried again, and the slowest.
set -eu
# The kernels' folders may be given relative to where this is started.
. "$(dirname "$0")/scripts/absolute-folders.sh"
cd "$(dirname "$0")"
scripts/setup.sh
cmake -S . -B build
cmake --build build -j "$(nproc)"
rm -f build/emulator-sessions.log build/skipped.log
status=0
# Half as many tests again as there are cores: the emulators wait now and
# then (a boot, a key), and the others use that time.
ctest --test-dir build --output-on-failure --no-tests=error -j $(($(nproc) * 3 / 2)) "$@" || status=$?
if [ -f build/skipped.log ]; then
    sort build/skipped.log | uniq -c | sed 's/^ *\([0-9]*\) \(.*\)/skipped \1 tests: \2/'
fi
if [ -f build/emulator-sessions.log ]; then
    awk '{ sessions[$1]++; retries[$1] += $2 - 1; ms[$1] += $3; if ($3 > most[$1]) most[$1] = $3 }
         END { for (e in sessions) printf "%s: %d sessions, %d tried again, %.1f s a session, the slowest %.1f s\n",
                                          e, sessions[e], retries[e], ms[e] / sessions[e] / 1000, most[e] / 1000 }' \
        build/emulator-sessions.log | sort
fi
exit $status
