#!/usr/bin/python3
"""The built-in levels' analysed tempo against the tempo their songs were generated at.

    /usr/bin/python3 bench/rhythm/level-tempi.py [--songs build/songs] [--rhythm assets/rhythm]

For every level of the generator's manifest: the generator's tempo (and its change, if any), the
median bpm of the shipped beats in each tempo span, whether they agree within 4 %, the seconds of
the song where the beats run at another tempo (10-second windows whose median beat interval is
more than 4 % off the generator's: a stretch at half or 2/3 of the tempo), and the beat F (mir_eval,
±70 ms) of the shipped beats against the generator's own quarter-note grid.
"""
import argparse
import json
import os
import sys
import warnings

import numpy as np
import mir_eval

warnings.filterwarnings("ignore")


def grid(tempos, end_seconds):
    """The quarter-note grid of a manifest's tempo spans (bar lines are never swung)."""
    beats = []
    for i, t in enumerate(tempos):
        stop = tempos[i + 1]["seconds"] if i + 1 < len(tempos) else end_seconds
        beats.extend(np.arange(t["seconds"], stop - 1e-6, 60.0 / t["bpm"]))
    return np.array(beats)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--songs", default="build/songs", help="folder with the generator's manifest.json")
    ap.add_argument("--rhythm", default="assets/rhythm", help="folder of the shipped rhythm data")
    args = ap.parse_args()
    with open(os.path.join(args.songs, "manifest.json")) as f:
        manifest = json.load(f)
    print(f"{'level':>5s} {'song':12s} {'style':14s} {'generator BPM':>15s} {'analysed BPM':>15s} {'agree':>6s} "
          f"{'off s':>6s} {'beat F':>7s}")
    agree_all, fs = 0, []
    for level in manifest["levels"]:
        name = os.path.splitext(level["file"])[0]
        with open(os.path.join(args.rhythm, name + ".json")) as f:
            data = json.load(f)
        beats = np.array([b[0] for b in data["beats"]])
        bpms = np.array([b[1] for b in data["beats"]])
        tempos = level["tempos"]
        gen, got, ok = [], [], True
        for i, t in enumerate(tempos):
            stop = tempos[i + 1]["seconds"] if i + 1 < len(tempos) else level["seconds"]
            inside = bpms[(beats >= t["seconds"] + 2) & (beats < stop - 2)]
            median = float(np.median(inside)) if len(inside) else float("nan")
            gen.append(f"{t['bpm']:g}")
            got.append(f"{median:.1f}")
            ok = ok and abs(median - t["bpm"]) <= 0.04 * t["bpm"]
        onsets = data["onsets"]
        first, last = (onsets[0][0], onsets[-1][0]) if onsets else (0, 0)
        ref = grid(tempos, level["seconds"])
        ref = ref[(ref >= first - 0.07) & (ref <= last + 0.07)]
        f = mir_eval.beat.f_measure(ref, beats, f_measure_threshold=0.07)
        fs.append(f)
        agree_all += ok
        off = 0
        for w in np.arange(first, last - 5, 10.0):
            mine, theirs = beats[(beats >= w) & (beats < w + 10)], ref[(ref >= w) & (ref < w + 10)]
            if len(theirs) < 3:
                continue
            if len(mine) < 3 or abs(np.median(np.diff(mine)) / np.median(np.diff(theirs)) - 1) > 0.04:
                off += min(10.0, last - w)
        print(f"{level['level']:5d} {name:12s} {level['style']:14s} {'→'.join(gen):>15s} {'→'.join(got):>15s} "
              f"{'ok' if ok else 'x':>6s} {off:6.0f} {f:7.3f}")
    print(f"levels whose analysed tempo agrees with the generator's: {agree_all} of {len(manifest['levels'])}; "
          f"mean beat F against the generator's grid {np.mean(fs):.3f}")
    return 0 if agree_all == len(manifest["levels"]) else 1


if __name__ == "__main__":
    sys.exit(main())
