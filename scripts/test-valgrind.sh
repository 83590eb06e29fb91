#!/usr/bin/env bash
# Runs the whole end-to-end suite with every Rowpluck process under
# valgrind's memory checker: any invalid read, write or use of an
# uninitialised value fails the case. The fault sweep and the interrupts,
# hundreds of runs each, are left to the sanitizer build.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset release -DROWPLUCK_TESTS=ON >/dev/null
cmake --build build/release >/dev/null
ROWPLUCK_LAUNCHER="valgrind -q --error-exitcode=86" \
ROWPLUCK_EXE="$PWD/build/release/Rowpluck" \
ROWPLUCK_FAULTY_EXE="$PWD/build/release/tests/Rowpluck-faults" \
  ./build/release/tests/rowpluck_e2e_tests --gtest_brief=1 \
  --gtest_filter='-*FaultSweep*:Interrupt.*:FaultsMidway.WriteOutFailureWinsOverMemory'
# The sweep and the interrupts are hundreds of runs each; the failed
# allocation needs the test build's own allocator, which valgrind replaces
# with its own. The sanitizer build runs all three.
