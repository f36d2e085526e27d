#!/usr/bin/env python3
"""Plays levels with the autopilot over several seeds and difficulties and writes the win rate,
battle time, stars and revivals per level and difficulty into docs/balance.md.

    tools/balance/balance.py [--build DIR] [--seeds N] [--jobs N] [--levels all|sample] [--out FILE]

--levels all (the default) plays every level of every map; sample plays five levels of each long map.

Each battle is one headless run of the game:
    rumble --headless --scene Level --map M --level L --hero H --difficulty D --autoplay --seed S
"""
import argparse
import concurrent.futures
import json
import os
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
LEVELS_OF_MAP = [5, 24, 24, 24, 24, 6]
DIFFICULTIES = ["Easy", "Normal", "Hard", "Insane"]
FRAME_CAP = 60 * 60 * 6  # six minutes of play: a bot that stalls longer counts as a loss


def sample_levels(which):
    out = []
    for m, count in enumerate(LEVELS_OF_MAP):
        if which == "all" or count <= 6:
            levels = range(1, count + 1)
        else:
            levels = sorted({1, count // 4, count // 2, 3 * count // 4, count})
        out += [(m, l) for l in levels]
    return out


def play_once(binary, m, l, d, seed, hero, workdir):
    """One battle; None when its trace cannot be read (the run was cut short)."""
    name = f"m{m}l{l}d{d}s{seed}"
    trace = os.path.join(workdir, name + ".jsonl")
    cmd = [binary, "--headless", "--scene", "Level", "--map", str(m), "--level", str(l), "--hero", str(hero),
           "--difficulty", str(d), "--autoplay", "--seed", str(seed), "--frames", str(FRAME_CAP),
           "--data-dir", os.path.join(workdir, name + "-data"), "--trace", trace]
    proc = subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    result = {"map": m, "level": l, "difficulty": d, "seed": seed, "won": False, "time": None, "stars": 0,
              "revives": 0, "ok": proc.returncode == 0}
    last_t = 0.0
    try:
        with open(trace) as f:
            for line in f:
                e = json.loads(line)
                last_t = e.get("t", last_t)
                ev = e.get("event")
                if ev == "revive":
                    result["revives"] += 1
                elif ev == "victory":
                    result.update(won=True, time=e["t"], stars=e["stars"])
                elif ev == "defeat":
                    result.update(won=False, time=e["t"])
    except (OSError, ValueError):
        return None
    if result["time"] is None:
        result["time"] = last_t  # ran out of frames
    return result


def play(binary, m, l, d, seed, hero, workdir, attempts=3):
    """A battle, played again when it ended without a readable trace or with an error (a full disk,
    a killed process); the same seed plays the same battle."""
    result = None
    for _ in range(attempts):
        result = play_once(binary, m, l, d, seed, hero, workdir)
        if result is not None and result["ok"]:
            return result
    if result is None:
        return {"map": m, "level": l, "difficulty": d, "seed": seed, "won": False, "time": 0.0, "stars": 0,
                "revives": 0, "ok": False}
    return result


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--build", default=os.path.join(ROOT, "build"), help="build folder holding bin/rumble")
    ap.add_argument("--seeds", type=int, default=3)
    ap.add_argument("--hero", type=int, default=0)
    # Six battles at a time by default: enough to finish all 107 levels in minutes without
    # taking the whole machine.
    ap.add_argument("--jobs", type=int, default=min(6, os.cpu_count() or 4))
    ap.add_argument("--levels", choices=["all", "sample"], default="all")
    ap.add_argument("--out", default=os.path.join(ROOT, "docs", "balance.md"))
    args = ap.parse_args()
    binary = os.path.join(args.build, "bin", "rumble")
    if not os.access(binary, os.X_OK):
        sys.exit(f"balance: no game binary at {binary} (build the 'rumble' target or pass --build)")

    runs = [(m, l, d, s) for (m, l) in sample_levels(args.levels) for d in range(4) for s in range(1, args.seeds + 1)]
    results = []
    with tempfile.TemporaryDirectory(prefix="rumble-balance-") as work:
        with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
            futures = [pool.submit(play, binary, m, l, d, s, args.hero, work) for (m, l, d, s) in runs]
            for i, f in enumerate(concurrent.futures.as_completed(futures), 1):
                results.append(f.result())
                if i % 50 == 0:
                    print(f"balance: {i}/{len(runs)} battles", file=sys.stderr)

    failed = [r for r in results if not r["ok"]]
    lines = ["# Balance", "",
             "Written by `tools/balance/balance.py`: the autopilot plays hero " + str(args.hero) +
             f" through each level below with {args.seeds} seeds per difficulty, headless.",
             "Win rate is battles won; time is game seconds from the start to the victory or the defeat (mean over",
             "all seeds); stars are the saved stars of won battles (mean); revivals are free revivals used (mean).",
             "A level that needs revivals to be won by the bot is hard for a player too.", ""]
    header = "| Map | Level |" + "".join(f" {d} win | {d} time | {d} stars | {d} revivals |" for d in DIFFICULTIES)
    lines += [header, "|---|---|" + "---|---|---|---|" * len(DIFFICULTIES)]
    by = {}
    for r in results:
        by.setdefault((r["map"], r["level"], r["difficulty"]), []).append(r)
    for (m, l) in sample_levels(args.levels):
        row = f"| {m + 1} | {l} |"
        for d in range(4):
            rs = by.get((m, l, d), [])
            won = [r for r in rs if r["won"]]
            rate = 100.0 * len(won) / len(rs) if rs else 0.0
            t = sum(r["time"] for r in rs) / len(rs) if rs else 0.0
            stars = f"{sum(r['stars'] for r in won) / len(won):.1f}" if won else "-"
            rev = sum(r["revives"] for r in rs) / len(rs) if rs else 0.0
            row += f" {rate:.0f}% | {t:.0f} s | {stars} | {rev:.1f} |"
        lines.append(row)
    lines.append("")
    for d in range(4):
        rs = [r for r in results if r["difficulty"] == d]
        won = sum(r["won"] for r in rs)
        lines.append(f"- {DIFFICULTIES[d]}: {won} of {len(rs)} battles won ({100.0 * won / max(1, len(rs)):.0f}%).")
    if failed:
        lines.append(f"- {len(failed)} runs ended with a non-zero exit code (see the game's log for those seeds).")
    lines.append("")
    os.makedirs(os.path.dirname(args.out), exist_ok=True)
    with open(args.out, "w") as f:
        f.write("\n".join(lines))
    print(f"balance: {len(results)} battles -> {args.out}", file=sys.stderr)


if __name__ == "__main__":
    main()
