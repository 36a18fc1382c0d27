#!/usr/bin/env bash
# mutate.sh -- mutation runs: plausible one-line bugs put into a copy of the
# tree, one at a time, each built and run against the tests that cover it.
# A mutation the tests do not notice survives and is printed.
#
#   bash scripts/mutate.sh              every mutation of scripts/mutations.txt
#   bash scripts/mutate.sh NAME...      only those
#   bash scripts/mutate.sh --list       their names, files and test filters
#   bash scripts/mutate.sh --check      which ones no longer find their text
#
# Each mutation names a file, the exact text to change (found exactly once
# in it) and its replacement, so it keeps working when lines move. A run
# refuses to start while a chosen mutation's text is not found exactly once
# (stale or ambiguous): it is never counted as killed, nor skipped. The copy lives
# outside the source (QM_MUTATE_DIR, default ~/.cache/quenmoor-mutate/N, one
# per working tree): the files git knows are brought up to date there at
# every run and only those that changed are rewritten, so the build in it
# stays incremental. The working tree itself is never changed; a run broken
# off leaves its mutation in the copy, and the next run's update takes it out.
#
# Results: killed (a test failed), SURVIVED, equivalent (survived, and the
# list says why that is no fault), KILLED-EQUIVALENT (the list's reason is
# wrong: a test fails), STALE / AMBIGUOUS (text found 0 or several times),
# NO-BUILD (the mutation does not compile: fix the list), NO-TESTS (the filter
# matches nothing). The exit code is 0 only when every mutation was killed or
# is a known equivalent.
# Environment: QM_MUTATE_DIR, QM_JOBS (parallel jobs, default 2),
# QM_MUTATE_TIMEOUT (seconds per test, default 600), QM_MUTATIONS (the list).
set -uo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
list="${QM_MUTATIONS:-$root/scripts/mutations.txt}"
# A folder of the user's own, one per working tree: not a shared /tmp name
# that someone else could have put a link at.
work="${QM_MUTATE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/quenmoor-mutate/$(printf '%s' "$root" | cksum | cut -d' ' -f1)}"
jobs="${QM_JOBS:-2}"
timeout="${QM_MUTATE_TIMEOUT:-600}"
src="$work/src"
# The build sits in the copy as build/ sits in a working tree, and ccache
# takes paths from the copy's top: the compile commands are the tree's own,
# so the first build of a copy comes mostly from the cache.
build="$src/build"
logs="$work/logs"

names=() files=() froms=() tos=() filters=() equivalents=()

# Reads the list: blocks that begin with "[name]", then "file:", "from:",
# "to:", "tests:" and an optional "equivalent:" line; "#" starts a comment line.
read_list() {
    local line key value n=-1
    while IFS= read -r line || [[ -n "$line" ]]; do
        [[ "$line" =~ ^[[:space:]]*(#|$) ]] && continue
        if [[ "$line" =~ ^\[([A-Za-z0-9_.-]+)\]$ ]]; then
            n=$((n + 1))
            names[n]="${BASH_REMATCH[1]}" files[n]="" froms[n]="" tos[n]="" filters[n]="" equivalents[n]=""
            continue
        fi
        if ((n < 0)) || [[ ! "$line" =~ ^(file|from|to|tests|equivalent):\ ?(.*)$ ]]; then
            echo "mutate.sh: $list: cannot read: $line" >&2
            exit 2
        fi
        key="${BASH_REMATCH[1]}" value="${BASH_REMATCH[2]}"
        # A second from: or to: continues the text on a new line.
        case "$key" in
        file) files[n]="$value" ;;
        from) froms[n]="${froms[n]:+${froms[n]}$'\n'}$value" ;;
        to) tos[n]="${tos[n]:+${tos[n]}$'\n'}$value" ;;
        tests) filters[n]="$value" ;;
        equivalent) equivalents[n]="$value" ;;
        esac
    done <"$list"
    for ((i = 0; i <= n; i++)); do
        if [[ -z "${files[i]}" || -z "${froms[i]}" || -z "${filters[i]}" ]]; then
            echo "mutate.sh: $list: [${names[i]}] needs file, from and tests" >&2
            exit 2
        fi
        if [[ "${froms[i]}" == "${tos[i]}" ]]; then
            echo "mutate.sh: $list: [${names[i]}] changes nothing" >&2
            exit 2
        fi
    done
}

# How often TEXT occurs in FILE, literally.
occurrences() {
    MUTATE_TEXT="$2" perl -0777 -ne '$n = () = /\Q$ENV{MUTATE_TEXT}\E/g; print $n' "$1"
}

# FILE with its one FROM replaced by TO, literally.
replace_once() {
    MUTATE_FROM="$2" MUTATE_TO="$3" perl -0777 -pi -e 's/\Q$ENV{MUTATE_FROM}\E/$ENV{MUTATE_TO}/' "$1"
}

# Brings the copy up to date with the files git knows in the working tree
# (committed, staged or new and not ignored), rewriting only what differs.
sync_copy() {
    mkdir -p "$src"
    local manifest="$work/files" f
    (cd "$root" && git ls-files -z --cached --others --exclude-standard) | tr '\0' '\n' | sort -u >"$manifest.new"
    while IFS= read -r f; do
        [[ -f "$root/$f" ]] || continue
        if ! cmp -s "$root/$f" "$src/$f"; then
            mkdir -p "$(dirname "$src/$f")"
            cp "$root/$f" "$src/$f"
        fi
    done <"$manifest.new"
    # Files gone from the tree go from the copy too: the build globs sources.
    if [[ -f "$manifest" ]]; then
        comm -23 "$manifest" "$manifest.new" | while IFS= read -r f; do rm -f "$src/$f"; done
    fi
    mv "$manifest.new" "$manifest"
}

configure() {
    local launcher=()
    if command -v ccache >/dev/null 2>&1; then
        launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
        export CCACHE_BASEDIR="$src"
    fi
    cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQM_BENCH=OFF "${launcher[@]}" \
        >"$logs/configure.log" 2>&1
}

# FOUND for a mutation whose text occurs once in the working tree's file,
# else STALE or AMBIGUOUS.
where() {
    local file="$root/${files[$1]}"
    [[ -f "$file" ]] || { echo STALE; return; }
    local count
    count="$(occurrences "$file" "${froms[$1]}")"
    if ((count == 1)); then echo FOUND; elif ((count == 0)); then echo STALE; else echo AMBIGUOUS; fi
}

read_list
case "${1:-}" in
--list)
    for i in "${!names[@]}"; do printf '%-36s %-36s %s\n' "${names[i]}" "${files[i]}" "${filters[i]}"; done
    exit 0
    ;;
--check)
    status=0
    for i in "${!names[@]}"; do
        found="$(where "$i")"
        [[ "$found" == FOUND ]] || { printf '%-10s %-36s %s\n' "$found" "${names[i]}" "${files[i]}"; status=1; }
    done
    ((status == 0)) && echo "mutate.sh: all ${#names[@]} mutations find their text"
    exit $status
    ;;
esac

chosen=()
if (($# > 0)); then
    for want in "$@"; do
        found=0
        for i in "${!names[@]}"; do [[ "${names[i]}" == "$want" ]] && chosen+=("$i") && found=1; done
        ((found)) || { echo "mutate.sh: no mutation named $want" >&2; exit 2; }
    done
else
    chosen=("${!names[@]}")
fi

# Every chosen mutation must apply before anything is built: one whose text
# the code no longer has would otherwise cost a run and prove nothing.
stale=0
for i in "${chosen[@]}"; do
    found="$(where "$i")"
    [[ "$found" == FOUND ]] || { printf 'mutate.sh: %s: [%s] does not apply to %s\n' "$found" "${names[i]}" "${files[i]}" >&2; stale=1; }
done
if ((stale)); then
    echo "mutate.sh: write those mutations against the code as it is now (see docs/mutations.md)" >&2
    exit 2
fi

mkdir -p "$logs"
echo "mutate.sh: ${#chosen[@]} mutation(s); copy and build in $work"
sync_copy
if ! configure || ! ninja -C "$build" -j "$jobs" >"$logs/build.log" 2>&1; then
    echo "mutate.sh: the unmutated copy does not build (see $logs/build.log)" >&2
    exit 2
fi

declare -A tally=()
bad=()
for i in "${chosen[@]}"; do
    name="${names[i]}" file="$src/${files[i]}"
    log="$logs/$name.log"
    : >"$log"
    if [[ ! -f "$file" ]]; then
        result=STALE
    else
        count="$(occurrences "$file" "${froms[i]}")"
        if ((count == 0)); then
            result=STALE
        elif ((count > 1)); then
            result=AMBIGUOUS
        else
            cp "$file" "$work/original"
            replace_once "$file" "${froms[i]}" "${tos[i]}"
            if ! ninja -C "$build" -j "$jobs" >>"$log" 2>&1; then
                result=NO-BUILD
            else
                ctest --test-dir "$build" -R "${filters[i]}" -j "$jobs" --timeout "$timeout" --no-tests=error \
                    --output-on-failure >>"$log" 2>&1
                rc=$?
                if grep -q "No tests were found" "$log"; then
                    result=NO-TESTS
                elif ((rc != 0)); then
                    result=killed
                else
                    result=SURVIVED
                fi
            fi
            # A fresh time stamp, so that the next build compiles the file again.
            cp "$work/original" "$file"
        fi
    fi
    if [[ -n "${equivalents[i]}" ]]; then
        case "$result" in
        SURVIVED) result=equivalent ;;
        killed) result=KILLED-EQUIVALENT ;;
        esac
    fi
    tally[$result]=$((${tally[$result]:-0} + 1))
    printf '%-18s %-32s %s\n' "$result" "$name" "${files[i]}"
    [[ "$result" == killed || "$result" == equivalent ]] || bad+=("$name ($result)")
done

# Leave the build as the tree is, for the next run.
ninja -C "$build" -j "$jobs" >"$logs/build.log" 2>&1

summary="mutate.sh: ${#chosen[@]} mutation(s):"
for r in killed equivalent SURVIVED KILLED-EQUIVALENT STALE AMBIGUOUS NO-BUILD NO-TESTS; do
    [[ -n "${tally[$r]:-}" ]] && summary+=" ${tally[$r]} $r"
done
echo "$summary"
if ((${#bad[@]} > 0)); then
    echo "mutate.sh: to look at (logs in $logs):"
    printf '  %s\n' "${bad[@]}"
    exit 1
fi
