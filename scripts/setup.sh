#!/usr/bin/env bash
# setup.sh -- installs the Debian packages of the lists named that are missing.
# Usage: setup.sh [run] [build] [test]   (no list named: all three)
#   run    scripts/packages-run.txt    what running the editor and the tools needs
#   build  scripts/packages-build.txt  what building them needs
#   test   scripts/packages-test.txt   what the tests, the checks and the packaging need
# Asks dpkg once for every listed package, and runs apt-get update once, only
# when something has to be installed.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
purposes=("$@")
[[ ${#purposes[@]} -eq 0 ]] && purposes=(run build test)

wanted=()
for purpose in "${purposes[@]}"; do
    list="$here/packages-$purpose.txt"
    if [[ ! -f "$list" ]]; then
        echo "setup: no package list '$purpose' (there are run, build and test)" >&2
        exit 2
    fi
    while IFS= read -r line || [[ -n "$line" ]]; do
        package="${line%%#*}"
        package="${package//[[:space:]]/}"
        [[ -n "$package" ]] && wanted+=("$package")
    done <"$list"
done

# One query for all: each installed package prints its name.
declare -A installed=()
while IFS= read -r name; do installed[$name]=1; done \
    < <(dpkg-query -W -f='${db:Status-Abbrev} ${Package}\n' "${wanted[@]}" 2>/dev/null | awk '$1 == "ii" {print $2}')
missing=()
for package in "${wanted[@]}"; do
    [[ -n "${installed[$package]:-}" ]] || missing+=("$package")
done

if [[ ${#missing[@]} -eq 0 ]]; then
    exit 0
fi

echo "setup: installing ${missing[*]}"
if [[ $(id -u) -eq 0 ]]; then
    sudo=()
else
    sudo=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update
"${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
