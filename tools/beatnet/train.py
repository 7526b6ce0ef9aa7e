#!/usr/bin/python3
"""Trains the beat and downbeat activation network and writes its weights for the analyser.

    /usr/bin/python3 tools/beatnet/train.py --set build/beat-set [--epochs N] [--out src/platform/rhythm]

Reads the network inputs that `zantiro-rhythm CLIP --features OUT` wrote for every clip of the
beat set (scripts/make-beat-set: FEATURES/<id>.feat) and the clips' truth. Trains on the
people-made clips of the "training" split and the generator's "tuning" half; the "validation"
split and the "checking" half are never seen. Fixed seeds; CPU only, at most 6 threads.
Writes BeatActivationWeights.inc (the weights, compiled into the analyser) and
tools/beatnet/model.json (the shape, the data recipe, the training settings and losses).
"""
import argparse
import glob
import hashlib
import json
import math
import os
import random
import sys
import time
import zlib

import numpy as np
import torch
import torch.nn as nn

FPS = 100.0
CHANNELS, FRONT_TAPS, TAPS, BLOCKS = 16, 3, 5, 10
# The tempo output: a distribution over log-spaced tempo bins (about 4 % apart), trained on the
# local tempo of the truth's beats; the decoder uses it as the clip's evidence for the tempo.
TEMPO_BINS, TEMPO_MIN, TEMPO_MAX = 48, 40.0, 250.0
TEMPO_WEIGHT = 0.2


class Net(nn.Module):
    def __init__(self, inputs, dropout=0.1):
        super().__init__()
        self.front = nn.Conv1d(inputs, CHANNELS, FRONT_TAPS, padding=FRONT_TAPS // 2)
        self.blocks = nn.ModuleList(
            nn.Conv1d(CHANNELS, CHANNELS, TAPS, dilation=2 ** l, padding=(TAPS // 2) * 2 ** l) for l in range(BLOCKS))
        self.drop = nn.Dropout(dropout)
        self.head = nn.Conv1d(CHANNELS, 2 + TEMPO_BINS, 1)

    def forward(self, x):  # x: batch × inputs × frames (normalised)
        h = torch.relu(self.front(x))
        for conv in self.blocks:
            h = h + self.drop(torch.relu(conv(h)))
        return self.head(h)  # logits: batch × (beat, downbeat, tempo bins) × frames


def read_features(path):
    # Memory-mapped: the set's features are several GB, and a run that holds them all is the
    # first thing the kernel stops on a busy machine; excerpts read only the pages they need.
    with open(path, "rb") as f:
        frames, bands = np.frombuffer(f.read(8), dtype="<i4")
    return np.memmap(path, dtype="<f4", mode="r", offset=8, shape=(int(frames), int(bands)))


def targets(times, frames):
    y = np.zeros(frames, dtype=np.float32)
    for t in times:
        f = int(round(t * FPS))
        for d, v in ((-1, 0.5), (1, 0.5), (0, 1.0)):
            if 0 <= f + d < frames:
                y[f + d] = max(y[f + d], v)
    return y


def tempo_targets(beats, frames):
    """Per frame, the bin of the local tempo between two beats (-1 outside the beats)."""
    y = np.full(frames, -1, dtype=np.int64)
    span = math.log(TEMPO_MAX / TEMPO_MIN)
    for a, b in zip(beats, beats[1:]):
        bpm = 60.0 / max(1e-3, b - a)
        k = int(round((math.log(bpm / TEMPO_MIN) / span) * (TEMPO_BINS - 1)))
        if 0 <= k < TEMPO_BINS:
            y[max(0, int(round(a * FPS))):min(frames, int(round(b * FPS)))] = k
    return y


def fold_key(set_dir, cid, keys={}):
    """The unit a clip is held out by: its groove family or song (as the set's split), or the
    generator's composition; None for click tracks."""
    if not keys:
        path = os.path.join(set_dir, "people", "recipe.json")
        if os.path.exists(path):
            with open(path) as f:
                for k, v in json.load(f).get("clips", {}).items():
                    keys[k] = v.get("recipe", {}).get("split_key")
        keys[None] = None
    base = cid[:-4] if cid.endswith("-aug") else cid
    if base in keys:
        return keys[base]
    return base.split("-")[0] if base.startswith("v") else None


def in_fold(set_dir, cid):
    key = fold_key(set_dir, cid)
    return key is not None and zlib.crc32(("fold/" + key).encode()) % 5 == 0


def load(set_dir, features_dir, splits, fold=None):
    clips = []
    for path in sorted(glob.glob(os.path.join(set_dir, "*", "*.json"))):
        if os.path.basename(path) == "recipe.json":
            continue
        with open(path) as f:
            t = json.load(f)
        if t.get("split") not in splits or not t.get("beats"):
            continue
        cid = t.get("id") or os.path.splitext(os.path.basename(path))[0]
        feat = os.path.join(features_dir, cid + ".feat")
        if fold is not None and in_fold(set_dir, cid) != fold:
            continue
        if not os.path.exists(feat):
            continue
        x = read_features(feat)
        n = x.shape[0]
        has_bars = "downbeats" in t
        clips.append({"id": cid, "x": x, "beats": np.array(t["beats"], dtype=np.float64),
                      "downbeats": np.array(t.get("downbeats", []), dtype=np.float64), "bars": has_bars,
                      "beat": targets(t["beats"], n), "generator": cid.startswith("v")})
    return clips


def batches(rng, clips, batch, crop, generator_weight=1):
    # The game's own music (the song generator's) is a small part of the set but what the game
    # mostly plays: each of its clips comes generator_weight times an epoch.
    order = [i for i, c in enumerate(clips) for _ in range(generator_weight if c["generator"] else 1)]
    rng.shuffle(order)
    for i in range(0, len(order) - batch + 1, batch):
        yield [clips[j] for j in order[i:i + batch]]


def make_batch(rng, group, crop, mean, scale, inputs, stretch):
    xb = np.zeros((len(group), inputs, crop), dtype=np.float32)
    yb = np.zeros((len(group), 2, crop), dtype=np.float32)
    mb = np.zeros((len(group), 2, crop), dtype=np.float32)
    tb = np.full((len(group), crop), -1, dtype=np.int64)
    for k, c in enumerate(group):
        n = c["x"].shape[0]
        # A tempo change: the excerpt is resampled in time by s (s > 1 plays it faster) and the
        # truth scaled with it, so every tempo bin sees music and the head cannot learn the
        # set's tempo histogram alone.
        s = math.exp(rng.uniform(-math.log(stretch), math.log(stretch))) if stretch > 1 else 1.0
        span = min(n, int(crop * s))
        a = rng.randrange(0, max(1, n - span + 1))
        src = a + np.arange(crop) * s
        count = int(np.searchsorted(src, n - 1, side="right"))
        src = src[:count]
        lo = np.floor(src).astype(np.int64)
        hi = np.minimum(lo + 1, n - 1)
        w = (src - lo)[:, None].astype(np.float32)
        x = c["x"][lo] * (1 - w) + c["x"][hi] * w
        # A level change: the inputs are log(1 + G·magnitude), so a gain g gives log(1 + (e^x - 1)·g).
        g = 10 ** (rng.uniform(-18, 4) / 20)
        x = np.log1p(np.expm1(x) * g)
        xb[k, :, :count] = ((x - mean) * scale).T
        start = a / FPS
        beats = (c["beats"] - start) / s
        yb[k, 0, :count] = targets(beats[(beats > -0.05) & (beats < count / FPS + 0.05)], count)
        downs = (c["downbeats"] - start) / s
        yb[k, 1, :count] = targets(downs[(downs > -0.05) & (downs < count / FPS + 0.05)], count)
        mb[k, 0, :count] = 1
        mb[k, 1, :count] = 1 if c["bars"] else 0
        inside = beats[(beats > -3) & (beats < count / FPS + 3)]
        tb[k, :count] = tempo_targets(inside, count)
    return torch.from_numpy(xb), torch.from_numpy(yb), torch.from_numpy(mb), torch.from_numpy(tb)


def evaluate(net, clips, mean, scale):
    net.eval()
    total, count = 0.0, 0
    with torch.no_grad():
        for c in clips:
            x = torch.from_numpy(((c["x"] - mean) * scale).T[None].astype(np.float32))
            z = net(x)[0, 0]  # the beat
            y = torch.from_numpy(c["beat"])
            total += nn.functional.binary_cross_entropy_with_logits(z, y, reduction="sum").item()
            count += len(y)
    net.train()
    return total / max(1, count)


def write_weights(net, mean, scale, inputs, path):
    values = [2.0, float(inputs), float(CHANNELS), float(FRONT_TAPS), float(TAPS), float(BLOCKS),
              float(TEMPO_BINS), TEMPO_MIN, TEMPO_MAX]
    values += list(mean.astype(np.float64)) + list(scale.astype(np.float64))

    def conv(c):  # torch [out][in][tap] → [tap][in][out]
        w = c.weight.detach().numpy().transpose(2, 1, 0)
        return list(w.reshape(-1)) + list(c.bias.detach().numpy())

    values += conv(net.front)
    for b in net.blocks:
        values += conv(b)
    values += conv(net.head)
    text = "// Trained by tools/beatnet/train.py; see tools/beatnet/model.json. Generated: do not edit.\n"
    line = []
    for v in values:
        line.append(f"{float(v):.7g}")
        if len(line) == 12:
            text += ", ".join(line) + ",\n"
            line = []
    if line:
        text += ", ".join(line) + ",\n"
    with open(path, "w") as f:
        f.write(text)
    return len(values), hashlib.sha256(text.encode()).hexdigest()[:16]


def read_weights(path, net, inputs):
    """Loads a weights file written by write_weights (either format) into `net`: the shared layers,
    and the beat and downbeat rows of the head; returns (mean, scale)."""
    text = open(path).read().split("\n", 1)[1]
    v = np.array([float(x) for x in text.replace("\n", " ").split(",") if x.strip()], dtype=np.float32)
    header = 6 if v[0] == 1 else 9
    if int(v[1]) != inputs:
        sys.exit(f"train: {path} has {int(v[1])} inputs, not {inputs}")
    pos = header
    mean, scale = v[pos:pos + inputs], v[pos + inputs:pos + 2 * inputs]
    pos += 2 * inputs

    def take(conv, outputs=None):
        nonlocal pos
        o, i, k = conv.weight.shape
        out = outputs or o
        w = v[pos:pos + k * i * out].reshape(k, i, out).transpose(2, 1, 0)
        pos += k * i * out
        b = v[pos:pos + out]
        pos += out
        with torch.no_grad():
            conv.weight[:out] = torch.from_numpy(w.copy())
            conv.bias[:out] = torch.from_numpy(b.copy())

    take(net.front)
    for b in net.blocks:
        take(b)
    head_outputs = 2 if v[0] == 1 else 2 + int(v[6])
    if head_outputs == 2:
        take(net.head, 2)
    else:
        take(net.head)
    return mean, scale


def main():
    global CHANNELS
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--set", required=True, help="the beat set folder (scripts/make-beat-set)")
    ap.add_argument("--features", default="", help="feature folder (default: SET/features)")
    ap.add_argument("--out", default=os.path.join(os.path.dirname(__file__), "..", "..", "src", "platform", "rhythm"))
    ap.add_argument("--model-json", default="", help="where the model's record goes (default: tools/beatnet/model.json)")
    ap.add_argument("--epochs", type=int, default=16)
    ap.add_argument("--init", default="", help="start from this weights file (and its input normalisation)")
    ap.add_argument("--batch", type=int, default=12)
    ap.add_argument("--crop", type=int, default=3000, help="frames per training excerpt")
    ap.add_argument("--lr", type=float, default=2e-3)
    ap.add_argument("--seed", type=int, default=26)
    ap.add_argument("--threads", type=int, default=6)
    ap.add_argument("--channels", type=int, default=CHANNELS, help="channels of every layer")
    ap.add_argument("--hold-fold", action="store_true",
                    help="leave a fifth of the training side out (by groove family, song and composition) and list it "
                         "in OUT/held-fold.txt, for tuning the decoder on clips the network has not heard")
    ap.add_argument("--generator-weight", type=int, default=3, help="how often each generator clip comes an epoch")
    ap.add_argument("--stretch", type=float, default=1.25, help="time-stretch augmentation, up to this factor either way (1: none)")
    ap.add_argument("--budget-minutes", type=float, default=28, help="stop after the epoch that passes this")
    args = ap.parse_args()
    CHANNELS = args.channels
    torch.set_num_threads(args.threads)
    torch.manual_seed(args.seed)
    np.random.seed(args.seed)
    rng = random.Random(args.seed)
    features = args.features or os.path.join(args.set, "features")

    train = load(args.set, features, {"training", "tuning"}, False if args.hold_fold else None)
    if args.hold_fold:
        fold = load(args.set, features, {"training", "tuning"}, True)
        with open(os.path.join(args.out, "held-fold.txt"), "w") as f:
            f.write("".join(c["id"] + "\n" for c in fold))
        print(f"train: {len(fold)} clips of the training side held out for tuning", flush=True)
    held = load(args.set, features, {"validation"})
    if not train:
        sys.exit("train: no training clips with features in " + args.set)
    inputs = train[0]["x"].shape[1]
    stacked = np.concatenate([np.asarray(c["x"][::7]) for c in train])
    mean = stacked.mean(axis=0).astype(np.float32)
    scale = (1.0 / (stacked.std(axis=0) + 1e-3)).astype(np.float32)
    frames = sum(c["x"].shape[0] for c in train)
    print(f"train: {len(train)} training clips ({frames / FPS / 3600:.1f} h), {len(held)} held-out clips, {inputs} inputs",
          flush=True)

    net = Net(inputs)
    if args.init:
        mean, scale = read_weights(args.init, net, inputs)
    weights = sum(p.numel() for p in net.parameters())
    opt = torch.optim.Adam(net.parameters(), lr=args.lr)
    per_epoch = sum(args.generator_weight if c["generator"] else 1 for c in train)
    total_steps = args.epochs * (per_epoch // args.batch)
    # The learning rate warms up, then falls along a cosine, over the planned steps or the time
    # budget, whichever runs out first (the machine is shared: a slow run still ends annealed).
    def progress(step):
        return max(step / total_steps, (time.time() - start) / 60 / args.budget_minutes)

    def rate(p):
        return args.lr * (p / 0.1 if p < 0.1 else 0.5 * (1 + math.cos(math.pi * (p - 0.1) / 0.9)))

    history, start, step, done = [], time.time(), 0, False
    for epoch in range(args.epochs):
        total, n = 0.0, 0
        for group in batches(rng, train, args.batch, args.crop, args.generator_weight):
            p = progress(step)
            if p >= 1:
                done = True
                break
            for g in opt.param_groups:
                g["lr"] = rate(p)
            x, y, m, tempo = make_batch(rng, group, args.crop, mean, scale, inputs, args.stretch)
            z = net(x)
            loss = (nn.functional.binary_cross_entropy_with_logits(z[:, :2], y, reduction="none") * m).sum() / m.sum()
            # Tempo: cross-entropy against the bin and its neighbours (a tempo 2 % off is nearly right).
            logp = torch.log_softmax(z[:, 2:], dim=1)
            valid = tempo >= 0
            if valid.any():
                idx = tempo.clamp(min=0)
                near = sum(w * logp.gather(1, (idx + d).clamp(0, TEMPO_BINS - 1)[:, None])[:, 0]
                           for d, w in ((-1, 0.25), (0, 0.5), (1, 0.25)))
                loss = loss + TEMPO_WEIGHT * -(near * valid).sum() / valid.sum()
            opt.zero_grad()
            loss.backward()
            opt.step()
            step += 1
            total += loss.item()
            n += 1
            if step % 25 == 0:
                print(f"  step {step}: loss {total / n:.4f}, lr {rate(p):.5f}, {(time.time() - start) / 60:.1f} min", flush=True)
                # A checkpoint, so a run stopped from outside still leaves its latest weights.
                write_weights(net, mean, scale, inputs, os.path.join(args.out, "BeatActivationWeights.inc.partial"))
        history.append({"epoch": epoch + 1, "steps": step, "train_loss": round(total / max(1, n), 5),
                        "minutes": round((time.time() - start) / 60, 2)})
        print(f"epoch {epoch + 1}: train {total / max(1, n):.4f}  step {step}/{total_steps}  "
              f"{(time.time() - start) / 60:.1f} min", flush=True)
        if done:
            print("train: time budget reached", flush=True)
            break
    held_loss = evaluate(net, held[::4], mean, scale) if held else float("nan")
    print(f"train: held-out beat loss {held_loss:.4f} on a quarter of them (watched, never used to choose)", flush=True)
    net.eval()
    count, digest = write_weights(net, mean, scale, inputs, os.path.join(args.out, "BeatActivationWeights.inc"))
    recipe_path = os.path.join(args.set, "people", "recipe.json")
    data_recipe = {}
    if os.path.exists(recipe_path):
        with open(recipe_path) as f:
            r = json.load(f)
        data_recipe = {k: v for k, v in r.items() if k != "clips"}
        data_recipe["sources"] = len(r.get("clips", {}))
    model = {
        "network": {"inputs": inputs, "channels": CHANNELS, "front_taps": FRONT_TAPS, "taps": TAPS, "blocks": BLOCKS,
                    "dilations": [2 ** l for l in range(BLOCKS)], "activation": "relu",
                    "outputs": ["beat", "downbeat", f"tempo: {TEMPO_BINS} bins, {TEMPO_MIN:g}..{TEMPO_MAX:g} BPM log-spaced"],
                    "weights": weights, "receptive_field_frames": 1 + (FRONT_TAPS - 1) + (TAPS - 1) * (2 ** BLOCKS - 1)},
        "data": {"command": "scripts/make-beat-set", "people_recipe": data_recipe,
                 "training_clips": len(train), "training_hours": round(frames / FPS / 3600, 2),
                 "splits_trained_on": ["people: training", "generator: tuning"], "fold_held_out": args.hold_fold,
                 "targets": "1 at the beat's frame, 0.5 at its neighbours; downbeats likewise (people-made clips only)"},
        "training": {"init": os.path.basename(args.init) if args.init else None, "loss": f"BCE(beat) + BCE(downbeat) + {TEMPO_WEIGHT} x tempo cross-entropy", "seed": args.seed, "epochs_run": len(history), "batch": args.batch, "crop_frames": args.crop,
                     "optimiser": "Adam, warm-up then cosine over the steps or the time budget", "max_lr": args.lr, "dropout": 0.1, "threads": args.threads, "steps_run": step, "planned_steps": total_steps,
                     "budget_minutes": args.budget_minutes, "held_out_beat_loss": round(held_loss, 5),
                     "gain_augmentation_db": [-18, 4], "time_stretch": args.stretch, "generator_weight": args.generator_weight, "torch": torch.__version__, "history": history},
        "weights_file": {"values": count, "sha256_16": digest},
    }
    with open(args.model_json or os.path.join(os.path.dirname(os.path.abspath(__file__)), "model.json"), "w") as f:
        json.dump(model, f, indent=1)
        f.write("\n")
    print(f"train: {weights} weights written ({digest})")


if __name__ == "__main__":
    main()
