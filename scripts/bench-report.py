#!/usr/bin/env python3
"""Writes docs/performance.md and docs/performance-jobs.svg from what scripts/bench measured.
Usage: bench-report.py COMPARE_JSON SIM_JSONL DOCS_DIR CORES [GHOST_JSON] [CACHE_JSON]"""
import datetime
import json
import os
import sys

compare_path, sim_path, docs, cores = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
ghost_path = sys.argv[5] if len(sys.argv) > 5 else ""
cache_path = sys.argv[6] if len(sys.argv) > 6 else ""
compare = json.load(open(compare_path))
runs = [json.loads(line) for line in open(sim_path) if line.strip()]
# The sim runs come in rounds (every job count once a round, one job first, the rounds one after another,
# and one more one-job run after the last), so load that comes and goes falls on all job counts alike; a job
# count's figure is the median of its rounds. Its share of linear is the median over the rounds of its
# throughput against J times one job's in the same round: the mean of the one-job runs that open this round
# and the next (the host's cores run faster or slower from minute to minute, the same for every job count).
def median(values):
    values = sorted(values)
    n = len(values)
    return (values[n // 2] + values[(n - 1) // 2]) / 2 if n else 0.0


one_job = {r.get("round", 0): r["rate"] for r in runs if r["jobs"] == 1}
def one_job_near(round_):
    near = [one_job[k] for k in (round_, round_ + 1) if k in one_job]
    return sum(near) / len(near) if near else 0.0


sims = []
for jobs in dict.fromkeys(r["jobs"] for r in runs):
    mine = [r for r in runs if r["jobs"] == jobs]
    mid = sorted(mine, key=lambda r: r["rate"])[len(mine) // 2]
    speedups = [r["rate"] / one_job_near(r.get("round", 0)) for r in mine if one_job_near(r.get("round", 0)) > 0]
    sims.append(dict(mid, rounds=[r["rate"] for r in mine], loadBefore=max(r["loadBefore"] for r in mine),
                     allResults=[r["results"] for r in mine],
                     speedup=1.0 if jobs == 1 else median(speedups)))

# Goals from the performance work: (test on the ratio, as text).
GOALS = {
    "race": (lambda r: r >= 0.95, "≥ 0.95 of bare"),
    "frame": (lambda r: r <= 1.3, "≤ 1.3 × bare"),
}


def ratio_text(r):
    """Two decimals, or three where two would round onto a goal's bound (0.946 is not 0.95)."""
    two = f"{r:.2f}"
    return f"{r:.3f}" if two in ("0.95", "1.30") else two


def fmt(x, digits=2):
    return f"{x:,.{digits}f}"


lines = []
lines.append("# Performance")
lines.append("")
lines.append(f"Written by `scripts/bench` on {datetime.datetime.utcnow():%Y-%m-%d %H:%M} UTC. Machine: {cores} cores "
             f"(x86-64), shared with other work: load average {compare['loadBefore']:.1f} when the comparisons started and "
             f"{compare['loadAfter']:.1f} when they ended. Every figure is measured in one run, the game and its bare "
             "counterpart interleaved (rounds alternate which goes first; each figure is the median of "
             f"{compare['rounds']} rounds, the race's of {compare.get('raceRounds', compare['rounds'])}, and each ratio "
             "the median of the rounds' own ratios, a round's two sides "
             "running back to back), so load that comes and goes falls on both sides alike; the ratios are what to read. "
             "Race, frame and load count the processor time of the measuring thread (time slices taken by other work "
             "count on neither side); the save counts wall-clock time, as it waits for the disk.")
lines.append("")
lines.append("## The game against bare programs doing the same work")
lines.append("")
lines.append("| comparison | game | bare | ratio | goal | rounds (game / bare) |")
lines.append("|---|---|---|---|---|---|")
for f in compare["figures"]:
    goal = GOALS.get(f["name"])
    ratio = f["ratio"]
    shown = ratio
    if goal:
        met = goal[0](ratio)
        goal_text = f"{goal[1]}: {'met' if met else '**not met**'}"
    else:
        goal_text = "reported"
    rounds = ", ".join(fmt(g) for g in f["gameRounds"]) + " / " + ", ".join(fmt(b) for b in f["bareRounds"])
    lines.append(f"| {f['what']} | {fmt(f['game'])} {f['unit']} | {fmt(f['bare'])} {f['unit']} | {ratio_text(shown)} | {goal_text} | {rounds} |")
lines.append("")
lines.append("Ratios are game / bare: for the race (a rate, simulated seconds per second of processor time) 1.0 is as fast as "
             "bare Box2D and less is slower; for times and memory 1.0 costs the same and more costs more.")
lines.append("")
lines.append("What each bare side does:")
lines.append("")
lines.append("- **race**: a plain `b2World` built from the game's world at \"GO\" (every body, fixture and wheel joint with "
             "its pose, velocity, mass and sleep state, made in the game's order so that its lists and broadphase tree "
             "are built as the game's were; the game's layer matrix as its contact filter), stepped in the same "
             "0.02 s steps and substeps, with each step of the same race replayed: the wheel motors (speed, torque, "
             "on/off) the game set, the bodies it took out (collected coins) and the velocities its dynamic bodies "
             "ended the step with (what the game's own forces, nitro and the air stabiliser among them, came to: 18 "
             "bodies, well under 1 % of the copy's work). Once a simulated second its cars are put where the game's "
             "were, so that rounding does not carry it off the game's course. The sampled contact and awake-body "
             "counts below show how close the work is. The game's side is the whole race from \"GO\" to the run's "
             "end, set up as `sim` sets up its races: no renderer and no sound, so nothing of it can be seen or heard and what only presents (particle effects, scrolling scenery, the player marker, the audio mixer) is left out, while every behaviour that plays the race runs; and a scratch data folder (its saves skip the flushes to disk).")
lines.append("- **frame**: the very SDL calls the game made for the same frame (triangles, texture copies, filled "
             "rectangles, colours, blend modes, clip rectangles), issued straight to the same software renderer. So "
             "the ratio is what the game spends on top of SDL's own drawing (scene walk, culling, tessellation, text "
             "layout); it does not say whether the game's geometry could be smaller (see the triangle counts; "
             "trianglesPerFrameWithoutSpans and drawCallsPerFrameWithoutSpans are the same frame as a window's GL "
             "renderer gets it: large fills are triangles too, and vector art that holds still comes from pictures "
             "of it, two triangles a part).")
lines.append("- **load**: read and parse the same level file and build the same Box2D world (the bodies and shapes the "
             "game's load made), then step it once; the game's side is the scene load and the first frame it runs in, "
             "with a frame between loads as in play.")
lines.append("- **save**: one SQLite transaction writing the same seven keys and values into a file of the same kind "
             "(same table, WAL journal, synchronous=FULL) on the same disk.")
lines.append("- **memory**: growth of the peak resident set of a worker process from the start of the work: booting "
             "the game and racing the whole race, against building the bare world and replaying the race.")
lines.append("")
lines.append("Work counters of the comparisons:")
lines.append("")
for f in compare["figures"]:
    if f["notes"]:
        notes = ", ".join(f"{k} {v:,.1f}" if isinstance(v, float) else f"{k} {v}" for k, v in f["notes"].items())
        lines.append(f"- {f['name']}: {notes}")
lines.append("")

if cache_path and os.path.exists(cache_path) and os.path.getsize(cache_path) > 0:
    c = json.load(open(cache_path))
    g, gs, b, bs = c["game"], c["gameStep"], c["bare"], c["bareStep"]
    lines.append("## The race's work, counted")
    lines.append("")
    lines.append("The same race under callgrind (`scripts/bench-cache.py`): instructions executed and misses of a simulated "
                 f"{c.get('caches', {}).get('D1', 0) // 1024} KiB first-level data cache and {c.get('caches', {}).get('I1', 0) // 1024} "
                 "KiB instruction cache (this processor's), which load on the machine does not change. "
                 "The game's side is its race frames, Box2D's step included (with the game's contact callbacks, which "
                 "Box2D calls from inside it); the bare side is its steps.")
    lines.append("")
    lines.append("| side | instructions | in Box2D's step | outside it | instruction cache misses | data cache misses (read + write) | of them in Box2D's step |")
    lines.append("|---|---|---|---|---|---|---|")
    for name, t, st in (("game", g, gs), ("bare", b, bs)):
        lines.append(f"| {name} | {t['Ir']:,} | {st['Ir']:,} | {t['Ir'] - st['Ir']:,} | {t['I1mr']:,} | "
                     f"{t['D1mr'] + t['D1mw']:,} | {st['D1mr'] + st['D1mw']:,} |")
    lines.append("")
    step_misses = (gs["D1mr"] + gs["D1mw"]) / max(1, bs["D1mr"] + bs["D1mw"])
    race = next((f for f in compare["figures"] if f["name"] == "race"), None)
    by_ir = b["Ir"] / g["Ir"]
    text = f"By instructions the game runs at {by_ir:.3f} of bare" + (f"; measured, at {ratio_text(race['ratio'])}. " if race else ". ")
    n = race["notes"] if race else {}
    if n.get("box2dStepMsBare"):
        # Box2D's timer against the processor time: where the game's time goes, measured rather than inferred.
        step_ratio = n["box2dStepGameOverBare"]
        own_ir = (g["Ir"] - gs["Ir"]) / g["Ir"]
        same = abs(step_ratio - 1) < 0.03
        text += (f"Box2D's own timer (`b2Profile::step`, read after every substep on both sides; the game's contact "
                 f"callbacks run inside it; a wall-clock timer, so it is set against the race's wall-clock time) puts "
                 f"its step at {n['box2dStepMsGame']:,.1f} ms of the game's {n['wallMsPerRaceGame']:,.1f} ms per race "
                 f"({n['cpuMsPerRaceGame']:,.1f} CPU ms), and at {n['box2dStepMsBare']:,.1f} ms of the bare copy's "
                 f"{n['wallMsPerRaceBare']:,.1f} ({n['cpuMsPerRaceBare']:,.1f} CPU ms; medians of the rounds; game "
                 f"over bare, the median of the rounds' own ratios: {step_ratio:.2f}). "
                 + ("So the step costs about the same inside the game as bare, though inside the game it misses the "
                    f"data cache {step_misses:.1f} times as often (those misses mostly hit the second-level cache and "
                    "overlap with other work)" if same else
                    f"So the step costs {abs(step_ratio - 1) * 100:.0f} % {'more' if step_ratio > 1 else 'less'} inside "
                    f"the game (where it misses the data cache {step_misses:.1f} times as often)")
                 + f"; the rest of the game's time is its own code around the steps: {n['ownShareOfGame'] * 100:.0f} % "
                 f"of its race time for {own_ir * 100:.0f} % of its instructions. That code runs far fewer instructions "
                 "a cycle than Box2D's: it visits many small objects once a frame (behaviours, transforms, components) "
                 "and runs much distinct code once a frame, so it misses the first-level caches far more often per "
                 "instruction (the counts above). ")
    text += ("Which data lands in which cache set depends on where the allocator put it, so the miss counts move by "
             "some tens of percent from one build or run to the next; the instruction counts do not.")
    lines.append(text)
    lines.append("")

lines.append("## Simulator throughput against jobs")
lines.append("")
if sims:
    base = next((s for s in sims if s["jobs"] == 1), sims[0])
    base_rate = base["rate"] / base["jobs"]
    races = len(base["results"])
    lines.append(f"`ridgeline sim --level 30 --car 1 --races {races} --seed 1 --jobs J --json`: the races run in J worker "
                 "processes. Throughput is the run's simulated seconds over its wall-clock seconds (both from `sim --json`). "
                 f"Every job count ran once a round, one job first, {len(sims[-1]['rounds'])} rounds one after another, and "
                 "one more one-job run closed the last; each throughput is the median of its rounds (all listed), and "
                 "every run's results are compared with one job's. The speed-up (and the share of linear, the speed-up "
                 "over J) is the median over the rounds of a round's throughput against one job's at the time: the mean "
                 "of the one-job runs that open that round and the next, a few minutes apart at most, since the speed "
                 "of this host's cores drifts from minute to minute (one-job runs of the same code a minute apart "
                 "have differed by 15 %).")
    lines.append("")
    lines.append("| jobs | simulated s per wall s | speed-up | of linear | simulated s per CPU s in a worker | results as with 1 job | load before (highest) | rounds |")
    lines.append("|---|---|---|---|---|---|---|---|")
    for s in sims:
        speed = s["speedup"]
        eff = speed / s["jobs"]
        same = "yes" if all(r == base["results"] for r in s["allResults"]) else "**no**"
        per_cpu = s["simSeconds"] / s["cpuSeconds"] if s.get("cpuSeconds") else 0
        lines.append(f"| {s['jobs']} | {s['rate']:,.0f} | {speed:.2f}× | {eff:.2f} | {per_cpu:,.0f} | {same} | {s['loadBefore']:.1f} | {', '.join(f'{r:,.0f}' for r in s['rounds'])} |")
    lines.append("")
    worst = min((s["speedup"] / s["jobs"], s["jobs"]) for s in sims if s["jobs"] <= cores)
    verdict = "met" if worst[0] >= 0.8 else "**not met**"
    lines.append(f"Goal ≥ 0.8 of linear up to {cores} jobs: {verdict} (lowest {worst[0]:.2f}, at {worst[1]} jobs). "
                 "On a machine shared with other work, jobs beyond the idle cores cannot scale; the load column says "
                 "how busy it was. The CPU column is the simulated seconds per second of processor time inside the "
                 "workers: where it stays level as jobs grow, the workers do not slow each other down (threads "
                 "sharing Box2D's global counters did), and the wall-clock speed-up is bounded by the cores free.")
    lines.append("")
    lines.append("![simulated seconds per wall-clock second against jobs](performance-jobs.svg)")
    lines.append("")

    # The plot: measured throughput and linear scaling from one job.
    W, H, L, R, T, B = 560, 340, 70, 20, 30, 50
    max_j = max(s["jobs"] for s in sims)
    max_y = max(max(s["rate"] for s in sims), base["rate"] * max_j) * 1.05
    def x(j): return L + (W - L - R) * j / max_j
    def y(v): return H - B - (H - T - B) * v / max_y
    svg = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{W}" height="{H}" font-family="sans-serif" font-size="12">',
           f'<rect width="{W}" height="{H}" fill="white"/>',
           f'<text x="{W/2}" y="18" text-anchor="middle" font-size="14">sim throughput against jobs ({cores} cores)</text>',
           f'<line x1="{L}" y1="{H-B}" x2="{W-R}" y2="{H-B}" stroke="black"/>',
           f'<line x1="{L}" y1="{T}" x2="{L}" y2="{H-B}" stroke="black"/>']
    for s in sims:
        svg.append(f'<text x="{x(s["jobs"])}" y="{H-B+16}" text-anchor="middle">{s["jobs"]}</text>')
    for k in range(6):
        v = max_y * k / 5
        svg.append(f'<line x1="{L-4}" y1="{y(v)}" x2="{L}" y2="{y(v)}" stroke="black"/>')
        svg.append(f'<text x="{L-8}" y="{y(v)+4}" text-anchor="end">{v:,.0f}</text>')
    svg.append(f'<text x="{W/2}" y="{H-12}" text-anchor="middle">jobs (worker processes)</text>')
    svg.append(f'<text x="16" y="{H/2}" text-anchor="middle" transform="rotate(-90 16 {H/2})">simulated s per wall s</text>')
    svg.append(f'<polyline fill="none" stroke="#999" stroke-dasharray="5,4" points="{x(0)},{y(0)} {x(max_j)},{y(base["rate"]*max_j)}"/>')
    pts = " ".join(f"{x(s['jobs'])},{y(s['rate'])}" for s in sims)
    svg.append(f'<polyline fill="none" stroke="#1565c0" stroke-width="2" points="{pts}"/>')
    for s in sims:
        svg.append(f'<circle cx="{x(s["jobs"])}" cy="{y(s["rate"])}" r="3.5" fill="#1565c0"/>')
    svg.append(f'<text x="{L+10}" y="{T+14}" fill="#1565c0">measured</text>')
    svg.append(f'<text x="{L+10}" y="{T+30}" fill="#777">linear from 1 job</text>')
    svg.append('</svg>')
    open(f"{docs}/performance-jobs.svg", "w").write("\n".join(svg) + "\n")

if ghost_path and os.path.exists(ghost_path) and os.path.getsize(ghost_path) > 0:
    ghost = json.load(open(ghost_path))
    lines.append("## Start-up ghost load")
    lines.append("")
    lines.append("From the ghost benchmarks of `ridgeline_bench` (they print their own bare side):")
    lines.append("")
    lines.append("| benchmark | real time | counters |")
    lines.append("|---|---|---|")
    for b in ghost.get("benchmarks", []):
        skip = {"name", "run_name", "run_type", "repetitions", "repetition_index", "threads", "iterations", "real_time",
                "cpu_time", "time_unit", "family_index", "per_family_instance_index", "aggregate_name", "aggregate_unit", "label"}
        counters = ", ".join(f"{k} {v:,.3g}" for k, v in b.items() if k not in skip and isinstance(v, (int, float)))
        lines.append(f"| {b['name']} | {b['real_time']:,.2f} {b.get('time_unit', '')} | {counters} |")
    lines.append("")

lines.append("## Reproducing")
lines.append("")
lines.append("`scripts/bench` builds a Release tree in `build-bench/`, runs `ridgeline_compare` (the comparisons above; "
             "`--only race,frame` picks some, `--rounds N` sets the rounds, `--race-rounds N` the race's), the `sim` runs and, where valgrind is "
             "installed, the race under callgrind (`scripts/bench-cache.py`, about a minute), and writes this page. "
             "The micro-benchmarks (`build-bench/ridgeline_bench`) time single engine pieces and have no bare side.")
open(f"{docs}/performance.md", "w").write("\n".join(lines) + "\n")


# The README's summary, between its markers, from the same figures.
readme = os.path.join(os.path.dirname(docs.rstrip("/")) or ".", "README.md")
start, end = "<!-- performance figures: written by scripts/bench -->", "<!-- end of performance figures -->"
if os.path.exists(readme):
    text = open(readme).read()
    if start in text and end in text:
        f = {x["name"]: x for x in compare["figures"]}
        def row(name, what, digits=2):
            x = f.get(name)
            if not x:
                return ""
            goal = GOALS.get(name)
            verdict = (goal[1] + (": met" if goal[0](x["ratio"]) else ": not met")) if goal else ""
            return f"| {what} | {x['game']:,.{digits}f} | {x['bare']:,.{digits}f} | {ratio_text(x['ratio'])} | {verdict} |\n"
        summary = (f"From the last run of `scripts/bench` ({datetime.datetime.utcnow():%Y-%m-%d}), on {cores} cores shared with "
                   f"other work (load average {compare['loadBefore']:.0f}; race, frame and load count processor time, "
                   "so the ratios are what to read):\n\n"
                   "| what | game | bare | ratio | goal |\n|---|---|---|---|---|\n"
                   + row("race", "a whole Level30 race, six cars: simulated s per CPU s, against bare Box2D replaying the game's steps", 0)
                   + row("frame", "a software 1280×720 frame of a moving race, against the same SDL calls issued bare (CPU ms)")
                   + row("load", "loading Level30 and its first frame, against parsing the file and building the same Box2D world (CPU ms)")
                   + row("save", "SaveProgress into SQLite on disk, against bare SQLite writing the same keys (ms)")
                   + row("memory", "peak memory of a whole race, against the bare world replaying it (MiB)", 1))
        gl = f.get("frame", {}).get("notes", {})
        if "trianglesPerFrameWithoutSpans" in gl:
            summary += (f"\nThe same frame as a window's GL renderer gets it: {gl['trianglesPerFrameWithoutSpans']:,.0f} "
                        f"triangles in {gl.get('drawCallsPerFrameWithoutSpans', 0):,.0f} draw calls.\n")
        if sims:
            best = max(sims, key=lambda x: x["rate"])
            summary += (f"\n`ridgeline sim --jobs J` runs races in worker processes, with results identical to one job "
                        f"({'checked' if all(r == base['results'] for x in sims for r in x['allResults']) else 'NOT identical in this run'}); "
                        f"it reached {best['rate']:,.0f} simulated s per wall s at {best['jobs']} jobs against "
                        f"{base['rate']:,.0f} at one ({best['speedup']:.1f}× against one job's runs at the time, lowest share of linear "
                        f"{worst[0]:.2f} at {worst[1]} jobs), on a machine shared with other work (load average up to "
                        f"{max(x['loadBefore'] for x in sims):.1f} before the runs; the speed of its cores varies from run to run).\n")
        i, j = text.index(start) + len(start), text.index(end)
        text = text[:i] + "\n" + summary + text[j:]
        open(readme, "w").write(text)
