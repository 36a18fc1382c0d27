#!/usr/bin/env bash
# ab_rounds.sh -- two or more builds' d3d_bench and frame_bench, interleaved in rounds on one core
#
#   bench/ab_rounds.sh [--rounds R] [--reps N] [--d3d REGEX] [--frame REGEX] NAME=BUILD_DIR NAME=BUILD_DIR ...
#
# Each round runs every build once (the order turning round by round, so that
# none is always first), each benchmark N repetitions of CPU time on core 1;
# at the end, per benchmark and build: the minimum and the median of the
# rounds' medians, the load average before each round, and each build's
# median over the first's. The machine is shared: quote the medians of CPU
# time and the load with them.
set -euo pipefail

rounds=5 reps=3
d3d='^BM_(Solid/(640/480|1024/768)/0$|(Wire|Both|MemoryFill)/)'
frame='reuse:0'
while [[ $# -gt 0 && $1 == --* ]]; do
    case $1 in
    --rounds) rounds=$2; shift 2 ;;
    --reps) reps=$2; shift 2 ;;
    --d3d) d3d=$2; shift 2 ;;
    --frame) frame=$2; shift 2 ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
    esac
done
[[ $# -ge 2 ]] || { sed -n 2,11p "$0"; exit 2; }

out=$(mktemp -d /tmp/ab_rounds.XXXXXX)
mkdir -p "$out/run" # frame_bench may write its log into the working directory
names=()
for arg in "$@"; do names+=("${arg%%=*}"); done

for ((r = 0; r < rounds; r++)); do
    echo "round $((r + 1)) of $rounds, load $(cut -d' ' -f1-3 /proc/loadavg)" | tee -a "$out/load.txt" >&2
    n=$#
    for ((k = 0; k < n; k++)); do
        arg=${@:$(((k + r) % n + 1)):1}
        name=${arg%%=*} dir=$(realpath "${arg#*=}")
        (cd "$out/run" && taskset -c 1 "$dir/bench/d3d_bench" --benchmark_filter="$d3d" \
            --benchmark_repetitions="$reps" --benchmark_report_aggregates_only=true --benchmark_format=csv \
            2>/dev/null | { grep '_median"' || true; } | sed "s/^/$name,$r,/" >>"$out/results.csv")
        (cd "$out/run" && taskset -c 1 "$dir/bench/frame_bench" --benchmark_filter="$frame" \
            --benchmark_repetitions="$reps" --benchmark_report_aggregates_only=true --benchmark_format=csv \
            2>/dev/null | { grep '_median"' || true; } | sed "s/^/$name,$r,/" >>"$out/results.csv")
    done
done

python3 - "$out/results.csv" "${names[@]}" <<'EOF'
import csv, statistics, sys
path, names = sys.argv[1], sys.argv[2:]
cpu = {}  # (benchmark, build) -> [round medians in ms]
for row in csv.reader(open(path)):
    build, bench, time, unit = row[0], row[2].strip("\"").removesuffix("_median"), float(row[5]), row[6].strip("\"")
    cpu.setdefault((bench, build), []).append(time * {'ns': 1e-6, 'us': 1e-3, 'ms': 1.0}[unit])
benches = list(dict.fromkeys(b for b, _ in cpu))
print('benchmark | ' + ' | '.join(f'{n} min / median ms' for n in names) + ' | ' +
      ' | '.join(f'{n} / {names[0]}' for n in names[1:]))
for b in benches:
    med = {n: statistics.median(cpu.get((b, n), [float('nan')])) for n in names}
    cells = [f"{min(cpu.get((b, n), [float('nan')])):.4g} / {med[n]:.4g}" for n in names]
    ratios = [f'{med[n] / med[names[0]]:.3f}' for n in names[1:]]
    print(f'{b} | ' + ' | '.join(cells) + ' | ' + ' | '.join(ratios))
EOF
echo "raw rows and loads: $out" >&2
