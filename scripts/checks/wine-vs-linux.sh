#!/usr/bin/env bash
# wine-vs-linux.sh -- the layer held to a real DirectX 7: the same scenes drawn by
# the Windows build under Wine and by the Linux build on the headless host, and
# the two pictures compared over the 3-D area.
#
# Both sides run the program's default, full screen 640 x 480 x 16 (under Wine
# in a virtual desktop, where the display mode can change), with the same
# level.dat, the same menu choices made by clicks on the bar and the
# popup, and the same cursor position. The cursor rests away from the edge
# bands, so the camera stays where it starts, and no button is pressed over the
# landscape, so no brush step is made: both pictures show the same frame state.
# The 3-D area is the picture below the menu bar and above the status line,
# whose texts differ by design (the fonts, the frame rate).
# Measured per scene: the mean channel difference (0..255) and the share of
# gross pixels (some channel off by more than 48); each must stay within the
# scene's tolerances in the table below, which give their reasons. In the
# solid scenes neither picture may show a sky-coloured pixel inside ground
# (ground right above and right below it), whatever the tolerances allow:
# such dots were the mark of a fog factor that wrapped past 1 to 0.
# The pictures stay in $QM_WIN_BUILD/wine-vs-linux/: NAME-linux.png,
# NAME-wine.png and NAME-pair.png (Linux left, Wine right).
# Environment: QM_WIN_BUILD (default build-windows), QM_LINUX_BUILD (default
# build), QM_JOBS; QM_SCREENSHOT_DIR (e.g. docs/screenshots) copies the pairs
# there as compare-NAME.png.
set -uo pipefail
QM_CHECK=wine-vs-linux
source "$(dirname "${BASH_SOURCE[0]}")/x11-session.bash"
source "$(dirname "${BASH_SOURCE[0]}")/wine-session.bash"

win_build="${QM_WIN_BUILD:-$QM_ROOT/build-windows}"
linux_build="${QM_LINUX_BUILD:-$QM_ROOT/build}"
QM_OUT="$win_build/wine-vs-linux"
rm -rf "$QM_OUT"
mkdir -p "$QM_OUT"

qm_need_commands x86_64-w64-mingw32-g++-posix cmake ninja g++ wine Xvfb xdotool xdpyinfo xwininfo import convert identify perl

# --- The scenes -------------------------------------------------------------------
# Tolerances. Both sides draw the same picture on every run (no clock, no
# random), so a tolerance is the difference measured (on 2026-12-14; the last
# column counts the gross pixels then) with a little room, about a tenth, and
# its reason is what makes that difference:
# - Dithering: the layer dithers a 16-bit target (on by default) and Wine's
#   Direct3D (wined3d over Mesa's llvmpipe) does not, which moves most pixels
#   by up to one 5-6-5 level (4 to 8 of 255) on one side only.
# - Rounding: Wine stores a shaded colour's high bits where the layer rounds to
#   the nearest level, so bands of the Gouraud shading end a pixel or a few
#   apart: one level (4 or 8 of 255) along every band edge.
# - Edges: where triangles meet the sky or water, or a line crosses a pixel,
#   the two rasterizers' rules may differ by a pixel: a shore pixel yellow on
#   one side and blue on the other is gross. Wireframe lines step differently
#   along their length, so the line modes have many more gross pixels.
# - Faces that reach behind the eye (spikes to 65535): Wine fogs per pixel from
#   the interpolated depth, the layer per vertex, so the upper ends of those
#   faces differ grossly.
# A hole in the ground (a triangle row not drawn) shows the sky's colour over
# dark ground: gross, far beyond the tolerances of the solid scenes.
#
# The menu choices are ITEM:ROW, the bar's label (2 View, 3 Options) and the
# popup's row (View: 0 Map, 1 Map Wireframe, 2 Wireframe; Options: 1 Dithering,
# a switch), several joined by "+", or "-" for none. Where they lie is what the
# Linux build's qm-menu-layout prints (the toolkit's own layout, as the tests
# use it); under Wine only the label columns on the bar are taken from the
# picture, as Wine's font sets them. A level's scenes run in
# order in one start of the program, each from where the last one left it.
# "solid": the scene draws the ground solid, without lines, so that no
# sky-coloured pixel may lie inside it.
#
# name            level  menus    cursor   max mean  max gross %  solid  what the tolerance allows for
SCENES=(
    "hilly-map        hilly  -        320 300  0.95      0.005        yes    dithering, rounding; 8 edge pixels"
    "hilly-brush      hilly  -        470 330  0.95      0.04         yes    dithering, rounding; the outline's pixels over the shore's slope (87)"
    "hilly-mapwire    hilly  2:1      320 300  1.4       0.08         no     dithering, rounding; the overlay's lines (177)"
    "hilly-wireframe  hilly  2:2      320 300  0.7       0.65         no     lines step differently; a line pixel against the sky is gross (1576)"
    "hilly-nodither   hilly  2:0+3:1  320 300  0.72      0.005        yes    rounding alone; 8 edge pixels"
    "high-ground      high   -        320 300  0.15      0.004        yes    uniform dark ground just under the eye, dark on both sides; 6 edge pixels"
    "spikes           spikes -        320 300  1.1       0.56         yes    dithering, rounding; fog on the faces that reach behind the eye (1396)"
)

# make_level FILE KIND: 128 x 128 little-endian heights.
make_level() {
    case "$2" in
        hilly) qm_make_level "$1" ;;
        # Every cell at 1760: the ground lies just under the eye.
        high) perl -e 'print pack("v*", (1760) x 16384)' >"$1" ;;
        # Gentle hills with a spike to 65535 on a regular lattice of cells.
        spikes) perl -e '
            my @h;
            for my $y (0 .. 127) { for my $x (0 .. 127) {
                my $v = 200 + 150 * sin($x / 9) * cos($y / 7);
                $v = 65535 if (7 * $x + 13 * $y) % 61 == 0;
                push @h, int($v);
            } }
            print pack("v*", @h);' >"$1" ;;
        *) qm_die "no level $2" ;;
    esac
}

# --- Pictures -----------------------------------------------------------------------
# The 3-D area of a 640 x 480 picture: below the menu bar (rows 0..29) and
# above the status line (its cell ends one pixel above the bottom edge).
AREA_X=0 AREA_Y=32 AREA_W=640 AREA_H=428

# bar_labels FILE: "LEFT RIGHT" of each label on the menu bar, one per line,
# found as runs of columns with ink on the bar's face.
bar_labels() {
    convert "$1" -crop 640x14+0+9 +repage -depth 8 rgb:- 2>/dev/null | perl -e '
        local $/; my @p = unpack("C*", <STDIN>); my ($w, $h) = (640, 14);
        my @ink;
        for my $x (6 .. $w - 8) { for my $y (0 .. $h - 1) {
            my $i = 3 * ($y * $w + $x);
            if (abs($p[$i] - 239) > 40 || abs($p[$i + 1] - 239) > 40 || abs($p[$i + 2] - 239) > 40) { $ink[$x] = 1; last; }
        } }
        # Letters of a label are less than 8 columns apart; labels are 11 apart
        # less the bearings of their letters. The bevel of the bar ends at column 5.
        my ($left, $right, $gap) = (-1, -1, 0);
        for my $x (6 .. $w - 8) {
            if ($ink[$x]) { $left = $x if $left < 0; $right = $x; $gap = 0; next; }
            next if $left < 0;
            if (++$gap >= 8) { print "$left $right\n"; ($left, $right, $gap) = (-1, -1, 0); }
        }
        print "$left $right\n" if $left >= 0;'
}

# compare A B: "MEAN GROSS_PERCENT GROSS_COUNT" over the 3-D area.
compare() {
    local gross mean
    read -r gross mean _ <<<"$(qm_pixel_difference "$1" "$2" "$AREA_X" "$AREA_Y" "$AREA_W" "$AREA_H" 48)"
    [[ "$gross" =~ ^[0-9]+$ ]] || return 1
    awk -v m="$mean" -v g="$gross" -v n=$((AREA_W * AREA_H)) 'BEGIN { printf "%.3f %.3f %d\n", m, 100 * g / n, g }'
}

# sky_inside_ground FILE: how many sky-coloured pixels (the fog's colour,
# 0x007CF0, within the dithering) of the 3-D area have ground, far from that
# colour, right above and right below them. The sky, and far ground that the
# fog has turned all sky colour, lie above all nearer ground in a column.
sky_inside_ground() {
    convert "$1" -crop "${AREA_W}x${AREA_H}+${AREA_X}+${AREA_Y}" +repage -depth 8 rgb:- 2>/dev/null | perl -e '
        local $/; my @p = unpack("C*", <STDIN>); my ($w, $h) = @ARGV;
        exit 1 unless @p == 3 * $w * $h;
        my $off = sub { my $i = 3 * ($_[1] * $w + $_[0]);
                        my @d = (abs($p[$i]), abs($p[$i + 1] - 124), abs($p[$i + 2] - 240));
                        $d[0] > $d[1] ? ($d[0] > $d[2] ? $d[0] : $d[2]) : ($d[1] > $d[2] ? $d[1] : $d[2]) };
        my $n = 0;
        for my $y (1 .. $h - 2) { for my $x (0 .. $w - 1) {
            $n++ if $off->($x, $y) <= 8 && $off->($x, $y - 1) > 48 && $off->($x, $y + 1) > 48;
        } }
        print "$n\n";' "$AREA_W" "$AREA_H"
}

# within VALUE MAX: VALUE <= MAX, as decimals.
within() { perl -e 'exit($ARGV[0] <= $ARGV[1] ? 0 : 1)' "$1" "$2"; }

# --- Builds ---------------------------------------------------------------------------
qm_build_linux "$linux_build"
linux_exe="$QM_LINUX_EXE"
qm_menu_layout "$linux_build"
layout="$QM_MENU_LAYOUT"

# bar_box ITEM: "LEFT TOP RIGHT BOTTOM" of the bar's item ITEM (0 the leftmost).
bar_box() { awk -F'\t' -v n="$1" '$1 == "bar" && i++ == n { print $3, $4, $5, $6 }' "$layout"; }
# row_box ITEM ROW: the same of row ROW of the popup that item ITEM opens.
row_box() {
    awk -F'\t' -v n="$1" -v r="$2" '$1 == "bar" { item++ } $1 == "row" && item - 1 == n && j++ == r { print $4, $5, $6, $7 }' "$layout"
}
qm_wine_build "$win_build"
wine_exe="$QM_WIN_EXE"

# The levels in the order of the scenes, each with its scenes.
levels=()
for scene in "${SCENES[@]}"; do
    read -r _ level _ <<<"$scene"
    [[ " ${levels[*]} " == *" $level "* ]] || levels+=("$level")
done

# --- The Linux side: one session script per level -------------------------------------
run="$QM_OUT/linux-run"
mkdir -p "$run"
for level in "${levels[@]}"; do
    make_level "$run/level.dat" "$level"
    script="$run/$level.txt"
    printf 'move 320 300\nframes 3\n' >"$script"
    for scene in "${SCENES[@]}"; do
        read -r name lvl menu cx cy _ <<<"$scene"
        [[ "$lvl" == "$level" ]] || continue
        for choice in ${menu//+/ }; do
            [[ "$choice" == - ]] && continue
            read -r bl bt br bb <<<"$(bar_box "${choice%:*}")"
            read -r rl rt _ rb <<<"$(row_box "${choice%:*}" "${choice#*:}")"
            # The label on the bar, held for two frames so that its popup opens; then the row.
            printf 'move %d %d\npress left\nframes 2\nrelease left\nframes 1\n' \
                $(((bl + br) / 2)) $(((bt + bb) / 2)) >>"$script"
            printf 'move %d %d\npress left\nframes 1\nrelease left\nframes 2\n' \
                $((rl + 12)) $(((rt + rb) / 2)) >>"$script"
        done
        printf 'move %d %d\nframes 4\nscreenshot %s-linux.png\n' "$cx" "$cy" "$name" >>"$script"
    done
    if (cd "$run" && W32_HOST=headless W32_SCRIPT="$level.txt" timeout 120 "$linux_exe" >"$QM_OUT/linux-$level.out" 2>&1); then
        qm_pass "Linux: the $level level's session ran"
    else
        qm_fail "Linux: the $level level's session failed (see $QM_OUT/linux-$level.out)"
    fi
    mv "$run"/*-linux.png "$QM_OUT/" 2>/dev/null
done

# --- The Wine side: one start per level -------------------------------------------------
qm_wine_start "$win_build"
wrun="$QM_OUT/wine-run"
mkdir -p "$wrun"

# shot FILE: the program's picture now.
shot() { qm_shot "$1" "$x" "$y" "$w" "$h"; }

# settle FILE: waits until two pictures in a row show the same 3-D area (the
# frames have caught up with the last input) and keeps the last in FILE.
settle() {
    local deadline=$((SECONDS + 20)) previous="$QM_OUT/settle-previous.png" changed
    shot "$previous"
    while ((SECONDS < deadline)); do
        sleep 0.5
        shot "$1"
        changed=$(qm_diff "$previous" "$1" "$AREA_X" "$AREA_Y" "$AREA_W" "$AREA_H")
        [[ "$changed" == 0 ]] && return 0
        mv "$1" "$previous"
    done
    return 1
}

# pixel_is X Y PERL_TEST: the picture shows such a pixel at (X, Y) now.
pixel_is() {
    shot "$QM_OUT/probe.png"
    [[ "$(qm_count "$QM_OUT/probe.png" "$1" "$2" 1 1 "$3")" == 1 ]]
}

# wait_for X Y PERL_TEST: until the picture shows such a pixel (10 s at most).
wait_for() {
    local deadline=$((SECONDS + 10))
    until pixel_is "$@"; do
        ((SECONDS < deadline)) || return 1
        sleep 0.2
    done
}

# The toolkit's greys as Wine shows them.
LIGHT='$r > 150 && $g > 150 && $b > 150'                      # a menu's face, white or highlight
HOT='$r > 175 && $r < 220 && $g > 175 && $g < 220'            # MENU_HIGHLIGHT: under the cursor
HELD='$r > 110 && $r < 160 && $g > 110 && $g < 160'           # MENU_SHADOW: under the held button
GONE='!(abs($r - $g) < 16 && abs($g - $b) < 16 && $r > 100)'  # no grey: the landscape shows

# choose LEFT RIGHT ITEM ROW: the user opens the popup of the bar label ITEM,
# that spans columns LEFT..RIGHT in Wine's font, and clicks its row ROW. Each step waits until the picture
# shows that the program took the last one: Wine draws a few frames a second,
# and the menus read the cursor when they handle a message, which may be long
# after xdotool sent it. Says what did not show and fails.
choose() {
    local left="$1" right="$2" bt bb rt rb
    read -r _ bt _ bb <<<"$(bar_box "$3")"
    read -r _ rt _ rb <<<"$(row_box "$3" "$4")"
    # Inside the row, left of its text and clear of the frame a lit row gets.
    local probe_x=$left probe_y=$((rt + 3))
    xdotool mousemove --sync $((x + (left + right) / 2)) $((y + (bt + bb) / 2))
    xdotool mousedown 1
    if ! wait_for "$probe_x" "$probe_y" "$LIGHT"; then
        xdotool mouseup 1
        echo "the popup did not open"
        return 1
    fi
    xdotool mouseup 1
    wait_for $((left - 2)) $((bt + 5)) "$HOT" || { echo "the bar did not take the release"; return 1; }
    xdotool mousemove --sync $((x + left + 12)) $((y + (rt + rb) / 2))
    wait_for "$probe_x" "$probe_y" "$HOT" || { echo "the row did not light up under the cursor"; return 1; }
    xdotool mousedown 1
    if ! wait_for "$probe_x" "$probe_y" "$HELD"; then
        xdotool mouseup 1
        echo "the row did not take the press"
        return 1
    fi
    xdotool mouseup 1
    wait_for "$probe_x" "$probe_y" "$GONE" || { echo "the popup did not close"; return 1; }
}

for level in "${levels[@]}"; do
    started=$SECONDS
    make_level "$wrun/level.dat" "$level"
    rm -f "$wrun/norvask.log"
    xdotool mousemove 320 300
    qm_start "wine-$level" "$wrun" timeout 300 wine explorer "/desktop=quenmoor,${QM_DESKTOP_W}x${QM_DESKTOP_H}" "$wine_exe"
    pid=$QM_PID
    if ! win="$(qm_find_window "$pid" 60 640 480)"; then
        qm_fail "Wine, $level: no 640x480 window \"$QM_TITLE\" appeared"
        xdotool search --onlyvisible --name "^$QM_TITLE\$" 2>/dev/null | while read -r other; do
            echo "    a window \"$QM_TITLE\" at $(qm_geometry "$other")" >&2
        done
        cat "$QM_OUT/wine-$level.out" >&2
        continue
    fi
    read -r x y w h <<<"$(qm_geometry "$win")"
    # Frames: the status line shows at the bottom left.
    deadline=$((SECONDS + 60)) yellow=0
    while ((SECONDS < deadline)); do
        shot "$QM_OUT/wine-$level-first.png"
        yellow=$(qm_count "$QM_OUT/wine-$level-first.png" 0 460 420 20 '$r > 180 && $g > 180 && $b < 90')
        ((yellow > 40)) && break
        sleep 0.5
    done
    if ((yellow <= 40)); then
        qm_fail "Wine, $level: no frames (no status line)"
        continue
    fi
    # The display mode has changed by now: measure the picture again.
    read -r x y w h <<<"$(qm_geometry "$win")"
    if [[ "$w" != 640 || "$h" != 480 ]]; then
        qm_fail "Wine, $level: the picture is ${w}x${h}, not 640x480"
        continue
    fi
    mapfile -t wine_bar < <(bar_labels "$QM_OUT/wine-$level-first.png")
    if [[ ${#wine_bar[@]} -ne 5 ]]; then
        qm_fail "Wine, $level: the menu bar does not show five labels (${wine_bar[*]})"
        continue
    fi
    for scene in "${SCENES[@]}"; do
        read -r name lvl menu cx cy _ <<<"$scene"
        [[ "$lvl" == "$level" ]] || continue
        xdotool windowfocus --sync "$win" 2>/dev/null
        chosen=1
        for choice in ${menu//+/ }; do
            [[ "$choice" == - ]] && continue
            read -r label_left label_right <<<"${wine_bar[${choice%:*}]}"
            if ! why="$(choose "$label_left" "$label_right" "${choice%:*}" "${choice#*:}")"; then
                qm_fail "Wine, $name: $why"
                chosen=0
                break
            fi
        done
        ((chosen)) || continue
        xdotool mousemove --sync $((x + cx)) $((y + cy))
        settle "$QM_OUT/$name-wine.png" || qm_fail "Wine, $name: the picture did not settle"
    done
    xdotool windowfocus --sync "$win" 2>/dev/null
    xdotool key Escape
    rc="$(qm_wait_exit "wine-$level" 30)"
    qm_expect "Wine, $level: Escape ends the program with exit code 0 (got $rc; $((SECONDS - started)) s)" test "$rc" = 0
done

# --- The comparison -------------------------------------------------------------------------
qm_say "scene: mean channel difference (max) / gross pixels % (max) over the 3-D area"
for scene in "${SCENES[@]}"; do
    read -r name _ _ _ _ max_mean max_gross solid _ <<<"$scene"
    linux="$QM_OUT/$name-linux.png" wine="$QM_OUT/$name-wine.png"
    if [[ ! -f "$linux" || ! -f "$wine" ]]; then
        qm_fail "$name: a picture is missing"
        continue
    fi
    convert "$linux" -size 8x480 xc:white "$wine" +append "$QM_OUT/$name-pair.png"
    if ! read -r mean gross count < <(compare "$linux" "$wine"); then
        qm_fail "$name: the pictures could not be compared"
        continue
    fi
    qm_say "$name: $mean ($max_mean) / $gross % ($max_gross %), $count gross pixels"
    qm_expect "$name: the mean difference $mean is within $max_mean" within "$mean" "$max_mean"
    qm_expect "$name: the gross pixels, $gross %, are within $max_gross %" within "$gross" "$max_gross"
    if [[ "$solid" == yes ]]; then
        for side in linux wine; do
            inside="$(sky_inside_ground "$QM_OUT/$name-$side.png")"
            qm_expect "$name: no sky-coloured pixel inside the ground on the $side side (${inside:-unreadable})" \
                test "${inside:-x}" = 0
        done
    fi
    if [[ -n "${QM_SCREENSHOT_DIR:-}" ]]; then
        mkdir -p "$QM_SCREENSHOT_DIR"
        cp "$QM_OUT/$name-pair.png" "$QM_SCREENSHOT_DIR/compare-$name.png"
    fi
done

if ((QM_FAILURES > 0)); then
    qm_say "$QM_FAILURES check(s) failed; the pictures are in $QM_OUT"
    exit 1
fi
qm_say "all passed; the pictures are in $QM_OUT"
