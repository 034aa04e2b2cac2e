#!/usr/bin/env python3
"""Plays many autopilot races per map and tabulates how good they are.

For every map and seed it runs `lumberlane --headless --autopilot --seed N --level L`
with a trace, then reports per map: races that ended with a winner within 300 s of game
time, races with a stuck racer (no pickup, zone change or bridge plank for 20 s), the
share of wins per team, the mean race time, and how often each skill started per race.

Run from the repository root after building:
  tools/racequality/race_quality.py [--seeds 20] [--maps 5] [--jobs 3] [--binary build/lumberlane] [--content DIR]
"""
import argparse
import json
import os
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

TEAMS = ["Red", "Blue", "Green", "Yellow"]
STUCK_SECONDS = 20.0
LIMIT_SECONDS = 300.0
SKILL_START = "<color=#38E54D>Start</color> skill | "


def run_race(binary, content, level, seed, workdir):
    trace = os.path.join(workdir, f"L{level}_S{seed}.jsonl")
    data = os.path.join(workdir, f"data_L{level}_S{seed}")
    out = subprocess.run([binary, "--headless", "--autopilot", "--seed", str(seed), "--level", str(level),
                          "--max-seconds", str(LIMIT_SECONDS + 5), "--trace", trace, "--data-dir", data] + (["--content", content] if content else []),
                         capture_output=True, text=True)
    summary = json.loads(out.stdout.strip().splitlines()[-1])
    racers = {}      # racer name -> team
    progress = {}    # racer name -> list of times
    start = end = None
    skills = {}      # skill class -> starts in this race
    with open(trace) as f:
        for line in f:
            j = json.loads(line)
            t, kind = j.get("t", 0.0), j.get("type")
            if kind == "state":
                if j["state"] == "Playing" and start is None:
                    start = t
                if j["state"] in ("Win", "Lose") and end is None:
                    end = t
            elif kind == "log" and j.get("msg", "").startswith(SKILL_START):
                cls = j["msg"][len(SKILL_START):].split(" | ")[0]
                skills[cls] = skills.get(cls, 0) + 1
            elif kind in ("zone", "pickup") and "racer" in j:
                racers[j["racer"]] = j.get("team")
                progress.setdefault(j["racer"], []).append(t)
            elif kind == "bridge":
                for name, team in racers.items():
                    if team == j["team"]:
                        progress.setdefault(name, []).append(t)
    start = start or 0.0
    end = end if end is not None else summary["gameTime"]
    worst = 0.0
    for name in racers:
        times = sorted([start] + [t for t in progress.get(name, []) if start <= t <= end] + [end])
        gap = max(b - a for a, b in zip(times, times[1:])) if len(times) > 1 else end - start
        worst = max(worst, gap)
    os.remove(trace)
    return {"level": level, "seed": seed, "winnerTeam": summary.get("winnerTeam", ""),
            "raceTime": summary.get("raceTime", 0.0), "worstGap": worst, "skills": skills,
            "finished": summary.get("result") in ("Win", "Lose") and summary.get("raceTime", 1e9) <= LIMIT_SECONDS}


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--seeds", type=int, default=20)
    ap.add_argument("--maps", type=int, default=5)
    ap.add_argument("--first-seed", type=int, default=1)
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 4)
    ap.add_argument("--binary", default="build/lumberlane")
    ap.add_argument("--content", default="", help="content folder (default: the one built in)")
    args = ap.parse_args()
    with tempfile.TemporaryDirectory() as work, ThreadPoolExecutor(args.jobs) as pool:
        jobs = [(lvl, s) for lvl in range(1, args.maps + 1)
                for s in range(args.first_seed, args.first_seed + args.seeds)]
        results = list(pool.map(lambda ls: run_race(args.binary, args.content, ls[0], ls[1], work), jobs))
    print(f"{'map':>4} {'races':>5} {'finished':>8} {'stuck':>5} " + " ".join(f"{t:>6}" for t in TEAMS) +
          f" {'min s':>6} {'mean s':>7} {'max s':>6}")
    total = {"n": 0, "fin": 0, "stuck": 0, "wins": {t: 0 for t in TEAMS}}
    for lvl in range(1, args.maps + 1):
        rs = [r for r in results if r["level"] == lvl]
        n = len(rs)
        fin = sum(r["finished"] for r in rs)
        stuck = sum(r["worstGap"] > STUCK_SECONDS for r in rs)
        wins = {t: sum(r["winnerTeam"] == t for r in rs) for t in TEAMS}
        times = [r["raceTime"] for r in rs if r["finished"]]
        mean = sum(times) / len(times) if times else 0
        print(f"{lvl:>4} {n:>5} {fin:>8} {stuck:>5} " + " ".join(f"{100 * wins[t] / n:>5.0f}%" for t in TEAMS) +
              f" {min(times) if times else 0:>6.1f} {mean:>7.1f} {max(times) if times else 0:>6.1f}")
        total["n"] += n
        total["fin"] += fin
        total["stuck"] += stuck
        for t in TEAMS:
            total["wins"][t] += wins[t]
    n = total["n"]
    print(f"{'all':>4} {n:>5} {total['fin']:>8} {total['stuck']:>5} " +
          " ".join(f"{100 * total['wins'][t] / n:>5.0f}%" for t in TEAMS))
    uses = {}
    for r in results:
        for cls, k in r["skills"].items():
            uses[cls] = uses.get(cls, 0) + k
    if uses:
        print("skill starts per race: " + ", ".join(f"{c} {k / n:.1f}" for c, k in sorted(uses.items())))
    for r in results:
        if not r["finished"] or r["worstGap"] > STUCK_SECONDS:
            print(f"  level {r['level']} seed {r['seed']}: finished={r['finished']} worst gap {r['worstGap']:.1f} s",
                  file=sys.stderr)


if __name__ == "__main__":
    main()
