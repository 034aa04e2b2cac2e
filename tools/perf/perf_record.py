#!/usr/bin/env python3
"""The performance record, measured side by side in one go.

Runs, interleaved so that the machine's drift hits every command alike:
  - our headless autopilot race on every level (whole process, start to summary);
  - the kart racer's headless race when the Debian package `supertuxkart` is installed
    (also looked for in /usr/games; skipped otherwise; never installed by this script);
  - start-up: the level-5 process from its start to the summary after its first frame, and
    to its exit (the save's disk syncs come after the summary)
    (with --baseline OLD, an older build's lumberlane measured in turn, and the ratio);
and from build/lumber_bench: the bare Bullet reference arena, our game step against the
bare Bullet step of the same world, and heap allocations per steady race frame.
Prints medians and the ratios against the goals.

usage: tools/perf/perf_record.py [--build build] [--runs 5] [--baseline OLD/lumberlane] [--instructions]
"""
import argparse
import json
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

LEVELS = [1, 2, 3, 4, 5]
KART = ["supertuxkart", "--no-graphics", "--profile-laps=1", "-N", "--numkarts=4", "--track=lighthouse"]


def timed(cmd, with_stderr=False):
    t0 = time.monotonic()
    out = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT if with_stderr else subprocess.DEVNULL,
                         text=True, errors="replace", check=False)
    return time.monotonic() - t0, out.stdout


def timed_to_summary(cmd):
    """Seconds from the start to the summary line on standard output, and to the exit.
    The game prints its summary before it saves and closes, so the first figure is the
    start-up a player waits for, the second adds the closing disk syncs."""
    t0 = time.monotonic()
    p = subprocess.Popen(cmd, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, errors="replace")
    line = p.stdout.readline()
    t1 = time.monotonic()
    p.stdout.read()
    p.wait()
    t2 = time.monotonic()
    if not line.strip():
        sys.exit(f"perf_record: no summary from {' '.join(map(str, cmd))}")
    return t1 - t0, t2 - t0


def kart_path():
    # Debian puts games outside the usual PATH.
    return shutil.which(KART[0]) or shutil.which(KART[0], path="/usr/games")


def timed_kart(exe):
    """Wall seconds and race seconds (the last kart's finish) of one kart-racer race, or
    None when its output carries no race profile."""
    wall, out = timed([exe] + KART[1:], with_stderr=True)
    m = re.search(r"profile: min [0-9.]+\s+max ([0-9.]+)", out)
    return (wall, float(m.group(1))) if m else None


def print_startup(args, startup, base_startup, start, base_start):
    s = statistics.median(x for x, _ in startup)
    whole = statistics.median(y for _, y in startup)
    print(f"start-up, level 5, process start to the summary after one frame: {s * 1000:.1f} ms "
          f"(goal 25 ms -> {s * 1000 / 25:.2f}x); to the exit, with the save's disk syncs: {whole * 1000:.1f} ms")
    if base_start:
        # An older build may print its summary only at its exit: compare whole processes.
        ratios = sorted(a[1] / b[1] for a, b in zip(startup, base_startup))
        print(f"  baseline {args.baseline}: to the summary {statistics.median(x for x, _ in base_startup) * 1000:.1f} ms, "
              f"to the exit {statistics.median(y for _, y in base_startup) * 1000:.1f} ms; "
              f"paired ratio to the exit {statistics.median(ratios):.2f} (median of {len(ratios)})")
    if args.instructions and shutil.which("valgrind"):
        for name, cmd in [("ours", start)] + ([("baseline", base_start)] if base_start else []):
            out = subprocess.run(["valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null"] + cmd,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True, check=False).stderr
            refs = [l.split()[-1] for l in out.splitlines() if "Collected" in l]
            print(f"  instructions ({name}): {refs[-1] if refs else 'n/a'}")


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--build", default="build", type=Path)
    ap.add_argument("--runs", default=5, type=int)
    ap.add_argument("--baseline", type=Path, help="an older lumberlane whose start-up is measured beside ours")
    ap.add_argument("--startup-only", action="store_true", help="measure start-up alone")
    ap.add_argument("--instructions", action="store_true",
                    help="also count start-up instructions under callgrind (repeatable on a busy machine; slow)")
    args = ap.parse_args()
    game = args.build / "lumberlane"
    bench = args.build / "lumber_bench"
    if not game.exists():
        sys.exit(f"perf_record: {game} not found (build first)")
    data = tempfile.mkdtemp(prefix="lumberlane-perf-")
    base_data = tempfile.mkdtemp(prefix="lumberlane-perf-base-")
    race = lambda level, exe=game, d=data: [str(exe), "--headless", "--autopilot", "--level", str(level), "--seed", "1",
                                            "--data-dir", d]
    start = race(5) + ["--frames", "1"]
    base_start = race(5, args.baseline, base_data) + ["--frames", "1"] if args.baseline else None
    kart = kart_path()
    if base_start:
        timed(base_start)  # its caches baked too

    levels = [] if args.startup_only else LEVELS
    timed(start)
    for level in levels:  # warm-up: caches baked, files in the page cache
        timed(race(level))
    wall = {level: [] for level in LEVELS}
    game_seconds = {}
    startup, base_startup, kart_wall, kart_game = [], [], [], []
    kart_failed = 0
    for _ in range(args.runs):
        for level in levels:
            seconds, out = timed(race(level))
            wall[level].append(seconds)
            game_seconds[level] = json.loads(out.strip().splitlines()[-1])["gameTime"]
        for _ in range(3):
            startup.append(timed_to_summary(start))
            if base_start:
                base_startup.append(timed_to_summary(base_start))
        if kart and not args.startup_only:
            run = timed_kart(kart)
            if run:
                kart_wall.append(run[0])
                kart_game.append(run[1])
            else:
                kart_failed += 1

    if args.startup_only:
        print_startup(args, startup, base_startup, start, base_start)
        shutil.rmtree(data, ignore_errors=True)
        shutil.rmtree(base_data, ignore_errors=True)
        return
    print("whole process, headless autopilot race, seed 1 (median of %d)" % args.runs)
    print("  level  game s   wall s   game s per wall s")
    rate = {}
    for level in LEVELS:
        w = statistics.median(wall[level])
        rate[level] = game_seconds[level] / w
        print(f"  {level:5d}  {game_seconds[level]:6.1f}  {w:7.3f}   {rate[level]:8.0f}")
    print(f"  level 5 goal: 500 game s per wall s -> {rate[5] / 500:.2f} of it")
    if kart and kart_failed:
        print(f"  kart racer: {kart_failed} of {args.runs} runs printed no race profile (left out)")
    if kart and kart_wall:
        k = statistics.median(kart_wall)
        g = statistics.median(kart_game)
        kart_rate = g / k
        print(f"  kart racer headless race: {g:.1f} game s, {k:.3f} s wall, {kart_rate:.0f} game s per wall s; "
              f"level 5 runs {rate[5] / kart_rate:.1f}x it (goal 7x)")
    elif not kart:
        print("  kart racer: not installed, skipped")
    print_startup(args, startup, base_startup, start, base_start)

    if not bench.exists():
        print("benchmarks: build/lumber_bench not built, skipped")
        shutil.rmtree(data, ignore_errors=True)
        shutil.rmtree(base_data, ignore_errors=True)
        return
    filt = "BM_BareBulletArena|BM_GameStepLargestMap|BM_BareBulletStepLargestMap|BM_SteadyRaceFrameAllocations"
    # Repetitions interleaved at random, so that the machine's drift hits the game step and the bare
    # step alike and their ratio holds still.
    out = subprocess.run([str(bench), f"--benchmark_filter={filt}", "--benchmark_format=json",
                          "--benchmark_enable_random_interleaving=true"],
                         stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, check=True).stdout
    results = json.loads(out)["benchmarks"]

    def median(name):
        for b in results:
            if b["name"] in (f"{name}/iterations:500_median", f"{name}/iterations:500/repeats:5_median"):
                return b["real_time"]
        vals = [b["real_time"] for b in results if b["name"].startswith(name) and b.get("run_type") == "iteration"]
        return statistics.median(vals) if vals else float("nan")

    game_step = median("BM_GameStepLargestMap")
    bare_same = median("BM_BareBulletStepLargestMap")
    arena = median("BM_BareBulletArena")
    print("fixed step, 20 s into a level-5 race (median of 5 x 500 steps)")
    print(f"  game step {game_step:.1f} us, bare Bullet step of the same world {bare_same:.1f} us: "
          f"{game_step / bare_same:.2f}x (goal 1.5x)")
    print(f"  bare Bullet reference arena {arena:.1f} us: game step is {game_step / arena:.2f}x of it")
    for b in results:
        if b["name"].startswith("BM_SteadyRaceFrameAllocations"):
            when = " after a warm-up race" if "AfterWarmUp" in b["name"] else ""
            print(f"allocations per steady race frame{when}: {b['allocsPerFrame']:.2f} "
                  f"({b['framesAllocatingPct']:.1f} % of frames allocate; goal 0)")
    shutil.rmtree(data, ignore_errors=True)
    shutil.rmtree(base_data, ignore_errors=True)


if __name__ == "__main__":
    main()
