#!/usr/bin/env bash
# windows-zip.sh -- the Windows download: the zip that the Windows build makes
# (cpack -G ZIP) holds what a Windows user needs, and what it holds runs under
# Wine from the unpacked folder.
#
# What must show: one folder quenmoor-world-editor-VERSION-windows-x64 with
# quenmoor-editor.exe, levelgen.exe, levelpng.exe, the launcher "Quenmoor
# World Editor.bat", README.txt (Windows line ends, the version) and the sample
# level.dat (the level levelgen --seed 1 makes); no program imports a MinGW
# runtime DLL; levelgen.exe says its version, makes the same level as the Linux
# levelgen, leaves an existing file alone without --force; levelpng.exe says
# its version, and beside the Linux levelpng on the same files writes PNGs of
# the same samples, imports the same level bytes and refuses the same PNGs with
# the same messages (those of damaged image data come from WIC); the editor
# started from the folder with "Win Save Tools" opens its window on the sample level,
# draws frames, and Escape ends it with exit code 0 and a complete log.
# Environment: QM_WIN_BUILD (default build-windows), QM_LINUX_BUILD (default
# build, for the Linux levelgen and levelpng), QM_JOBS.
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
timeout 1800 ninja -C "$build" -j "${QM_JOBS:-2}" levelgen levelpng >>"$QM_OUT/ninja.log" 2>&1 \
    || { tail -30 "$QM_OUT/ninja.log"; qm_die "levelgen.exe or levelpng.exe does not build"; }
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
    "$folder/levelgen.exe" "$folder/levelpng.exe" "$folder/quenmoor-editor.exe" | sort)"
qm_expect "the zip holds one folder with the editor, levelgen, levelpng, the launcher, the README and the level" \
    bash -c "diff <(grep -v '/$' '$QM_OUT/listing.txt') <(grep -v '/$' <<<'$expected')"

unpacked="$QM_OUT/unpacked"
mkdir -p "$unpacked"
unzip -q "$zip" -d "$unpacked" || qm_die "unzip failed"
dir="$unpacked/$folder"
qm_expect "README.txt has Windows line ends throughout" \
    bash -c "test \$(grep -c \$'\\r\$' '$dir/README.txt') -eq \$(wc -l <'$dir/README.txt')"
qm_expect "README.txt names the version $version" grep -q "Quenmoor World Editor $version for Windows" "$dir/README.txt"
qm_expect "the launcher starts the editor with Win Save Tools" \
    grep -q $'^start "" quenmoor-editor.exe Win Save Tools\r$' \
    "$dir/Quenmoor World Editor.bat"
"$linux_build/tools/levelgen/levelgen" --seed 1 "$QM_OUT/seed1.dat" >/dev/null 2>&1 \
    || qm_die "no Linux levelgen in $linux_build to compare with"
qm_expect "the sample level is the level levelgen --seed 1 makes" cmp "$dir/level.dat" "$QM_OUT/seed1.dat"
for exe in quenmoor-editor.exe levelgen.exe levelpng.exe; do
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

# levelpng.exe from the unpacked folder beside the Linux levelpng: each runs
# in a folder of its own on copies of the same files, with the same arguments.
linux_levelpng="$linux_build/tools/levelpng/levelpng"
[[ -x "$linux_levelpng" ]] || qm_die "no Linux levelpng in $linux_build to compare with"
pngs="$QM_OUT/levelpng"
mkdir -p "$pngs/linux" "$pngs/wine" "$pngs/made"
(cd "$pngs/wine" && timeout 120 wine "$dir/levelpng.exe" --version) >"$QM_OUT/levelpng-version.out" 2>&1
qm_expect "levelpng.exe --version says $version" \
    bash -c "tr -d '\r' <'$QM_OUT/levelpng-version.out' | grep -qx 'levelpng $version'"

# levelpng_both NAME ARGS...: the two runs; their output (without carriage
# returns) in $pngs/NAME-linux.out and NAME-wine.out, exit codes in
# linux_rc and wine_rc.
levelpng_both() {
    local name="$1"
    shift
    (cd "$pngs/linux" && timeout 60 "$linux_levelpng" "$@") >"$pngs/$name-linux.out" 2>&1
    linux_rc=$?
    (cd "$pngs/wine" && timeout 120 wine "$dir/levelpng.exe" "$@") >"$pngs/$name-wine.raw" 2>&1
    wine_rc=$?
    tr -d '\r' <"$pngs/$name-wine.raw" >"$pngs/$name-wine.out"
}
# png_samples PNG OUT: the PNG's samples as the Linux levelpng decodes them
# (an import without --scale writes each sample as it is).
png_samples() {
    rm -f "$2"
    "$linux_levelpng" import "$1" "$2" >/dev/null 2>&1
}
# place FILE NAME: FILE as NAME in both folders.
place() { cp "$1" "$pngs/linux/$2" && cp "$1" "$pngs/wine/$2"; }

# A level with a tail, as the game's levels have, and another to import into.
{ cat "$QM_OUT/seed1.dat"; perl -e 'print "the game keeps its own bytes after the heights " x 20'; } >"$pngs/tailed.dat"
"$linux_build/tools/levelgen/levelgen" --seed 2 "$pngs/seed2.dat" >/dev/null 2>&1 || qm_die "levelgen --seed 2 failed"
{ cat "$pngs/seed2.dat"; perl -e 'print "another tail " x 30'; } >"$pngs/target.dat"
head -c 32768 "$pngs/tailed.dat" >"$pngs/tailed-heights.dat"
{ cat "$pngs/tailed-heights.dat"; tail -c +32769 "$pngs/target.dat"; } >"$pngs/expected.dat"

# Export, and import back: raw, and --scale (the sample level's heights are
# within 0..1280, so they survive it too).
for scale in raw scale; do
    option=() how="export"
    [[ "$scale" == scale ]] && option=(--scale) how="export --scale"
    place "$pngs/tailed.dat" level.dat
    rm -f "$pngs/linux/level.png" "$pngs/wine/level.png"
    levelpng_both "export-$scale" export "${option[@]}" level.dat level.png
    qm_expect "$how: both exit with 0 (Linux $linux_rc, Wine $wine_rc)" \
        test "$linux_rc" = 0 -a "$wine_rc" = 0
    png_samples "$pngs/linux/level.png" "$pngs/export-$scale-linux.samples"
    png_samples "$pngs/wine/level.png" "$pngs/export-$scale-wine.samples"
    qm_expect "$how: levelpng.exe's PNG holds the samples of the Linux levelpng's" \
        bash -c "test -s '$pngs/export-$scale-linux.samples' && cmp '$pngs/export-$scale-linux.samples' '$pngs/export-$scale-wine.samples'"
    cp "$pngs/wine/level.png" "$pngs/made/wine-$scale.png"
    cp "$pngs/linux/level.png" "$pngs/made/linux-$scale.png"
    for from in linux wine; do
        place "$pngs/target.dat" level.dat
        place "$pngs/made/$from-$scale.png" in.png
        levelpng_both "import-$scale-$from" import "${option[@]}" in.png level.dat
        qm_expect "import${option[*]/#/ } of the $from PNG into a level with a tail: both give the heights exported and keep the tail" \
            bash -c "test $linux_rc = 0 -a $wine_rc = 0 && cmp '$pngs/linux/level.dat' '$pngs/expected.dat' && cmp '$pngs/wine/level.dat' '$pngs/expected.dat'"
    done
done
qm_expect "export without --scale writes the heights themselves as samples" \
    cmp "$pngs/export-raw-wine.samples" "$pngs/tailed-heights.dat"

# PNGs from other programs and damaged ones. png_edit IN OUT OP changes the
# chunks: chunk:TYPE:HEX adds a chunk before the image data (checksum right),
# split:N cuts the image data into chunks of N bytes, gap puts a text chunk
# between two parts of it (which a stream of the image's chunks alone would
# join again), flip changes a byte of
# the image data (checksum left wrong), garble damages the compressed data and
# short drops its last rows (checksums right).
png_edit_script='
use strict; use warnings; use Compress::Zlib;
my ($in, $out, $op) = @ARGV;
open my $f, "<:raw", $in or die "$in: $!"; local $/; my $d = <$f>; close $f;
my @chunks; my $p = 8;
while ($p < length $d) { my $n = unpack("N", substr($d, $p, 4)); push @chunks, [substr($d, $p + 4, 4), substr($d, $p + 8, $n)]; $p += 12 + $n; }
my $data = join "", map { $_->[1] } grep { $_->[0] eq "IDAT" } @chunks;
my $first = 0; $first++ while $chunks[$first][0] ne "IDAT";
my @rest = grep { $_->[0] ne "IDAT" } @chunks;
my ($kind, $arg, $more) = split /:/, $op, 3;
my $flip = 0;
if ($kind eq "chunk") { splice @chunks, $first, 0, [$arg, pack("H*", $more)]; }
else {
    if ($kind eq "split") { my @parts; push @parts, ["IDAT", substr($data, 0, $arg, "")] while length $data; $data = \@parts; }
    elsif ($kind eq "gap") { $data = [["IDAT", substr($data, 0, 1000)], ["tEXt", "Comment\0gap"], ["IDAT", substr($data, 1000)]]; }
    elsif ($kind eq "flip") { $flip = 1; }
    elsif ($kind eq "garble") { substr($data, 40, 8) = "\xff" x 8; }
    elsif ($kind eq "short") { my $raw = uncompress($data); $data = compress(substr($raw, 0, length($raw) - 2 * 257)); }
    else { die "unknown edit $op"; }
    splice @rest, $first, 0, ref $data ? @$data : (["IDAT", $data]);
    @chunks = @rest;
}
open my $o, ">:raw", $out or die "$out: $!"; print $o "\x89PNG\r\n\x1a\n";
for (@chunks) {
    my $crc = crc32($_->[0] . $_->[1]);
    if ($flip && $_->[0] eq "IDAT") { substr($_->[1], 20, 1) ^= "\x40"; $flip = 0; }
    print $o pack("N", length $_->[1]), $_->[0], $_->[1], pack("N", $crc);
}'
png_edit() { perl -e "$png_edit_script" "$@"; }

m="$pngs/made"
raw="$m/linux-raw.png"
convert "$raw" -depth 8 "$m/grey8.png" && convert "$raw" -interlace PNG "$m/interlaced.png" \
    && convert "$raw" -depth 8 -interlace PNG "$m/grey8-interlaced.png" && convert "$raw" PNG24:"$m/rgb.png" \
    && convert "$raw" -alpha set PNG32:"$m/rgb-alpha.png" && convert "$raw" -alpha set -define png:color-type=4 "$m/grey-alpha.png" \
    && convert "$raw" PNG8:"$m/palette.png" && convert "$raw" -resize 64x64 "$m/64x64.png" \
    && convert "$raw" -depth 4 -define png:bit-depth=4 "$m/grey4.png" || qm_die "convert failed"
# A gamma of 0.45455 and grey 0 transparent: neither may change a sample.
png_edit "$raw" "$m/gamma-transparency.png" chunk:gAMA:0000b18f \
    && png_edit "$m/gamma-transparency.png" "$m/gamma-transparency.png" chunk:tRNS:0000 \
    && png_edit "$raw" "$m/split.png" split:1000 && png_edit "$raw" "$m/flipped.png" flip \
    && png_edit "$raw" "$m/unknown-critical.png" chunk:QMAP:6865696768747300 \
    && png_edit "$raw" "$m/chunk-type-digit.png" chunk:tE5t:78 && png_edit "$raw" "$m/image-data-gap.png" gap \
    && png_edit "$raw" "$m/garbled.png" garble && png_edit "$raw" "$m/short.png" short || qm_die "png_edit failed"
: >"$m/empty.png"
printf 'heights 12\n' >"$m/text.png"
head -c 3000 "$raw" >"$m/cut-short.png"

# NAME, the arguments, and what both must do: take it (the same level bytes),
# refuse it (the same message), or refuse it as damaged (the image data that
# libpng and WIC cannot decode, each in its own words).
cases=(
    "grey8|import|take" "grey8|import --scale|take" "interlaced|import|take" "grey8-interlaced|import --scale|take"
    "gamma-transparency|import|take" "split|import|take"
    "rgb|import|refuse" "rgb-alpha|import|refuse" "grey-alpha|import|refuse" "palette|import|refuse"
    "64x64|import|refuse" "grey4|import|refuse" "empty|import|refuse" "text|import|refuse"
    "cut-short|import|refuse" "flipped|import|refuse" "unknown-critical|import|refuse"
    "chunk-type-digit|import|refuse" "image-data-gap|import|refuse"
    "garbled|import|damaged" "short|import|damaged"
)
for c in "${cases[@]}"; do
    IFS='|' read -r name command expect <<<"$c"
    read -ra args <<<"$command"
    place "$pngs/target.dat" level.dat
    place "$m/$name.png" "$name.png"
    label="$name.png, ${args[*]}"
    levelpng_both "case-$name" "${args[@]}" "$name.png" level.dat
    if [[ "$expect" == take ]]; then
        qm_expect "$label: both take it (Linux $linux_rc, Wine $wine_rc) and write the same level" \
            bash -c "test $linux_rc = 0 -a $wine_rc = 0 && cmp '$pngs/linux/level.dat' '$pngs/wine/level.dat' \
                && ! cmp -s '$pngs/wine/level.dat' '$pngs/target.dat'"
        continue
    fi
    qm_expect "$label: both refuse it (Linux $linux_rc, Wine $wine_rc) and leave the level as it was" \
        bash -c "test $linux_rc = 1 -a $wine_rc = 1 && cmp '$pngs/linux/level.dat' '$pngs/target.dat' \
            && cmp '$pngs/wine/level.dat' '$pngs/target.dat'"
    if [[ "$expect" == refuse ]]; then
        qm_expect "$label: with the same message: $(head -c 110 "$pngs/case-$name-linux.out")..." \
            cmp "$pngs/case-$name-linux.out" "$pngs/case-$name-wine.out"
    else
        damaged="^levelpng: '$name.png' was refused: the PNG image is damaged: "
        qm_expect "$label: both say the image is damaged: $(grep -o 'damaged: [^;]*' "$pngs/case-$name-wine.out")" \
            bash -c "grep -q \"$damaged\" '$pngs/case-$name-linux.out' && grep -q \"$damaged\" '$pngs/case-$name-wine.out'"
    fi
done
qm_expect "no temporary file is left beside levelpng.exe's levels" \
    bash -c "test -z \"\$(ls -A '$pngs/wine' | grep -vE '\.(dat|png)$')\""

# The editor from the unpacked folder, as the launcher starts it.
xdotool mousemove 320 240
qm_start editor "$dir" timeout 180 wine "$dir/quenmoor-editor.exe" Win Save Tools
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
