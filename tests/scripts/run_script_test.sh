#!/usr/bin/env bash
# run_script_test.sh -- scripts/run.sh on a stand-in tree: where the editor
# starts and on which level, and when it asks dpkg, CMake and Ninja again.
#
# The stand-in tree holds the real run.sh and package lists, the real
# levelgen, and stand-ins for the editor (which writes down where it started
# and with what), setup.sh, cmake and ninja (which write down that they ran).
# Usage: run_script_test.sh SOURCE_DIR LEVELGEN
set -uo pipefail
source_dir="$1"
levelgen="$2"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
fail=0
root="$tmp/root"
calls="$tmp/calls"

mkdir -p "$root/scripts" "$root/shell" "$root/docs" "$root/build/shell" "$root/build/tools/levelgen" "$tmp/bin"
cp "$source_dir/scripts/run.sh" "$source_dir"/scripts/packages-*.txt "$root/scripts/"
echo "// a source file" >"$root/shell/winmain.cpp"
echo "# the top CMakeLists.txt" >"$root/CMakeLists.txt"
touch "$root/build/build.ninja"
ln -s "$levelgen" "$root/build/tools/levelgen/levelgen"
cat >"$root/build/shell/quenmoor-editor" <<STUB
#!/bin/sh
echo "editor in \$PWD with \$*" >>"$calls"
STUB
echo "echo \"setup \$*\" >>'$calls'" >"$root/scripts/setup.sh"
for tool in cmake ninja; do
    printf '#!/bin/sh\necho "%s $*" >>"%s"\n' "$tool" "$calls" >"$tmp/bin/$tool"
done
chmod +x "$root/build/shell/quenmoor-editor" "$tmp/bin/cmake" "$tmp/bin/ninja"

# run IN_DIR ARGUMENTS...: runs run.sh from IN_DIR; its output in $tmp/said, the calls in $calls.
run() {
    local dir="$1"; shift
    : >"$calls"
    (cd "$dir" && PATH="$tmp/bin:$PATH" bash "$root/scripts/run.sh" "$@") >"$tmp/said" 2>&1 \
        || { echo "FAIL: run.sh $* in $dir ended with $?: $(cat "$tmp/said")"; fail=1; }
}
expect_calls() {
    local what="$1" want="$2"
    [[ "$(cat "$calls")" == "$want" ]] || { echo "FAIL: $what: the calls were"; cat "$calls"; echo "  and not"; echo "$want"; fail=1; }
}

# The first start builds: the run and build lists only, Ninja (build.ninja is
# there, so no CMake), then the editor.
mkdir "$tmp/empty"
run "$tmp/empty" win
expect_calls "the first start" "setup run build
ninja -C $root/build quenmoor-editor levelgen levelpng
editor in $root/build/sample with win"
# Nothing changed: straight to the editor.
run "$tmp/empty" win
expect_calls "a second start with nothing changed" "editor in $root/build/sample with win"
# A file of the user's in the top folder is not built.
sleep 0.1   # past the coarse clock that stamps files
echo "log" >"$root/norvask.log"
run "$tmp/empty" win
expect_calls "a start after a log appeared in the top folder" "editor in $root/build/sample with win"
# Nor are the documents.
echo "# a page" >"$root/docs/page.md"
run "$tmp/empty" win
expect_calls "a start after a page of docs/ changed" "editor in $root/build/sample with win"

# What changed | its change | what is asked again
changes=(
    "a source file|echo '// changed' >>'$root/shell/winmain.cpp'|ninja"
    "a new source file|echo '// new' >'$root/shell/new.cpp'|ninja"
    "a removed source file|rm '$root/shell/new.cpp'|ninja"
    "the top CMakeLists.txt|echo '# changed' >>'$root/CMakeLists.txt'|ninja"
    "the run list|echo 'libfoo' >>'$root/scripts/packages-run.txt'|ninja"
)
for change in "${changes[@]}"; do
    IFS='|' read -r what how _ <<<"$change"
    sleep 0.1
    eval "$how"
    run "$tmp/empty" win
    expect_calls "a start after $what changed" "setup run build
ninja -C $root/build quenmoor-editor levelgen levelpng
editor in $root/build/sample with win"
    run "$tmp/empty" win
    expect_calls "the start after that" "editor in $root/build/sample with win"
done

# Where the editor starts, on which level.
mkdir "$tmp/mine" "$tmp/new" "$tmp/new2" "$tmp/other"
printf 'my level' >"$tmp/mine/level.dat"
"$levelgen" --seed 1 "$tmp/seed1.dat" >/dev/null
# directory | arguments | where the editor starts | the level made there (or "-")
starts=(
    "mine|win|$tmp/mine|-"
    "mine|win save|$tmp/mine|-"
    "new|win save|$tmp/new|$tmp/new/level.dat"
    "new2|WIN SAVE|$tmp/new2|$tmp/new2/level.dat"
    "other|saved win|$root/build/sample|-"
)
for start in "${starts[@]}"; do
    IFS='|' read -r dir arguments where made <<<"$start"
    read -ra args <<<"$arguments"
    run "$tmp/$dir" "${args[@]}"
    expect_calls "run.sh $arguments in $dir" "editor in $where with $arguments"
    if [[ "$made" != - ]]; then
        cmp -s "$made" "$tmp/seed1.dat" || { echo "FAIL: run.sh $arguments made no sample level in $made"; fail=1; }
        grep -q "made the sample level there" "$tmp/said" || { echo "FAIL: run.sh $arguments did not say where: $(cat "$tmp/said")"; fail=1; }
    fi
done
[[ "$(cat "$tmp/mine/level.dat")" == "my level" ]] || { echo "FAIL: the user's level.dat was changed"; fail=1; }
[[ ! -e "$tmp/other/level.dat" ]] || { echo "FAIL: without Save a level was made in the user's directory"; fail=1; }
# "win save" as one argument: the editor splits its command line at spaces too.
mkdir "$tmp/one"
run "$tmp/one" "win save"
[[ -f "$tmp/one/level.dat" ]] || { echo "FAIL: run.sh 'win save' (one argument) made no level in its directory"; fail=1; }
exit $fail
