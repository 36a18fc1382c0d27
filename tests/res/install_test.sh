#!/usr/bin/env bash
# install_test.sh -- "cmake --install" puts the editor, the tools, the launcher,
# the desktop entry and the icon where a desktop looks for them, and the
# installed launcher starts the editor on a level of its own.
# Usage: install_test.sh BUILD_DIR
set -euo pipefail
build="$1"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
prefix="$tmp/prefix"

cmake --install "$build" --prefix "$prefix" >"$tmp/install.log"
fail=0
for f in bin/quenmoor-editor bin/levelgen bin/levelpng bin/quenmoor-world-editor; do
    [[ -x "$prefix/$f" ]] || { echo "FAIL: $f is not installed as a program"; fail=1; }
done
for f in share/applications/quenmoor.desktop share/icons/hicolor/32x32/apps/quenmoor.png; do
    [[ -f "$prefix/$f" ]] || { echo "FAIL: $f is not installed"; fail=1; }
done
exec_line="$(grep '^Exec=' "$prefix/share/applications/quenmoor.desktop")"
program="${exec_line#Exec=}"
program="${program%% *}"
[[ -x "$prefix/bin/$program" ]] || { echo "FAIL: the desktop entry starts '$program', which is not installed"; fail=1; }
icon="$(grep '^Icon=' "$prefix/share/applications/quenmoor.desktop")"
[[ -f "$prefix/share/icons/hicolor/32x32/apps/${icon#Icon=}.png" ]] || { echo "FAIL: no icon named ${icon#Icon=}"; fail=1; }

# The installed launcher, as the desktop starts it (from the home directory,
# with the prefix's bin on the PATH), on the headless host.
printf 'frames 3\nscreenshot shot.png\n' >"$tmp/session.txt"
mkdir "$tmp/home"
(cd "$tmp/home" && env PATH="$prefix/bin:$PATH" HOME="$tmp/home" XDG_DATA_HOME= \
    W32_HOST=headless W32_SCRIPT="$tmp/session.txt" "$program") || { echo "FAIL: the launcher ended with $?"; fail=1; }
level_dir="$tmp/home/.local/share/quenmoor"
[[ "$(stat -c %s "$level_dir/level.dat" 2>/dev/null)" == 32768 ]] || { echo "FAIL: no level made in $level_dir"; fail=1; }
grep -q "Log OK" "$level_dir/norvask.log" 2>/dev/null || { echo "FAIL: the editor did not end in order in $level_dir"; fail=1; }
[[ -f "$level_dir/shot.png" ]] || { echo "FAIL: the editor drew no frame"; fail=1; }
[[ -z "$(ls -A "$tmp/home" | grep -v '^\.local$')" ]] || { echo "FAIL: the launcher wrote into the home directory: $(ls -A "$tmp/home")"; fail=1; }
exit $fail
