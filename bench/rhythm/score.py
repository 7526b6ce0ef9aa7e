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
import multiprocessing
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
    p = subprocess.Popen([binary, wav, "--json"] + OURS_ARGS, stdout=subprocess.PIPE, text=True)
    out = p.stdout.read()
    _, status, usage = os.wait4(p.pid, 0)
    p.returncode = os.waitstatus_to_exitcode(status)
    if p.returncode:
        raise RuntimeError(f"{binary} {wav}: exit {p.returncode}")
    d = json.loads(out)
    onsets = [(o["time"], o["strength"]) for o in d["onsets"]]
    beats = [(b["time"], b["bpm"]) for b in d["beats"]]
    # The tool's own peak when it reports it: the rusage figure of a child also holds the peak of
    # this (forked, much larger) Python worker before the tool replaced it.
    return onsets, beats, d["timing"]["analysis_cpu_s"], d["timing"].get("peak_rss_kb", usage.ru_maxrss), d.get("downbeats")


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


def score(truth, onsets, beats, downbeats=None):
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
    if downbeats is not None and truth.get("downbeats"):
        r["downbeat_f"] = mir_eval.beat.f_measure(np.array(truth["downbeats"], dtype=float),
                                                  np.array(sorted(downbeats), dtype=float), f_measure_threshold=0.07)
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


def analyse_clip(job):
    """Decodes one clip, runs ours (and aubio's objects) on it; runs in a worker process."""
    corpus, t, tmp, methods, with_aubio = job
    wav = os.path.join(tmp, t["id"] + ".wav")
    x, seconds = decode_to_wav(os.path.join(corpus, t["audio"]), wav)
    onsets, beats, cpu, rss, downbeats = run_ours(BINARY, wav)
    row = {"truth": t, "seconds": seconds, "ours": score(t, [o for o, _ in onsets], beats, downbeats),
           "ours_onsets": onsets, "ours_beats": beats, "ours_cpu": cpu, "ours_rss_kb": rss, "wav": wav}
    if with_aubio:
        row["aubio_onsets"] = {m: score(t, aubio_onsets(x, m), []) for m in methods}
        ab = aubio_beats(x)
        row["aubio_beats"] = score(t, [], ab)
        row["aubio_beat_list"] = ab
    return row


def time_aubio(job):
    wav, method = job
    x, _ = decode_to_wav(wav, wav + ".again.wav")
    os.unlink(wav + ".again.wav")
    cli = aubio_cli_cpu(wav, method)
    mem = aubio_inprocess_cpu(x, method)
    return cli + mem


BINARY = None
OURS_ARGS = []


def main():
    global BINARY, OURS_ARGS
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--corpus", required=True, help="corpus folder (clips + ground-truth JSON)")
    ap.add_argument("--bin", required=True, help="the zantiro-rhythm executable")
    ap.add_argument("--no-aubio", action="store_true", help="score only our analyser")
    ap.add_argument("--ours-args", default="", help="further arguments for our tool, e.g. --decoder=tempoWeight=2")
    ap.add_argument("--aubio-methods", default=",".join(AUBIO_METHODS))
    ap.add_argument("--clips", default="", help="comma-separated ids to score (default: all)")
    ap.add_argument("--split", default="", help="only clips whose ground truth names this split (tuning, checking)")
    ap.add_argument("--jobs", type=int, default=6, help="clips analysed at once (each analysis is timed on its own core)")
    ap.add_argument("--worst", type=int, default=10, help="rows in the table of the worst clips by beat F")
    ap.add_argument("--detail", action="store_true", help="per-clip table, level densities and tempo checks")
    args = ap.parse_args()
    BINARY = os.path.abspath(args.bin)
    OURS_ARGS = args.ours_args.split()

    truths = []
    for path in sorted(glob.glob(os.path.join(args.corpus, "*.json"))):
        with open(path) as f:
            t = json.load(f)
        t.setdefault("id", os.path.splitext(os.path.basename(path))[0])
        if "audio" not in t or (args.clips and t["id"] not in args.clips.split(",")):
            continue
        if args.split and t.get("split") != args.split:
            continue
        truths.append(t)
    if not truths:
        sys.exit("no clips found in " + args.corpus)
    methods = [m for m in args.aubio_methods.split(",") if m]

    with tempfile.TemporaryDirectory() as tmp, multiprocessing.Pool(max(1, args.jobs)) as pool:
        rows = pool.map(analyse_clip, [(args.corpus, t, tmp, methods, not args.no_aubio) for t in truths], chunksize=1)
        best = None
        if not args.no_aubio:
            music = [r for r in rows if not r["truth"].get("synthetic")]
            mean_f = {m: np.mean([r["aubio_onsets"][m].get("onset_f", 0) for r in music]) for m in methods}
            best = max(mean_f, key=mean_f.get)
            print("aubio onset methods, mean onset F on the music clips:")
            print("  " + "  ".join(f"{m} {mean_f[m]:.3f}" for m in methods) + f"   -> best: {best}")
            timings = pool.map(time_aubio, [(r["wav"], best) for r in rows], chunksize=1)
            for r, (c_on, c_tr, m_on, m_tr) in zip(rows, timings):
                r["aubio_cpu_onset"], r["aubio_cpu_beat"], r["aubio_mem_onset"], r["aubio_mem_beat"] = c_on, c_tr, m_on, m_tr
                a = dict(r["aubio_onsets"][best])
                b = r["aubio_beats"]
                a.update({k: b[k] for k in ("beat_f", "tempo", "acc1", "acc2", "n_beats") if k in b})
                a["beat_class"] = beat_error_class(r["truth"], r["aubio_beat_list"], b)
                r["aubio"] = a
        for r in rows:
            r["ours"]["beat_class"] = beat_error_class(r["truth"], r["ours_beats"], r["ours"])

    report(rows, best, args.detail, args.worst)


def beat_error_class(truth, beats, s):
    """What went wrong with a clip's beats: ok, off-beat, half, double, 2/3, 3/2, tempo, drift, none."""
    if "beat_f" not in s:
        return "-"
    if s["beat_f"] >= 0.8:
        return "ok"
    est, ref = s.get("tempo"), truth.get("tempo")
    if not beats or est is None:
        return "no beats"
    r = est / ref
    for name, k in (("half", 0.5), ("double", 2.0), ("2/3", 2 / 3), ("3/2", 1.5), ("1/3", 1 / 3), ("3x", 3.0)):
        if abs(r - k) <= 0.04 * k:
            return name
    if abs(r - 1) > 0.04:
        return "tempo"
    # Right tempo: are the beats between the true ones?
    ref_beats = np.array(truth["beats"], dtype=float)
    times = np.array(sorted(t for t, _ in beats), dtype=float)
    shifted = times + 30.0 / est
    f_off = mir_eval.beat.f_measure(ref_beats, shifted, f_measure_threshold=0.07)
    return "off-beat" if f_off > s["beat_f"] + 0.2 else "drift"


def report(rows, best, detail=False, worst=10):
    cols = [("onset F", "onset_f"), ("P", "onset_p"), ("R", "onset_r"), ("beat F", "beat_f"),
            ("tempo", "tempo"), ("Acc1", "acc1"), ("Acc2", "acc2"), ("#on", "n_onsets"), ("#beat", "n_beats")]
    who = [("ours", "ours")] + ([("aubio", "aubio")] if best else [])
    head = f"{'clip':24s} {'ref BPM':>7s} " + " | ".join(
        " ".join(f"{c:>7s}" for c, _ in cols) for _ in who)
    print()
    print(f"{'':33s}" + " | ".join(f"{name + (' (' + best + ')' if name == 'aubio' else ''):^71s}" for name, _ in who))
    def line(r):
        t = r["truth"]
        cells = []
        for _, key in who:
            s = r[key]
            vals = []
            for _, k in cols:
                v = s.get(k)
                pattern = "{:.1f}" if k == "tempo" else ("{:d}" if k.startswith("n_") else "{:.3f}")
                vals.append(f"{fmt(v, pattern):>7s}")
            cells.append(" ".join(vals) + f" {s.get('beat_class', '-'):>8s}")
        return f"{t['id']:24s} {fmt(t.get('tempo'), '{:.1f}'):>7s} " + " | ".join(cells)

    head = head.replace(" | ", f" {'class':>8s} | ") + f" {'class':>8s}"
    if detail or len(rows) <= 30:
        print(head)
        for r in rows:
            print(line(r))
    scored = [r for r in rows if "beat_f" in r["ours"]]
    if worst and len(scored) > worst:
        print()
        print(f"the {worst} clips with our lowest beat F:")
        print(head)
        for r in sorted(scored, key=lambda r: (r["ours"]["beat_f"], r["truth"]["id"]))[:worst]:
            print(line(r))
        classes = {}
        for r in scored:
            classes[r["ours"]["beat_class"]] = classes.get(r["ours"]["beat_class"], 0) + 1
        print("our beat error classes: " + ", ".join(f"{k} {v}" for k, v in sorted(classes.items(), key=lambda kv: -kv[1])))

    music = [r for r in rows if not r["truth"].get("synthetic")]
    print()
    for name, key in who:
        if not music:
            break
        m = lambda k: np.mean([float(r[key].get(k, 0)) for r in music])
        print(f"{name:6s} music mean: onset F {m('onset_f'):.3f} (P {m('onset_p'):.3f} R {m('onset_r'):.3f})"
              f"  beat F {m('beat_f'):.3f}  tempo Acc1 {m('acc1') * 100:.0f}%  Acc2 {m('acc2') * 100:.0f}%")
        bars = [r[key]["downbeat_f"] for r in music if "downbeat_f" in r[key]]
        if bars:
            print(f"{name:6s} downbeat F {np.mean(bars):.3f} over the {len(bars)} clips with bar truth")
    for r in rows:
        if r["truth"]["id"] in ("synth-silence-10s", "synth-white-noise-10s"):
            line = f"{r['truth']['id']:24s} ours: {r['ours']['n_onsets']} onsets, {r['ours']['n_beats']} beats"
            if best:
                line += f"   aubio: {r['aubio']['n_onsets']} onsets, {r['aubio']['n_beats']} beats"
            print(line)

    secs = sum(r["seconds"] for r in rows)
    ours_x = secs / max(1e-9, sum(r["ours_cpu"] for r in rows))
    print(f"clips: {len(rows)} ({len(music)} music), {secs:.0f} s of audio")
    print(f"speed, one core, onsets+beats, audio in memory: ours {ours_x:.0f} x realtime")
    rss = [r["ours_rss_kb"] for r in rows]
    print(f"memory: our tool's peak resident size {min(rss) / 1024:.1f}..{max(rss) / 1024:.1f} MB over the clips")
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
    if detail:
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
