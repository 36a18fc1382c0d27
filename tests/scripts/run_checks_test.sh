#!/usr/bin/env bash
# run_checks_test.sh -- scripts/run-checks.sh runs every check of a folder and
# fails for a check that fails and for one that is not executable, naming it.
# Usage: run_checks_test.sh RUN_CHECKS
set -uo pipefail
run_checks="$1"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
fail=0

# make_check NAME EXIT_CODE MODE: a check that notes it ran and ends with EXIT_CODE.
make_check() {
    printf '#!/bin/sh\necho ran >"%s/%s.ran"\nexit %s\n' "$tmp" "$1" "$2" >"$tmp/checks/$1.sh"
    chmod "$3" "$tmp/checks/$1.sh"
}

# the checks (name:exit code:mode, ...) | run-checks.sh's exit code | the checks it must name as failed
cases=(
    "a:0:755 b:0:755|0|"
    "a:0:755 b:1:755|1|b"
    "a:0:755 lost:0:644|1|lost"
    "lost:0:644 b:3:755 c:0:755|1|b lost"
    "|1|"
)
for case in "${cases[@]}"; do
    IFS='|' read -r checks want failed <<<"$case"
    rm -rf "$tmp/checks" "$tmp"/*.ran
    mkdir "$tmp/checks"
    for check in $checks; do
        IFS=: read -r name code mode <<<"$check"
        make_check "$name" "$code" "$mode"
    done
    bash "$run_checks" "$tmp/checks" >"$tmp/out" 2>&1
    status=$?
    [[ $status -eq $want ]] || { echo "FAIL: [$checks]: exit code $status, not $want"; cat "$tmp/out"; fail=1; }
    named="$(sed -n 's/^run-checks.sh: failed checks: //p' "$tmp/out" | tr ' ' '\n' | xargs -rn1 basename | sed 's/\.sh$//' | tr '\n' ' ')"
    [[ "${named% }" == "$failed" ]] || { echo "FAIL: [$checks]: named '$named' as failed, not '$failed'"; fail=1; }
    # Every executable check ran, the failing ones too.
    for check in $checks; do
        IFS=: read -r name code mode <<<"$check"
        if [[ $mode == 755 && ! -f "$tmp/$name.ran" ]]; then echo "FAIL: [$checks]: $name did not run"; fail=1; fi
    done
done
exit $fail
