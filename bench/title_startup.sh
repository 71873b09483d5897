#!/usr/bin/env bash
# Times the windowed game from process start to the title's first interactive frame with the intro's
# fixed waits left out (see support/launch_timing.sh). bench_title_frame starts the game as its program
# does with --no-intro-waits and prints "title interactive after N ms", counted from the launch time given
# in microseconds of the wall clock. Each run is a first launch of a returning player: a fresh data folder,
# the opening already watched.
set -euo pipefail
build="${1:?usage: title_startup.sh BUILD_DIR}"
# shellcheck source=support/launch_timing.sh
source "$(dirname "$0")/support/launch_timing.sh"
launch_timing "$build/bench/bench_title_frame" BM_StartupToInteractiveTitle \
  's/^title interactive after \([0-9.]*\) ms.*$/\1/p' "the game did not report an interactive title" fresh
