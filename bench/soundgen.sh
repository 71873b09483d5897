#!/usr/bin/env bash
# Times whole runs of the release sound generator (every asset into a scratch folder) and prints them
# as Google Benchmark JSON, one iteration entry per run, with the size of what it wrote (counter asset_mib).
set -euo pipefail
build="${1:?usage: soundgen.sh BUILD_DIR}"
tool="$build/tools/soundgen/soundgen"
runs="${BENCH_REPETITIONS:-5}"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT

entries=()
for ((i = 0; i < runs; i++)); do
  rm -rf "$out/run"
  start=$(date +%s%N)
  "$tool" --out "$out/run" >/dev/null
  end=$(date +%s%N)
  ms=$(awk -v ns=$((end - start)) 'BEGIN { printf "%.3f", ns / 1e6 }')
  mib=$(du -sb "$out/run" | awk '{ printf "%.2f", $1 / 1048576 }')
  entries+=("{\"name\":\"soundgen_all\",\"run_name\":\"soundgen_all\",\"run_type\":\"iteration\",\"repetitions\":$runs,\"repetition_index\":$i,\"iterations\":1,\"real_time\":$ms,\"time_unit\":\"ms\",\"asset_mib\":$mib}")
done
(IFS=,; printf '{"benchmarks":[%s]}\n' "${entries[*]}")
