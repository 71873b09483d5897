# shellcheck shell=bash
# Sourced by the start-up benchmarks. launch_timing PROBE NAME PATTERN WHAT [fresh] starts PROBE (a bench
# program that starts the windowed game as its program does and prints how long after the given launch
# time it reached its moment) once to fill the file cache, then BENCH_REPETITIONS times (10 by default) on
# a private X server with software GL and the dummy sound driver, and prints the runs as Google Benchmark
# JSON named NAME. PATTERN is the sed expression that prints the milliseconds from the probe's line; WHAT
# says, when a run prints none, what the game did not report; "fresh" gives each run a new data folder.
launch_timing() {
  local probe=$1 name=$2 pattern=$3 what=$4 fresh=${5:-}
  local runs="${BENCH_REPETITIONS:-10}" number
  # Global, as the exit trap that removes it runs after the function has returned.
  scratch="$(mktemp -d)"
  xvfb_pid=""
  # shellcheck disable=SC2317  # called by the trap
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
    if [ "$fresh" = fresh ]; then rm -rf "$scratch/data"; fi
    local start="${EPOCHREALTIME/./}"
    "$probe" "$scratch/data" "$start" 2>/dev/null | sed -n "$pattern"
  }

  run_once >/dev/null  # a first run fills the file cache
  local entries=() ms i
  for ((i = 0; i < runs; i++)); do
    ms="$(run_once)"
    if [ -z "$ms" ]; then
      echo "$(basename "$0"): $what" >&2
      exit 1
    fi
    entries+=("{\"name\":\"$name\",\"run_name\":\"$name\",\"run_type\":\"iteration\",\"repetitions\":$runs,\"repetition_index\":$i,\"iterations\":1,\"real_time\":$ms,\"time_unit\":\"ms\"}")
  done
  (IFS=,; printf '{"benchmarks":[%s]}\n' "${entries[*]}")
}
