#!/usr/bin/env bash
# Soaks the preferences store the way players and scripts misuse it, and prints the figures:
#   1. two `prefs list` loops side by side on one data folder (files moved aside, failed reads);
#   2. the game, writers, an importer and readers on one folder (files moved aside, writes that reported
#      success and then went missing, failures other than the refusal while the game runs);
#   3. kill -9 of the save tool at random moments of imports and `prefs set` (stores failing SQLite's
#      integrity check or moved aside, writes that reported success and then went missing).
# Every figure except the run counts must be 0. Not part of the test suite: it takes minutes.
# usage: [KILL_MAX_MS=10] prefs_soak.sh BUILD_DIR [LIST_RUNS=200] [KILL_CYCLES=500]
# Each kill lands after a random 0 to KILL_MAX_MS - 1 ms: about one run of the tool in a release build
# (a sanitised build needs some 200).
set -uo pipefail
build="${1:?usage: prefs_soak.sh BUILD_DIR [LIST_RUNS] [KILL_CYCLES]}"
list_runs="${2:-200}"
kill_cycles="${3:-500}"
kill_max_ms="${KILL_MAX_MS:-10}"
tool="$build/tools/savetool/brisvane-save"
game="$build/app/brisvane"
fixtures="$(cd "$(dirname "$0")/../tests/fixtures/nrbf" && pwd)"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/fresh"
"$tool" --data-dir "$scratch/fresh" reset >/dev/null
"$tool" --data-dir "$scratch/fresh" export >"$scratch/fresh.b64"
records=("$fixtures/record-seed0.b64" "$fixtures/record-seed1.b64" "$scratch/fresh.b64")

moved_aside() { find "$1" -name '*.damaged-*' | wc -l; }
stored_record() { "$tool" --data-dir "$1" export 2>/dev/null; }
record_text() { tr -d '\n' <"${records[$1]}"; }

# 1. Two readers side by side.
dir="$scratch/readers"
mkdir -p "$dir"
"$tool" --data-dir "$dir" reset >/dev/null
"$tool" --data-dir "$dir" prefs set ComboCount 12 --int
reader() {
  local failed=0
  for ((i = 0; i < list_runs; i++)); do
    "$tool" --data-dir "$dir" prefs list >/dev/null 2>>"$scratch/readers.$1.err" || failed=$((failed + 1))
  done
  echo "$failed" >"$scratch/readers.$1.failed"
}
reader a &
reader b &
wait
echo "two prefs list loops, $list_runs runs each: moved aside $(moved_aside "$dir")," \
  "failed reads $(($(cat "$scratch/readers.a.failed") + $(cat "$scratch/readers.b.failed")))," \
  "record kept $([ "$(stored_record "$dir")" = "$(record_text 2)" ] && echo yes || echo NO)"

# 2. The game beside writers, an importer and readers.
dir="$scratch/mixed"
mkdir -p "$dir"
"$tool" --data-dir "$dir" reset >/dev/null
: >"$scratch/landed" >"$scratch/faults"
judge() {  # status, stderr file, allowed refusal
  if grep -q damaged "$2"; then cat "$2" >>"$scratch/faults"; fi
  if [ "$1" -ne 0 ] && ! grep -q "$3" "$2"; then cat "$2" >>"$scratch/faults"; fi
}
writer() {
  for ((i = 0; i < list_runs; i++)); do
    "$tool" --data-dir "$dir" prefs set "Mixed$i" "$i" --int 2>"$scratch/w.err"
    local s=$?
    [ "$s" -eq 0 ] && echo "Mixed$i $i" >>"$scratch/landed"
    judge "$s" "$scratch/w.err" "the game is running"
  done
}
importer() {
  for ((i = 0; i < list_runs / 2; i++)); do
    "$tool" --data-dir "$dir" import "${records[$((i % 2))]}" >/dev/null 2>"$scratch/i.err"
    local s=$?
    [ "$s" -eq 0 ] && echo "$((i % 2))" >"$scratch/last-import"
    judge "$s" "$scratch/i.err" "the game is running"
  done
}
games() {
  [ -x "$game" ] || return 0
  for ((i = 0; i < 20; i++)); do
    "$game" --headless --frames 5 --data-dir "$dir" >/dev/null 2>"$scratch/g.err"
    judge $? "$scratch/g.err" "is in use by another program"
  done
}
mixed_reader() {
  for ((i = 0; i < list_runs; i++)); do
    "$tool" --data-dir "$dir" prefs list >/dev/null 2>"$scratch/r$1.err"
    judge $? "$scratch/r$1.err" "no refusal is allowed for reading"
  done
}
writer &
importer &
games &
mixed_reader a &
mixed_reader b &
wait
listing="$("$tool" --data-dir "$dir" prefs list 2>/dev/null)"
lost=0
while read -r key value; do
  grep -qx "$key	int	$value" <<<"$listing" || lost=$((lost + 1))
done <"$scratch/landed"
if [ -f "$scratch/last-import" ] && [ "$(stored_record "$dir")" != "$(record_text "$(cat "$scratch/last-import")")" ]; then
  lost=$((lost + 1))
fi
echo "game, writer, importer and two readers on one folder: writes landed $(wc -l <"$scratch/landed")," \
  "moved aside $(moved_aside "$dir"), lost writes $lost, other failures $(grep -c . "$scratch/faults")"

# 3. kill -9 at random moments of imports and writes.
dir="$scratch/killed"
mkdir -p "$dir"
"$tool" --data-dir "$dir" reset >/dev/null
corrupt=0 lost=0 killed=0 finished=0 failed=0
expected=(2) # the records the store may hold: the last one reported stored and any tried since
: >"$scratch/kill-landed"
for ((c = 0; c < kill_cycles; c++)); do
  if ((c % 2)); then
    j=$(((c / 2) % 2))
    "$tool" --data-dir "$dir" import "${records[$j]}" >/dev/null 2>&1 &
  else
    "$tool" --data-dir "$dir" prefs set "Killed$c" "$c" --int >/dev/null 2>&1 &
  fi
  pid=$!
  sleep "$(printf '0.%03d' $((RANDOM % kill_max_ms)))"
  kill -9 "$pid" 2>/dev/null
  { wait "$pid"; } 2>/dev/null
  status=$?
  if ((c % 2)); then
    if [ "$status" -eq 0 ]; then expected=("$j"); else expected+=("$j"); fi
  elif [ "$status" -eq 0 ]; then
    echo "Killed$c $c" >>"$scratch/kill-landed"
  fi
  case "$status" in
    137) killed=$((killed + 1)) ;;
    0) finished=$((finished + 1)) ;;
    *) failed=$((failed + 1)) ;;
  esac
  if [ "$(sqlite3 "$dir/prefs.db" 'PRAGMA integrity_check' 2>&1)" != ok ] || [ "$(moved_aside "$dir")" -ne 0 ]; then
    corrupt=$((corrupt + 1))
  fi
  if ((c % 2)); then
    now="$(stored_record "$dir")" match=0
    for e in "${expected[@]}"; do [ "$now" = "$(record_text "$e")" ] && match=1; done
    [ "$match" -eq 1 ] || lost=$((lost + 1))
  fi
done
listing="$("$tool" --data-dir "$dir" prefs list 2>/dev/null)"
while read -r key value; do
  grep -qx "$key	int	$value" <<<"$listing" || lost=$((lost + 1))
done <"$scratch/kill-landed"
echo "kill -9 during imports and prefs set, $kill_cycles cycles ($killed killed, $finished finished, $failed failed):" \
  "corrupt stores $corrupt, lost committed writes $lost"
