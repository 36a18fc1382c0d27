#!/usr/bin/env bash
# debian-package.sh -- the Debian package that the build makes installs, runs
# and goes away as a user's package must.
#
# In the Release build (build/, configured as run.sh or test.sh left it) it
# builds the programs and makes the package with CPack, then:
# - lintian finds no error and no warning; desktop-file-validate takes the
#   desktop entry and appstreamcli validate the AppStream metadata;
# - the package holds the three programs, the launcher, the entry (with
#   StartupWMClass=quenmoor-editor, the editor's window class), icons from
#   16 x 16 to 256 x 256 and a scalable one, the metadata, a manual page for
#   each program, the copyright and the changelog; each program's --version
#   is the package's version; it depends on the packages of
#   scripts/packages-run.txt, no more and no fewer;
# - dpkg installs it into this machine; the installed launcher, from a
#   temporary home on the headless host, makes a level, draws frames and has
#   saving on (a stroke, then Escape answered Yes, changes the level);
# - dpkg --purge removes it: every file it installed is gone and the folders
#   it touched hold what they held before.
# Installing needs root (CI runs as root; otherwise sudo is used).
#
# Output: build/debian-package-check/ (the package's listing, lintian's report,
# the session's files). Environment: QM_LINUX_BUILD (default build), QM_JOBS.
set -uo pipefail
QM_CHECK=debian-package
source "$(dirname "${BASH_SOURCE[0]}")/x11-session.bash"
root="$QM_ROOT"
build="$root/${QM_LINUX_BUILD:-build}"
out="$build/debian-package-check"

qm_need_commands cmake cpack ninja lintian desktop-file-validate appstreamcli dpkg-deb
if [[ $(id -u) -eq 0 ]]; then sudo=(); else sudo=(sudo); fi

rm -rf "$out"
mkdir -p "$out"
qm_say "building the programs and the package in $build"
if [[ ! -f "$build/build.ninja" ]]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >"$out/cmake.log" 2>&1 \
        || { cat "$out/cmake.log"; qm_die "cmake failed"; }
fi
ninja -C "$build" -j "${QM_JOBS:-2}" quenmoor-editor levelgen levelpng qm_documents >"$out/ninja.log" 2>&1 \
    || { tail -30 "$out/ninja.log"; qm_die "the build failed"; }
version="$(sed -n 's/^#define QM_VERSION "\(.*\)"$/\1/p' "$build/generated/quenmoor_version.h")"
[[ -n "$version" ]] || qm_die "no QM_VERSION in $build/generated/quenmoor_version.h"
rm -f "$build"/*.deb
(cd "$build" && cpack -G DEB) >"$out/cpack.log" 2>&1 || { tail -30 "$out/cpack.log"; qm_die "cpack failed"; }
debs=("$build"/*.deb)
[[ ${#debs[@]} -eq 1 && -f "${debs[0]}" ]] || qm_die "cpack made no single .deb: ${debs[*]}"
deb="${debs[0]}"
name="$(dpkg-deb -f "$deb" Package)"
qm_say "made $(basename "$deb") ($(du -k "$deb" | cut -f1) KiB)"
qm_expect "the package's version is the project's, $version" test "$(dpkg-deb -f "$deb" Version)" == "$version"

# The validators. Lintian's report is kept whole; any E: or W: line fails.
lintian --display-info --fail-on error,warning "$deb" >"$out/lintian.txt" 2>&1
lintian_status=$?
cat "$out/lintian.txt"
qm_expect "lintian reports no error or warning" test "$lintian_status" -eq 0
contents="$out/contents"
dpkg-deb -x "$deb" "$contents"
dpkg-deb -c "$deb" >"$out/listing.txt"
qm_expect "desktop-file-validate takes the desktop entry" \
    desktop-file-validate "$contents/usr/share/applications/quenmoor.desktop"
metainfo=("$contents"/usr/share/metainfo/*.metainfo.xml)
qm_expect "appstreamcli validates the metadata" appstreamcli validate --no-net "${metainfo[@]}"

# What is in it.
has() { [[ -f "$contents/$1" ]] || { echo "  missing: /$1" >&2; return 1; }; }
for f in usr/bin/quenmoor-editor usr/bin/levelgen usr/bin/levelpng usr/bin/quenmoor-world-editor \
         usr/share/applications/quenmoor.desktop usr/share/icons/hicolor/scalable/apps/quenmoor.svg \
         usr/share/doc/"$name"/copyright usr/share/doc/"$name"/changelog.gz; do
    qm_expect "/$f is in the package" has "$f"
done
# "WIDTH HEIGHT" of a PNG, from its header.
png_size() {
    local b
    read -ra b < <(od -An -tu1 -j16 -N8 "$1" 2>/dev/null)
    [[ ${#b[@]} -eq 8 ]] && echo "$(((b[0] << 24) | (b[1] << 16) | (b[2] << 8) | b[3])) $(((b[4] << 24) | (b[5] << 16) | (b[6] << 8) | b[7]))"
}
for n in 16 22 24 32 48 64 128 256; do
    icon="usr/share/icons/hicolor/${n}x$n/apps/quenmoor.png"
    qm_expect "the ${n}x$n icon is a ${n}x$n PNG" test "$(png_size "$contents/$icon")" == "$n $n"
done
for page in quenmoor-editor quenmoor-world-editor levelgen levelpng; do
    qm_expect "the manual page of $page is there and reads" \
        bash -c "zcat '$contents/usr/share/man/man1/$page.1.gz' | grep -q '^\.SH NAME'"
done
entry="$contents/usr/share/applications/quenmoor.desktop"
qm_expect "the entry names the editor's window class" grep -qx 'StartupWMClass=quenmoor-editor' "$entry"
qm_expect "the entry starts the launcher" grep -qx 'Exec=quenmoor-world-editor' "$entry"
depends="$(dpkg-deb -f "$deb" Depends)"
qm_say "Depends: $depends"
# The names in Depends, alternatives too, against the run list.
depends_names="$(tr ',|' '\n\n' <<<"$depends" | sed 's/(.*)//; s/[[:space:]]//g' | grep -v '^$' | sort -u)"
run_names="$(sed 's/#.*//; s/[[:space:]]//g' "$root/scripts/packages-run.txt" | grep -v '^$' | sort -u)"
qm_expect "it depends on exactly the packages of packages-run.txt" diff <(echo "$depends_names") <(echo "$run_names")

# Into the machine, and out again. The folders it installs into are listed
# before, so that what is left after the purge can be compared.
watched=(/usr/bin /usr/share/applications /usr/share/icons/hicolor /usr/share/metainfo /usr/share/man/man1 /usr/share/doc)
snapshot() { find "${watched[@]}" -path /usr/share/icons/hicolor/icon-theme.cache -prune -o -print 2>/dev/null | sort; }
# "installed", "config-files" (removed, not purged), ...; nothing or
# "not-installed" when none of it is on the machine.
state() { dpkg-query -W -f='${db:Status-Status}' "$name" 2>/dev/null; }
if [[ -n "$(state)" && "$(state)" != not-installed ]]; then
    qm_say "$name is installed from an earlier run: purging it first"
    "${sudo[@]}" dpkg --purge "$name" >"$out/dpkg-purge-earlier.log" 2>&1 || qm_die "cannot purge the earlier $name"
fi
snapshot >"$out/before.txt"
if ! "${sudo[@]}" dpkg -i "$deb" >"$out/dpkg-install.log" 2>&1; then
    cat "$out/dpkg-install.log"
    qm_fail "dpkg cannot install the package"
    "${sudo[@]}" dpkg --purge "$name" >/dev/null 2>&1
    exit 1
fi
qm_pass "dpkg installs the package"
# Whatever ends this check from here on, the package does not stay.
trap '"${sudo[@]}" dpkg --purge "$name" >/dev/null 2>&1' EXIT
dpkg -L "$name" >"$out/installed-files.txt"

for program in quenmoor-editor levelgen levelpng; do
    qm_expect "the installed $program --version says $version" \
        bash -c "'/usr/bin/$program' --version | grep -qx '$program $version'"
done

# The installed launcher, as the menu starts it: from the home directory, on
# the headless host, with a stroke that only saving keeps.
home="$out/home"
mkdir -p "$home"
(cd "$home" && env -u XDG_DATA_HOME HOME="$home" PATH=/usr/bin:/bin W32_HOST=headless \
    W32_SCRIPT="$root/tests/res/launcher_session.txt" timeout 120 quenmoor-world-editor) >"$out/launcher.out" 2>&1
launcher_status=$?
level_dir="$home/.local/share/quenmoor"
qm_expect "the installed launcher ends with 0" test "$launcher_status" -eq 0
qm_expect "it made a level in ~/.local/share/quenmoor" test "$(stat -c %s "$level_dir/level.dat" 2>/dev/null)" == 32768
qm_expect "the editor drew frames" test -s "$level_dir/shot.png"
qm_expect "the editor ended in order" grep -q "Log OK" "$level_dir/norvask.log"
/usr/bin/levelgen --seed 1 "$out/fresh.dat" >/dev/null
qm_expect "saving was on: the stroke was saved into the level" bash -c "! cmp -s '$out/fresh.dat' '$level_dir/level.dat'"

"${sudo[@]}" dpkg --purge "$name" >"$out/dpkg-purge.log" 2>&1
trap - EXIT
qm_expect "dpkg --purge removes it ($(state))" test -z "$(state)" -o "$(state)" == not-installed
left=()
while IFS= read -r path; do
    [[ -f "$path" || -L "$path" ]] && left+=("$path")
done <"$out/installed-files.txt"
qm_expect "none of its files is left (${left[*]:-})" test ${#left[@]} -eq 0
snapshot >"$out/after.txt"
qm_expect "the folders it installed into hold what they held before" \
    diff "$out/before.txt" "$out/after.txt"

if ((QM_FAILURES > 0)); then
    qm_say "$QM_FAILURES problem(s); see $out"
    exit 1
fi
qm_say "all passed"
