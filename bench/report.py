#!/usr/bin/env python3
"""Runs the benchmark programs named in targets.tsv and prints one table of every figure."""
import json
import subprocess
import sys
from pathlib import Path

UNITS = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}


def load_targets(path):
    rows = []
    for line in path.read_text().splitlines():
        if not line.strip() or line.startswith("#"):
            continue
        fig, prog, bench, stat, unit, target = line.split("\t")
        rows.append(dict(figure=fig, program=prog, bench=bench, stat=stat, unit=unit, target=float(target)))
    return rows


def run_program(build, bench_dir, prog, repetitions):
    if prog.startswith("!"):
        cmd = [str(bench_dir / prog[1:]), str(build)]
    else:
        cmd = [str(build / "bench" / prog), "--benchmark_format=json",
               f"--benchmark_repetitions={repetitions}", "--benchmark_report_aggregates_only=false"]
    out = subprocess.run(cmd, capture_output=True, text=True)
    if out.returncode != 0:
        sys.stderr.write(f"bench: {prog} failed ({out.returncode}):\n{out.stderr[-2000:]}\n")
        return []
    return json.loads(out.stdout).get("benchmarks", [])


def seconds(entry):
    return entry["real_time"] * UNITS[entry.get("time_unit", "ns")]


def median(values):
    v = sorted(values)
    n = len(v)
    return v[n // 2] if n % 2 else 0.5 * (v[n // 2 - 1] + v[n // 2])


def runs_of(entries, name):
    return [e for e in entries if e.get("run_name", e["name"]) == name and e.get("run_type", "iteration") == "iteration"]


def measure(entries, row):
    runs = runs_of(entries, row["bench"])
    if not runs:
        return None
    stat = row["stat"]
    if stat == "median":
        value = median([seconds(e) for e in runs])
    elif stat == "mean":
        value = sum(seconds(e) for e in runs) / len(runs)
    elif stat.startswith("counter:"):
        key = stat.split(":", 1)[1]
        return median([e[key] for e in runs if key in e]) if any(key in e for e in runs) else None
    elif stat.startswith("ratio:"):
        other = runs_of(entries, stat.split(":", 1)[1])
        if not other:
            return None
        return median([seconds(e) for e in runs]) / median([seconds(e) for e in other])
    else:
        raise SystemExit(f"bench: unknown statistic {stat}")
    return value / UNITS[row["unit"]] if row["unit"] in UNITS else value


def main():
    build = Path(sys.argv[1])
    bench_dir = Path(__file__).resolve().parent
    repetitions = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    rows = load_targets(bench_dir / "targets.tsv")
    results = {}
    for prog in dict.fromkeys(r["program"] for r in rows):
        results[prog] = run_program(build, bench_dir, prog, repetitions)
    width = max([len(r["figure"]) for r in rows] + [6])
    print(f"{'figure':<{width}}  {'measured':>14}  {'target':>12}  result")
    over = 0
    for r in rows:
        value = measure(results[r["program"]], r)
        target = f"{r['target']:g} {r['unit']}"
        if value is None:
            print(f"{r['figure']:<{width}}  {'missing':>14}  {target:>12}  over")
            over += 1
            continue
        verdict = "ok" if value <= r["target"] else "over"
        over += verdict == "over"
        print(f"{r['figure']:<{width}}  {value:>11.3f} {r['unit']:<2}  {target:>12}  {verdict}")
    return 1 if over else 0


if __name__ == "__main__":
    sys.exit(main())
