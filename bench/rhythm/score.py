#!/usr/bin/python3
"""Scores zantiro-rhythm and aubio on the rhythm corpus, side by side.

Run with Debian's python (it has mir_eval, numpy and aubio):
    /usr/bin/python3 bench/rhythm/score.py --corpus ../shared/corpus --bin build/zantiro-rhythm

Every clip is decoded to a temporary 44.1 kHz mono 16-bit WAV; both analysers read that file.
Scoring follows the corpus README: onsets with mir_eval (±50 ms), beats with mir_eval (±70 ms),
tempo = median beat bpm, correct within 4 % (Acc1) or also at 2× / ½× (Acc2). Speed is seconds
of audio per CPU second: ours from the tool's analysis_cpu_s (audio in memory), aubio's from the
CPU time of its command-line tools (aubioonset + aubiotrack) on the same WAV.
"""
import argparse
import glob
import json
import os
import resource
import subprocess
import sys
import tempfile
import time
import wave
import warnings

import numpy as np
import aubio
import mir_eval

warnings.filterwarnings("ignore")  # mir_eval warns on empty lists; those are scored by count

AUBIO_METHODS = ["energy", "hfc", "complex", "phase", "wphase", "specdiff", "kl", "mkl", "specflux"]
LEVEL_TYPES = [  # (label, strict strength threshold or None for every onset)
    ("type 1 (>0.05)", 0.05), ("type 2 Normal (>0.55)", 0.55),
    ("type 3/5 (>0.35)", 0.35), ("type 4 Expert (all)", None)]
RATE = 44100


def decode_to_wav(src, dst):
    s = aubio.source(src, RATE, 4096)
    chunks = []
    while True:
        block, read = s.do_multi()
        if read:
            chunks.append(block[:, :read].mean(axis=0))
        if read < s.hop_size:
            break
    x = np.concatenate(chunks) if chunks else np.zeros(0, dtype=np.float32)
    pcm = np.clip(np.round(x * 32767.0), -32768, 32767).astype("<i2")
    with wave.open(dst, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(pcm.tobytes())
    return x.astype(np.float32), len(x) / RATE


def children_cpu():
    r = resource.getrusage(resource.RUSAGE_CHILDREN)
    return r.ru_utime + r.ru_stime


def run_ours(binary, wav):
    out = subprocess.run([binary, wav, "--json"], check=True, capture_output=True, text=True).stdout
    d = json.loads(out)
    onsets = [(o["time"], o["strength"]) for o in d["onsets"]]
    beats = [(b["time"], b["bpm"]) for b in d["beats"]]
    return onsets, beats, d["timing"]["analysis_cpu_s"]


def aubio_onsets(x, method):
    hop, buf = 256, 512
    o = aubio.onset(method, buf, hop, RATE)
    found = []
    blocks = [x[i * hop:(i + 1) * hop] for i in range(len(x) // hop)]
    for b in blocks:
        if o(b):
            found.append(o.get_last_s())
    return found


def aubio_beats(x):
    hop, buf = 512, 1024
    t = aubio.tempo("default", buf, hop, RATE)
    beats = []
    blocks = [x[i * hop:(i + 1) * hop] for i in range(len(x) // hop)]
    for b in blocks:
        if t(b):
            beats.append((t.get_last_s(), t.get_bpm()))
    return beats


def aubio_inprocess_cpu(x, method):
    """CPU seconds of aubio's onset and tempo objects on audio in memory (Python loop included)."""
    c0 = time.process_time()
    aubio_onsets(x, method)
    c1 = time.process_time()
    aubio_beats(x)
    return c1 - c0, time.process_time() - c1


def aubio_cli_cpu(wav, method):
    c0 = children_cpu()
    subprocess.run(["aubioonset", "-i", wav, "-O", method], check=True, capture_output=True)
    c1 = children_cpu()
    subprocess.run(["aubiotrack", "-i", wav], check=True, capture_output=True)
    c2 = children_cpu()
    return c1 - c0, c2 - c1


def tempo_of(beats):
    bpms = [b for _, b in beats]
    return float(np.median(bpms)) if bpms else None


def score(truth, onsets, beats):
    ref_on = np.array(truth["onsets"], dtype=float)
    ref_beats = np.array(truth["beats"], dtype=float)
    est_on = np.array(sorted(onsets), dtype=float)
    est_beats = np.array(sorted(t for t, _ in beats), dtype=float)
    r = {"n_onsets": len(est_on), "n_beats": len(est_beats)}
    if len(ref_on):
        f, p, rc = mir_eval.onset.f_measure(ref_on, est_on, window=0.05)
        r.update(onset_f=f, onset_p=p, onset_r=rc)
    if len(ref_beats):
        r["beat_f"] = mir_eval.beat.f_measure(ref_beats, est_beats, f_measure_threshold=0.07)
    ref_tempo = truth.get("tempo")
    if ref_tempo:
        est = tempo_of(beats)
        r["tempo"] = est
        ok = lambda target: est is not None and abs(est - target) <= 0.04 * target
        r["acc1"] = ok(ref_tempo)
        r["acc2"] = ok(ref_tempo) or ok(2 * ref_tempo) or ok(ref_tempo / 2)
    return r


def uncovered_quiet_passages(onsets, beats, tempo_bpm, threshold):
    """Gaps longer than 4 beats between kept onsets where the beat track has a hole."""
    kept = [t for t, s in onsets if threshold is None or s > threshold]
    if len(kept) < 2 or not tempo_bpm:
        return 0, 0
    period = 60.0 / tempo_bpm
    bt = np.array(sorted(t for t, _ in beats))
    gaps = bad = 0
    for a, b in zip(kept, kept[1:]):
        if b - a > 4 * period:
            gaps += 1
            inside = bt[(bt > a) & (bt < b)]
            edges = np.concatenate([[a], inside, [b]])
            if np.max(np.diff(edges)) > 1.5 * period:
                bad += 1
    return gaps, bad


def fmt(v, pattern="{:.3f}"):
    if v is None:
        return "-"
    if isinstance(v, bool):
        return "ok" if v else "x"
    return pattern.format(v)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--corpus", required=True, help="corpus folder (clips + ground-truth JSON)")
    ap.add_argument("--bin", required=True, help="the zantiro-rhythm executable")
    ap.add_argument("--no-aubio", action="store_true", help="score only our analyser")
    ap.add_argument("--aubio-methods", default=",".join(AUBIO_METHODS))
    ap.add_argument("--clips", default="", help="comma-separated ids to score (default: all)")
    ap.add_argument("--detail", action="store_true", help="per-clip level densities and tempo checks")
    args = ap.parse_args()

    truths = []
    for path in sorted(glob.glob(os.path.join(args.corpus, "*.json"))):
        with open(path) as f:
            t = json.load(f)
        t.setdefault("id", os.path.splitext(os.path.basename(path))[0])
        if "audio" in t and (not args.clips or t["id"] in args.clips.split(",")):
            truths.append(t)
    if not truths:
        sys.exit("no clips found in " + args.corpus)
    methods = [m for m in args.aubio_methods.split(",") if m]

    rows = []
    with tempfile.TemporaryDirectory() as tmp:
        for t in truths:
            wav = os.path.join(tmp, t["id"] + ".wav")
            x, seconds = decode_to_wav(os.path.join(args.corpus, t["audio"]), wav)
            onsets, beats, cpu = run_ours(args.bin, wav)
            row = {"truth": t, "seconds": seconds, "ours": score(t, [o for o, _ in onsets], beats),
                   "ours_onsets": onsets, "ours_beats": beats, "ours_cpu": cpu}
            if not args.no_aubio:
                row["aubio_onsets"] = {m: score(t, aubio_onsets(x, m), []) for m in methods}
                ab = aubio_beats(x)
                row["aubio_beats"] = score(t, [], ab)
                row["aubio_beat_list"] = ab
                row["wav"] = wav
                row["x"] = x
            rows.append(row)
        best = None
        if not args.no_aubio:
            music = [r for r in rows if not r["truth"].get("synthetic")]
            mean_f = {m: np.mean([r["aubio_onsets"][m].get("onset_f", 0) for r in music]) for m in methods}
            best = max(mean_f, key=mean_f.get)
            print("aubio onset methods, mean onset F on the music clips:")
            print("  " + "  ".join(f"{m} {mean_f[m]:.3f}" for m in methods) + f"   -> best: {best}")
            for r in rows:
                r["aubio_cpu_onset"], r["aubio_cpu_beat"] = aubio_cli_cpu(r["wav"], best)
                r["aubio_mem_onset"], r["aubio_mem_beat"] = aubio_inprocess_cpu(r["x"], best)
                a = dict(r["aubio_onsets"][best])
                b = r["aubio_beats"]
                a.update({k: b[k] for k in ("beat_f", "tempo", "acc1", "acc2", "n_beats") if k in b})
                r["aubio"] = a

    report(rows, best)


def report(rows, best):
    cols = [("onset F", "onset_f"), ("P", "onset_p"), ("R", "onset_r"), ("beat F", "beat_f"),
            ("tempo", "tempo"), ("Acc1", "acc1"), ("Acc2", "acc2"), ("#on", "n_onsets"), ("#beat", "n_beats")]
    who = [("ours", "ours")] + ([("aubio", "aubio")] if best else [])
    head = f"{'clip':24s} {'ref BPM':>7s} " + " | ".join(
        " ".join(f"{c:>7s}" for c, _ in cols) for _ in who)
    print()
    print(f"{'':33s}" + " | ".join(f"{name + (' (' + best + ')' if name == 'aubio' else ''):^71s}" for name, _ in who))
    print(head)
    for r in rows:
        t = r["truth"]
        cells = []
        for _, key in who:
            s = r[key]
            vals = []
            for _, k in cols:
                v = s.get(k)
                pattern = "{:.1f}" if k == "tempo" else ("{:d}" if k.startswith("n_") else "{:.3f}")
                vals.append(f"{fmt(v, pattern):>7s}")
            cells.append(" ".join(vals))
        print(f"{t['id']:24s} {fmt(t.get('tempo'), '{:.1f}'):>7s} " + " | ".join(cells))

    music = [r for r in rows if not r["truth"].get("synthetic")]
    print()
    for name, key in who:
        if not music:
            break
        m = lambda k: np.mean([float(r[key].get(k, 0)) for r in music])
        print(f"{name:6s} music mean: onset F {m('onset_f'):.3f} (P {m('onset_p'):.3f} R {m('onset_r'):.3f})"
              f"  beat F {m('beat_f'):.3f}  tempo Acc1 {m('acc1') * 100:.0f}%  Acc2 {m('acc2') * 100:.0f}%")
    for r in rows:
        if r["truth"]["id"] in ("synth-silence-10s", "synth-white-noise-10s"):
            line = f"{r['truth']['id']:24s} ours: {r['ours']['n_onsets']} onsets, {r['ours']['n_beats']} beats"
            if best:
                line += f"   aubio: {r['aubio']['n_onsets']} onsets, {r['aubio']['n_beats']} beats"
            print(line)

    secs = sum(r["seconds"] for r in rows)
    ours_x = secs / max(1e-9, sum(r["ours_cpu"] for r in rows))
    print(f"speed, one core, onsets+beats, audio in memory: ours {ours_x:.0f} x realtime")
    if best:
        a_on = sum(r["aubio_cpu_onset"] for r in rows)
        a_tr = sum(r["aubio_cpu_beat"] for r in rows)
        m_on = sum(r["aubio_mem_onset"] for r in rows)
        m_tr = sum(r["aubio_mem_beat"] for r in rows)
        cli_x, mem_x = secs / (a_on + a_tr), secs / (m_on + m_tr)
        print(f"  aubio in memory (python loop): {mem_x:.0f} x (onsets {secs / m_on:.0f} x, tempo {secs / m_tr:.0f} x)")
        print(f"  aubio command-line tools (process start and WAV reading included): {cli_x:.0f} x "
              f"(aubioonset {secs / a_on:.0f} x, aubiotrack {secs / a_tr:.0f} x)")
        print(f"  ours / aubio: {ours_x / max(cli_x, mem_x):.2f} (against the faster aubio figure)")

    checks(rows)
    densities(music, rows)


def checks(rows):
    by_id = {r["truth"]["id"]: r for r in rows}
    print()
    r = by_id.get("synth-single-click")
    if r:
        on = [t for t, _ in r["ours_onsets"]]
        ref = r["truth"]["onsets"][0]
        err = min((abs(t - ref) for t in on), default=None)
        print(f"single click: {len(on)} onset(s), nearest error {fmt(err * 1000 if err is not None else None, '{:.1f}')} ms, "
              f"{len(r['ours_beats'])} beats")
    r = by_id.get("synth-click-120bpm-30s")
    if r:
        bpms = [b for _, b in r["ours_beats"]]
        inside = sum(1 for b in bpms if abs(b - 120) <= 1.2)
        print(f"120 BPM clicks: {len(bpms)} beats, {inside} with bpm in 120 ± 1 %, beat F {fmt(r['ours'].get('beat_f'))}")
    r = by_id.get("synth-tempo-100-to-140")
    if r:
        early = [b for t, b in r["ours_beats"] if t < 14.0]
        late = [b for t, b in r["ours_beats"] if t > 16.5]
        print(f"100->140 BPM: median beat bpm before 14 s {fmt(np.median(early) if early else None, '{:.1f}')}, "
              f"after 16.5 s {fmt(np.median(late) if late else None, '{:.1f}')}, beat F {fmt(r['ours'].get('beat_f'))}")


def densities(music, rows):
    if not music:
        return
    print()
    print("kept onsets per second by level type (ours, music clips):")
    print(f"{'clip':24s} " + " ".join(f"{label:>22s}" for label, _ in LEVEL_TYPES) + "   uncovered gaps >4 beats")
    totals = {label: [] for label, _ in LEVEL_TYPES}
    for r in music:
        cells, bad_total, gap_total = [], 0, 0
        tempo = r["ours"].get("tempo")
        for label, th in LEVEL_TYPES:
            n = sum(1 for _, s in r["ours_onsets"] if th is None or s > th)
            rate = n / r["seconds"]
            totals[label].append(rate)
            cells.append(f"{rate:22.2f}")
            g, b = uncovered_quiet_passages(r["ours_onsets"], r["ours_beats"], tempo, th)
            gap_total += g
            bad_total += b
        print(f"{r['truth']['id']:24s} " + " ".join(cells) + f"   {bad_total} of {gap_total}")
    print(f"{'mean':24s} " + " ".join(f"{np.mean(totals[l]):22.2f}" for l, _ in LEVEL_TYPES))
    print(f"{'min..max':24s} " + " ".join(f"{min(totals[l]):>10.2f}..{max(totals[l]):<11.2f}" for l, _ in LEVEL_TYPES))


if __name__ == "__main__":
    main()
