#!/usr/bin/env bash
# Times the windowed game from process start to its first presented frame, on a private X server with
# software GL and the dummy sound driver, and prints the runs as Google Benchmark JSON. bench_first_frame
# starts the game as its program does and prints "first frame presented after N ms", counted from the
# launch time given in microseconds of the wall clock.
set -euo pipefail
build="${1:?usage: startup.sh BUILD_DIR}"
probe="$build/bench/bench_first_frame"
runs="${BENCH_REPETITIONS:-10}"
scratch="$(mktemp -d)"
xvfb_pid=""
cleanup() {
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$scratch"
}
trap cleanup EXIT

# Xvfb picks a free display and writes its number once it accepts clients.
mkfifo "$scratch/display"
Xvfb -displayfd 3 -screen 0 1280x2048x24 -nolisten tcp 3>"$scratch/display" 2>/dev/null &
xvfb_pid=$!
read -r -t 15 number <"$scratch/display"
export DISPLAY=":$number" LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy

run_once() {
  local start="${EPOCHREALTIME/./}"
  "$probe" "$scratch/data" "$start" 2>/dev/null | sed -n 's/^first frame presented after \([0-9.]*\) ms$/\1/p'
}

run_once >/dev/null  # a first run fills the file cache
entries=()
for ((i = 0; i < runs; i++)); do
  ms="$(run_once)"
  if [ -z "$ms" ]; then
    echo "startup.sh: the game did not report its first frame" >&2
    exit 1
  fi
  entries+=("{\"name\":\"BM_StartupToFirstFrame\",\"run_name\":\"BM_StartupToFirstFrame\",\"run_type\":\"iteration\",\"repetitions\":$runs,\"repetition_index\":$i,\"iterations\":1,\"real_time\":$ms,\"time_unit\":\"ms\"}")
done
(IFS=,; printf '{"benchmarks":[%s]}\n' "${entries[*]}")
