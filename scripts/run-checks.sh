#!/usr/bin/env bash
# run-checks.sh -- runs every check in scripts/checks/ (or the folder given),
# each a *.sh file, and fails when any fails. A check that is not executable
# is a failure too: one that lost its run bit must not stop running unnoticed.
# scripts/test.sh runs this after the tests.
set -uo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
dir="${1:-$root/scripts/checks}"

failed=()
shopt -s nullglob
checks=("$dir"/*.sh)
if [[ ${#checks[@]} -eq 0 ]]; then
    echo "run-checks.sh: no check in $dir" >&2
    exit 1
fi
for check in "${checks[@]}"; do
    echo "-- $check"
    if [[ ! -x "$check" ]]; then
        echo "run-checks.sh: $check is not executable (chmod +x it, or move it out of $dir)" >&2
        failed+=("$check")
    elif ! "$check"; then
        failed+=("$check")
    fi
done
if [[ ${#failed[@]} -gt 0 ]]; then
    echo "run-checks.sh: failed checks: ${failed[*]}" >&2
    exit 1
fi
echo "run-checks.sh: all ${#checks[@]} checks passed"
