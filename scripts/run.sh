#!/usr/bin/env bash
# run.sh -- installs what is missing, builds the Release configuration in build/
# and starts the editor with the keywords given, in the current directory.
#
# The editor reads and writes its files (level.dat, norvask.log) in its working
# directory. When the current directory has no level.dat of its own, the editor
# runs in build/sample/ instead, on a level made by levelgen, so that a newcomer
# sees terrain at once and nothing is written into the directory run.sh was
# started from.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
here="$PWD"
# The sample level's terrain: a fixed seed, so everybody sees the same level.
sample_seed=1

bash "$root/scripts/setup.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=Release
# The editor and the tools that docs/levels.md shows.
ninja -C "$root/build" quenmoor-editor levelgen levelpng

editor="$root/build/shell/quenmoor-editor"
if [[ -f "$here/level.dat" ]]; then
    cd "$here"
else
    sample="$root/build/sample"
    mkdir -p "$sample"
    # Made once, and left as it is: the editor never writes the level back,
    # so the sample stays until build/ is removed.
    if [[ ! -e "$sample/level.dat" ]]; then
        "$root/build/tools/levelgen/levelgen" --seed "$sample_seed" "$sample/level.dat" >/dev/null
    fi
    echo "run.sh: no level.dat in $here: running the editor on the sample level in $sample"
    echo "run.sh: (made by levelgen --seed $sample_seed; see docs/levels.md to make your own)"
    cd "$sample"
fi
exec "$editor" "$@"
