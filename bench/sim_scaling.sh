#!/usr/bin/env bash
# The balancing simulator's throughput: runs per second on one thread and on every core (how far from
# scaling with the core count), and the wall time one run takes per second of real play as the simulator
# plays it (and as a program of its own). Prints Google Benchmark JSON. SIM_RUNS sets the runs of the
# parallel batch (default 1000), SIM_FRAMES each run's frame cap.
set -euo pipefail
build="${1:?usage: sim_scaling.sh BUILD_DIR}"
sim="$build/tools/sim/brisvane-sim"
game="$build/app/brisvane"
runs="${SIM_RUNS:-1000}"
frames="${SIM_FRAMES:-3600}"
cores="$(nproc)"
# In memory, where the simulator keeps its runs' folders by default: each run commits its record, and
# waiting for a disk would measure the disk.
scratch="$(mktemp -d -p /dev/shm 2>/dev/null || mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

rate() {  # runs threads -> runs per second
  local start end
  start="${EPOCHREALTIME/./}"
  "$sim" --runs "$1" --threads "$2" --accuracy 0.8 --frames "$frames" --scratch "$scratch" >/dev/null 2>&1
  end="${EPOCHREALTIME/./}"
  echo "$1 $start $end" | awk '{ printf "%.4f", $1 / (($3 - $2) / 1e6) }'
}
single="$(rate $((cores < 8 ? 8 : cores)) 1)"
parallel="$(rate "$runs" "$cores")"
# The table's targets are upper bounds: what cores x one thread would do over what the cores did.
ratio="$(echo "$parallel $single $cores" | awk '{ printf "%.4f", ($2 * $3) / $1 }')"

# One run as the simulator plays it (one thread, the worker's start shared by the batch): wall time
# against the real time its frames stand for (60 frames a second).
speed="$(echo "$single $frames" | awk '{ printf "%.6f", (1 / $1) / ($2 / 60) }')"
# The same run as a program of its own, start included, for comparison.
start="${EPOCHREALTIME/./}"
"$game" --headless --autoplay=0.8 --seed 1 --frames "$frames" --data-dir "$scratch/one" >/dev/null 2>&1
end="${EPOCHREALTIME/./}"
alone="$(echo "$frames $start $end" | awk '{ printf "%.6f", (($3 - $2) / 1e6) / ($1 / 60) }')"

printf '{"benchmarks":[{"name":"BM_SimScaling","run_name":"BM_SimScaling","run_type":"iteration","repetitions":1,"repetition_index":0,"iterations":1,"real_time":%s,"time_unit":"s","single_thread_runs_per_s":%s,"parallel_runs_per_s":%s,"ideal_over_measured":%s,"cores":%s},{"name":"BM_SimSingleRunSpeed","run_name":"BM_SimSingleRunSpeed","run_type":"iteration","repetitions":1,"repetition_index":0,"iterations":1,"real_time":%s,"time_unit":"s","wall_s_per_real_s":%s,"alone_wall_s_per_real_s":%s}]}\n' \
  "$parallel" "$single" "$parallel" "$ratio" "$cores" "$speed" "$speed" "$alone"
