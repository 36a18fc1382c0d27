#!/usr/bin/env bash
# test.sh -- installs what is missing, builds everything and runs every test:
# the Release build in build/, the same tests under AddressSanitizer and
# UndefinedBehaviorSanitizer in build-asan/, then every check in scripts/checks/.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
jobs="${QM_JOBS:-2}"

bash scripts/setup.sh

echo "== Release build and tests (build/)"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
ninja -C build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

echo "== Sanitizer build and tests (build-asan/)"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQM_SANITIZE=ON -DQM_BENCH=OFF
ninja -C build-asan -j "$jobs"
ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}" UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}" \
    ctest --test-dir build-asan --output-on-failure -j "$jobs"

echo "== Checks (scripts/checks/)"
failed=()
shopt -s nullglob
for check in scripts/checks/*.sh; do
    [[ -x "$check" ]] || continue
    echo "-- $check"
    if ! "$check"; then
        failed+=("$check")
    fi
done
if [[ ${#failed[@]} -gt 0 ]]; then
    echo "test.sh: failed checks: ${failed[*]}" >&2
    exit 1
fi
echo "test.sh: all tests and checks passed"
