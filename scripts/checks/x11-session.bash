# x11-session.bash -- what the real-window checks share: a virtual X display,
# finding and measuring the program's window, input through xdotool, and
# screenshots that can be counted pixel by pixel. Sourced, never run.
#
# Every wait here is bounded; qm_cleanup (run on exit) ends what was started.

QM_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
QM_TITLE="Quenmoor World Editor"
QM_DESKTOP_W=1024
QM_DESKTOP_H=768
QM_FAILURES=0
QM_PIDS=()          # processes this check started, ended in qm_cleanup
QM_XVFB_PID=""

qm_say()  { echo "[$QM_CHECK] $*"; }
qm_fail() { echo "[$QM_CHECK] FAIL: $*" >&2; QM_FAILURES=$((QM_FAILURES + 1)); }
qm_pass() { echo "[$QM_CHECK] ok: $*"; }
qm_die()  { echo "[$QM_CHECK] FATAL: $*" >&2; exit 1; }

# qm_expect DESCRIPTION COMMAND...: a check that counts as failed when COMMAND fails.
qm_expect() {
    local what="$1"; shift
    if "$@"; then qm_pass "$what"; else qm_fail "$what"; fi
}

# Installs the project's packages when one of the given commands is missing.
qm_need_commands() {
    local missing=()
    for c in "$@"; do command -v "$c" >/dev/null 2>&1 || missing+=("$c"); done
    [[ ${#missing[@]} -eq 0 ]] && return 0
    qm_say "missing ${missing[*]}: installing the project's packages"
    bash "$QM_ROOT/scripts/setup.sh"
    for c in "${missing[@]}"; do
        command -v "$c" >/dev/null 2>&1 || qm_die "$c is still missing after setup.sh"
    done
}

# qm_build_linux BUILD: builds the Linux program into BUILD (configured as a
# Release build when new), with the logs in $QM_OUT; sets QM_LINUX_EXE.
qm_build_linux() {
    local build="$1"
    qm_say "building the program in $build"
    if [[ ! -f "$build/build.ninja" ]]; then
        timeout 600 cmake -S "$QM_ROOT" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >"$QM_OUT/cmake.log" 2>&1 \
            || { cat "$QM_OUT/cmake.log"; qm_die "cmake failed"; }
    fi
    timeout 1800 ninja -C "$build" -j "${QM_JOBS:-2}" quenmoor-editor >"$QM_OUT/ninja.log" 2>&1 \
        || { tail -50 "$QM_OUT/ninja.log"; qm_die "the build failed"; }
    QM_LINUX_EXE="$build/shell/quenmoor-editor"
    [[ -x "$QM_LINUX_EXE" ]] || qm_die "no $QM_LINUX_EXE"
}

# qm_menu_layout BUILD: builds the Linux build's qm-menu-layout (the tests'
# own query of where the toolkit lays out the editor's menus) and writes its
# table to $QM_OUT/menu-layout.tsv, named in QM_MENU_LAYOUT, so that a check
# clicks a menu by its label, not at a position it recomputes.
qm_menu_layout() {
    local build="$1"
    timeout 1800 ninja -C "$build" -j "${QM_JOBS:-2}" qm-menu-layout >>"$QM_OUT/ninja.log" 2>&1 \
        || { tail -50 "$QM_OUT/ninja.log"; qm_die "the menu layout tool did not build"; }
    QM_MENU_LAYOUT="$QM_OUT/menu-layout.tsv"
    "$build/tests/support/qm-menu-layout" >"$QM_MENU_LAYOUT" || qm_die "qm-menu-layout failed"
    [[ $(grep -c '^bar' "$QM_MENU_LAYOUT") -eq 5 ]] || qm_die "the menu layout does not list five bar items"
}

# qm_menu_center LABEL [ROW]: "X Y", the centre of the bar item LABEL, or of
# the row ROW (its label) of the popup it opens, in program pixels.
qm_menu_center() {
    local found
    if [[ $# -eq 1 ]]; then
        found=$(awk -F'\t' -v b="$1" '$1 == "bar" && $2 == b { print int(($3 + $5) / 2), int(($4 + $6) / 2); exit }' "$QM_MENU_LAYOUT")
    else
        found=$(awk -F'\t' -v b="$1" -v r="$2" '$1 == "row" && $2 == b && $3 == r { print int(($4 + $6) / 2), int(($5 + $7) / 2); exit }' "$QM_MENU_LAYOUT")
    fi
    [[ -n "$found" ]] || qm_die "no menu ${*// / > } in the menu layout"
    echo "$found"
}

# qm_start_sdl_display: Xvfb with openbox on it, and the sdl host of the
# Linux build set to show its window there (no sound device).
qm_start_sdl_display() {
    qm_start_xvfb
    qm_start_wm
    export W32_HOST=sdl SDL_VIDEODRIVER=x11
    unset SDL_AUDIODRIVER
}

# Starts Xvfb on the first free display from :90 with a 24-bit desktop of
# QM_DESKTOP_W x QM_DESKTOP_H, and exports DISPLAY.
qm_start_xvfb() {
    local n
    for n in $(seq 90 130); do
        [[ -e /tmp/.X$n-lock || -e /tmp/.X11-unix/X$n ]] || break
    done
    Xvfb ":$n" -screen 0 "${QM_DESKTOP_W}x${QM_DESKTOP_H}x24" -nolisten tcp -noreset \
        >"$QM_OUT/xvfb.log" 2>&1 &
    QM_XVFB_PID=$!
    export DISPLAY=":$n"
    local i
    for i in $(seq 1 50); do
        if xdpyinfo >/dev/null 2>&1; then qm_say "Xvfb on $DISPLAY"; return 0; fi
        kill -0 "$QM_XVFB_PID" 2>/dev/null || break
        sleep 0.2
    done
    qm_die "Xvfb did not start on :$n (see $QM_OUT/xvfb.log)"
}

# Starts openbox on $DISPLAY, so that windows get what a desktop gives them:
# a caption and frame drawn by the window manager, and full screen through
# _NET_WM_STATE. Waits until it has taken over the display.
qm_start_wm() {
    openbox --sm-disable >"$QM_OUT/openbox.log" 2>&1 &
    QM_PIDS+=("$!")
    local i
    for i in $(seq 1 50); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && return 0
        sleep 0.2
    done
    qm_die "openbox did not start (see $QM_OUT/openbox.log)"
}

# qm_frame_extents WINDOW: "LEFT RIGHT TOP BOTTOM" of the frame the window
# manager put around the window (nothing when there is no window manager).
qm_frame_extents() {
    xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/^[^=]*= *//p' | tr -d ','
}

qm_cleanup() {
    local pid
    for pid in "${QM_PIDS[@]}"; do
        # The wrapper subshell and what it runs (timeout, which ends its own child).
        pkill -TERM -P "$pid" 2>/dev/null || true
        kill "$pid" 2>/dev/null || true
    done
    if [[ -n "${QM_CLEANUP_HOOK:-}" ]]; then "$QM_CLEANUP_HOOK" || true; fi
    if [[ -n "$QM_XVFB_PID" ]]; then
        kill "$QM_XVFB_PID" 2>/dev/null || true
        wait "$QM_XVFB_PID" 2>/dev/null || true
    fi
}

# A level with hills, valleys and water, so that every screenshot shows
# terrain: 128 x 128 little-endian 16-bit heights, repeating at the edges.
qm_make_level() {
    perl -e '
        use POSIX qw(floor);
        my $pi = 4 * atan2(1, 1);
        my $out = "";
        for my $y (0 .. 127) {
            for my $x (0 .. 127) {
                my $h = 260 * sin(2 * $pi * $x / 64) * cos(2 * $pi * $y / 64)
                      + 160 * sin(2 * $pi * ($x + 2 * $y) / 128)
                      + 90 * cos(2 * $pi * (3 * $x - $y) / 128) + 120;
                $h = 0 if $h < 0;
                $out .= pack("v", floor($h));
            }
        }
        print $out;' >"$1"
}

# qm_find_window PID_TO_WATCH TIMEOUT_S [WIDTH HEIGHT]: the visible top-level
# window with the program's title, once it has its final size (not the 0 x 0
# of creation), or once it is WIDTH x HEIGHT: a Wine desktop takes the
# program's title at the desktop's size before the program's display mode
# resizes it, and may show a small window of that title on the way.
qm_find_window() {
    local pid="$1" deadline=$((SECONDS + $2)) want_w="${3:-}" want_h="${4:-}" w geometry
    while ((SECONDS < deadline)); do
        for w in $(xdotool search --onlyvisible --name "^$QM_TITLE\$" 2>/dev/null); do
            geometry="$(qm_geometry "$w")"
            set -- $geometry
            [[ $# -eq 4 && $3 -gt 1 && $4 -gt 1 ]] || continue
            [[ -z "$want_w" || ( $3 -eq $want_w && $4 -eq $want_h ) ]] || continue
            echo "$w"
            return 0
        done
        kill -0 "$pid" 2>/dev/null || return 1
        sleep 0.3
    done
    return 1
}

# qm_geometry WINDOW: "X Y WIDTH HEIGHT" of the X window on the desktop. With
# no window manager the X window is the client area: nobody adds a frame.
qm_geometry() {
    xwininfo -id "$1" 2>/dev/null | awk '
        /Absolute upper-left X:/ { x = $4 } /Absolute upper-left Y:/ { y = $4 }
        /^ *Width:/ { w = $2 } /^ *Height:/ { h = $2 }
        END { if (w != "") print x, y, w, h }'
}

# qm_shot FILE X Y W H: that rectangle of the desktop as a PNG.
qm_shot() {
    local file="$1"
    import -silent -window root -crop "${4}x${5}+${2}+${3}" +repage "$file" 2>/dev/null
}

# qm_count FILE X Y W H PERL_TEST: how many pixels of the rectangle (in the
# image's coordinates) pass the test on $r, $g, $b; "unreadable" (which no
# numeric test takes) when FILE cannot be read.
qm_count() {
    local file="$1" x="$2" y="$3" w="$4" h="$5" test="$6"
    if ! convert "$file" -format '' info: 2>/dev/null; then
        echo "unreadable"
        return 2
    fi
    convert "$file" -crop "${w}x${h}+${x}+${y}" +repage -depth 8 rgb:- 2>/dev/null | perl -e '
        local $/; my $d = <STDIN>; my $n = 0;
        for (my $i = 0; $i + 2 < length($d); $i += 3) {
            my ($r, $g, $b) = unpack("C3", substr($d, $i, 3));
            $n++ if ('"$test"');
        }
        print "$n\n";'
}

# qm_diff A B X Y W H: how many pixels of the rectangle differ between two
# shots by more than 12 in some channel, so that dithering noise does not count.
# "unreadable" (which no numeric test takes) when a shot is missing, cannot be
# read or does not hold the whole rectangle: no picture is no evidence that
# nothing changed.
qm_diff() {
    local counted
    counted="$(qm_pixel_difference "$@" 12)"
    echo "${counted%% *}"
}

# qm_diff_where A B X Y W H: "COUNT CX CY": how many pixels of the rectangle
# differ by more than 12 in some channel and their mean position in the rectangle.
qm_diff_where() {
    local n mean cx cy
    read -r n mean cx cy <<<"$(qm_pixel_difference "$@" 12)"
    [[ "$n" == unreadable ]] && { echo unreadable; return 2; }
    echo "$n $cx $cy"
}

# qm_pixel_difference A B X Y W H LEVEL: "COUNT MEAN CX CY" over the rectangle
# (in the images' coordinates) of two shots: how many pixels differ by more
# than LEVEL (of 255) in some channel, the mean channel difference (0..255),
# and the mean position of those pixels in the rectangle (-1 -1 for none).
# ImageMagick's difference composite, its channels' maximum thresholded at
# (LEVEL + 0.5) / 255 so that a difference of exactly LEVEL does not count;
# the mask averaged into one row and one column gives the counts per column
# and row (16 bits hold them exactly for any picture of a screen).
# "unreadable" and exit code 2 when a shot cannot be read or does not hold the
# whole rectangle.
qm_pixel_difference() {
    local w="$5" h="$6" sizes pw ph holds=1 threshold
    sizes="$(identify -format '%w %h\n' "$1" "$2" 2>/dev/null)" || holds=0
    [[ $(wc -l <<<"$sizes") -eq 2 ]] || holds=0
    while read -r pw ph; do
        ((${3} >= 0 && ${4} >= 0 && ${3} + w <= ${pw:-0} && ${4} + h <= ${ph:-0})) || holds=0
    done <<<"$sizes"
    if ((!holds)); then
        echo "[$QM_CHECK] the shots $1 and $2 do not both hold ${w}x${h}+${3}+${4}" >&2
        echo "unreadable"
        return 2
    fi
    threshold=$(awk -v n="$7" 'BEGIN { printf "%.6f", 100 * (n + 0.5) / 255 }')
    convert \( "$1" -crop "${w}x${h}+${3}+${4}" +repage \) \( "$2" -crop "${w}x${h}+${3}+${4}" +repage \) \
        -compose difference -composite -write mpr:d -format 'mean %[fx:255*mean]\n' -write info:- +delete \
        mpr:d -separate -evaluate-sequence max -threshold "$threshold%" -write mpr:m +delete \
        \( mpr:m -scale "${w}x1!" -depth 16 -write txt:- +delete \) \
        \( mpr:m -scale "1x${h}!" -depth 16 -write txt:- +delete \) null: 2>/dev/null | awk -v w="$w" -v h="$h" '
        $1 == "mean" { mean = $2; next }
        /^#/ { section++; next }
        {
            split($1, at, /[,:]/); v = substr($2, 2) + 0
            if (section == 1) { c = int(v * h / 65535 + 0.5); n += c; sx += at[1] * c }
            else { c = int(v * w / 65535 + 0.5); sy += at[2] * c }
        }
        END { printf "%d %.3f %d %d\n", n, mean, n ? sx / n : -1, n ? sy / n : -1 }'
}

# qm_find_water FILE W H: "X Y" of a point well inside open water (blue all
# around it) in the lower part of a shot, away from the edges and the status
# line; nothing when there is none. Raising water turns it into land, the
# clearest change a press can make.
qm_find_water() {
    convert "$1" -depth 8 rgb:- 2>/dev/null | perl -e '
        local $/; my @p = unpack("C*", <STDIN>); my ($w, $h) = @ARGV;
        my $blue = sub { my $i = 3 * ($_[1] * $w + $_[0]);
                         $p[$i + 2] > 150 && $p[$i] < 90 && $p[$i + 1] < 90 };
        for (my $y = int($h / 3); $y < $h - 60; $y += 4) {
            X: for (my $x = 64; $x < $w - 64; $x += 4) {
                for my $dy (-12 .. 12) { for my $dx (-12 .. 12) {
                    next X unless $blue->($x + $dx, $y + $dy);
                } }
                print "$x $y\n"; exit 0;
            }
        }' "$2" "$3"
}

# qm_check_input NAME FIRST_SHOT: that a press, the wheel and an arrow key
# reach the program, whose window is $win with the client area $x $y $w $h;
# FIRST_SHOT is a screenshot of it. The shots go to $QM_OUT/NAME-*.png.
qm_check_input() {
    local name="$1" first="$2" px py changed mx my
    local shot="qm_shot_client $name"
    # The cursor rests on the landscape (away from the menu bar at the top and
    # from the edge bands, which would move the camera) before anything is
    # pressed; on open water if the view has some, which a press turns to land.
    read -r px py <<<"$(qm_find_water "$first" "$w" "$h")"
    [[ -n "${py:-}" ]] || { px=$((w / 2)); py=$((h * 5 / 8)); }
    xdotool windowfocus --sync "$win" 2>/dev/null
    xdotool mousemove --sync $((x + px)) $((y + py))
    sleep 1
    $shot before-press
    xdotool mousedown 1
    sleep 0.6
    xdotool mouseup 1
    sleep 1
    $shot after-press
    local before="$QM_OUT/$name-before-press.png" after="$QM_OUT/$name-after-press.png"
    read -r changed mx my <<<"$(qm_diff_where "$before" "$after" 0 24 "$w" $((h - 44)))"
    qm_say "$name: press at ($px, $py): $changed pixels changed around ($mx, $((my + 24)))"
    qm_expect "$name: the press raised the ground ($changed pixels changed)" test "$changed" -gt 300
    # Where it was pressed: the ground right under the cursor changed, and the
    # change (the risen ground and the shore around it) stays in its
    # neighbourhood, clear of the menu bar and the status line.
    local near_x=$((px - 16 > 0 ? px - 16 : 0)) near_y=$((py - 16)) near around_x around_y around_w around_h
    near=$(qm_diff "$before" "$after" "$near_x" "$near_y" 33 33)
    around_x=$((px - 200 > 0 ? px - 200 : 0)) around_y=$((py - 200 > 24 ? py - 200 : 24))
    around_w=$((px + 200 < w ? px + 200 - around_x : w - around_x))
    around_h=$((py + 200 < h - 20 ? py + 200 - around_y : h - 20 - around_y))
    around=$(qm_diff "$before" "$after" "$around_x" "$around_y" "$around_w" "$around_h")
    qm_expect "$name: the ground under the cursor changed ($near of 1089 pixels)" test "$near" -gt 544
    qm_expect "$name: the change lies around the press ($around of $changed pixels within 200)" \
        test $((10 * around)) -ge $((9 * changed))

    $shot before-wheel
    xdotool click 5 click 5 click 5
    sleep 1
    $shot after-wheel
    changed=$(qm_diff "$QM_OUT/$name-before-wheel.png" "$QM_OUT/$name-after-wheel.png" 0 24 "$w" $((h - 44)))
    qm_expect "$name: the wheel turned the view ($changed pixels changed)" test "$changed" -gt 5000

    $shot before-keys
    xdotool windowfocus --sync "$win" 2>/dev/null
    xdotool keydown Left
    sleep 0.8
    xdotool keyup Left
    sleep 1
    $shot after-keys
    changed=$(qm_diff "$QM_OUT/$name-before-keys.png" "$QM_OUT/$name-after-keys.png" 0 24 "$w" $((h - 44)))
    qm_expect "$name: the arrow key turned the view ($changed pixels changed)" test "$changed" -gt 5000
}

# qm_shot_client NAME WHAT: the client area $x $y $w $h now, as $QM_OUT/NAME-WHAT.png.
qm_shot_client() { qm_shot "$QM_OUT/$1-$2.png" "$x" "$y" "$w" "$h"; }

# qm_start NAME DIR COMMAND...: starts the program in DIR in the background,
# with its output in $QM_OUT/NAME.out and its exit code, once it ends, in
# $QM_OUT/NAME.rc. Sets QM_PID.
qm_start() {
    local name="$1" dir="$2"; shift 2
    rm -f "$QM_OUT/$name.rc"
    ( cd "$dir" && "$@"; echo $? >"$QM_OUT/$name.rc" ) >"$QM_OUT/$name.out" 2>&1 &
    QM_PID=$!
    QM_PIDS+=("$QM_PID")
}

# qm_wait_exit NAME TIMEOUT_S: waits for the program started as NAME; prints
# its exit code, or "timeout" when it is still running then.
qm_wait_exit() {
    local deadline=$((SECONDS + $2))
    while ((SECONDS < deadline)); do
        if [[ -s "$QM_OUT/$1.rc" ]]; then cat "$QM_OUT/$1.rc"; return 0; fi
        sleep 0.2
    done
    echo timeout
}

# qm_icon_matches WINDOW: the window's _NET_WM_ICON holds a 32 x 32 image that
# is the artwork of res/quenmoor_icon.cpp, pixel for pixel.
qm_icon_matches() {
    local values expected
    values="$(xprop -id "$1" -f _NET_WM_ICON 32c '=$0+\n' _NET_WM_ICON 2>/dev/null \
        | sed 's/^[^=]*=//' | tr ',' '\n' | tr -d ' ')"
    expected="$(grep -o '0x[0-9A-F]\{8\}' "$QM_ROOT/res/quenmoor_icon.cpp")"
    perl -e '
        my @got = split /\n/, $ARGV[0];
        my @want = map { hex } split /\n/, $ARGV[1];
        # The property is a list of images: width, height, then the pixels.
        while (@got >= 2) {
            my ($w, $h) = splice(@got, 0, 2);
            my @pixels = splice(@got, 0, $w * $h);
            next unless $w == 32 && $h == 32;
            my $bad = 0;
            for my $i (0 .. 1023) {
                my ($a, $b) = ($pixels[$i], $want[$i]);
                # Transparent pixels only need to be transparent.
                $bad++ if (($a >> 24) != ($b >> 24)) || (($b >> 24) && $a != $b);
            }
            print "icon: 32x32 image, $bad of 1024 pixels differ\n";
            exit($bad == 0 ? 0 : 1);
        }
        print "icon: no 32x32 image in _NET_WM_ICON\n";
        exit 1;' "$values" "$expected"
}
