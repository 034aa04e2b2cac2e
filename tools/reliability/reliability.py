#!/usr/bin/env python3
"""Reliability harness: soak races, kill -9 during saving, damaged content and fuzzing.

    tools/reliability/reliability.py soak --races 1000 --processes 200 [--build build-asan]
    tools/reliability/reliability.py kill --kills 500
    tools/reliability/reliability.py badcontent [--window]
    tools/reliability/reliability.py fuzz --minutes 10
    tools/reliability/reliability.py short          # the quick form .ci/run uses

Every part prints one JSON line per failure (with the command that reproduces it) and a
final JSON summary, and exits non-zero when anything failed.
"""
import argparse
import json
import os
import random
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
CONTENT = ROOT / "content"
SANITIZER = re.compile(r"ERROR: (Address|Leak|Thread|Memory)Sanitizer|runtime error:|SUMMARY: UndefinedBehavior")


def emit(obj):
    print(json.dumps(obj), flush=True)


def binaries(build):
    b = (ROOT / build) if not os.path.isabs(build) else Path(build)
    game, soak = b / "lumberlane", b / "lumber_soak"
    for p in (game, soak):
        if not p.exists():
            sys.exit(f"reliability: {p} is missing: build it first (cmake --build {build})")
    return game, soak


def map_count():
    return max(int(m.group(1)) + 1 for p in (CONTENT / "Maps").glob("Map*.json")
               if (m := re.fullmatch(r"Map(\d+)\.json", p.name)))


def run(cmd, timeout, env=None):
    """(exit code or 'timeout', stdout, stderr)."""
    try:
        p = subprocess.run(cmd, capture_output=True, text=True, timeout=timeout, env=env, errors="replace")
        return p.returncode, p.stdout, p.stderr
    except subprocess.TimeoutExpired as e:
        return "timeout", e.stdout or "", e.stderr or ""


# ---- soak --------------------------------------------------------------------------------

def soak(args):
    game, soak_bin = binaries(args.build)
    failures = 0
    # In one process: memory reported every 100 races by the helper itself.
    rss = []
    if args.races:
        rc, out, err = run([str(soak_bin), "races", str(args.races), str(args.seed)], timeout=args.races * 60 + 60)
        for line in out.splitlines():
            j = json.loads(line)
            if "failure" in j:
                failures += 1
                emit({"soak": "in-process", **j})
            elif "rssMB" in j:
                rss.append(j["rssMB"])
        if rc != 0 and failures == 0 or SANITIZER.search(err or ""):
            failures += 1
            emit({"soak": "in-process", "exitCode": rc, "stderr": (err or "")[-2000:],
                  "reproduce": f"{soak_bin} races {args.races} {args.seed}"})
    # As separate processes, every map in turn.
    maps = map_count()
    data = Path(tempfile.mkdtemp(prefix="lumber-soak-"))
    for i in range(args.processes):
        level, seed = 1 + i % maps, args.seed + 100000 + i
        cmd = [str(game), "--headless", "--autopilot", "--level", str(level), "--seed", str(seed),
               "--data-dir", str(data / str(i % 4))]
        rc, out, err = run(cmd, timeout=120)
        summary = json.loads(out) if rc == 0 and out.strip().startswith("{") else {}
        why = ("timeout" if rc == "timeout" else f"exit code {rc}" if rc != 0 else
               "sanitizer report" if SANITIZER.search(err) else
               "race without a winner" if not summary.get("winner") else None)
        if why:
            failures += 1
            emit({"soak": "process", "why": why, "reproduce": " ".join(cmd), "stderr": err[-2000:]})
    shutil.rmtree(data, ignore_errors=True)
    emit({"part": "soak", "build": args.build, "racesInProcess": args.races, "racesAsProcesses": args.processes,
          "rssMBEvery100": rss, "failures": failures})
    return failures


# ---- kill -9 during saving ----------------------------------------------------------------

def kill(args):
    _, soak_bin = binaries(args.build)
    data = Path(tempfile.mkdtemp(prefix="lumber-kill-"))
    rng = random.Random(args.seed)
    committed = {}  # key -> last value known to be on disk
    lost = 0
    for k in range(args.kills):
        with open(data / "out.txt", "w") as out:
            child = subprocess.Popen([str(soak_bin), "save-loop", str(data)], stdout=out, stderr=subprocess.DEVNULL)
            time.sleep(rng.uniform(0.005, args.max_delay))
            child.send_signal(signal.SIGKILL)
            child.wait()
        allowed = {key: {v} for key, v in committed.items()}
        for line in (data / "out.txt").read_text().splitlines():
            parts = line.split()
            if len(parts) != 3:
                continue  # a line cut by the kill
            state, key, value = parts[0], parts[1], int(parts[2])
            if state == "done":
                committed[key] = value
                allowed[key] = {value}
            elif state == "pending":
                allowed.setdefault(key, {committed.get(key)}).add(value)
        rc, out, _ = run([str(soak_bin), "check", str(data)], timeout=60)
        report = json.loads(out) if out.strip().startswith("{") else {}
        bad = [key for key, values in allowed.items() if report.get("values", {}).get(key) not in values]
        if rc != 0 or report.get("integrity") != "ok" or report.get("movedAside") or bad:
            lost += 1
            emit({"kill": k, "integrity": report.get("integrity"), "movedAside": report.get("movedAside"),
                  "wrongKeys": bad, "values": report.get("values"), "expected": {k2: sorted(v, key=str) for k2, v in allowed.items()},
                  "reproduce": f"{sys.argv[0]} kill --kills {args.kills} --seed {args.seed}"})
        # The check itself commits nothing; what it read is what is on disk.
        for key, v in report.get("values", {}).items():
            committed[key] = v
    shutil.rmtree(data, ignore_errors=True)
    emit({"part": "kill", "kills": args.kills, "runsWithLoss": lost})
    return lost


# ---- damaged content ----------------------------------------------------------------------

def _replace_first(text, pattern, repl):
    new, n = re.subn(pattern, repl, text, count=1)
    if n == 0:
        raise ValueError(f"pattern {pattern!r} not found")
    return new


def _nested(depth):
    return '{"children": [' * depth + "{}" + "]}" * depth


# (name, file under content/, how to damage it, expected exit codes, text expected on stderr)
BAD_CONTENT = [
    ("truncated map", "Maps/Map0.json", lambda t: t[: len(t) // 2], {0}, "Maps/Map0.json"),
    ("team number", "Arena/Plank.json", lambda t: t.replace('"_team": "Red"', '"_team": 4'), {1}, "_team: unknown value 4"),
    ("team huge", "Arena/Plank.json", lambda t: t.replace('"_team": "Red"', '"_team": 2147483647'), {1}, "_team"),
    ("wrong type", "Maps/Map0.json", lambda t: _replace_first(t, r'"zoneNumber": 1', '"zoneNumber": "one"'), {0}, "expected an integer"),
    ("int too big", "Maps/Map0.json", lambda t: _replace_first(t, r'"zoneNumber": 1', '"zoneNumber": 4294967297'), {0}, "out of range"),
    ("radius huge", "Arena/Plank.json", lambda t: _replace_first(t, r'"radius": [0-9.]+', '"radius": 1e300'), {1}, "radius"),
    ("size huge", "Arena/Plank.json", lambda t: _replace_first(t, r'"size": \[', '"size": [1e38, '), {1}, "Arena/Plank.json"),
    ("not finite", "Maps/Map0.json", lambda t: _replace_first(t, r'"position": \[\s*[-0-9.]+', '"position": [1e400'), {0}, "number overflow"),
    ("dangling reference", "Arena/Plank.json", lambda t: _replace_first(t, r'"@Visuals/A"', '"@Nowhere/AtAll"'), {1}, "dangling reference"),
    ("escaping reference", "Maps/Map0.json", lambda t: _replace_first(t, r'"template": "Arena/PlankSpawner"', '"template": "../../../../etc/hostname"'), {0}, "leaves the content root"),
    ("deep nesting", "Maps/Map0.json", lambda t: _nested(20000), {0}, "nested more than 64 levels deep"),
    ("huge file", "Maps/Map0.json", lambda t: " " * (9 << 20) + t, {0}, "more than the limit"),
    ("all maps broken", "Arena/PlankSpawner.json", lambda t: "{", {1}, "no map could be loaded"),
    ("missing first map", "Maps/Map0.json", None, {0}, "Maps/Map0 is missing"),
    ("missing scene", "Scenes/Game.json", None, {1}, "Scenes/Game"),
    ("bad wav", "Sounds/Effects/Boom.wav", lambda t: t[:30], {0}, "Boom"),
    ("garbage wav", "Sounds/Effects/BombOn.wav", lambda t: "RIFF\xff\xff\xff\x7fWAVEfmt " + "\x00" * 64, {0}, "BombOn"),
    ("bad font", "Fonts/DejaVuSans.ttf", lambda t: t[:5000], {0}, None),
    ("garbage layers", "Engine/Layers.json", lambda t: '{"layers": 5}', {0, 1}, "Layers.json"),
    ("sdk root wrong type", "BVManager.json", lambda t: "[]", {0, 1}, "BVManager"),
]


def badcontent(args):
    game, _ = binaries(args.build)
    failures = 0
    work = Path(tempfile.mkdtemp(prefix="lumber-bad-"))
    for name, rel, damage, codes, expected in BAD_CONTENT:
        copy = work / "content"
        shutil.rmtree(copy, ignore_errors=True)
        shutil.copytree(CONTENT, copy)
        target = copy / rel
        if damage is None:
            target.unlink()
        else:
            text = target.read_bytes().decode("latin-1")
            target.write_bytes(damage(text).encode("latin-1"))
        modes = [["--headless", "--autopilot", "--frames", "120"]]
        if args.window:
            modes.append(["--frames", "60"])
        for mode in modes:
            cmd = [str(game), *mode, "--content", str(copy), "--data-dir", str(work / "data")]
            rc, out, err = run(cmd, timeout=120)
            problems = []
            if rc == "timeout":
                problems.append("hang")
            elif rc not in codes:
                problems.append(f"exit code {rc}, expected {sorted(codes)}")
            if SANITIZER.search(err):
                problems.append("sanitizer report")
            if expected and expected not in err:
                problems.append(f"no clear error (expected {expected!r} on stderr)")
            if rc == 0 and "--headless" in mode and not out.strip().startswith("{"):
                problems.append("standard output is not the summary")
            if problems:
                failures += 1
                emit({"badcontent": name, "problems": problems, "reproduce": " ".join(cmd), "stderr": err[-1500:]})
    shutil.rmtree(work, ignore_errors=True)
    emit({"part": "badcontent", "cases": len(BAD_CONTENT), "window": args.window, "failures": failures})
    return failures


# ---- fuzzing --------------------------------------------------------------------------------

FUZZ_SEEDS = {
    "template": ["content/Maps", "content/Arena", "tools/reliability/corpus/template"],
    "preferences": [],
    "wav": ["content/Sounds/Effects", "tools/reliability/corpus/wav"],
    "font": ["content/Fonts"],
    "inputscript": ["tools/reliability/corpus/script"],
}


def _seed_preferences(path):
    """A healthy store in the game's own schema, with one value of each kind."""
    import sqlite3
    if path.exists():
        return
    db = sqlite3.connect(path)
    db.execute("CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value)")
    db.executemany("INSERT OR REPLACE INTO prefs VALUES (?, ?, ?)",
                   [("LEVEL1", 0, 3), ("SOUND1", 1, 0.5), ("PSEUDO1", 2, "Ann"), ("__device_id", 2, "0-0-0-0")])
    db.commit()
    db.close()


def fuzz(args):
    build = ROOT / args.fuzz_build
    if not (build / "CMakeCache.txt").exists():
        subprocess.run(["cmake", "-S", str(ROOT), "-B", str(build), "-G", "Ninja", "-DCMAKE_BUILD_TYPE=RelWithDebInfo",
                        "-DCMAKE_C_COMPILER=clang", "-DCMAKE_CXX_COMPILER=clang++", "-DLUMBER_FUZZ=ON",
                        "-DLUMBER_TESTS=OFF", "-DLUMBER_BENCH=OFF"], check=True)
    targets = args.targets or list(FUZZ_SEEDS)
    subprocess.run(["cmake", "--build", str(build), f"-j{args.jobs}", "--target", *[f"fuzz_{t}" for t in targets]],
                   check=True)
    crashes = 0
    for t in targets:
        corpus = build / "corpus" / t
        corpus.mkdir(parents=True, exist_ok=True)
        if t == "preferences":
            _seed_preferences(corpus / "seed.db")
        artifacts = build / "artifacts" / t
        artifacts.mkdir(parents=True, exist_ok=True)
        seeds = [str(ROOT / s) for s in FUZZ_SEEDS[t]]
        cmd = [str(build / f"fuzz_{t}"), str(corpus), *seeds, f"-max_total_time={int(args.minutes * 60)}",
               "-max_len=1048576", "-timeout=20", "-rss_limit_mb=2048", f"-artifact_prefix={artifacts}/"]
        rc, _, err = run(cmd, timeout=args.minutes * 60 + 600)
        found = sorted(p.name for p in artifacts.iterdir())
        if rc != 0 or found:
            crashes += max(1, len(found))
            emit({"fuzz": t, "exitCode": rc, "artifacts": found, "stderr": err[-2000:],
                  "reproduce": f"{build}/fuzz_{t} {artifacts}/<artifact>"})
        emit({"fuzz": t, "minutes": args.minutes, "crashes": len(found)})
    emit({"part": "fuzz", "targets": targets, "minutesEach": args.minutes, "crashes": crashes})
    return crashes


def short(args):
    """The CI form: a few minutes on two cores."""
    args.races, args.processes, args.seed = 30, 10, 1
    failed = soak(args)
    args.kills, args.max_delay = 30, 0.2
    failed += kill(args)
    args.window = False
    failed += badcontent(args)
    return failed


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--build", default="build", help="build folder holding lumberlane and lumber_soak")
    sub = ap.add_subparsers(dest="part", required=True)
    s = sub.add_parser("soak")
    s.add_argument("--races", type=int, default=300, help="races in one process")
    s.add_argument("--processes", type=int, default=50, help="races as separate processes")
    s.add_argument("--seed", type=int, default=1)
    k = sub.add_parser("kill")
    k.add_argument("--kills", type=int, default=100)
    k.add_argument("--seed", type=int, default=1)
    k.add_argument("--max-delay", type=float, default=0.3, help="longest run before the kill, seconds")
    b = sub.add_parser("badcontent")
    b.add_argument("--window", action="store_true", help="also run each case in a window (needs a display)")
    f = sub.add_parser("fuzz")
    f.add_argument("--minutes", type=float, default=10, help="per target")
    f.add_argument("--targets", nargs="*", choices=list(FUZZ_SEEDS))
    f.add_argument("--fuzz-build", default="build-fuzz")
    f.add_argument("--jobs", type=int, default=3)
    sub.add_parser("short")
    args = ap.parse_args()
    failed = {"soak": soak, "kill": kill, "badcontent": badcontent, "fuzz": fuzz, "short": short}[args.part](args)
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
