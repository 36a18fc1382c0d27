#!/usr/bin/env bash
# test.sh -- installs what is missing, builds everything and runs every test:
# the Release build in build/, the same tests under AddressSanitizer and
# UndefinedBehaviorSanitizer in build-asan/, then every check in scripts/checks/.
#
# The Release tests run with the command recorder (tests/support/exec_recorder.c)
# preloaded: every program a test starts is written to build/test-commands.log,
# from which scripts/checks/packages.sh finds the packages the tests need.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
jobs="${QM_JOBS:-2}"

bash scripts/setup.sh run build test

echo "== Release build and tests (build/)"
# Tests and benchmarks on, whatever run.sh configured build/ with.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DQM_TESTS=ON -DQM_BENCH=ON
ninja -C build -j "$jobs"
: >build/test-commands.log
LD_PRELOAD="$root/build/tests/support/libqm_exec_recorder.so" QM_EXEC_LOG="$root/build/test-commands.log" \
    ctest --test-dir build --output-on-failure -j "$jobs"

echo "== Sanitizer build and tests (build-asan/)"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQM_SANITIZE=ON -DQM_BENCH=OFF
ninja -C build-asan -j "$jobs"
ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}" UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}" \
    ctest --test-dir build-asan --output-on-failure -j "$jobs"

echo "== Checks (scripts/checks/)"
bash scripts/run-checks.sh
echo "test.sh: all tests and checks passed"
