#!/usr/bin/env bash
# include_graph_test.sh -- scripts/checks/include-graph.sh on small stand-in
# trees: a layered tree passes; a cycle inside the layer, a cycle between the
# program's folders and an include from the layer into the program each fail,
# named with the include that makes each arrow.
# Usage: include_graph_test.sh INCLUDE_GRAPH_SH
set -uo pipefail
check="$1"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
fail=0

# The base tree: the program's draw/ on the layer's gdi/ on ddraw/ on common/,
# with system headers in platform/include/ and one the tree does not have.
base() {
    rm -rf "$tmp/tree"
    mkdir -p "$tmp/tree"/{app,draw,platform/{common,ddraw,gdi,include}}
    cd "$tmp/tree" || exit 2
    printf '#include <windows.h>\n#include <vector>\n' >platform/common/pixels.h
    printf '#include "common/pixels.h"\n' >platform/ddraw/surface.h
    printf '#include "ddraw/surface.h"\n#include "text.h"\n' >platform/gdi/text.cpp
    printf '#pragma once\n' >platform/gdi/text.h
    printf '#pragma once\n' >platform/include/windows.h
    printf '#include <windows.h>\n#include "draw/paint.h"\n' >app/main.cpp
    printf '#include <windows.h>\n' >draw/paint.h
    cd - >/dev/null || exit 2
}

# plant FILE LINE: adds an include to the tree.
plant() { printf '%s\n' "$2" >>"$tmp/tree/$1"; }

# name | the include planted (FILE|LINE, or empty) | exit code | text the output must hold
cases=(
    "layered|||0|no cycle"
    "cycle in the layer|platform/common/pixels.h|#include \"ddraw/surface.h\"|1|cycle between folders: platform/common -> platform/ddraw -> platform/common"
    "cycle through three parts|platform/common/pixels.h|#  include \"gdi/text.h\"|1|platform/gdi -> platform/ddraw: platform/gdi/text.cpp:1: #include \"ddraw/surface.h\""
    "cycle between folders|draw/paint.h|#include \"app/../app/main.cpp\"|1|cycle between folders: app -> draw -> app"
    "layer into the program|platform/gdi/text.h|#include \"draw/paint.h\"|1|the layer includes the program: platform/gdi -> draw (platform/gdi/text.h:2: #include \"draw/paint.h\")"
)
for case in "${cases[@]}"; do
    IFS='|' read -r name file line want text <<<"$case"
    base
    [[ -z "$file" ]] || plant "$file" "$line"
    QM_INCLUDE_GRAPH_ROOT="$tmp/tree" bash "$check" >"$tmp/out" 2>&1
    status=$?
    [[ $status -eq $want ]] || { echo "FAIL: $name: exit code $status, not $want"; cat "$tmp/out"; fail=1; }
    grep -qF -- "$text" "$tmp/out" || { echo "FAIL: $name: the output does not say: $text"; cat "$tmp/out"; fail=1; }
done
exit $fail
