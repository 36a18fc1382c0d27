#!/usr/bin/env bash
# include-graph.sh -- the program's folders and the platform layer include each
# other in layers: no cycle between folders, none between the layer's parts,
# and no arrow from platform/ into the program.
#
# Every #include in app/, draw/, controls/, landscape/, shell/ and platform/ is
# resolved to the file it names, as the build finds it: beside the including
# file, then from the repository's root, from platform/ and from
# platform/include/. An include that names no file of these trees (a system or
# library header) is left out. Each program folder is a node of the graph, and
# so is each part of the layer (platform/common, platform/ddraw, platform/gdi,
# ...): the layer is one small operating system below the program, built of
# parts that stand on each other like the program's folders.
# A failure names the folders of each cycle, or the arrow from the layer into
# the program, with an include that makes each arrow.
#
# QM_INCLUDE_GRAPH_ROOT checks another tree laid out the same way (the test of
# this check plants cycles in one).
#
# Environment: QM_INCLUDE_GRAPH_VERBOSE=1 prints every arrow with its example.
set -uo pipefail
QM_CHECK=include-graph
root="${QM_INCLUDE_GRAPH_ROOT:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}"
cd "$root" || exit 2

say()  { echo "[$QM_CHECK] $*"; }
fail() { echo "[$QM_CHECK] FAIL: $*" >&2; failures=$((failures + 1)); }
failures=0

folders=()
for folder in app draw controls landscape shell platform; do
    [[ -d "$folder" ]] && folders+=("$folder")
done
roots=(. platform platform/include)

# `path` with its "." and "x/.." steps taken out.
normalize() {
    local part
    local -a kept=()
    IFS=/ read -r -a parts <<< "$1"
    for part in "${parts[@]}"; do
        case "$part" in
            ''|.) ;;
            ..) [[ ${#kept[@]} -gt 0 ]] && unset 'kept[-1]' ;;
            *) kept+=("$part") ;;
        esac
    done
    path=""
    for part in "${kept[@]}"; do path+="${path:+/}$part"; done
}

# The node a file at normalized `path` belongs to, in `node`: its top folder,
# or for the layer the part below platform/ (platform/gdi for
# platform/gdi/text.cpp).
node_of() {
    node="${1%%/*}"
    if [[ "$node" == platform && "$1" == platform/*/* ]]; then
        node="${1#platform/}"
        node="platform/${node%%/*}"
    fi
}

# The node of what `name` names when `file` includes it, in `to`; empty when
# it is no file of the trees.
resolve() {
    local file="$1" name="$2" base
    to=""
    for base in "${file%/*}" "${roots[@]}"; do
        [[ -f "$base/$name" ]] || continue
        normalize "$base/$name"
        node_of "$path"
        to="$node"
        return
    done
}

# True for a node of the layer.
in_layer() { [[ "$1" == platform || "$1" == platform/* ]]; }

declare -A example # "from to" -> "file:line: #include ..." of its first include
declare -A next    # from -> the folders it includes, space separated

pattern='^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]([^">]+)[">]'
lines=0
while IFS= read -r found; do
    file="${found%%:*}" rest="${found#*:}"
    line="${rest%%:*}" text="${rest#*:}"
    [[ "$text" =~ $pattern ]] || continue
    lines=$((lines + 1))
    normalize "$file"
    node_of "$path"
    from="$node"
    resolve "$file" "${BASH_REMATCH[1]}"
    [[ -n "$to" && "$to" != "$from" ]] || continue
    if [[ -z "${example["$from $to"]:-}" ]]; then
        example["$from $to"]="$file:$line: ${text#"${text%%[![:space:]]*}"}"
        # An arrow out of the layer is reported on its own below; kept out of
        # the cycle search, it does not also show as every cycle it closes.
        in_layer "$from" && ! in_layer "$to" || next["$from"]+=" $to"
    fi
done < <(grep -rHnE --include='*.h' --include='*.hpp' --include='*.c' --include='*.cpp' \
             '^[[:space:]]*#[[:space:]]*include' "${folders[@]}" | sort -t: -k1,1 -k2,2n)

if [[ "${QM_INCLUDE_GRAPH_VERBOSE:-0}" == 1 ]]; then
    for arrow in "${!example[@]}"; do
        say "${arrow/ / -> }    ${example[$arrow]}"
    done | sort
fi

# The layer knows windows, surfaces and devices, never controls or terrain.
for arrow in "${!example[@]}"; do
    if in_layer "${arrow%% *}" && ! in_layer "${arrow#* }"; then
        fail "the layer includes the program: ${arrow/ / -> } (${example[$arrow]})"
    fi
done

# The shortest path of arrows from $1 to $2, as "a b ... z" in `found`;
# empty when there is none.
path_between() {
    local start="$1" goal="$2" node out
    local -A before=(["$start"]=-)
    local -a queue=("$start")
    found=""
    while [[ ${#queue[@]} -gt 0 ]]; do
        node="${queue[0]}"
        queue=("${queue[@]:1}")
        for out in ${next["$node"]:-}; do
            [[ -z "${before["$out"]:-}" ]] || continue
            before["$out"]="$node"
            if [[ "$out" == "$goal" ]]; then
                found="$goal"
                while [[ "$out" != "$start" ]]; do
                    out="${before["$out"]}"
                    found="$out $found"
                done
                return
            fi
            queue+=("$out")
        done
    done
}

# An arrow a -> b lies on a cycle when a path leads from b back to a. Each
# cycle is told once, by its set of folders.
declare -A told
while read -r from to; do
    if in_layer "$from" && ! in_layer "$to"; then continue; fi
    path_between "$to" "$from"
    [[ -n "$found" ]] || continue
    read -r -a cycle <<< "$from $found"
    key="$(printf '%s\n' "${cycle[@]:1}" | sort | tr '\n' ' ')"
    [[ -z "${told["$key"]:-}" ]] || continue
    told["$key"]=1
    joined="${cycle[*]}"
    fail "cycle between folders: ${joined// / -> }"
    for ((i = 0; i + 1 < ${#cycle[@]}; i++)); do
        echo "    ${cycle[i]} -> ${cycle[i + 1]}: ${example["${cycle[i]} ${cycle[i + 1]}"]}" >&2
    done
done < <(printf '%s\n' "${!example[@]}" | sort)

if [[ $failures -gt 0 ]]; then
    say "$failures problem(s) in the include graph of ${folders[*]} ($lines includes)"
    exit 1
fi
say "no cycle, nothing from the layer into the program: ${#example[@]} arrows between ${folders[*]} ($lines includes)"
