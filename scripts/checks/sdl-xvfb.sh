#!/usr/bin/env bash
# sdl-xvfb.sh -- the Linux build's real window: the program on the sdl host
# under Xvfb, driven with xdotool as a user would drive it.
#
# The desktop is Xvfb with openbox, a window manager as a user's desktop has one.
# What must show: with "Win" a captioned window titled "Quenmoor World Editor"
# with icon resource 101, whose client area is 640 x 480 and which stands
# centred on the desktop; frames are drawn; a press on the landscape raises the
# ground where it was pressed; the wheel and the arrow keys move the view;
# with the pointer gone past any edge of the window after a click, the view
# stands; the click that brings the window back from another application opens
# the menu it lands on; Escape ends it with exit code 0. Without "Win" the
# window covers the display. With "Save", Escape and the close box in the
# unsaved-edits question are Cancel, and SIGTERM ends the editor without a
# question, its edit kept in the recovery journal.
# Without a GPU the window surface is the way to the screen; the texture way
# (W32_PRESENT=texture) shows the same pixels, windowed and scaled to full
# screen, and the window shows exactly what the program presented (the
# headless host's screenshot of the same session). Then sdl-scale.bash on
# 1920 x 1080 and 3840 x 2160 screens: the window at scales 2 and 4.
# Environment: QM_LINUX_BUILD (build folder, default build); QM_SCREENSHOT_DIR
# (e.g. docs/screenshots) copies the screenshots there for the documentation.
set -uo pipefail
QM_CHECK=sdl-xvfb
source "$(dirname "${BASH_SOURCE[0]}")/x11-session.bash"

build="${QM_LINUX_BUILD:-$QM_ROOT/build}"
QM_OUT="$build/sdl-check"
rm -rf "$QM_OUT"
mkdir -p "$QM_OUT"

qm_need_commands cmake ninja g++ Xvfb openbox xdotool xdpyinfo xwininfo xprop xmessage import convert identify compare perl cmp

qm_build_linux "$build"
qm_menu_layout "$build"
exe="$QM_LINUX_EXE"

trap qm_cleanup EXIT
qm_start_sdl_display
run="$QM_OUT/run"
mkdir -p "$run"
qm_make_level "$run/level.dat"

# shot NAME: the client area now, as $QM_OUT/NAME.png.
shot() { qm_shot "$QM_OUT/$1.png" "$x" "$y" "$w" "$h"; }

# wait_for_frames NAME: until the status line and the terrain show (60 s at most).
wait_for_frames() {
    local deadline=$((SECONDS + 60))
    yellow=0 green=0
    while ((SECONDS < deadline)); do
        shot "$1"
        # The status line's rows; the full-screen picture is scaled to the display.
        local sh=$((h / 24)) sw=$((w * 2 / 3))
        yellow=$(qm_count "$QM_OUT/$1.png" 0 $((h - sh)) "$sw" "$sh" '$r > 180 && $g > 180 && $b < 90')
        green=$(qm_count "$QM_OUT/$1.png" 0 0 "$w" $((h - sh)) '$g > $r + 30 && $g > $b + 30')
        ((yellow > 40 && green > 2000)) && return 0
        kill -0 "$pid" 2>/dev/null || return 1
        sleep 0.5
    done
    return 1
}

# check_pointer_outside SIDE: a click on the terrain, then the pointer runs
# out past that edge of the window as a hand moves it; outside, no edge band
# may move the view and the brush may not stick to the edge.
check_pointer_outside() {
    local side="$1" tx ty i changed
    case "$side" in
    right) tx=$((w + 12)); ty=240 ;;
    left) tx=-12; ty=240 ;;
    top) tx=320; ty=-12 ;;
    bottom) tx=320; ty=$((h + 12)) ;;
    esac
    xdotool windowfocus --sync "$win" 2>/dev/null
    xdotool mousemove --sync $((x + 320)) $((y + 420))
    sleep 0.5
    xdotool mousedown 1
    sleep 0.12
    xdotool mouseup 1
    sleep 0.3
    for i in $(seq 1 30); do
        xdotool mousemove $((x + 320 + (tx - 320) * i / 30)) $((y + 420 + (ty - 420) * i / 30))
        sleep 0.02
    done
    sleep 1
    shot "outside-$side-a"
    sleep 1.5
    shot "outside-$side-b"
    changed=$(qm_diff "$QM_OUT/outside-$side-a.png" "$QM_OUT/outside-$side-b.png" 0 24 "$w" $((h - 44)))
    qm_expect "windowed: with the pointer past the $side edge the view stands ($changed pixels changed)" \
        test "$changed" -lt 50
}

# check_band_inside: the positive control of the four above: the pointer in
# the left edge band inside the window moves the view, so the shots saw a live
# window that could have moved.
check_band_inside() {
    local changed
    xdotool mousemove --sync $((x + 3)) $((y + 240))
    sleep 0.5
    shot inside-band-a
    sleep 1
    shot inside-band-b
    changed=$(qm_diff "$QM_OUT/inside-band-a.png" "$QM_OUT/inside-band-b.png" 0 24 "$w" $((h - 44)))
    qm_expect "windowed: with the pointer in the left band inside the window the view moves ($changed pixels changed)" \
        test "$changed" -gt 5000
}

# check_activating_click: another application takes the focus; a click on
# "View" brings the editor back and opens the menu, as on Windows.
check_activating_click() {
    local other otherwin face i
    xmessage -geometry +0+0 "another application" >/dev/null 2>&1 &
    other=$!
    QM_PIDS+=("$other")
    for i in $(seq 1 50); do
        otherwin="$(xdotool search --onlyvisible --pid "$other" 2>/dev/null | head -1)"
        [[ -n "$otherwin" ]] && break
        sleep 0.2
    done
    xdotool windowactivate --sync "$otherwin" 2>/dev/null
    local vx vy at
    at=$(qm_menu_center View) || exit 1
    read -r vx vy <<<"$at"
    xdotool mousemove --sync $((x + vx)) $((y + vy))
    sleep 1
    shot activating-before
    xdotool mousedown 1
    sleep 0.12
    xdotool mouseup 1
    sleep 1
    shot activating-after
    # The popup's light grey face under "View".
    face=$(qm_count "$QM_OUT/activating-after.png" 70 30 60 70 '$r > 228 && $r < 248 && $g > 228 && $g < 248 && $b > 228 && $b < 248')
    qm_expect "windowed: the activating click on \"View\" opens its menu ($face grey pixels)" test "$face" -gt 1500
    kill "$other" 2>/dev/null
}

# park_pointer: the pointer to the client area's middle with a fresh motion,
# so that the brush stands on the same vertex in every run compared below.
park_pointer() {
    xdotool mousemove $((x + w / 2 + 40)) $((y + h / 2 + 30))
    sleep 0.3
    xdotool mousemove $((x + w / 2)) $((y + h / 2))
    sleep 1.5
}

# differing A B W H: how many pixels of the W x H rectangle at the top left
# differ at all between two shots.
differing() {
    local a b n
    a="$(mktemp --suffix=.png)"; b="$(mktemp --suffix=.png)"
    convert "$1" -crop "${3}x${4}+0+0" +repage "$a" 2>/dev/null
    convert "$2" -crop "${3}x${4}+0+0" +repage "$b" 2>/dev/null
    n="$(compare -metric AE "$a" "$b" null: 2>&1)"
    rm -f "$a" "$b"
    [[ "$n" =~ ^[0-9]+$ ]] && echo "$n" || echo "error: $n"
}

# end_with_escape NAME: Escape into the focused window; exit code 0 and a log
# that ends with "Log OK".
end_with_escape() {
    xdotool windowfocus --sync "$win" 2>/dev/null
    xdotool key Escape
    local rc
    rc="$(qm_wait_exit "$1" 30)"
    qm_expect "$1: Escape ends the program with exit code 0 (got $rc)" test "$rc" = 0
    cp "$run/norvask.log" "$QM_OUT/$1.log" 2>/dev/null || true
    qm_expect "$1: the log ends with \"Log OK\"" \
        bash -c "tail -1 '$QM_OUT/$1.log' | grep -qxF -- $'Log OK\r'"
}

# --- A window ---------------------------------------------------------------------
rm -f "$run/norvask.log"
xdotool mousemove $((QM_DESKTOP_W / 2)) $((QM_DESKTOP_H / 2))
qm_start windowed "$run" env W32_PRESENT=auto timeout 180 "$exe" Win
pid=$QM_PID
if ! win="$(qm_find_window "$pid" 60)"; then
    cat "$QM_OUT/windowed.out" >&2
    qm_die "windowed: no window \"$QM_TITLE\" appeared"
fi
read -r x y w h <<<"$(qm_geometry "$win")"
qm_say "windowed: client area ${w}x${h} at ($x, $y)"
qm_expect "windowed: the client area is 640 x 480" test "$w" -eq 640 -a "$h" -eq 480
# The window manager framed the window: a caption above the client area.
read -r fl fr ft fb <<<"$(qm_frame_extents "$win")"
qm_say "windowed: frame left $fl, right $fr, top $ft, bottom $fb"
qm_expect "windowed: the window has a caption (frame top ${ft:-none})" test "${ft:-0}" -ge 10
# Centred: the whole window, caption and frame included, in the middle of the desktop.
cx=$(((2 * (x - ${fl:-0}) + w + ${fl:-0} + ${fr:-0} - QM_DESKTOP_W) / 2))
cy=$(((2 * (y - ${ft:-0}) + h + ${ft:-0} + ${fb:-0} - QM_DESKTOP_H) / 2))
qm_expect "windowed: the window is centred on the desktop (off by $cx, $cy)" \
    test "${cx#-}" -le 2 -a "${cy#-}" -le 2
qm_expect "windowed: the title is \"$QM_TITLE\"" \
    bash -c "xprop -id '$win' _NET_WM_NAME | grep -qF '\"$QM_TITLE\"'"
qm_expect "windowed: the window shows icon resource 101" qm_icon_matches "$win"

wait_for_frames windowed-first
qm_expect "windowed: the status line shows ($yellow yellow pixels)" test "$yellow" -gt 40
qm_expect "windowed: the terrain shows ($green green pixels)" test "$green" -gt 2000
qm_expect "windowed: without a GPU the picture goes through the window surface" \
    grep -q "^w32: present: surface, paced at [0-9]* Hz" "$QM_OUT/windowed.out"
park_pointer
shot windowed-still

qm_check_input windowed "$QM_OUT/windowed-first.png"
for side in right left top bottom; do check_pointer_outside "$side"; done
check_band_inside
check_activating_click

if [[ -n "${QM_SCREENSHOT_DIR:-}" ]]; then
    # The whole window as the desktop shows it, caption included, and the
    # landscape before and after the press.
    mkdir -p "$QM_SCREENSHOT_DIR"
    qm_shot "$QM_SCREENSHOT_DIR/sdl-windowed.png" $((x - ${fl:-0})) $((y - ${ft:-0})) \
        $((w + ${fl:-0} + ${fr:-0})) $((h + ${ft:-0} + ${fb:-0}))
    cp "$QM_OUT/windowed-before-press.png" "$QM_SCREENSHOT_DIR/sdl-before-press.png"
    cp "$QM_OUT/windowed-after-press.png" "$QM_SCREENSHOT_DIR/sdl-after-press.png"
fi
end_with_escape windowed
qm_expect "windowed: the log has \"Display: 640x480x16 - HAL - Windowed\"" \
    grep -qxF $'Display: 640x480x16 - HAL - Windowed\r' "$QM_OUT/windowed.log"

# --- The same picture by every way -------------------------------------------------
# Above the status line (whose figures differ from run to run) the pictures
# agree to the pixel.
above_status=$((h - h / 24))
rm -f "$run/norvask.log"
printf 'move %d %d\nframes 30\nscreenshot %s\n' $((w / 2)) $((h / 2)) "$QM_OUT/headless.png" >"$run/still.txt"
(cd "$run" && W32_HOST=headless W32_DESKTOP="${QM_DESKTOP_W}x${QM_DESKTOP_H}" W32_SCRIPT=still.txt \
    timeout 60 "$exe" Win) >"$QM_OUT/headless.out" 2>&1
n="$(differing "$QM_OUT/windowed-still.png" "$QM_OUT/headless.png" "$w" "$above_status")"
qm_expect "windowed: the window shows what the program presented ($n pixels differ)" test "$n" = 0

# same_as_surface NAME STILL KEYWORDS...: the program started with the texture
# way shows the same picture as the window surface did in STILL.
same_as_surface() {
    local name="$1" still="$2" n
    shift 2
    rm -f "$run/norvask.log"
    xdotool mousemove $((QM_DESKTOP_W / 2)) $((QM_DESKTOP_H / 2))
    qm_start "$name" "$run" env W32_PRESENT=texture timeout 180 "$exe" "$@"
    pid=$QM_PID
    if ! win="$(qm_find_window "$pid" 60)"; then
        qm_fail "$name: no window \"$QM_TITLE\" appeared"
        return
    fi
    read -r x y w h <<<"$(qm_geometry "$win")"
    wait_for_frames "$name-first"
    park_pointer
    shot "$name"
    n="$(differing "$QM_OUT/$still.png" "$QM_OUT/$name.png" "$w" $((h - h / 24)))"
    qm_expect "$name: the texture shows what the window surface showed ($n pixels differ)" test "$n" = 0
    end_with_escape "$name"
}
same_as_surface windowed-texture windowed-still Win

# --- The unsaved-edits question in a real box (`Save`) ----------------------------
# SDL's box, as a user meets it: Escape in it, and its close box (the window
# manager's close, Alt+F4 in openbox), are Cancel: the editor stays. The end
# of the session (SIGTERM) asks nothing, ends in order and keeps the edit in
# the recovery journal. The level itself is never written.
# The box is the window named exactly as the program (its own title has a
# '*' by now); xdotool's search does not always see SDL's box, the tree does.
question_box() {
    local main
    main="$(printf '0x%x' "$win")"
    xwininfo -root -tree 2>/dev/null | grep -F "\"$QM_TITLE\": " | awk '{ print $1 }' | grep -vx "$main" | head -1
}
check_question() {
    local how="$1" box="" i
    xdotool windowfocus --sync "$win" 2>/dev/null
    xdotool key Escape
    for i in $(seq 1 50); do
        box="$(question_box)"
        [[ -n "$box" ]] && break
        sleep 0.2
    done
    if [[ -z "$box" ]]; then
        qm_fail "save: Escape with an unsaved edit shows no question"
        return
    fi
    xdotool windowactivate --sync "$((box))" 2>/dev/null
    sleep 0.5
    if [[ "$how" == escape ]]; then xdotool key Escape; else xdotool key alt+F4; fi
    for i in $(seq 1 50); do
        [[ -z "$(question_box)" ]] && break
        sleep 0.2
    done
    sleep 1
    box="$(question_box)"
    qm_expect "save: the question's $how is Cancel: the box is gone and the editor runs on" \
        bash -c "[[ -z '$box' ]] && kill -0 $pid"
}
rm -f "$run/norvask.log" "$run/.level.dat.journal"
cp "$run/level.dat" "$QM_OUT/level-before.dat"
xdotool mousemove $((QM_DESKTOP_W / 2)) $((QM_DESKTOP_H / 2))
qm_start save "$run" timeout 180 "$exe" Win Save
pid=$QM_PID
if win="$(qm_find_window "$pid" 60)"; then
    read -r x y w h <<<"$(qm_geometry "$win")"
    wait_for_frames save-first
    xdotool windowfocus --sync "$win" 2>/dev/null
    xdotool mousemove --sync $((x + 320)) $((y + 300))
    xdotool mousedown 1
    sleep 0.3
    xdotool mouseup 1
    sleep 0.5
    check_question escape
    check_question close
    editor="$(xdotool getwindowpid "$win" 2>/dev/null)"
    [[ -n "$editor" ]] && kill -TERM "$editor"
    rc="$(qm_wait_exit save 30)"
    qm_expect "save: SIGTERM ends the editor in order without a question (exit $rc)" test "$rc" = 0
    qm_expect "save: the log ends with \"Log OK\"" bash -c "tail -1 '$run/norvask.log' | grep -qxF -- $'Log OK\r'"
    qm_expect "save: the edit waits in the recovery journal" test -s "$run/.level.dat.journal"
    qm_expect "save: level.dat is as it was" cmp -s "$run/level.dat" "$QM_OUT/level-before.dat"
else
    qm_fail "save: no window \"$QM_TITLE\" appeared"
fi
rm -f "$run/.level.dat.journal"

# --- Full screen ------------------------------------------------------------------
rm -f "$run/norvask.log"
xdotool mousemove $((QM_DESKTOP_W / 2)) $((QM_DESKTOP_H / 2))
qm_start fullscreen "$run" timeout 180 "$exe"
pid=$QM_PID
if win="$(qm_find_window "$pid" 60)"; then
    read -r x y w h <<<"$(qm_geometry "$win")"
    qm_say "fullscreen: window ${w}x${h} at ($x, $y)"
    qm_expect "fullscreen: the window covers the whole display" \
        test "$x" -eq 0 -a "$y" -eq 0 -a "$w" -eq "$QM_DESKTOP_W" -a "$h" -eq "$QM_DESKTOP_H"
    qm_expect "fullscreen: the window manager holds it full screen" \
        bash -c "xprop -id '$win' _NET_WM_STATE | grep -q _NET_WM_STATE_FULLSCREEN"
    wait_for_frames fullscreen
    qm_expect "fullscreen: the terrain shows ($green green pixels)" test "$green" -gt 2000
    park_pointer
    shot fullscreen-still
    if [[ -n "${QM_SCREENSHOT_DIR:-}" ]]; then
        cp "$QM_OUT/fullscreen.png" "$QM_SCREENSHOT_DIR/sdl-fullscreen.png"
    fi
    end_with_escape fullscreen
    qm_expect "fullscreen: the log has \"Display: 640x480x16 - HAL - Full Screen\"" \
        grep -qxF $'Display: 640x480x16 - HAL - Full Screen\r' "$QM_OUT/fullscreen.log"
    same_as_surface fullscreen-texture fullscreen-still
else
    qm_fail "fullscreen: no window \"$QM_TITLE\" appeared"
    cat "$QM_OUT/fullscreen.out" >&2
fi

# --- At a scale, on large screens --------------------------------------------------
# Each on its own Xvfb: auto's scale 2 with the texture way, W32_SCALE=1, a
# resized, maximised and restored window; auto's scale 4.
for screen in "1920x1080 2 extra" "3840x2160 4"; do
    bash "$QM_ROOT/scripts/checks/sdl-scale.bash" $screen || qm_fail "at a scale on ${screen%% *} (see above)"
done

if ((QM_FAILURES > 0)); then
    qm_say "$QM_FAILURES check(s) failed; screenshots and logs in $QM_OUT"
    exit 1
fi
qm_say "all passed; screenshots and logs in $QM_OUT"
