#!/usr/bin/env bash
# Times the leaderboard's check of a long run: a headless re-simulation of a replay holding 300 landings,
# on one core, from process start to the replay's last frame, and prints the runs as Google Benchmark
# JSON. The bot plays a long run (it seldom ends one that long), and the replay is made from a kept
# replay's header and the run's recorded input up to the frame of its 300th landing.
set -euo pipefail
build="${1:?usage: replay_verify.sh BUILD_DIR}"
game="$build/app/brisvane"
save="$build/tools/savetool/brisvane-save"
runs="${BENCH_REPETITIONS:-5}"
landings=300
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
clock=2026-12-24T12:00

fresh() {
  rm -rf "$scratch/$1" && mkdir -p "$scratch/$1"
  "$save" --data-dir "$scratch/$1" prefs set OpeningWatched 1 --int >/dev/null
}

# A short session whose first runs end, for a kept replay's header (this build's version and the rest).
fresh short
"$game" --headless --no-intro-waits --frames 3000 --seed 11 --autoplay=0.45 --clock "$clock" \
  --data-dir "$scratch/short" >/dev/null 2>&1
header="$(ls "$scratch/short/replays"/last-*.replay | head -n 1)"

# The long run, recorded.
fresh long
"$game" --headless --no-intro-waits --frames 45000 --seed 21 --autoplay=0.97 --clock "$clock" \
  --data-dir "$scratch/long" --record "$scratch/long.script" --dump-run "$scratch/long.json" >/dev/null 2>&1
last="$(python3 - "$scratch/long.json" "$landings" <<'PY'
import json, sys
events = json.load(open(sys.argv[1]))["events"]
frames = [e["frame"] for e in events if e["type"] == "landing" and e["score"] >= int(sys.argv[2])]
print(frames[0] if frames else "")
PY
)"
if [ -z "$last" ]; then
  echo "replay_verify.sh: the bot's run did not reach $landings landings" >&2
  exit 1
fi
{
  grep -E '^(brisvane-replay|version|lang|platform|intro-waits|costume|daily|pref) ' "$header"
  sed -n 's/^clock \(.*\)/clock \1/p' "$header"
  echo "seed 21"
  echo "score $landings"
  echo "run 0 $last"
  echo "dt 0.016666668 $((last + 1))"
  awk -v last="$last" '$1 <= last { print "event " $0 }' "$scratch/long.script"
} >"$scratch/long.replay"

entries=()
for ((i = 0; i < runs; i++)); do
  start="${EPOCHREALTIME/./}"
  taskset -c 0 "$game" --headless --replay "$scratch/long.replay" --frames "$((last + 1))" >/dev/null 2>&1
  end="${EPOCHREALTIME/./}"
  ms="$(( (end - start) / 1000 ))"
  entries+=("{\"name\":\"BM_ReplayVerify300\",\"run_name\":\"BM_ReplayVerify300\",\"run_type\":\"iteration\",\"repetitions\":$runs,\"repetition_index\":$i,\"iterations\":1,\"real_time\":$ms,\"time_unit\":\"ms\",\"frames\":$((last + 1))}")
done
(IFS=,; printf '{"benchmarks":[%s]}\n' "${entries[*]}")
