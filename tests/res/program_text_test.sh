#!/usr/bin/env bash
# program_text_test.sh -- --help and --version of the editor and the tools are
# answered before anything starts: the text on standard output, exit code 0,
# nothing on standard error and no file written. The editor runs with a bad
# layer setting (W32_HOST=nonsense), which would stop it with code 2 had the
# layer or the program started.
# Usage: program_text_test.sh BUILD_DIR VERSION
set -uo pipefail
build="$1"
version="$2"
editor="$build/shell/quenmoor-editor"
levelgen="$build/tools/levelgen/levelgen"
levelpng="$build/tools/levelpng/levelpng"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
fail=0

# program | arguments | a line the answer must hold (grep -x)
cases=(
    "$editor|--help|Usage: quenmoor-editor \[KEYWORD\]\.\.\."
    "$editor|-h|  Save .*"
    "$editor|-h|  Tools .*"
    "$editor|Win 800x600 --help|  W32_HOST=sdl|headless .*"
    "$editor|--version|quenmoor-editor $version"
    "$editor|Save --version --help|quenmoor-editor $version"
    "$levelgen|--version|levelgen $version"
    "$levelpng|--version|levelpng $version"
)
for case in "${cases[@]}"; do
    IFS='|' read -r program arguments line <<<"$case"
    line="${case#*|*|}"
    dir="$tmp/run"
    rm -rf "$dir"
    mkdir "$dir"
    read -ra args <<<"$arguments"
    (cd "$dir" && env HOME="$dir" W32_HOST=nonsense "$program" "${args[@]}" >"$tmp/out" 2>"$tmp/err")
    status=$?
    what="$(basename "$program") $arguments"
    [[ $status -eq 0 ]] || { echo "FAIL: $what: exit code $status"; fail=1; }
    [[ ! -s "$tmp/err" ]] || { echo "FAIL: $what: wrote to standard error: $(cat "$tmp/err")"; fail=1; }
    grep -qx -- "$line" "$tmp/out" || { echo "FAIL: $what: no line '$line' in:"; cat "$tmp/out"; fail=1; }
    [[ -z "$(ls -A "$dir")" ]] || { echo "FAIL: $what: wrote $(ls -A "$dir")"; fail=1; }
done

# The answer that cannot be written is a failure, not a silent success.
(cd "$tmp" && "$editor" --version >/dev/full 2>/dev/null)
[[ $? -eq 1 ]] || { echo "FAIL: quenmoor-editor --version into a full disk did not fail with 1"; fail=1; }
exit $fail
