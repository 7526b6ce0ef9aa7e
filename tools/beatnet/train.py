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

import numpy as np
import torch
import torch.nn as nn

FPS = 100.0
CHANNELS, FRONT_TAPS, TAPS, BLOCKS = 16, 3, 5, 10


class Net(nn.Module):
    def __init__(self, inputs, dropout=0.1):
        super().__init__()
        self.front = nn.Conv1d(inputs, CHANNELS, FRONT_TAPS, padding=FRONT_TAPS // 2)
        self.blocks = nn.ModuleList(
            nn.Conv1d(CHANNELS, CHANNELS, TAPS, dilation=2 ** l, padding=(TAPS // 2) * 2 ** l) for l in range(BLOCKS))
        self.drop = nn.Dropout(dropout)
        self.head = nn.Conv1d(CHANNELS, 2, 1)

    def forward(self, x):  # x: batch × inputs × frames (normalised)
        h = torch.relu(self.front(x))
        for conv in self.blocks:
            h = h + self.drop(torch.relu(conv(h)))
        return self.head(h)  # logits: batch × 2 × frames


def read_features(path):
    with open(path, "rb") as f:
        frames, bands = np.frombuffer(f.read(8), dtype="<i4")
        data = np.frombuffer(f.read(), dtype="<f4")
    return data.reshape(int(frames), int(bands))


def targets(times, frames):
    y = np.zeros(frames, dtype=np.float32)
    for t in times:
        f = int(round(t * FPS))
        for d, v in ((-1, 0.5), (1, 0.5), (0, 1.0)):
            if 0 <= f + d < frames:
                y[f + d] = max(y[f + d], v)
    return y


def load(set_dir, features_dir, splits):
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
        if not os.path.exists(feat):
            continue
        x = read_features(feat)
        n = x.shape[0]
        has_bars = "downbeats" in t
        clips.append({"id": cid, "x": x, "beat": targets(t["beats"], n),
                      "down": targets(t.get("downbeats", []), n), "bars": has_bars})
    return clips


def batches(rng, clips, batch, crop):
    order = list(range(len(clips)))
    rng.shuffle(order)
    for i in range(0, len(order) - batch + 1, batch):
        yield [clips[j] for j in order[i:i + batch]]


def make_batch(rng, group, crop, mean, scale, inputs):
    xb = np.zeros((len(group), inputs, crop), dtype=np.float32)
    yb = np.zeros((len(group), 2, crop), dtype=np.float32)
    mb = np.zeros((len(group), 2, crop), dtype=np.float32)
    for k, c in enumerate(group):
        n = c["x"].shape[0]
        a = rng.randrange(0, max(1, n - crop + 1))
        b = min(n, a + crop)
        x = c["x"][a:b]
        # A level change: the inputs are log(1 + G·magnitude), so a gain g gives log(1 + (e^x - 1)·g).
        g = 10 ** (rng.uniform(-18, 4) / 20)
        x = np.log1p(np.expm1(x) * g)
        xb[k, :, :b - a] = ((x - mean) * scale).T
        yb[k, 0, :b - a] = c["beat"][a:b]
        yb[k, 1, :b - a] = c["down"][a:b]
        mb[k, 0, :b - a] = 1
        mb[k, 1, :b - a] = 1 if c["bars"] else 0
    return torch.from_numpy(xb), torch.from_numpy(yb), torch.from_numpy(mb)


def evaluate(net, clips, mean, scale):
    net.eval()
    total, count = 0.0, 0
    with torch.no_grad():
        for c in clips:
            x = torch.from_numpy(((c["x"] - mean) * scale).T[None].astype(np.float32))
            z = net(x)[0, 0]
            y = torch.from_numpy(c["beat"])
            total += nn.functional.binary_cross_entropy_with_logits(z, y, reduction="sum").item()
            count += len(y)
    net.train()
    return total / max(1, count)


def write_weights(net, mean, scale, inputs, path):
    values = [1.0, float(inputs), float(CHANNELS), float(FRONT_TAPS), float(TAPS), float(BLOCKS)]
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


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--set", required=True, help="the beat set folder (scripts/make-beat-set)")
    ap.add_argument("--features", default="", help="feature folder (default: SET/features)")
    ap.add_argument("--out", default=os.path.join(os.path.dirname(__file__), "..", "..", "src", "platform", "rhythm"))
    ap.add_argument("--epochs", type=int, default=30)
    ap.add_argument("--batch", type=int, default=12)
    ap.add_argument("--crop", type=int, default=3000, help="frames per training excerpt")
    ap.add_argument("--lr", type=float, default=2e-3)
    ap.add_argument("--seed", type=int, default=26)
    ap.add_argument("--threads", type=int, default=6)
    ap.add_argument("--budget-minutes", type=float, default=28, help="stop after the epoch that passes this")
    args = ap.parse_args()
    torch.set_num_threads(args.threads)
    torch.manual_seed(args.seed)
    np.random.seed(args.seed)
    rng = random.Random(args.seed)
    features = args.features or os.path.join(args.set, "features")

    train = load(args.set, features, {"training", "tuning"})
    held = load(args.set, features, {"validation"})
    if not train:
        sys.exit("train: no training clips with features in " + args.set)
    inputs = train[0]["x"].shape[1]
    stacked = np.concatenate([c["x"][::7] for c in train])
    mean = stacked.mean(axis=0).astype(np.float32)
    scale = (1.0 / (stacked.std(axis=0) + 1e-3)).astype(np.float32)
    frames = sum(c["x"].shape[0] for c in train)
    print(f"train: {len(train)} training clips ({frames / FPS / 3600:.1f} h), {len(held)} held-out clips, {inputs} inputs",
          flush=True)

    net = Net(inputs)
    weights = sum(p.numel() for p in net.parameters())
    opt = torch.optim.Adam(net.parameters(), lr=args.lr)
    steps_per_epoch = len(train) // args.batch
    sched = torch.optim.lr_scheduler.OneCycleLR(opt, max_lr=args.lr, total_steps=args.epochs * steps_per_epoch,
                                                pct_start=0.15)
    history, start = [], time.time()
    for epoch in range(args.epochs):
        total, n = 0.0, 0
        for group in batches(rng, train, args.batch, args.crop):
            x, y, m = make_batch(rng, group, args.crop, mean, scale, inputs)
            z = net(x)
            loss = (nn.functional.binary_cross_entropy_with_logits(z, y, reduction="none") * m).sum() / m.sum()
            opt.zero_grad()
            loss.backward()
            opt.step()
            sched.step()
            total += loss.item()
            n += 1
        held_loss = evaluate(net, held[::4], mean, scale) if held else float("nan")
        history.append({"epoch": epoch + 1, "train_loss": round(total / max(1, n), 5), "held_loss": round(held_loss, 5),
                        "minutes": round((time.time() - start) / 60, 2)})
        print(f"epoch {epoch + 1}: train {total / max(1, n):.4f}  held-out beat {held_loss:.4f}  "
              f"{(time.time() - start) / 60:.1f} min", flush=True)
        if (time.time() - start) / 60 > args.budget_minutes:
            print("train: time budget reached", flush=True)
            break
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
                    "dilations": [2 ** l for l in range(BLOCKS)], "activation": "relu", "outputs": ["beat", "downbeat"],
                    "weights": weights, "receptive_field_frames": 1 + (FRONT_TAPS - 1) + (TAPS - 1) * (2 ** BLOCKS - 1)},
        "data": {"command": "scripts/make-beat-set", "people_recipe": data_recipe,
                 "training_clips": len(train), "training_hours": round(frames / FPS / 3600, 2),
                 "splits_trained_on": ["people: training", "generator: tuning"],
                 "targets": "1 at the beat's frame, 0.5 at its neighbours; downbeats likewise (people-made clips only)"},
        "training": {"seed": args.seed, "epochs_run": len(history), "batch": args.batch, "crop_frames": args.crop,
                     "optimiser": "Adam, one-cycle", "max_lr": args.lr, "dropout": 0.1, "threads": args.threads,
                     "gain_augmentation_db": [-18, 4], "torch": torch.__version__, "history": history},
        "weights_file": {"values": count, "sha256_16": digest},
    }
    with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "model.json"), "w") as f:
        json.dump(model, f, indent=1)
        f.write("\n")
    print(f"train: {weights} weights written ({digest})")


if __name__ == "__main__":
    main()
