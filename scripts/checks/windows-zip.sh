#!/usr/bin/env bash
# windows-zip.sh -- the Windows download: the zip that the Windows build makes
# (cpack -G ZIP) holds what a Windows user needs, and what it holds runs under
# Wine from the unpacked folder.
#
# What must show: one folder quenmoor-world-editor-VERSION-windows-x64 with
# quenmoor-editor.exe, levelgen.exe, the launcher "Quenmoor World Editor.bat",
# README.txt (Windows line ends, the version) and the sample level.dat (the
# level levelgen --seed 1 makes); neither program imports a MinGW runtime DLL;
# levelgen.exe says its version, makes the same level as the Linux levelgen,
# leaves an existing file alone without --force; the editor started from the
# folder with "Win Save" opens its window on the sample level, draws frames,
# and Escape ends it with exit code 0 and a complete log.
# Environment: QM_WIN_BUILD (default build-windows), QM_LINUX_BUILD (default
# build, for the Linux levelgen), QM_JOBS.
set -uo pipefail
QM_CHECK=windows-zip
source "$(dirname "${BASH_SOURCE[0]}")/x11-session.bash"
source "$(dirname "${BASH_SOURCE[0]}")/wine-session.bash"

build="${QM_WIN_BUILD:-$QM_ROOT/build-windows}"
linux_build="${QM_LINUX_BUILD:-$QM_ROOT/build}"
QM_OUT="$build/zip-check"
rm -rf "$QM_OUT"
mkdir -p "$QM_OUT"

qm_need_commands x86_64-w64-mingw32-g++-posix x86_64-w64-mingw32-objdump cmake cpack ninja unzip wine \
    Xvfb xdotool xdpyinfo xwininfo import convert perl

# --- The zip --------------------------------------------------------------------
qm_wine_build "$build"
timeout 1800 ninja -C "$build" -j "${QM_JOBS:-2}" levelgen >>"$QM_OUT/ninja.log" 2>&1 \
    || { tail -30 "$QM_OUT/ninja.log"; qm_die "levelgen.exe does not build"; }
version="$(sed -n 's/^#define QM_VERSION "\(.*\)"$/\1/p' "$build/generated/quenmoor_version.h")"
[[ -n "$version" ]] || qm_die "no QM_VERSION in $build/generated/quenmoor_version.h"
rm -f "$build"/*.zip
(cd "$build" && timeout 600 cpack -G ZIP) >"$QM_OUT/cpack.log" 2>&1 || { tail -30 "$QM_OUT/cpack.log"; qm_die "cpack failed"; }
zip="$build/quenmoor-world-editor-$version-windows-x64.zip"
[[ -f "$zip" ]] || qm_die "cpack made no $(basename "$zip"): $(ls "$build"/*.zip 2>/dev/null)"
qm_say "made $(basename "$zip") ($(du -k "$zip" | cut -f1) KiB)"

unzip -Z1 "$zip" | sort >"$QM_OUT/listing.txt"
folder="quenmoor-world-editor-$version-windows-x64"
expected="$(printf '%s\n' "$folder/" "$folder/Quenmoor World Editor.bat" "$folder/README.txt" "$folder/level.dat" \
    "$folder/levelgen.exe" "$folder/quenmoor-editor.exe" | sort)"
qm_expect "the zip holds one folder with the editor, levelgen, the launcher, the README and the level" \
    bash -c "diff <(grep -v '/$' '$QM_OUT/listing.txt') <(grep -v '/$' <<<'$expected')"

unpacked="$QM_OUT/unpacked"
mkdir -p "$unpacked"
unzip -q "$zip" -d "$unpacked" || qm_die "unzip failed"
dir="$unpacked/$folder"
qm_expect "README.txt has Windows line ends throughout" \
    bash -c "test \$(grep -c \$'\\r\$' '$dir/README.txt') -eq \$(wc -l <'$dir/README.txt')"
qm_expect "README.txt names the version $version" grep -q "Quenmoor World Editor $version for Windows" "$dir/README.txt"
qm_expect "the launcher starts the editor with Win Save" grep -q $'^start "" quenmoor-editor.exe Win Save\r$' \
    "$dir/Quenmoor World Editor.bat"
"$linux_build/tools/levelgen/levelgen" --seed 1 "$QM_OUT/seed1.dat" >/dev/null 2>&1 \
    || qm_die "no Linux levelgen in $linux_build to compare with"
qm_expect "the sample level is the level levelgen --seed 1 makes" cmp "$dir/level.dat" "$QM_OUT/seed1.dat"
for exe in quenmoor-editor.exe levelgen.exe; do
    imports="$(x86_64-w64-mingw32-objdump -p "$dir/$exe" | awk '/DLL Name:/ { print tolower($3) }' | sort | tr '\n' ' ')"
    qm_say "$exe imports: $imports"
    qm_expect "$exe imports no MinGW runtime DLL" bash -c "! grep -qE 'libstdc|libgcc|libwinpthread' <<<'$imports'"
done

# --- Wine ---------------------------------------------------------------------------
qm_wine_start "$build"

# levelgen.exe from the unpacked folder, in a folder of its own.
work="$QM_OUT/levelgen"
mkdir -p "$work"
(cd "$work" && timeout 120 wine "$dir/levelgen.exe" --version) >"$QM_OUT/levelgen-version.out" 2>&1
qm_expect "levelgen.exe --version says $version" \
    bash -c "tr -d '\r' <'$QM_OUT/levelgen-version.out' | grep -qx 'levelgen $version'"
(cd "$work" && timeout 120 wine "$dir/levelgen.exe" --seed 1 new.dat) >"$QM_OUT/levelgen-new.out" 2>&1
qm_expect "levelgen.exe --seed 1 makes the level the Linux levelgen makes" cmp "$work/new.dat" "$QM_OUT/seed1.dat"
printf 'mine' >"$work/mine.dat"
(cd "$work" && timeout 120 wine "$dir/levelgen.exe" --seed 2 mine.dat) >"$QM_OUT/levelgen-refuse.out" 2>&1
status=$?
qm_expect "without --force it leaves an existing file alone (exit code $status)" \
    bash -c "test $status -eq 1 && test \"\$(cat '$work/mine.dat')\" = mine"
(cd "$work" && timeout 120 wine "$dir/levelgen.exe" --seed 1 --force mine.dat) >"$QM_OUT/levelgen-force.out" 2>&1
qm_expect "with --force it replaces it" cmp "$work/mine.dat" "$QM_OUT/seed1.dat"
qm_expect "no temporary file is left beside the levels" bash -c "test -z \"\$(ls -A '$work' | grep -v '\.dat$')\""

# The editor from the unpacked folder, as the launcher starts it.
xdotool mousemove 320 240
qm_start editor "$dir" timeout 180 wine "$dir/quenmoor-editor.exe" Win Save
if win="$(qm_find_window "$QM_PID" 60)"; then
    read -r x y w h <<<"$(qm_geometry "$win")"
    qm_expect "the editor's window has a 640 x 480 client area (${w}x$h)" test "$w" -eq 640 -a "$h" -eq 480
    deadline=$((SECONDS + 60)) yellow=0 green=0
    while ((SECONDS < deadline)); do
        qm_shot "$QM_OUT/editor.png" "$x" "$y" "$w" "$h"
        yellow=$(qm_count "$QM_OUT/editor.png" 0 $((h - 20)) 420 20 '$r > 180 && $g > 180 && $b < 90')
        green=$(qm_count "$QM_OUT/editor.png" 0 0 "$w" $((h - 20)) '$g > $r + 30 && $g > $b + 30')
        ((yellow > 40 && green > 2000)) && break
        sleep 1
    done
    qm_expect "the status line shows ($yellow yellow pixels)" test "$yellow" -gt 40
    qm_expect "the sample level's terrain shows ($green green pixels)" test "$green" -gt 2000
    xdotool windowfocus --sync "$win" 2>/dev/null
    xdotool key Escape
    rc="$(qm_wait_exit editor 30)"
    qm_expect "Escape ends the editor with exit code 0 (got $rc)" test "$rc" = 0
else
    qm_fail "no window \"$QM_TITLE\" appeared"
    cat "$QM_OUT/editor.out" >&2
fi
qm_expect "the editor's log, in the folder, ends with \"Log OK\"" \
    bash -c "tail -1 '$dir/norvask.log' | grep -qxF -- $'Log OK\r'"
qm_expect "the sample level is as it was (no edit was made)" cmp "$dir/level.dat" "$QM_OUT/seed1.dat"

if ((QM_FAILURES > 0)); then
    qm_say "$QM_FAILURES check(s) failed; files in $QM_OUT"
    exit 1
fi
qm_say "all passed; files in $QM_OUT"
