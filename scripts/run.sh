#!/usr/bin/env bash
# run.sh -- installs what running and building need, builds the editor and its
# tools (Release, in build/) and starts the editor with the keywords given, in
# the current directory.
#
# The editor reads and writes its files (level.dat, norvask.log) in its working
# directory. When the current directory has no level.dat of its own, the editor
# runs in build/sample/ instead, on a level made by levelgen, so that a newcomer
# sees terrain at once and nothing is written into the directory run.sh was
# started from. With the keyword Save the user means to keep the level, so the
# sample level is made in the current directory instead, where the saves land.
#
# A second start on a built tree goes straight to the editor: build/.run-ready
# holds the package lists as they were when the last build through here
# succeeded, and while the lists are the same and nothing in the source tree is
# newer than it, neither dpkg, CMake nor Ninja is asked again.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
here="$PWD"
build="$root/build"
editor="$build/shell/quenmoor-editor"
levelgen="$build/tools/levelgen/levelgen"
lists=("$root/scripts/packages-run.txt" "$root/scripts/packages-build.txt")
ready="$build/.run-ready"
# The sample level's terrain: a fixed seed, so everybody sees the same level.
sample_seed=1

up_to_date() {
    [[ -f "$ready" && -x "$editor" && -x "$levelgen" ]] || return 1
    [[ "$(cat "${lists[@]}")" == "$(<"$ready")" ]] || return 1
    # A new, changed or removed file makes its file or folder newer than the
    # stamp. The top folder's own files other than CMakeLists.txt are not built
    # (a level and a log of the user's may be there), nor is docs/.
    [[ -z "$(find "$root" -mindepth 1 \( -path "$root/.git" -o -path "$root/build*" -o -path "$root/docs" \) -prune \
                 -o \( -path "$root/*/*" -o -name CMakeLists.txt -o -type d \) -newer "$ready" -print -quit)" ]]
}

if ! up_to_date; then
    # The stamp's time is taken before the build, so that a file changed
    # while it runs is built on the next start.
    mkdir -p "$build"
    cat "${lists[@]}" >"$ready.new"
    bash "$root/scripts/setup.sh" run build
    if [[ ! -f "$build/build.ninja" ]]; then
        # Tests and benchmarks need packages that running does not; test.sh turns them on.
        cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQM_TESTS=OFF -DQM_BENCH=OFF
    fi
    # The editor and the tools that docs/levels.md shows. Ninja runs CMake
    # again by itself when a CMakeLists.txt changed.
    ninja -C "$build" quenmoor-editor levelgen levelpng
    mv "$ready.new" "$ready"
fi

# The editor splits its command line at spaces, whatever the arguments were.
saving=0
read -ra words <<<"$*"
for word in "${words[@]}"; do
    [[ "${word,,}" == save ]] && saving=1
done

if [[ -f "$here/level.dat" ]]; then
    cd "$here"
elif [[ $saving == 1 ]]; then
    "$levelgen" --seed "$sample_seed" "$here/level.dat" >/dev/null
    echo "run.sh: no level.dat in $here: made the sample level there (levelgen --seed $sample_seed),"
    echo "run.sh: so that what you save stays in $here/level.dat"
else
    sample="$build/sample"
    mkdir -p "$sample"
    # Made once, and left as it is: without Save the editor never writes the
    # level back, so the sample stays until build/ is removed.
    if [[ ! -e "$sample/level.dat" ]]; then
        "$levelgen" --seed "$sample_seed" "$sample/level.dat" >/dev/null
    fi
    echo "run.sh: no level.dat in $here: running the editor on the sample level in $sample"
    echo "run.sh: (made by levelgen --seed $sample_seed; see docs/levels.md to make your own; with Save it is made here)"
    cd "$sample"
fi
exec "$editor" "$@"
