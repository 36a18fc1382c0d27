#!/usr/bin/env bash
# sdl-scale.bash -- the real window at a scale: the Linux build on the sdl host
# under Xvfb with openbox on a large screen, driven with xdotool, compared with
# the headless host's pictures of the same session at 1:1. Run by sdl-xvfb.sh
# (and alone) as: sdl-scale.bash WIDTHxHEIGHT SCALE [extra]
#
# What must show, with W32_SCALE unset (auto): the 640 x 480 window opens at
# SCALE (the largest whole scale that fits the screen with the frame); the
# client area is the program's picture scaled up exactly, still, with the View
# menu open, with the Brush window shown, dragged and closed, all by clicks at
# the scaled positions; a press on open water and Ctrl+S ("Save") change the
# same cells of level.dat as the same press at 1:1; the screen-edge bands
# begin at the scaled edges (the pixel columns SCALE x 7 and SCALE x 634).
# With "extra" also: the texture way shows the same picture; W32_SCALE=1 is
# the 640 x 480 window showing the picture 1:1; a window resized to 1000 x 700
# and a maximised one show the picture fitted with black bars, and a click on
# a menu row hits it; minimised and restored, the window keeps its size and
# the display is made again.
# Environment: QM_LINUX_BUILD (build folder, default build); QM_SCREENSHOT_DIR
# copies the scaled window on its screen there for the documentation.
set -uo pipefail
QM_CHECK="sdl-scale $1"
source "$(dirname "${BASH_SOURCE[0]}")/x11-session.bash"

QM_DESKTOP_W="${1%x*}"
QM_DESKTOP_H="${1#*x}"
S="$2"
extra="${3:-}"
build="${QM_LINUX_BUILD:-$QM_ROOT/build}"
QM_OUT="$build/sdl-check/scale-$1"
rm -rf "$QM_OUT"
mkdir -p "$QM_OUT"

qm_need_commands cmake ninja g++ Xvfb openbox xdotool xdpyinfo xwininfo xprop import convert compare perl
qm_build_linux "$build"
exe="$QM_LINUX_EXE"
qm_menu_layout "$build"
# Where "View" and its rows lie, by their labels.
view=$(qm_menu_center View) || exit 1
view_brush=$(qm_menu_center View Brush) || exit 1

trap qm_cleanup EXIT
qm_start_sdl_display
unset W32_SCALE W32_PRESENT
level="$QM_OUT/level.dat"
qm_make_level "$level"
# The status line's rows, whose figures differ from run to run, are left out
# of the comparisons: program rows 460 and below.
above_status=460

# grab FILE X Y W H: that rectangle of the program's window (its client
# area: the X window of SDL, inside the window manager's frame) as a PNG;
# cheaper than cutting it out of a whole 3840 x 2160 screen.
grab() { import -silent -window "$win" -crop "${4}x${5}+${2}+${3}" +repage "$1" 2>/dev/null; }
# shot NAME: the client area now, as $QM_OUT/NAME.png.
shot() { grab "$QM_OUT/$1.png" 0 0 "$w" "$h"; }

# place: where the 640 x 480 picture lies in the client area $w x $h, with its
# aspect kept and centred: $px0 $py0 $pw $ph.
place() {
    if ((640 * h > 480 * w)); then
        pw=$w ph=$((480 * w / 640)) px0=0 py0=$(((h - 480 * w / 640) / 2))
    elif ((640 * h < 480 * w)); then
        ph=$h pw=$((640 * h / 480)) py0=0 px0=$(((w - 640 * h / 480) / 2))
    else
        pw=$w ph=$h px0=0 py0=0
    fi
}

# to_screen PX PY: the screen pixel ($gx, $gy) over program pixel (PX, PY):
# the middle of the pixels that show it.
to_screen() {
    gx=$((x + px0 + (2 * $1 + 1) * pw / 1280))
    gy=$((y + py0 + (2 * $2 + 1) * ph / 960))
}

# click PX PY: a left click on program pixel (PX, PY).
click() {
    to_screen "$1" "$2"
    xdotool mousemove --sync "$gx" "$gy"
    sleep 0.3
    xdotool mousedown 1
    sleep 0.12
    xdotool mouseup 1
    sleep 0.8
}

# headless NAME KEYWORDS...: the session script $QM_OUT/NAME.txt on the
# headless host at 1:1 in $QM_OUT/NAME/, with its own copy of the level.
headless() {
    local name="$1"
    shift
    mkdir -p "$QM_OUT/$name"
    cp "$level" "$QM_OUT/$name/level.dat"
    (cd "$QM_OUT/$name" && W32_HOST=headless W32_DESKTOP="${QM_DESKTOP_W}x${QM_DESKTOP_H}" \
        W32_SCRIPT="$QM_OUT/$name.txt" timeout 60 "$exe" "$@") >"$QM_OUT/$name.out" 2>&1 \
        || qm_fail "$name: the headless session failed (see $QM_OUT/$name.out)"
}

# same_scaled WHAT NAME REFERENCE [SCALE]: the window now (shot as NAME)
# shows the headless picture REFERENCE scaled up by SCALE (default S),
# nearest, to the pixel above the status line.
same_scaled() {
    local what="$1" scale="${4:-$S}" n
    grab "$QM_OUT/$2.png" 0 0 $((640 * scale)) $((above_status * scale))
    convert "$QM_OUT/$3.png" -crop "640x$above_status+0+0" +repage -sample "$((100 * scale))%" "$QM_OUT/$3-x$scale.png"
    n="$(differing "$QM_OUT/$2.png" "$QM_OUT/$3-x$scale.png")"
    qm_expect "$what: the window shows the program's picture scaled by $scale exactly ($n pixels differ)" test "$n" = 0
}

# Counting pixels in perl is slow on pictures of millions of them; these
# look at a quarter of the rows and columns, or let ImageMagick count.
# sampled FILE X Y W H PERL_TEST: qm_count on every fourth pixel each way.
sampled() {
    convert "$1" -crop "${4}x${5}+${2}+${3}" +repage -sample 25% "$1.sampled.png" 2>/dev/null
    qm_count "$1.sampled.png" 0 0 "$4" "$5" "$6"
}
# brightest FILE X Y W H: the largest channel value in the rectangle (0: all black).
brightest() {
    convert "$1" -crop "${4}x${5}+${2}+${3}" +repage -depth 8 -format '%[max]' info: 2>/dev/null
}
# differing A B: how many pixels differ at all between two pictures of one size.
differing() {
    local n
    n="$(compare -metric AE "$1" "$2" null: 2>&1)"
    # Large counts come as 3.5e+06.
    if [[ "$n" =~ ^[0-9.]+(e\+[0-9]+)?$ ]]; then printf '%.0f\n' "$n"; else echo "error: $n"; fi
}

# changed_cells A B: the cells (offsets of 16-bit heights) in which two level files differ.
changed_cells() {
    perl -e 'local $/; open(my $a, "<:raw", $ARGV[0]) or die; open(my $b, "<:raw", $ARGV[1]) or die;
             my @a = unpack("v16384", <$a>); my @b = unpack("v16384", <$b>);
             print join(",", grep { $a[$_] != $b[$_] } 0 .. 16383), "\n";' "$1" "$2" 2>/dev/null
}

# start NAME ENV...: the program in a window in $QM_OUT/NAME-run (a copy of
# the level), with the pointer away from it; sets pid, win, x, y, w, h.
start() {
    local name="$1"
    shift
    mkdir -p "$QM_OUT/$name-run"
    cp "$level" "$QM_OUT/$name-run/level.dat"
    xdotool mousemove 5 5
    qm_start "$name" "$QM_OUT/$name-run" env "$@" timeout 300 "$exe" Win Save
    pid=$QM_PID
    win="$(qm_find_window "$pid" 60)" || { cat "$QM_OUT/$name.out" >&2; qm_die "$name: no window appeared"; }
    sleep 1
    read -r x y w h <<<"$(qm_geometry "$win")"
    place
    qm_say "$name: client area ${w}x${h} at ($x, $y)"
}

# wait_frames NAME: until the terrain shows (30 s at most).
wait_frames() {
    local deadline=$((SECONDS + 30)) green
    while ((SECONDS < deadline)); do
        shot "$1"
        green=$(sampled "$QM_OUT/$1.png" 0 0 "$w" "$h" '$g > $r + 30 && $g > $b + 30')
        ((green > 200)) && return 0
        sleep 0.5
    done
    qm_fail "$1: no terrain shows"
    return 1
}

# park: the pointer to the picture's middle with a fresh motion.
park() {
    to_screen 340 270
    xdotool mousemove "$gx" "$gy"
    sleep 0.2
    to_screen 320 240
    xdotool mousemove "$gx" "$gy"
    sleep 1.2
}

# end NAME: Escape; exit code 0.
end() {
    xdotool windowfocus --sync "$win" 2>/dev/null
    xdotool key Escape
    local rc
    rc="$(qm_wait_exit "$1" 30)"
    qm_expect "$1: Escape ends the program with exit code 0 (got $rc)" test "$rc" = 0
}

# --- The reference: the headless host at 1:1 -----------------------------------------
printf 'move 320 240\nframes 30\nscreenshot %s\n' "$QM_OUT/ref-still.png" >"$QM_OUT/still.txt"
headless still Win Save
read -r wx wy <<<"$(qm_find_water "$QM_OUT/ref-still.png" 640 480)"
if [[ -z "${wy:-}" ]]; then
    qm_fail "no open water in the picture to press on"
    wx=320 wy=300
fi
qm_say "pressing on water at ($wx, $wy)"
# The session: still; View opens; its "Brush" row shows the Brush window;
# its caption dragged by (100, 85); its close button; a press on water; Ctrl+S.
cat >"$QM_OUT/session.txt" <<EOF
move 340 270
frames 2
move 320 240
frames 30
screenshot $QM_OUT/ref-still.png
move $view
press left
frames 2
release left
frames 5
screenshot $QM_OUT/ref-menu.png
move $view_brush
press left
frames 1
release left
frames 5
screenshot $QM_OUT/ref-brush.png
move 300 215
press left
frames 2
move 400 300
frames 2
release left
frames 5
screenshot $QM_OUT/ref-dragged.png
move 448 302
press left
frames 1
release left
frames 5
screenshot $QM_OUT/ref-closed.png
move $wx $wy
frames 5
press left
frames 6
release left
frames 2
keydown 17
keydown 83
keyup 83
keyup 17
frames 5
EOF
headless session Win Save

# --- Auto: the window at the scale, driven at the scaled positions ------------------
start auto
qm_expect "auto: the client area is $((640 * S)) x $((480 * S)) (scale $S)" \
    test "$w" -eq $((640 * S)) -a "$h" -eq $((480 * S))
wait_frames auto-first
park
same_scaled "auto, still" still ref-still
xdotool windowfocus --sync "$win" 2>/dev/null
click $view
same_scaled "auto, the View menu clicked" menu ref-menu
click $view_brush
same_scaled "auto, \"Brush\" chosen" brush ref-brush
if [[ -n "${QM_SCREENSHOT_DIR:-}" && "$S" = 2 ]]; then
    # The whole screen: the window at scale 2 with its frame, the Brush window open.
    mkdir -p "$QM_SCREENSHOT_DIR"
    qm_shot "$QM_SCREENSHOT_DIR/sdl-scale2.png" 0 0 "$QM_DESKTOP_W" "$QM_DESKTOP_H"
fi
to_screen 300 215
xdotool mousemove --sync "$gx" "$gy"
sleep 0.3
xdotool mousedown 1
sleep 0.2
to_screen 400 300
xdotool mousemove --sync "$gx" "$gy"
sleep 0.3
xdotool mouseup 1
sleep 0.8
same_scaled "auto, the Brush window dragged" dragged ref-dragged
click 448 302
same_scaled "auto, the Brush window closed" closed ref-closed

# A press on water, then Ctrl+S.
to_screen "$wx" "$wy"
xdotool mousemove --sync "$gx" "$gy"
sleep 0.5
xdotool mousedown 1
sleep 0.1
xdotool mouseup 1
sleep 0.5
xdotool key ctrl+s
sleep 1
ref_cells="$(changed_cells "$level" "$QM_OUT/session/level.dat")"
cells="$(changed_cells "$level" "$QM_OUT/auto-run/level.dat")"
qm_say "auto: changed cells $cells (at 1:1: $ref_cells)"
qm_expect "auto: the press changed the same cells of level.dat as at 1:1" \
    test -n "$cells" -a "$cells" = "$ref_cells"

# The edge bands: program columns 0 ... 6 and 634 ... 640, row 0 ... 6.
# edge NAME UX UY: the pointer to screen pixel (x + UX, y + UY); how many
# pixels of the program's rows 100 ... 299 change in a second.
edge() {
    xdotool mousemove --sync $((x + $2)) $((y + $3))
    sleep 0.5
    grab "$QM_OUT/edge-$1-a.png" 0 $((100 * S)) "$w" $((200 * S))
    sleep 1
    grab "$QM_OUT/edge-$1-b.png" 0 $((100 * S)) "$w" $((200 * S))
    moved=$(differing "$QM_OUT/edge-$1-a.png" "$QM_OUT/edge-$1-b.png")
}
mid=$((240 * S))
edge left-in $((7 * S - 1)) "$mid"
qm_expect "auto: the left band reaches column $((7 * S - 1)) ($moved pixels changed)" test "$moved" -gt 5000
edge left-out $((7 * S)) "$mid"
qm_expect "auto: ... and stops before column $((7 * S)) ($moved pixels changed)" test "$moved" -lt 50
edge right-out $((634 * S - 1)) "$mid"
qm_expect "auto: the right band does not reach column $((634 * S - 1)) ($moved pixels changed)" test "$moved" -lt 50
edge right-in $((634 * S)) "$mid"
qm_expect "auto: ... and starts at column $((634 * S)) ($moved pixels changed)" test "$moved" -gt 5000
edge top-in $((320 * S)) $((7 * S - 1))
qm_expect "auto: the top band reaches row $((7 * S - 1)) ($moved pixels changed)" test "$moved" -gt 5000
park
end auto

[[ -n "$extra" ]] || { ((QM_FAILURES == 0)) && qm_say "all passed"; exit $((QM_FAILURES > 0)); }

# --- The texture way at the scale -----------------------------------------------------
start texture W32_PRESENT=texture
qm_expect "texture: the client area is $((640 * S)) x $((480 * S))" test "$w" -eq $((640 * S)) -a "$h" -eq $((480 * S))
wait_frames texture-first
park
same_scaled "texture" texture-still ref-still
end texture

# --- W32_SCALE=1: today's window --------------------------------------------------------
start one W32_SCALE=1
qm_expect "W32_SCALE=1: the client area is 640 x 480" test "$w" -eq 640 -a "$h" -eq 480
wait_frames one-first
park
same_scaled "W32_SCALE=1" one-still ref-still 1
end one

# --- Resized, maximised, minimised ------------------------------------------------------
# sky WHAT: the (sampled) pixels of the fog's blue in the lower half of the
# picture: few over solid ground, many between the lines of the wireframe.
sky() {
    sampled "$QM_OUT/$1.png" "$px0" $((py0 + ph / 2)) "$pw" $((ph / 2 - ph / 24)) \
        '$b > 200 && $r < 60 && $g > 90 && $g < 160'
}
# bars WHAT: the brightest channel in the bars beside or above and below the
# picture (0 when they are black).
bars() {
    local a=0 b=0
    if ((px0 > 0)); then
        a=$(brightest "$QM_OUT/$1.png" 0 0 "$px0" "$h")
        b=$(brightest "$QM_OUT/$1.png" $((px0 + pw)) 0 $((w - px0 - pw)) "$h")
    elif ((py0 > 0)); then
        a=$(brightest "$QM_OUT/$1.png" 0 0 "$w" "$py0")
        b=$(brightest "$QM_OUT/$1.png" 0 $((py0 + ph)) "$w" $((h - py0 - ph)))
    fi
    echo $((a > b ? a : b))
}
# choose WHAT ROW: View, then its row labelled ROW; checks that the
# picture fits with bars, that View opened, and how much sky shows after.
choose() {
    local what="$1" row="$2" grey
    shot "$what"
    local bright
    bright=$(bars "$what")
    qm_expect "$what: the picture ${pw}x${ph} at ($px0, $py0) fits the ${w}x${h} window with black bars (brightest bar pixel $bright)" \
        test "$bright" = 0 -a $((px0 + py0)) -gt 0
    xdotool windowfocus --sync "$win" 2>/dev/null
    click $view
    shot "$what-menu"
    # The popup's light grey face below "View", program pixels (72, 30) ... (132, 70).
    local rw=$((60 * pw / 640)) rh=$((40 * ph / 480))
    to_screen 72 30
    grey=$(sampled "$QM_OUT/$what-menu.png" $((gx - x)) $((gy - y)) "$rw" "$rh" \
        '$r > 220 && $r < 250 && $g > 220 && $g < 250 && $b > 220 && $b < 250')
    qm_expect "$what: a click on \"View\" opens its menu ($grey of $((rw * rh / 16)) sampled pixels grey)" \
        test "$grey" -gt $((rw * rh / 16 * 4 / 10))
    local at
    at=$(qm_menu_center View "$row") || exit 1
    click $at
    park
    shot "$what-chosen"
}

start sized
wait_frames sized-first
xdotool windowsize --sync "$win" 1000 700
sleep 1.5
read -r x y w h <<<"$(qm_geometry "$win")"
place
qm_say "sized: client area ${w}x${h}, the picture ${pw}x${ph} at ($px0, $py0)"
choose sized Wireframe
wire=$(sky sized-chosen) solid=$(sky sized)
qm_expect "sized: \"Wireframe\" was chosen (sampled sky pixels $solid before, $wire after)" test "$wire" -gt $((3 * solid + 200))

# Openbox maximises on a double click on the title bar.
read -r fl fr ft fb <<<"$(qm_frame_extents "$win")"
xdotool mousemove --sync $((x + w / 2)) $((y - ${ft:-20} / 2))
sleep 0.3
xdotool click --repeat 2 --delay 80 1
sleep 1.5
read -r x y w h <<<"$(qm_geometry "$win")"
place
qm_say "maximised: client area ${w}x${h}, the picture ${pw}x${ph} at ($px0, $py0)"
qm_expect "maximised: the window fills the screen (${w}x${h})" test "$w" -gt $((QM_DESKTOP_W - 20)) -a "$h" -gt $((QM_DESKTOP_H - 60))
choose maximised Map
solid=$(sky maximised-chosen) wire=$(sky maximised)
qm_expect "maximised: \"Map\" was chosen (sampled sky pixels $wire before, $solid after)" test "$wire" -gt $((3 * solid + 200))

xdotool windowminimize --sync "$win"
sleep 1
xdotool windowactivate --sync "$win" 2>/dev/null
sleep 2
read -r x2 y2 w2 h2 <<<"$(qm_geometry "$win")"
qm_expect "restored: the window keeps its size (${w2}x${h2})" test "$w2" -eq "$w" -a "$h2" -eq "$h"
wait_frames restored
end sized
cp "$QM_OUT/sized-run/norvask.log" "$QM_OUT/sized.log" 2>/dev/null
displays=$(grep -c '^Display: 640x480x16 - HAL - Windowed' "$QM_OUT/sized.log")
qm_expect "restored: the display was made again (\"Display:\" $displays times)" test "$displays" -eq 2

((QM_FAILURES == 0)) && qm_say "all passed"
exit $((QM_FAILURES > 0))
