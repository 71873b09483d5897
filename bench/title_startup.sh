#!/usr/bin/env bash
# Times the windowed game from process start to the title's first interactive frame with the intro's
# fixed waits left out, on a private X server with software GL and the dummy sound driver, and prints the
# runs as Google Benchmark JSON. bench_title_frame starts the game as its program does with
# --no-intro-waits and prints "title interactive after N ms", counted from the launch time given in
# microseconds of the wall clock.
set -euo pipefail
build="${1:?usage: title_startup.sh BUILD_DIR}"
probe="$build/bench/bench_title_frame"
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

# Each run is a first launch of a returning player: a fresh data folder, the opening already watched.
run_once() {
  rm -rf "$scratch/data"
  local start="${EPOCHREALTIME/./}"
  "$probe" "$scratch/data" "$start" 2>/dev/null | sed -n 's/^title interactive after \([0-9.]*\) ms.*$/\1/p'
}

run_once >/dev/null  # a first run fills the file cache
entries=()
for ((i = 0; i < runs; i++)); do
  ms="$(run_once)"
  if [ -z "$ms" ]; then
    echo "title_startup.sh: the game did not report an interactive title" >&2
    exit 1
  fi
  entries+=("{\"name\":\"BM_StartupToInteractiveTitle\",\"run_name\":\"BM_StartupToInteractiveTitle\",\"run_type\":\"iteration\",\"repetitions\":$runs,\"repetition_index\":$i,\"iterations\":1,\"real_time\":$ms,\"time_unit\":\"ms\"}")
done
(IFS=,; printf '{"benchmarks":[%s]}\n' "${entries[*]}")
