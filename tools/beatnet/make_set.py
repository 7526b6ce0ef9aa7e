#!/usr/bin/python3
"""Builds the beat set: people-made grooves and songs rendered with exact beat, downbeat and tempo truth.

    /usr/bin/python3 tools/beatnet/make_set.py OUT_DIR [--jobs 6] [--seed 26] [--clips-per-groove 2]

Sources (nothing else's music is used):
  - every groove library file of Debian's `mma` package: each becomes clips of its own grooves
    (an intro, two main grooves with fills between, an ending) over chord progressions, at tempi
    suited to the style; swing and straight as the grooves are written;
  - the `mma` package's example songs;
rendered to MIDI by mma and to audio by fluidsynth under one of three General MIDI soundfonts.
Truth comes from the MIDI file: note-ons (onsets), the beat grid of its tempo map and time
signature (the quarter note, or the dotted quarter in 6/8, 9/8, 12/8), bar lines (downbeats).

Every clip also gets an augmented copy (tempo stretch, EQ, noise, reverb, MP3 encoding; the truth
follows the stretch). The split is by groove library (by its name, so that a groove family of the
same name in two libraries falls on one side) and by song, never by clip: `split` in each JSON is
"training" or "validation". recipe.json records the seed, the sources and every clip's recipe.
"""
import argparse
import glob
import json
import math
import multiprocessing
import os
import random
import re
import struct
import subprocess
import sys
import zlib

MMA_LIB = "/usr/share/mma/lib"
MMA_EXAMPLES = "/usr/share/doc/mma/examples"
SOUNDFONTS = {
    "fluidr3": "/usr/share/sounds/sf2/FluidR3_GM.sf2",
    "timgm6mb": "/usr/share/sounds/sf2/TimGM6mb.sf2",
    "musescore": "/usr/share/sounds/sf3/MuseScore_General.sf3",
}
RATE = 44100
# fluidsynth starts a note at its next 64-sample block and needs about 160 samples more before it
# is heard: on average 192 samples late.
LATENCY = 192.0 / RATE
MERGE_SECONDS = 0.03
VALIDATION_SHARE = 5  # one in five groove libraries and songs is held out


def split_of(name):
    return "validation" if zlib.crc32(name.lower().encode()) % VALIDATION_SHARE == 0 else "training"


# ---------------------------------------------------------------------------------------- MIDI

def read_varlen(d, q):
    v = 0
    while True:
        b = d[q]
        q += 1
        v = (v << 7) | (b & 0x7F)
        if b < 0x80:
            return v, q


def read_midi(path):
    """(ticks per quarter, note-on ticks, [(tick, µs per quarter)], [(tick, num, den)], last tick)."""
    d = open(path, "rb").read()
    if d[:4] != b"MThd":
        raise ValueError(path + ": not a MIDI file")
    _, ntracks, division = struct.unpack(">HHH", d[8:14])
    if division & 0x8000:
        raise ValueError(path + ": SMPTE time")
    p = 8 + struct.unpack(">I", d[4:8])[0]
    notes, tempi, sigs, last = [], [], [], 0
    for _ in range(ntracks):
        if d[p:p + 4] != b"MTrk":
            raise ValueError(path + ": bad track")
        end = p + 8 + struct.unpack(">I", d[p + 4:p + 8])[0]
        q, tick, status = p + 8, 0, 0
        p = end
        while q < end:
            delta, q = read_varlen(d, q)
            tick += delta
            b = d[q]
            if b == 0xFF:
                kind = d[q + 1]
                n, q = read_varlen(d, q + 2)
                body = d[q:q + n]
                q += n
                if kind == 0x51:
                    tempi.append((tick, (body[0] << 16) | (body[1] << 8) | body[2]))
                elif kind == 0x58:
                    sigs.append((tick, body[0], 2 ** body[1]))
            elif b in (0xF0, 0xF7):
                n, q = read_varlen(d, q + 1)
                q += n
            else:
                if b & 0x80:
                    status = b
                    q += 1
                hi = status & 0xF0
                size = 1 if hi in (0xC0, 0xD0) else 2
                data = d[q:q + size]
                q += size
                if hi == 0x90 and data[1] > 0:
                    notes.append((tick, data[1]))
                if hi in (0x80, 0x90):
                    last = max(last, tick)
    notes.sort()
    tempi.sort()
    sigs.sort()
    if not tempi or tempi[0][0] > 0:
        tempi.insert(0, (0, 500000))
    if not sigs or sigs[0][0] > 0:
        sigs.insert(0, (0, 4, 4))
    return division, notes, tempi, sigs, last


class TickClock:
    def __init__(self, division, tempi):
        self.division = division
        self.points = []  # (tick, seconds, µs per quarter)
        secs, prev_tick, prev_us = 0.0, 0, tempi[0][1]
        for tick, us in tempi:
            secs += (tick - prev_tick) * prev_us / 1e6 / division
            self.points.append((tick, secs, us))
            prev_tick, prev_us = tick, us

    def seconds(self, tick):
        lo = 0
        for i, (t, _, _) in enumerate(self.points):
            if t <= tick:
                lo = i
        t, s, us = self.points[lo]
        return s + (tick - t) * us / 1e6 / self.division

    def bpm_at(self, tick):
        us = [u for t, _, u in self.points if t <= tick][-1]
        return 60e6 / us


def truth_of(midi_path):
    """Onsets, beats, downbeats and tempo from a MIDI file, in rendered-audio seconds."""
    division, notes, tempi, sigs, last = read_midi(midi_path)
    if not notes:
        return None
    clock = TickClock(division, tempi)
    onsets, velocity, kept = [], [], -1e9
    for tick, vel in notes:
        t = clock.seconds(tick) + LATENCY
        if t - kept < MERGE_SECONDS:
            velocity[-1] = max(velocity[-1], vel)
            continue
        kept = t
        onsets.append(round(t, 6))
        velocity.append(vel)
    first, final = notes[0][0], notes[-1][0]
    # The beat grid, bar by bar through the time signatures (mma counts quarters per bar; in a
    # compound metre the dotted quarter is the beat).
    beats, downbeats, beat_ticks = [], [], []
    tick, si = 0, 0
    while tick <= final:
        while si + 1 < len(sigs) and sigs[si + 1][0] <= tick:
            si += 1
        num, den = sigs[si][1], sigs[si][2]
        bar = int(round(num * 4 / den * division)) if den != 8 else num * division
        if den == 8 and num % 3 == 0 and num > 3:
            step, per_bar = 3 * division, num // 3
        else:
            step, per_bar = bar // num, num
        for k in range(per_bar):
            bt = tick + k * step
            if bt > final:
                break
            if bt + step > first:  # from the beat that holds the first note
                beats.append(round(clock.seconds(bt) + LATENCY, 6))
                beat_ticks.append(bt)
                if k == 0:
                    downbeats.append(beats[-1])
        tick += bar
    # The tempo that lasts longest, in beats per minute of the beat found above.
    spans = {}
    for a, b, bt in zip(beats, beats[1:], beat_ticks):
        bpm = round(60.0 / (b - a), 2)
        spans[bpm] = spans.get(bpm, 0) + (b - a)
    tempo = max(spans, key=spans.get) if spans else None
    tempo_map = []
    for a, b in zip(beats, beats[1:]):
        bpm = round(60.0 / (b - a), 3)
        if not tempo_map or abs(tempo_map[-1]["bpm"] - bpm) > 0.01:
            tempo_map.append({"time": a, "bpm": bpm})
    return {
        "onsets": onsets, "onset_velocity": velocity, "beats": beats, "downbeats": downbeats,
        "tempo": tempo, "tempo_map": tempo_map,
        "time_signatures": [{"time": round(clock.seconds(t), 6), "numerator": n, "denominator": dd} for t, n, dd in sigs],
        "note_ons_in_clip": len(notes), "format": "rhythm-ground-truth/1", "sample_rate": RATE,
        "end_seconds": clock.seconds(last) + LATENCY,
    }


# ------------------------------------------------------------------------------------ grooves

def groove_library():
    """{library file: [groove names]}, with each file's time signature."""
    libs = {}
    for path in sorted(glob.glob(os.path.join(MMA_LIB, "*", "*.mma"))):
        names = []
        with open(path, errors="replace") as f:
            for line in f:
                m = re.match(r"\s*DefGroove\s+(\S+)", line, re.I)
                if m and m.group(1) not in names:
                    names.append(m.group(1))
        if names:
            libs[path] = names
    return libs


def tempo_range(stem, names):
    s = stem.lower()
    if "metronome" in s:
        return (60, 180)
    if "68" in s or "blues34" in s:  # compound metre: tapped dotted quarters
        return (45, 75)
    if any(k in s for k in ("slow", "ballad", "lullaby", "hymn", "bolero", "pianoballad")):
        return (60, 92)
    if any(k in s for k in ("fast", "bebop", "quickstep", "polka", "bluegrass", "charleston", "dixie", "jive",
                            "ska", "samba", "merengue", "vienese", "march", "boggie", "twist", "zydeco", "trance")):
        return (125, 200)
    if "waltz" in s:
        return (95, 190)
    return (78, 165)


PROGRESSIONS = [
    ["C", "Am", "F", "G"], ["C", "F", "C", "G7"], ["Dm7", "G7", "Cmaj7", "Cmaj7"], ["C", "G", "Am", "F"],
    ["Am", "F", "C", "G"], ["C7", "F7", "C7", "C7", "F7", "F7", "C7", "C7", "G7", "F7", "C7", "G7"],
    ["Cm", "Ab", "Eb", "Bb"], ["C", "C", "F", "F", "G", "G", "C", "C"], ["Am7", "D7", "Gmaj7", "Cmaj7", "F#m7b5", "B7", "Em", "Em"],
]
KEYS = ["C", "Db", "D", "Eb", "E", "F", "Gb", "G", "Ab", "A", "Bb", "B"]
NOTE_INDEX = {"C": 0, "Db": 1, "C#": 1, "D": 2, "Eb": 3, "E": 4, "F": 5, "F#": 6, "Gb": 6, "G": 7, "Ab": 8, "A": 9,
              "Bb": 10, "B": 11}


def transpose(chord, steps):
    m = re.match(r"([A-G][b#]?)(.*)", chord)
    root = KEYS[(NOTE_INDEX[m.group(1)] + steps) % 12]
    return root + m.group(2)


def groove_clip(rng, lib_path, names, index):
    """One clip's recipe: a sequence of (groove, bars) at one tempo over one progression."""
    stem = os.path.splitext(os.path.basename(lib_path))[0]
    low, high = tempo_range(stem, names)
    # Clip 0 in the lower half of the style's range, clip 1 in the upper half, and so on.
    half = (index % 2 + rng.random()) / 2
    bpm = round(math.exp(math.log(low) + (math.log(high) - math.log(low)) * half), 1)
    kind = lambda n, k: k in n.lower()
    intros = [n for n in names if kind(n, "intro")]
    endings = [n for n in names if kind(n, "end")]
    fills = [n for n in names if kind(n, "fill") or kind(n, "break")]
    mains = [n for n in names if n not in intros + endings + fills] or names
    a = rng.choice(mains)
    b = rng.choice(mains)
    sequence = []
    if intros and rng.random() < 0.6:
        sequence.append((rng.choice(intros), rng.choice([2, 4])))
    sequence += [(a, 8)]
    if fills:
        sequence.append((rng.choice(fills), 1))
    sequence += [(b, 8)]
    if fills:
        sequence.append((rng.choice(fills), 1))
    sequence += [(a, 8)]
    if endings and rng.random() < 0.8:
        sequence.append((rng.choice(endings), 2))
    return {"kind": "groove", "library": os.path.relpath(lib_path, MMA_LIB), "split_key": stem, "bpm": bpm,
            "sequence": sequence, "progression": rng.choice(PROGRESSIONS), "transpose": rng.randrange(12),
            "soundfont": rng.choice(list(SOUNDFONTS)), "seed": rng.randrange(1 << 30)}


def mma_text(recipe):
    compound = "68" in recipe["split_key"] or "blues34" in recipe["split_key"]
    # In a compound metre mma counts the eighths as its quarters: three of them make the tapped beat.
    lines = [f"Use {os.path.join(MMA_LIB, recipe['library'])[:-4]}", f"Tempo {recipe['bpm'] * (3 if compound else 1)}", f"RndSeed {recipe['seed']}"]
    bar, prog = 1, recipe["progression"]
    for groove, bars in recipe["sequence"]:
        lines.append(f"Groove {groove}")
        for _ in range(bars):
            lines.append(f"{bar} {transpose(prog[(bar - 1) % len(prog)], recipe['transpose'])}")
            bar += 1
    return "\n".join(lines) + "\n"


# --------------------------------------------------------------------------------- rendering

def run(cmd, **kw):
    return subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, **kw)


def render(midi, soundfont, flac, seconds):
    raw = flac + ".full.wav"
    run(["fluidsynth", "-q", "-n", "-i", "-r", str(RATE), "-g", "0.6", "-T", "wav", "-O", "s16", "-F", raw,
         SOUNDFONTS[soundfont], midi])
    # Mono, cut where the truth ends (release tails ring on for seconds), peak at -1 dBFS.
    run(["sox", "-D", raw, "-c", "1", flac, "trim", "0", f"{seconds:.3f}", "gain", "-n", "-1"])
    os.unlink(raw)


def augment(rng, src_flac, dst, work):
    """An augmented copy: returns (file written, the time stretch applied, the chain's recipe)."""
    chain, stretch = [], 1.0
    if rng.random() < 0.6:
        stretch = round(rng.uniform(0.9, 1.12), 3)
        chain += ["tempo", "-m", str(stretch)]
    if rng.random() < 0.7:
        chain += ["equalizer", str(rng.choice([80, 200, 500, 1500, 4000, 9000])), "1.2q", f"{rng.uniform(-12, 9):.1f}"]
        chain += ["bass", f"{rng.uniform(-8, 8):.1f}", "treble", f"{rng.uniform(-10, 6):.1f}"]
    if rng.random() < 0.4:
        chain += ["reverb", str(rng.randrange(20, 80))]
    chain += ["gain", "-n", "-1"]
    stage = os.path.join(work, os.path.basename(dst) + ".stage.wav")
    run(["sox", "-D", src_flac, stage] + chain)
    recipe = {"stretch": stretch, "sox": chain}
    if rng.random() < 0.5:
        level = rng.uniform(-42, -22)
        noisy = stage + ".noise.wav"
        kind = rng.choice(["whitenoise", "pinknoise", "brownnoise"])
        seconds = float(subprocess.run(["soxi", "-D", stage], check=True, capture_output=True, text=True).stdout)
        noise = stage + ".n.wav"
        run(["sox", "-n", "-r", str(RATE), "-c", "1", noise, "synth", f"{seconds:.3f}", kind, "gain", f"{level:.1f}"])
        run(["sox", "-m", stage, noise, noisy])
        os.replace(noisy, stage)
        os.unlink(noise)
        recipe["noise"] = [kind, round(level, 1)]
    if rng.random() < 0.5:
        kbps = rng.choice([64, 96, 128, 192])
        mp3 = stage + ".mp3"
        run(["lame", "--quiet", "-b", str(kbps), stage, mp3])
        # Decoded back by lame, which drops the encoder's delay and padding.
        run(["lame", "--quiet", "--decode", mp3, stage + ".dec.wav"])
        os.replace(stage + ".dec.wav", stage)
        os.unlink(mp3)
        recipe["mp3_kbps"] = kbps
    run(["sox", "-D", stage, dst])
    os.unlink(stage)
    return stretch, recipe


def stretched(truth, stretch):
    if stretch == 1.0:
        return truth
    t = dict(truth)
    for k in ("onsets", "beats", "downbeats"):
        t[k] = [round(x / stretch, 6) for x in truth[k]]
    t["tempo"] = round(truth["tempo"] * stretch, 2) if truth["tempo"] else None
    t["tempo_map"] = [{"time": round(e["time"] / stretch, 6), "bpm": round(e["bpm"] * stretch, 3)} for e in truth["tempo_map"]]
    t["duration"] = round(truth["duration"] / stretch, 6)
    return t


def make_clip(job):
    out, cid, recipe = job
    work = os.path.join(out, "work")
    mid = os.path.join(work, cid + ".mid")
    try:
        if recipe["kind"] == "groove":
            src = os.path.join(work, cid + ".mma")
            with open(src, "w") as f:
                f.write(mma_text(recipe))
            run(["mma", src, "-f", mid])
        else:
            # An example song, compiled where it lies (it may include files beside it).
            run(["mma", recipe["song"], "-f", os.path.abspath(mid)], cwd=os.path.dirname(recipe["song"]))
        truth = truth_of(mid)
        if truth is None or len(truth["beats"]) < 8:
            return cid, "no beats"
        seconds = min(truth.pop("end_seconds") + 0.3, 120.0)
        truth = {k: ([x for x in v if x <= seconds] if k in ("onsets", "beats", "downbeats") else v) for k, v in truth.items()}
        truth["onset_velocity"] = truth["onset_velocity"][:len(truth["onsets"])]
        truth["duration"] = round(seconds, 6)
        flac = os.path.join(out, cid + ".flac")
        render(mid, recipe["soundfont"], flac, seconds)
        base = {"id": cid, "audio": cid + ".flac", "split": split_of(recipe["split_key"]), "source": recipe}
        with open(os.path.join(out, cid + ".json"), "w") as f:
            json.dump({**base, **truth}, f)
        rng = random.Random(recipe["seed"] ^ 0xA06)
        aug_id = cid + "-aug"
        stretch, aug = augment(rng, flac, os.path.join(out, aug_id + ".flac"), work)
        with open(os.path.join(out, aug_id + ".json"), "w") as f:
            json.dump({**base, "id": aug_id, "audio": aug_id + ".flac", "augmented": aug, **stretched(truth, stretch)}, f)
        return cid, "ok"
    except (subprocess.CalledProcessError, ValueError, KeyError, ZeroDivisionError) as e:
        return cid, f"failed: {e}"


def click_clips(out, rng, count):
    """Our own click tracks (steady, with a tempo change, with a silent gap), so the network knows a bare pulse."""
    import numpy as np
    for k in range(count):
        cid = f"c-clicks-{k:02d}"
        seconds = rng.uniform(20, 40)
        bpm = math.exp(rng.uniform(math.log(60), math.log(200)))
        change = rng.random() < 0.4
        gap = (rng.uniform(5, 10), rng.uniform(3, 7)) if rng.random() < 0.4 else None
        pitch = rng.choice([1500, 1000, 2500, 800])
        times, t = [], rng.uniform(0.2, 1.0)
        while t < seconds - 0.5:
            times.append(t)
            b = bpm * (rng.uniform(1.15, 1.45) if change and t > seconds / 2 else 1.0)
            t += 60.0 / b
        x = np.zeros(int(seconds * RATE), dtype=np.float32)
        n = int(0.02 * RATE)
        tt = np.arange(n) / RATE
        click = (np.exp(-tt / 0.005) * np.sin(2 * np.pi * pitch * tt)).astype(np.float32)
        heard = [u for u in times if not (gap and gap[0] <= u < gap[0] + gap[1])]
        for u in heard:
            i = int(round(u * RATE))
            x[i:i + n] += 0.8 * click[:len(x) - i]
        wav = os.path.join(out, cid + ".wav")
        import wave
        with wave.open(wav, "wb") as w:
            w.setnchannels(1)
            w.setsampwidth(2)
            w.setframerate(RATE)
            w.writeframes((np.clip(x, -1, 1) * 32767).astype("<i2").tobytes())
        run(["sox", wav, os.path.join(out, cid + ".flac")])
        os.unlink(wav)
        beats = [round(u, 6) for u in times if heard[0] - 1e-9 <= u <= heard[-1] + 1e-9]
        truth = {"id": cid, "audio": cid + ".flac", "split": "training", "synthetic": True,
                 "source": {"kind": "clicks", "bpm": round(bpm, 2), "change": change, "gap": gap, "pitch": pitch},
                 "onsets": [round(u, 6) for u in heard], "beats": beats, "tempo": round(bpm, 2),
                 "format": "rhythm-ground-truth/1", "duration": round(seconds, 6), "sample_rate": RATE}
        with open(os.path.join(out, cid + ".json"), "w") as f:
            json.dump(truth, f)


def example_songs():
    songs = []
    for path in sorted(glob.glob(os.path.join(MMA_EXAMPLES, "**", "*.mma"), recursive=True)):
        rel = os.path.relpath(path, MMA_EXAMPLES)
        if rel.startswith(("tests", "scales", "tutorial")):
            continue
        songs.append(path)
    return songs


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("out")
    ap.add_argument("--jobs", type=int, default=6)
    ap.add_argument("--seed", type=int, default=26)
    ap.add_argument("--clips-per-groove", type=int, default=2)
    ap.add_argument("--limit", type=int, default=0, help="only this many groove libraries (a quick trial)")
    ap.add_argument("--clicks", type=int, default=40, help="click tracks of our own (training only)")
    ap.add_argument("--only-clicks", action="store_true")
    args = ap.parse_args()
    os.makedirs(os.path.join(args.out, "work"), exist_ok=True)
    click_clips(args.out, random.Random(args.seed + 1), args.clicks)
    if args.only_clicks:
        return
    rng = random.Random(args.seed)
    jobs = []
    libs = groove_library()
    for n, (path, names) in enumerate(libs.items()):
        if args.limit and n >= args.limit:
            break
        stem = os.path.splitext(os.path.basename(path))[0]
        lib = os.path.basename(os.path.dirname(path))
        for k in range(args.clips_per_groove):
            jobs.append((args.out, f"g-{lib}-{stem}-{k}", groove_clip(rng, path, names, k)))
    for path in example_songs()[: (args.limit or 10 ** 6)]:
        name = os.path.splitext(os.path.basename(path))[0]
        jobs.append((args.out, f"s-{name}", {"kind": "song", "song": path, "split_key": "song-" + name,
                                             "soundfont": rng.choice(list(SOUNDFONTS)), "seed": rng.randrange(1 << 30)}))
    with multiprocessing.Pool(args.jobs) as pool:
        results = dict(pool.map(make_clip, jobs, chunksize=1))
    recipe = {"seed": args.seed, "clips_per_groove": args.clips_per_groove, "soundfonts": SOUNDFONTS,
              "validation_share": f"1 in {VALIDATION_SHARE} by crc32 of the groove library or song name",
              "clips": {cid: {"recipe": r, "result": results[cid]} for _, cid, r in jobs}}
    with open(os.path.join(args.out, "recipe.json"), "w") as f:
        json.dump(recipe, f, indent=1)
    ok = sum(1 for v in results.values() if v == "ok")
    failed = [f"{k}: {v}" for k, v in results.items() if v != "ok"]
    print(f"make_set: {ok} of {len(jobs)} sources rendered ({2 * ok} clips with their augmented copies) in {args.out}")
    for line in failed[:20]:
        print("  " + line, file=sys.stderr)


if __name__ == "__main__":
    main()
