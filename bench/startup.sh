#!/usr/bin/env bash
# Times the windowed game from process start to its first presented frame (see support/launch_timing.sh).
# bench_first_frame starts the game as its program does and prints "first frame presented after N ms",
# counted from the launch time given in microseconds of the wall clock.
set -euo pipefail
build="${1:?usage: startup.sh BUILD_DIR}"
# shellcheck source=support/launch_timing.sh
source "$(dirname "$0")/support/launch_timing.sh"
launch_timing "$build/bench/bench_first_frame" BM_StartupToFirstFrame \
  's/^first frame presented after \([0-9.]*\) ms$/\1/p' "the game did not report its first frame"
