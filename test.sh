#!/bin/sh
# Sets up what is missing, builds everything, and runs the whole test suite:
# the host tests and DATEWARD.COM's tests in DOSBox.
set -eu
cd "$(dirname "$0")"
scripts/setup.sh
cmake -S . -B build
cmake --build build -j "$(nproc)"
ctest --test-dir build --output-on-failure --no-tests=error -j "$(nproc)"
