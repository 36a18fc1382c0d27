#!/usr/bin/env bash
# install_test.sh -- "cmake --install" puts the editor, the tools, the launcher,
# the desktop entry, the icons, the metadata and the manual pages where a
# desktop looks for them, and the installed launcher starts the editor on a
# level of its own, with saving and the tools on.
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
files=(share/applications/quenmoor.desktop share/icons/hicolor/scalable/apps/quenmoor.svg)
for n in 16 22 24 32 48 64 128 256; do files+=("share/icons/hicolor/${n}x$n/apps/quenmoor.png"); done
for page in quenmoor-editor quenmoor-world-editor levelgen levelpng; do files+=("share/man/man1/$page.1.gz"); done
for f in "${files[@]}"; do
    [[ -f "$prefix/$f" ]] || { echo "FAIL: $f is not installed"; fail=1; }
done
metainfo=("$prefix"/share/metainfo/*.metainfo.xml)
[[ -f "${metainfo[0]}" ]] || { echo "FAIL: no AppStream metadata in share/metainfo"; fail=1; }
entry="$prefix/share/applications/quenmoor.desktop"
exec_line="$(grep '^Exec=' "$entry")"
program="${exec_line#Exec=}"
program="${program%% *}"
[[ -x "$prefix/bin/$program" ]] || { echo "FAIL: the desktop entry starts '$program', which is not installed"; fail=1; }
icon="$(grep '^Icon=' "$entry")"
[[ -f "$prefix/share/icons/hicolor/32x32/apps/${icon#Icon=}.png" ]] || { echo "FAIL: no icon named ${icon#Icon=}"; fail=1; }
grep -q "<launchable type=\"desktop-id\">quenmoor.desktop</launchable>" "${metainfo[0]}" \
    || { echo "FAIL: the metadata does not name the desktop entry"; fail=1; }

# The installed launcher, as the desktop starts it (from the home directory,
# with the prefix's bin on the PATH), on the headless host, with a stroke that
# only saving keeps (launcher_session.txt).
session="$(dirname "${BASH_SOURCE[0]}")/launcher_session.txt"
mkdir "$tmp/home"
(cd "$tmp/home" && env PATH="$prefix/bin:$PATH" HOME="$tmp/home" XDG_DATA_HOME= \
    W32_HOST=headless W32_SCRIPT="$session" "$program") || { echo "FAIL: the launcher ended with $?"; fail=1; }
level_dir="$tmp/home/.local/share/quenmoor"
[[ "$(stat -c %s "$level_dir/level.dat" 2>/dev/null)" == 32768 ]] || { echo "FAIL: no level made in $level_dir"; fail=1; }
grep -q "Log OK" "$level_dir/norvask.log" 2>/dev/null || { echo "FAIL: the editor did not end in order in $level_dir"; fail=1; }
[[ -f "$level_dir/shot.png" ]] || { echo "FAIL: the editor drew no frame"; fail=1; }
"$prefix/bin/levelgen" --seed 1 "$tmp/fresh.dat" >/dev/null
! cmp -s "$tmp/fresh.dat" "$level_dir/level.dat" || { echo "FAIL: the stroke was not saved: the launcher started the editor without Save"; fail=1; }
# The same session on the installed editor itself: the launcher's level is the
# one "Win Save Tools" makes, and not the one "Win Save" makes.
for keywords in "Win Save Tools" "Win Save"; do
    direct="$tmp/direct-${keywords// /-}"
    mkdir "$direct" && cp "$tmp/fresh.dat" "$direct/level.dat"
    # shellcheck disable=SC2086 # the keywords are words on purpose
    (cd "$direct" && env HOME="$tmp/home" W32_HOST=headless W32_SCRIPT="$session" "$prefix/bin/quenmoor-editor" $keywords 2>"$direct/stderr.txt") \
        || { echo "FAIL: quenmoor-editor $keywords ended with $?"; fail=1; }
done
cmp -s "$level_dir/level.dat" "$tmp/direct-Win-Save-Tools/level.dat" \
    || { echo "FAIL: the launcher's stroke is not the one of quenmoor-editor Win Save Tools"; fail=1; }
! cmp -s "$level_dir/level.dat" "$tmp/direct-Win-Save/level.dat" \
    || { echo "FAIL: the launcher's stroke is the one of quenmoor-editor Win Save: it started the editor without Tools"; fail=1; }
[[ -z "$(ls -A "$tmp/home" | grep -v '^\.local$')" ]] || { echo "FAIL: the launcher wrote into the home directory: $(ls -A "$tmp/home")"; fail=1; }
exit $fail
