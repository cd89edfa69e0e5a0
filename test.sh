#!/bin/sh
# Sets up what is missing, builds everything, and runs the whole test suite:
# the host tests and DATEWARD.COM's tests in DOSBox and in DOSBox-X. Ends
# with how many sessions each emulator ran, and how many DOSBox-X sessions
# had to be tried again because the emulator crashed.
set -eu
cd "$(dirname "$0")"
scripts/setup.sh
cmake -S . -B build
cmake --build build -j "$(nproc)"
rm -f build/emulator-sessions.log
status=0
ctest --test-dir build --output-on-failure --no-tests=error -j "$(nproc)" || status=$?
if [ -f build/emulator-sessions.log ]; then
    awk '{ sessions[$1]++; retries[$1] += $2 - 1; ms[$1] += $3 }
         END { for (e in sessions) printf "%s: %d sessions, %d tried again, %.1f s a session\n",
                                          e, sessions[e], retries[e], ms[e] / sessions[e] / 1000 }' \
        build/emulator-sessions.log | sort
fi
exit $status
