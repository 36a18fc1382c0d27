#!/usr/bin/env bash
# packages.sh -- every external command that the project's scripts and tests
# start, and every library the build finds, comes from a package of the
# project's lists (scripts/packages-{run,build,test}.txt) or from one that
# every Debian system has (Essential, or of priority "required"); and what
# scripts/run.sh needs comes from the run and build lists alone, since run.sh
# installs only those.
#
# A command that a machine happens to have installed by hand would otherwise
# pass here and fail on a fresh machine. The scripts' commands are found by
# reading them (scripts/, .ci/run, the desktop's launcher in res/) through a
# shell parser (shfmt) for the commands they call; the tests' commands are those they started in the last
# Release test run, which scripts/test.sh records in build/test-commands.log
# (tests/support/exec_recorder.c). Each is looked up on the PATH and its
# file's package asked of dpkg. The libraries are read from the CMake caches:
# build/ (everything), and a configuration made as run.sh makes it (tests and
# benchmarks off), which must find everything in the run and build lists.
#
# Environment: QM_PACKAGES_VERBOSE=1 prints every command with its package.
set -uo pipefail
QM_CHECK=packages
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
lists="$root/scripts"
commands_log="$root/build/test-commands.log"

say()  { echo "[$QM_CHECK] $*"; }
fail() { echo "[$QM_CHECK] FAIL: $*" >&2; failures=$((failures + 1)); }
failures=0

# Commands the scripts call that no package list can provide.
#   sudo: only for a user who is not root, who needs it to install anything at all.
not_listed=(sudo)

# The scripts, each with the lists it may rely on: run.sh installs only the
# run and build lists (through setup.sh); the launcher runs where the Debian
# package is installed, whose dependencies are the run list's.
declare -A purpose_of=(
    ["$root/scripts/run.sh"]="run build"
    ["$root/scripts/setup.sh"]="run build"
    ["$root/res/quenmoor-world-editor"]="run"
)
scripts=("$root/.ci/run" "$root/res/quenmoor-world-editor")
while IFS= read -r -d '' f; do scripts+=("$f"); done \
    < <(find "$root/scripts" -type f \( -name '*.sh' -o -name '*.bash' \) -print0 | sort -z)

# Commands the scripts call, one "word<TAB>file:line<TAB>sure|maybe" a line,
# read by a real shell parser (shfmt's syntax tree, walked by shell-calls.jq):
# comments, quotes, here-documents, case patterns, [[ ]] and assignments are
# the parser's business. A script given to "bash -c" is parsed in turn, its
# calls placed on the line of the call that runs it. Shell functions defined
# in the scripts are reported too and dropped below.
commands_of() {
    local file
    for file in "$@"; do calls_in "${file#"$root"/}" 0 <"$file" || return 1; done
}
# calls_in WHERE LINE: the calls of the script on standard input; LINE, when
# not 0, is the line every call is placed on.
calls_in() {
    local where="$1" at="$2" kind a line certainty tree
    tree="$(shfmt --to-json)" || { fail "$where: the shell parser cannot read it"; return 1; }
    while IFS=$'\t' read -r kind a line certainty; do
        ((at > 0)) && line=$at
        case "$kind" in
            call) printf '%s\t%s:%d\t%s\n' "$a" "$where" "$line" "$certainty" ;;
            script) jq -r . <<<"$a" | calls_in "$where" "$line" ;;
        esac
    done < <(jq -r -f "$root/scripts/checks/shell-calls.jq" <<<"$tree")
}

# Functions, builtins and keywords are not commands of a package.
declare -A inner=()
for w in $(compgen -b) $(compgen -k); do inner[$w]=1; done
for f in "${scripts[@]}"; do
    while read -r name; do inner[$name]=1; done \
        < <(grep -hoE '^[[:space:]]*(function[[:space:]]+)?[A-Za-z_][A-Za-z0-9_]*[[:space:]]*\(\)' "$f" \
            | sed -E 's/^[[:space:]]*(function[[:space:]]+)?//; s/[[:space:]]*\(\)$//')
done
for w in "${not_listed[@]}"; do inner[$w]=1; done

# The list each package is in.
declare -A list_of=()
for purpose in run build test; do
    while IFS= read -r line || [[ -n "$line" ]]; do
        p="${line%%#*}"
        p="${p//[[:space:]]/}"
        [[ -n "$p" ]] && list_of[$p]="$purpose"
    done <"$lists/packages-$purpose.txt"
done

# word -> first place it is called; narrow[word] -> the lists of the first
# script with fewer lists than all three that calls it.
declare -A where=() narrow=() narrow_where=()
while IFS=$'\t' read -r word place certainty; do
    [[ -n "${inner[$word]:-}" ]] && continue
    [[ "$certainty" == maybe ]] && ! type -P "$word" >/dev/null && continue
    [[ -z "${where[$word]:-}" ]] && where[$word]="$place"
    file="$root/${place%:*}"
    if [[ -n "${purpose_of[$file]:-}" && -z "${narrow[$word]:-}" ]]; then
        narrow[$word]="${purpose_of[$file]}"
        narrow_where[$word]="$place"
    fi
done < <(commands_of "${scripts[@]}")

# The tests' commands, as the last Release test run started them. Programs of
# the build and the source tree are the project's own.
if [[ -s "$commands_log" ]]; then
    while IFS= read -r program; do
        case "$program" in "$root"/*|/tmp/*|./*|../*|"") continue ;; esac
        word="$program"
        if [[ "$program" == */* ]]; then
            [[ -e "$program" ]] || continue   # a test that starts a missing program on purpose
            word="$(basename "$program")"
            [[ "$(type -P "$word")" -ef "$program" ]] || word="$program"
        fi
        [[ -z "${where[$word]:-}" ]] && where[$word]="tests/ (build/test-commands.log)"
    done < <(sort -u "$commands_log")
else
    fail "no $commands_log: the tests' commands are recorded by the Release test run of scripts/test.sh (or run: : >build/test-commands.log; LD_PRELOAD=\$PWD/build/tests/support/libqm_exec_recorder.so QM_EXEC_LOG=\$PWD/build/test-commands.log ctest --test-dir build)"
fi

# The package that owns a file, through alternatives and the merged /usr. The
# owners are asked of dpkg in one call for many files (owners_of), since each
# call reads the whole database.
candidates_of() {
    local path="$1" real c
    real="$(readlink -f "$path")"
    printf '%s\n' "$path" "$real"
    for c in "$real" "$path"; do
        case "$c" in
            /usr/bin/*|/usr/sbin/*|/usr/lib/*) echo "${c#/usr}" ;;
            /bin/*|/sbin/*|/lib/*) echo "/usr$c" ;;
        esac
    done
}
declare -A owner=()
owners_of() {
    local candidates=() c line
    for c in "$@"; do
        while IFS= read -r line; do [[ -n "${owner[$line]+set}" ]] || candidates+=("$line"); done < <(candidates_of "$c")
    done
    [[ ${#candidates[@]} -eq 0 ]] && return 0
    for c in "${candidates[@]}"; do owner[$c]=""; done
    # "package[:arch][, package...]: /path" for each file a package owns.
    while IFS= read -r line; do
        [[ "$line" == diversion* ]] && continue
        local path="${line#*: }" package="${line%%: *}"
        package="${package%%,*}"
        [[ -n "${owner[$path]+set}" && -z "${owner[$path]}" ]] && owner[$path]="${package%%:*}"
    done < <(dpkg -S "${candidates[@]}" 2>/dev/null)
}
package_of() {
    local c
    owners_of "$1"
    while IFS= read -r c; do
        if [[ -n "${owner[$c]:-}" ]]; then echo "${owner[$c]}"; return 0; fi
    done < <(candidates_of "$1")
    return 1
}

# How package $1 may serve something that may rely on the lists $2 (words):
# prints "listed in LIST", "essential" or "required" and succeeds, or prints
# why not and fails.
judge() {
    local package="$1" allowed="$2" in="${list_of[$1]:-}"
    if [[ -n "$in" ]]; then
        if [[ " $allowed " == *" $in "* ]]; then echo "listed in $in"; return 0; fi
        echo "which is in packages-$in.txt, but this needs it from packages-${allowed// /.txt or packages-}.txt"
        return 1
    fi
    case "$(dpkg-query -W -f='${Essential} ${Priority}' "$package" 2>/dev/null)" in
        "yes "*) echo "essential" ;;
        *" required") echo "required" ;;
        *) echo "which no list names"; return 1 ;;
    esac
}

declare -A seen_package=()
all_paths=()
for word in "${!where[@]}"; do
    while IFS= read -r p; do all_paths+=("$p"); done < <(type -a -P "$word")
done
owners_of "${all_paths[@]}"
for word in $(printf '%s\n' "${!where[@]}" | sort); do
    paths=()
    while IFS= read -r p; do paths+=("$p"); done < <(type -a -P "$word")
    if [[ ${#paths[@]} -eq 0 ]]; then
        fail "'$word' (called at ${where[$word]}) is not on the PATH after setup.sh: list the package that provides it in scripts/packages-*.txt"
        continue
    fi
    # The first file on the PATH that a package owns: a local stand-in that
    # hands over to the packaged program (as some machines have) is looked through.
    package=""
    for path in "${paths[@]}"; do package="$(package_of "$path")" && break; done
    if [[ -z "$package" ]]; then
        fail "'$word' (${paths[0]}, called at ${where[$word]}) belongs to no Debian package: the scripts and tests must not rely on it"
        continue
    fi
    allowed="${narrow[$word]:-run build test}"
    at="${narrow_where[$word]:-${where[$word]}}"
    if ! how="$(judge "$package" "$allowed")"; then
        fail "'$word' ($path, called at $at) comes from package '$package', $how"
        continue
    fi
    [[ "${QM_PACKAGES_VERBOSE:-0}" == 1 ]] && say "$word: $package ($how)"
    seen_package[$package]=1
done

# What a build found of the system: the libraries, headers and CMake packages
# in its cache (the toolchain's own entries aside), each from a package of the
# lists $2 may rely on.
check_cache() {
    local cache="$1" allowed="$2" what="$3" key value package how values=()
    while IFS='=' read -r key value; do [[ -e "$value" ]] && values+=("$value"); done \
        < <(grep -E '^[A-Za-z0-9_]+:(FILEPATH|PATH)=/' "$cache" | grep -v '^CMAKE_')
    owners_of "${values[@]}"
    while IFS='=' read -r key value; do
        [[ -e "$value" ]] || continue
        case "$value" in /usr/include|/usr/local/include|/usr/lib|/usr/lib/*-linux-gnu) continue ;; esac  # shared by many
        package="$(package_of "$value")" || { fail "$what uses $value (${key%%:*}), which belongs to no Debian package"; continue; }
        if ! how="$(judge "$package" "$allowed")"; then
            fail "$what uses $value (${key%%:*}) from package '$package', $how"
            continue
        fi
        [[ "${QM_PACKAGES_VERBOSE:-0}" == 1 ]] && say "$what: ${key%%:*}: $package ($how)"
        seen_package[$package]=1
    done < <(grep -E '^[A-Za-z0-9_]+:(FILEPATH|PATH)=/' "$cache" | grep -v '^CMAKE_')
}

if [[ -f "$root/build/CMakeCache.txt" ]]; then
    check_cache "$root/build/CMakeCache.txt" "run build test" "the build (build/)"
else
    fail "no build/CMakeCache.txt: the build's libraries cannot be checked (build build/ first)"
fi
# run.sh's own configuration, in a folder of its own: only configured, not built.
run_build="$(mktemp -d)"
trap 'rm -rf "$run_build"' EXIT
if cmake -S "$root" -B "$run_build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQM_TESTS=OFF -DQM_BENCH=OFF \
        >"$run_build/configure.log" 2>&1; then
    check_cache "$run_build/CMakeCache.txt" "run build" "run.sh's build"
else
    fail "CMake cannot configure the build as run.sh does: $(tail -5 "$run_build/configure.log")"
fi

# Every listed package must exist, so that setup.sh can install it.
for p in "${!list_of[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" \
        || fail "scripts/packages-${list_of[$p]}.txt lists '$p', which is not installed after setup.sh"
done

if [[ $failures -gt 0 ]]; then
    say "$failures problem(s)"
    exit 1
fi
say "ok: ${#where[@]} commands and the builds' libraries, from ${#seen_package[@]} packages, all listed or essential; run.sh's from the run and build lists"
