#!/usr/bin/env bash
# windows-wine.sh -- the Windows build: cross-compiles the program with MinGW-w64
# and runs it under Wine on a virtual X display, where Wine's DirectDraw 7 and
# Direct3D 7 (wined3d over Mesa's software OpenGL) are the real API.
#
# What must show: started with "Win" the window opens centred with a 640 x 480
# client area, draws frames (status line, terrain), and Escape ends it with exit
# code 0 and a complete log; "800x600 Ref Win" runs on the reference device.
# Environment: QM_WIN_BUILD (build folder, default build-windows),
# QM_SCREENSHOT_DIR (e.g. docs/screenshots) copies the screenshots there.
set -uo pipefail
QM_CHECK=windows-wine
source "$(dirname "${BASH_SOURCE[0]}")/x11-session.bash"
source "$(dirname "${BASH_SOURCE[0]}")/wine-session.bash"

build="${QM_WIN_BUILD:-$QM_ROOT/build-windows}"
QM_OUT="$build/wine-check"
rm -rf "$QM_OUT"
mkdir -p "$QM_OUT"

qm_need_commands x86_64-w64-mingw32-g++-posix x86_64-w64-mingw32-windres x86_64-w64-mingw32-objdump \
    cmake ninja wine Xvfb xdotool xdpyinfo xwininfo xprop import convert identify compare perl

# --- Cross-compile ------------------------------------------------------------
qm_wine_build "$build"
exe="$QM_WIN_EXE"
warnings=$(grep -c "warning:" "$QM_OUT/ninja.log" || true)
qm_expect "the Windows build compiles without warnings ($warnings)" test "$warnings" -eq 0
[[ "$warnings" -eq 0 ]] || grep "warning:" "$QM_OUT/ninja.log" | head -20 >&2

# Static runtime: the program needs only system DLLs.
imports="$(x86_64-w64-mingw32-objdump -p "$exe" | awk '/DLL Name:/ { print tolower($3) }' | sort | tr '\n' ' ')"
qm_say "imports: $imports"
qm_expect "no MinGW runtime DLL is imported" \
    bash -c "! grep -qE 'libstdc|libgcc|libwinpthread' <<<'$imports'"
qm_expect "the real ddraw.dll is imported" grep -q "ddraw.dll" <<<"$imports"
qm_expect "icon resource 101 is linked in" \
    bash -c "x86_64-w64-mingw32-objdump -s -j .rsrc '$exe' | grep -q ."

# --- Wine on Xvfb ---------------------------------------------------------------
qm_wine_start "$build"

run="$QM_OUT/run"
mkdir -p "$run"
qm_make_level "$run/level.dat"

# run_program NAME ARGS W H [desktop]: one start of the program; checks the
# window, the frames and the end by Escape, and leaves the log in $QM_OUT/NAME.log.
# With "desktop" it runs in a Wine virtual desktop, which can change its
# display mode as full screen asks (bare Xvfb cannot).
run_program() {
    local name="$1" args="$2" want_w="$3" want_h="$4" where="${5:-}"
    rm -f "$run/norvask.log"
    # The cursor starts where no edge band of any display size is: an edge
    # would keep the camera moving and the screenshots would not compare.
    xdotool mousemove 320 240
    QM_RUN_START=$(date +%s) QM_RUN_END=$(date +%s)
    if [[ "$where" == desktop ]]; then
        qm_start "$name" "$run" timeout 180 wine explorer "/desktop=quenmoor,${QM_DESKTOP_W}x${QM_DESKTOP_H}" "$exe" $args
    else
        qm_start "$name" "$run" timeout 180 wine "$exe" $args
    fi
    local pid=$QM_PID
    local win
    if ! win="$(qm_find_window "$pid" 60)"; then
        qm_fail "$name: no window \"$QM_TITLE\" appeared"
        cat "$QM_OUT/$name.out" >&2
        return
    fi
    local x y w h
    read -r x y w h <<<"$(qm_geometry "$win")"
    qm_say "$name: client area ${w}x${h} at ($x, $y)"
    qm_expect "$name: the client area is ${want_w} x ${want_h}" test "$w" -eq "$want_w" -a "$h" -eq "$want_h"
    if [[ "$where" == desktop ]]; then
        qm_expect "$name: the window covers the display from (0, 0)" test "$x" -eq 0 -a "$y" -eq 0
    else
        # Centred: the frame is as wide left and right; the caption makes the
        # client area sit lower than the middle by half its height.
        local cx=$((x + w / 2 - QM_DESKTOP_W / 2)) cy=$((y + h / 2 - QM_DESKTOP_H / 2))
        qm_expect "$name: the window is centred (client centre off by $cx, $cy)" \
            test "${cx#-}" -le 2 -a "$cy" -ge 0 -a "$cy" -le 20
    fi

    # Frames: the status line appears at the bottom left and its figures change.
    local status_h=20 status_w=$((w < 420 ? w : 420)) shot_a="$QM_OUT/$name-a.png" shot_b="$QM_OUT/$name-b.png"
    local deadline=$((SECONDS + 60)) yellow=0 green=0
    while ((SECONDS < deadline)); do
        qm_shot "$shot_a" "$x" "$y" "$w" "$h"
        yellow=$(qm_count "$shot_a" 0 $((h - status_h)) "$status_w" "$status_h" '$r > 180 && $g > 180 && $b < 90')
        green=$(qm_count "$shot_a" 0 0 "$w" $((h - status_h)) '$g > $r + 30 && $g > $b + 30')
        ((yellow > 40 && green > 2000)) && break
        sleep 1
    done
    qm_expect "$name: the status line shows ($yellow yellow pixels)" test "$yellow" -gt 40
    qm_expect "$name: the terrain shows ($green green pixels)" test "$green" -gt 2000
    sleep 2
    qm_shot "$shot_b" "$x" "$y" "$w" "$h"
    local changed
    changed=$(qm_diff "$shot_a" "$shot_b" 0 $((h - status_h)) "$status_w" "$status_h")
    qm_expect "$name: frames go on (the status line changed in $changed pixels)" test "${changed:-0}" -gt 0
    [[ "$name" == hal-windowed ]] && qm_check_input "$name" "$shot_b"
    [[ "$where" == desktop ]] || qm_expect "$name: the window shows icon resource 101" qm_icon_matches "$win"
    if [[ -n "${QM_SCREENSHOT_DIR:-}" ]]; then
        mkdir -p "$QM_SCREENSHOT_DIR"
        cp "$shot_b" "$QM_SCREENSHOT_DIR/wine-$name.png"
    fi

    # Escape, as a user presses it, into the focused window.
    xdotool windowfocus --sync "$win" 2>/dev/null
    xdotool key Escape
    local rc
    rc="$(qm_wait_exit "$name" 30)"
    QM_RUN_END=$(date +%s)
    qm_expect "$name: Escape ends the program with exit code 0 (got $rc)" test "$rc" = 0
    cp "$run/norvask.log" "$QM_OUT/$name.log" 2>/dev/null || true
}

# log_has NAME TEXT: the log of that run holds the line exactly (CR LF ended).
log_has() { grep -qxF -- "$2"$'\r' "$QM_OUT/$1.log" 2>/dev/null; }

# local_time_of_run NAME: the log's "Local Time" is the date and time of a
# second of the last run, as date writes it in this zone.
local_time_of_run() {
    local logged t
    logged="$(tr -d '\r' <"$QM_OUT/$1.log" 2>/dev/null | sed -n 's/^Local Time:    //p')"
    [[ -n "$logged" ]] || return 1
    for ((t = QM_RUN_START; t <= QM_RUN_END; t++)); do
        [[ "$(date -d "@$t" '+%d/%m/%Y %H:%M:%S')" == "$logged" ]] && return 0
    done
    echo "the log's local time $logged is no time of the run" >&2
    return 1
}

run_program hal-windowed "Win" 640 480
qm_expect "hal-windowed: the log starts with the header" \
    bash -c "head -1 '$QM_OUT/hal-windowed.log' | grep -qxF -- $'<--- $QM_TITLE --->\r'"
qm_expect "hal-windowed: the log has the build date and time" \
    grep -qE $'^Compilation:   [A-Z][a-z]{2} [ 0-9][0-9] [0-9]{4}, [0-9]{2}:[0-9]{2}:[0-9]{2}\r$' "$QM_OUT/hal-windowed.log"
qm_expect "hal-windowed: the log's local time is the clock's at the start" local_time_of_run hal-windowed
qm_expect "hal-windowed: the log has \"Display: 640x480x16 - HAL - Windowed\"" \
    log_has hal-windowed "Display: 640x480x16 - HAL - Windowed"
qm_expect "hal-windowed: the log ends with \"Log OK\"" \
    bash -c "tail -1 '$QM_OUT/hal-windowed.log' | grep -qxF -- $'Log OK\r'"

run_program ref-windowed "800x600 Ref Win" 800 600
qm_expect "ref-windowed: the log has \"Display: 800x600x16 - REF - Windowed\"" \
    log_has ref-windowed "Display: 800x600x16 - REF - Windowed"
qm_expect "ref-windowed: the log ends with \"Log OK\"" \
    bash -c "tail -1 '$QM_OUT/ref-windowed.log' | grep -qxF -- $'Log OK\r'"

run_program hal-fullscreen "" 640 480 desktop
qm_expect "hal-fullscreen: the log has \"Display: 640x480x16 - HAL - Full Screen\"" \
    log_has hal-fullscreen "Display: 640x480x16 - HAL - Full Screen"
qm_expect "hal-fullscreen: the log ends with \"Log OK\"" \
    bash -c "tail -1 '$QM_OUT/hal-fullscreen.log' | grep -qxF -- $'Log OK\r'"

# Full screen on bare Xvfb: the X server has one fixed mode, so Wine refuses
# SetDisplayMode. The program must report it, fall back to the RGB device
# once, fail again, show "DirectX7 Failed!" and end with the failing result.
rm -f "$run/norvask.log"
qm_start no-mode-change "$run" timeout 120 wine "$exe"
deadline=$((SECONDS + 60))
until grep -q "DirectX7 Failed" "$run/norvask.log" 2>/dev/null || ((SECONDS > deadline)); do sleep 0.5; done
box=""
until [[ -n "$box" ]] || ((SECONDS > deadline)); do
    for w in $(xdotool search --onlyvisible --name "^$QM_TITLE\$" 2>/dev/null); do
        read -r bx by bw bh <<<"$(qm_geometry "$w")"
        if [[ -n "${bw:-}" ]] && ((bw > 1 && bw < 400 && bh < 300)); then box="$w"; fi
    done
    [[ -n "$box" ]] || sleep 0.5
done
qm_expect "no-mode-change: the message box \"DirectX7 Failed!\" shows" test -n "$box"
if [[ -n "$box" ]]; then
    xdotool windowfocus --sync "$box" 2>/dev/null
    xdotool key Return
fi
rc="$(qm_wait_exit no-mode-change 30)"
cp "$run/norvask.log" "$QM_OUT/no-mode-change.log" 2>/dev/null || true
# The exit code is the result of the last failed call, as the log reports it;
# the shell sees its low byte (0x80004001 gives 1). A crash or a timeout gives
# another code.
result="$(tr -d '\r' <"$QM_OUT/no-mode-change.log" 2>/dev/null \
    | sed -n 's/^SetDisplayMode FAILED: \(0x[0-9a-f]\{1,8\}\) - .*/\1/p' | tail -1)"
want="${result:+$((result & 0xFF))}"
qm_expect "no-mode-change: the exit code is the low byte of the failing result ${result:-(none logged)} (want ${want:-?}, got $rc)" \
    test -n "$want" -a "$rc" = "$want"
qm_expect "no-mode-change: the log reports SetDisplayMode for HAL and then RGB" \
    bash -c "tr -d '\r' <'$QM_OUT/no-mode-change.log' | grep -A1 -E '^Display: 640x480x16 - (HAL|RGB) - Full Screen\$' \
        | grep -cE '^SetDisplayMode FAILED: 0x[0-9a-f]+ - \(draw, 87\)\$' | grep -qx 2"
qm_expect "no-mode-change: the log ends with \"* DirectX7 Failed!\" and \"Log OK\"" \
    bash -c "tail -2 '$QM_OUT/no-mode-change.log' | tr -d '\r' | tr '\n' '|' | grep -qxF '* DirectX7 Failed!|Log OK|'"

if ((QM_FAILURES > 0)); then
    qm_say "$QM_FAILURES check(s) failed; screenshots and logs in $QM_OUT"
    exit 1
fi
qm_say "all passed; screenshots and logs in $QM_OUT"
