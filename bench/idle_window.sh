#!/usr/bin/env bash
# idle_window.sh -- the CPU share of the idle editor in a real window under
# Xvfb with openbox: per display size, for one or more builds, interleaved.
#
# Usage: bench/idle_window.sh [options] LABEL=EDITOR [LABEL=EDITOR ...]
#   --seconds N   measured seconds per run (default 10), after --warmup S (default 3)
#   --rounds R    rounds; each round runs every case with every build (default 3)
#   --cases LIST  comma-separated cases (default all):
#                   win640 win800 win1024  a window of that size at scale 1 (vsync)
#                   win640-x2              the 640 x 480 window at scale 2 (W32_SCALE=2;
#                                          a build without it shows scale 1: before and after)
#                   full640 full1024       full screen at that mode (vsync)
#                   win640-novsync         the 640 x 480 window with W32_VSYNC=0
#   --desktop WxH the virtual desktop (default 1280x1024, so that a 1024 x 768
#                 window fits strictly inside it and stays a window)
#   --env NAME=V  passed to every run (e.g. W32_PRESENT=renderer); repeatable
#   --taskset C   run the editor with taskset -c C (default 1; "" for none)
#
# For each run it reports the CPU time (user + system) of the editor process
# and of the X server per wall second, as a share of one core, and the frames
# per second when `perf probe` can count the editor's frames (a uprobe on the
# sdl host's present; root and uprobes needed), and from these the editor's
# CPU time per frame, which a busy machine disturbs less than the share: a
# starved editor draws fewer frames. The closing table gives the median of
# the rounds.
set -uo pipefail
QM_CHECK=idle-window
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/checks/x11-session.bash"

seconds=10 warmup=3 rounds=3 cases="win640,win800,win1024,win640-x2,full640,full1024,win640-novsync"
desktop=1280x1024 cpu=1
extra_env=()
builds=()
while [[ $# -gt 0 ]]; do
    case "$1" in
    --seconds) seconds="$2"; shift 2 ;;
    --warmup) warmup="$2"; shift 2 ;;
    --rounds) rounds="$2"; shift 2 ;;
    --cases) cases="$2"; shift 2 ;;
    --desktop) desktop="$2"; shift 2 ;;
    --env) extra_env+=("$2"); shift 2 ;;
    --taskset) cpu="$2"; shift 2 ;;
    -h|--help) sed -n '2,24p' "$0"; exit 0 ;;
    *=*) builds+=("${1%%=*}=$(realpath "${1#*=}")"); shift ;;
    *) qm_die "unknown argument $1 (see --help)" ;;
    esac
done
[[ ${#builds[@]} -gt 0 ]] || qm_die "name at least one build as LABEL=EDITOR (see --help)"
for b in "${builds[@]}"; do [[ -x "${b#*=}" ]] || qm_die "no program ${b#*=}"; done
QM_DESKTOP_W="${desktop%x*}"
QM_DESKTOP_H="${desktop#*x}"

QM_OUT="$(mktemp -d /tmp/idle-window.XXXXXX)"
qm_need_commands Xvfb openbox xdotool xdpyinfo xwininfo xprop perl
trap 'qm_cleanup; remove_probes; rm -rf "$QM_OUT"' EXIT
qm_start_sdl_display
qm_make_level "$QM_OUT/level.dat"

# Frames are counted with a uprobe on the sdl host's present (once per frame
# of the editor) in each build, when perf allows it: PresentRows where the
# build has it (the primary surface names its changed rows), else Present.
declare -A probe_of
probe_group=qmidle$$
present_symbols=(_ZN3w324host12_GLOBAL__N_17SdlHost11PresentRowsEPKtiiiPKNS0_7RowBandEim
                 _ZN3w324host12_GLOBAL__N_17SdlHost7PresentEPKtiii)
for i in "${!builds[@]}"; do
    exe="${builds[$i]#*=}"
    command -v perf >/dev/null || break
    for symbol in "${present_symbols[@]}"; do
        if perf probe -q -x "$exe" --no-demangle -a "$probe_group:frame$i=$symbol" >/dev/null 2>&1; then
            probe_of[$exe]="$probe_group:frame$i"
            break
        fi
    done
done
remove_probes() { perf probe -q -d "$probe_group:*" >/dev/null 2>&1 || true; }
[[ ${#probe_of[@]} -gt 0 ]] || qm_say "perf probe is not available: no frame counts"

# cpu_ticks PID: user + system clock ticks of the process so far.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat" 2>/dev/null; }
hz="$(getconf CLK_TCK)"

# run_case LABEL EDITOR CASE: one measured run; prints "editor% xserver% fps".
run_case() {
    local label="$1" exe="$2" case="$3" keywords=() env=("${extra_env[@]}")
    case "$case" in
    win640) keywords=(Win); env+=(W32_SCALE=1) ;;
    win800) keywords=(Win 800x600); env+=(W32_SCALE=1) ;;
    win1024) keywords=(Win 1024x768); env+=(W32_SCALE=1) ;;
    win640-x2) keywords=(Win); env+=(W32_SCALE=2) ;;
    full640) keywords=() ;;
    full1024) keywords=(1024x768) ;;
    win640-novsync) keywords=(Win); env+=(W32_VSYNC=0 W32_SCALE=1) ;;
    *) qm_die "unknown case $case" ;;
    esac
    local run="$QM_OUT/run-$label-$case"
    mkdir -p "$run"
    cp "$QM_OUT/level.dat" "$run/"
    xdotool mousemove $((QM_DESKTOP_W / 2)) $((QM_DESKTOP_H / 2))
    local pin=()
    [[ -n "$cpu" ]] && pin=(taskset -c "$cpu")
    (cd "$run" && exec env "${env[@]}" "${pin[@]}" "$exe" "${keywords[@]}") >"$run/out" 2>&1 &
    local pid=$!
    QM_PIDS+=("$pid")
    if ! qm_find_window "$pid" 60 >/dev/null; then
        echo "- - -"
        kill "$pid" 2>/dev/null
        return
    fi
    # The pointer rests in the middle of the desktop, away from the edge bands
    # that move the camera.
    xdotool mousemove $((QM_DESKTOP_W / 2)) $((QM_DESKTOP_H / 2))
    sleep "$warmup"
    local counter="" frames_file="$run/frames"
    if [[ -n "${probe_of[$exe]:-}" ]]; then
        perf stat -x, -e "${probe_of[$exe]}" -p "$pid" -o "$frames_file" -- sleep "$seconds" &
        counter=$!
    fi
    local e0 x0 t0 e1 x1 t1
    e0="$(cpu_ticks "$pid")"; x0="$(cpu_ticks "$QM_XVFB_PID")"; t0="$(date +%s.%N)"
    sleep "$seconds"
    e1="$(cpu_ticks "$pid")"; x1="$(cpu_ticks "$QM_XVFB_PID")"; t1="$(date +%s.%N)"
    [[ -n "$counter" ]] && wait "$counter"
    local frames="-"
    if [[ -s "$frames_file" ]]; then
        frames="$(awk -F, '/qmidle/ && $1 ~ /^[0-9]+$/ { n += $1 } END { print n + 0 }' "$frames_file")"
    fi
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    perl -e 'my ($e, $x, $t, $hz, $f) = @ARGV;
             printf "%.1f %.1f %s\n", 100 * $e / $hz / $t, 100 * $x / $hz / $t,
                    $f eq "-" ? "-" : sprintf("%.1f", $f / $t);' \
        $((e1 - e0)) $((x1 - x0)) "$(perl -e "print $t1 - $t0")" "$hz" "$frames"
}

IFS=, read -r -a case_list <<<"$cases"
results="$QM_OUT/results"
: >"$results"
qm_say "desktop ${desktop}, ${seconds} s per run after ${warmup} s, ${rounds} rounds; load $(cut -d' ' -f1-3 /proc/loadavg)"
for r in $(seq 1 "$rounds"); do
    for c in "${case_list[@]}"; do
        for b in "${builds[@]}"; do
            label="${b%%=*}"
            read -r ed xs fps <<<"$(run_case "$label" "${b#*=}" "$c")"
            qm_say "round $r $c $label: editor $ed % of a core, X server $xs %, $fps fps"
            echo "$c $label $ed $xs $fps" >>"$results"
        done
    done
done
qm_say "load after: $(cut -d' ' -f1-3 /proc/loadavg)"

# The median of the rounds per case and build.
echo
printf '%-16s %-10s %10s %12s %8s %14s\n' case build "editor %" "X server %" fps "editor ms/frame"
perl -e '
    my (%v, @order);
    while (<>) {
        my ($c, $b, @x) = split;
        push @order, "$c $b" unless $v{"$c $b"};
        push @{$v{"$c $b"}}, \@x;
    }
    sub median { my @s = sort { $a <=> $b } grep { $_ ne "-" } @_; return "-" unless @s;
                 return @s % 2 ? $s[$#s / 2] : ($s[@s / 2 - 1] + $s[@s / 2]) / 2; }
    for my $k (@order) {
        my ($c, $b) = split / /, $k;
        my @rows = @{$v{$k}};
        my @per = map { $_->[2] ne "-" && $_->[2] > 0 ? 10 * $_->[0] / $_->[2] : "-" } @rows;
        my $ms = median(@per);
        printf "%-16s %-10s %10s %12s %8s %14s\n", $c, $b,
            (map { my $i = $_; my $m = median(map { $_->[$i] } @rows); $m eq "-" ? $m : sprintf("%.1f", $m) } 0 .. 2),
            $ms eq "-" ? $ms : sprintf("%.2f", $ms);
    }' "$results"
