#!/usr/bin/env python3
"""The race's work under callgrind, which counts instructions and simulates the caches (so the figures are
the same on a busy machine as on an idle one): the game's race frames and Box2D's step inside them, against
the bare copy's steps. Usage: bench-cache.py RIDGELINE_COMPARE OUT_JSON"""
import json
import os
import subprocess
import sys
import tempfile

compare, out_path = sys.argv[1], sys.argv[2]
EVENTS = ["Ir", "I1mr", "D1mr", "D1mw"]
SIDES = {"game": "compare::GameRace::Frame()", "bare": "compare::BareWorld::Step(float, compare::StepRecord const&)"}


def cache_sizes(path):
    """The simulated first-level caches, as callgrind took them from this processor: {"I1": bytes, "D1": bytes}."""
    text = subprocess.run(["callgrind_annotate", path], capture_output=True, text=True, check=True).stdout
    sizes = {}
    for line in text.splitlines():
        for name in ("I1", "D1"):
            if line.startswith(name + " cache:") and line.split()[2].isdigit():
                sizes[name] = int(line.split()[2])
    return sizes


def totals(path, function=None):
    """The events of the whole collected part, or of one function with what it calls."""
    args = ["callgrind_annotate", "--inclusive=yes", "--threshold=100", "--show=" + ",".join(EVENTS), path]
    text = subprocess.run(args, capture_output=True, text=True, check=True).stdout
    for line in text.splitlines():
        if (function is None and "PROGRAM TOTALS" in line) or (function and function in line):
            fields = [f for f in line.split() if f[0].isdigit() or f == "."]
            values = [int(f.replace(",", "")) if f != "." else 0 for f in fields if not f.endswith("%)")]
            if len(values) >= len(EVENTS):
                return dict(zip(EVENTS, values[:len(EVENTS)]))
    raise SystemExit(f"bench-cache: no {function or 'totals'} in {path}")


with tempfile.TemporaryDirectory() as tmp:
    runs = {}
    for side, toggle in SIDES.items():
        path = os.path.join(tmp, side)
        runs[side] = (path, subprocess.Popen(
            ["valgrind", "--tool=callgrind", "--cache-sim=yes", f"--callgrind-out-file={path}", f"--toggle-collect={toggle}",
             compare, "--only", "race", "--rounds", "1"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
    for side, (path, proc) in runs.items():
        if proc.wait() != 0:
            raise SystemExit(f"bench-cache: callgrind of the {side} side failed")
    result = {"events": EVENTS, "caches": cache_sizes(runs["game"][0])}
    for side, (path, _) in runs.items():
        result[side] = totals(path)
        result[side + "Step"] = totals(path, "b2World::Step(float, int, int)")
json.dump(result, open(out_path, "w"), indent=1)
print(f"game {result['game']['Ir']:,} instructions ({result['gameStep']['Ir']:,} in Box2D's step), bare {result['bare']['Ir']:,}")
