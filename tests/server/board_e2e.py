#!/usr/bin/python3
"""The board service end to end on loopback: a PostgreSQL cluster and zantiro-board started by
scripts/run-board in a temporary folder, the game as its client.

  board_e2e.py GAME RUN_BOARD [--kills N]

Two fresh players play level 1 by autopilot and land on the board in score order with the right
rank and neighbours; their names (SQL and markup in them) come back as the text they are. A run
played in a window, on a sound card's clock (SDL's offscreen video, its dummy audio device), is
replayed on the clock it heard and accepted; the same run with that clock slowed is refused. Two
players' runs of their own song, one file an MP3 re-encoded at another bitrate, are replayed with
the rhythm data they sent and land on one board, found by the songs' fingerprints; the
leaderboard screen shows that board and "your best on this song".
Forged runs (raised score, altered inputs, another seed, someone else's run, a wrong signature)
and malformed or oversized bodies are refused; a resend is answered as the first time. With
PostgreSQL stopped the service answers 503 and the game keeps its run in the outbox; after the
restart it is accepted once. The game killed (SIGKILL) at random moments around its submission
loses and duplicates nothing. Exit 77 (skipped) where no PostgreSQL server is installed."""

import glob
import hashlib
import hmac
import json
import os
import random
import shutil
import signal
import sqlite3
import subprocess
import sys
import tempfile
import time
import urllib.error
import urllib.request

game, run_board = sys.argv[1], sys.argv[2]
kills = int(sys.argv[sys.argv.index("--kills") + 1]) if "--kills" in sys.argv else 20
build = os.path.dirname(os.path.abspath(game))
if not glob.glob("/usr/lib/postgresql/*/bin/initdb"):
    print("no PostgreSQL server installed (scripts/install-deps installs it)")
    sys.exit(77)
if not os.path.isdir(os.path.join(build, "songs")):
    print("no generated songs beside the game")
    sys.exit(77)

work = tempfile.mkdtemp(prefix="board-e2e-")
os.chmod(work, 0o755)  # the cluster's unprivileged user reaches its folder inside
board_dir = os.path.join(work, "board")
failures = []
exits = {}


def check(ok, what):
    print(("ok   " if ok else "FAIL ") + what)
    if not ok:
        failures.append(what)


def start_board():
    out = subprocess.run([run_board, "--build", build, board_dir], capture_output=True, text=True)
    if out.returncode != 0:
        print(out.stdout, out.stderr)
        sys.exit(1)
    last = out.stdout.strip().splitlines()[-1]
    assert last.startswith("board: http://127.0.0.1:"), last
    return last[len("board: "):]


def pg_ctl(action):
    pgbin = sorted(glob.glob("/usr/lib/postgresql/*/bin"))[-1]
    cmd = [pgbin + "/pg_ctl", "-D", os.path.join(board_dir, "pg"), "-m", "fast", "-w", action]
    if action == "start":
        sock = os.path.join(board_dir, "sock")
        cmd += ["-l", os.path.join(board_dir, "postgres.log"), "-o",
                f"-c listen_addresses='' -c unix_socket_directories='{sock}' -c port=5432"]
    if os.getuid() == 0:
        cmd = ["runuser", "-u", "postgres", "--"] + cmd
    subprocess.run(cmd, check=True, capture_output=True)


def sql(query):
    pgbin = sorted(glob.glob("/usr/lib/postgresql/*/bin"))[-1]
    sock = os.path.join(board_dir, "sock")
    out = subprocess.run([pgbin + "/psql", f"host={sock} port=5432 user=board dbname=board", "-tAc", query],
                         capture_output=True, text=True, check=True)
    return out.stdout.strip()


def http(method, path, body=None, headers=None):
    data = body if isinstance(body, bytes) or body is None else json.dumps(body).encode()
    req = urllib.request.Request(url + path, data=data, method=method, headers=headers or {})
    try:
        with urllib.request.urlopen(req, timeout=60) as r:
            return r.status, json.loads(r.read() or b"null")
    except urllib.error.HTTPError as e:
        text = e.read()
        try:
            return e.code, json.loads(text)
        except ValueError:
            return e.code, text


def play(name, data, seed, player_name, *extra, kill_at=None, window=False):
    """Runs the game to its end and returns its JSON log lines. kill_at = (event test, delay): the
    game is SIGKILLed that many seconds after the first log line the test accepts, so a kill lands
    at the same moment of the game however slowly a loaded machine runs it."""
    settings = os.path.join(work, name + ".settings.json")  # not NAME.json, where a recording may go
    with open(settings, "w") as f:
        json.dump({"boardServer": url, "boardName": player_name}, f)
    cmd = [game, "--log-json", "--data-dir", data, "--settings", settings, "--seed", str(seed)] + list(extra)
    env = dict(os.environ)
    if window:
        env.update(SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy")
    else:
        cmd.insert(1, "--headless")
    path = os.path.join(work, name + ".log")
    log = open(path, "w")
    err = open(os.path.join(work, name + ".err"), "w")
    p = subprocess.Popen(cmd, stdout=log, stderr=err, env=env)
    if kill_at is not None:
        seen, delay = kill_at
        # The game writes and flushes one line per event: follow the log as it grows.
        deadline = time.monotonic() + 240
        with open(path) as f:
            part = ""
            while p.poll() is None and time.monotonic() < deadline:
                chunk = f.readline()
                if not chunk:
                    time.sleep(0.005)
                    continue
                part += chunk
                if not part.endswith("\n"):
                    continue  # the rest of the line is still being written
                line, part = part, ""
                try:
                    e = json.loads(line)
                except ValueError:
                    continue
                if seen(e):
                    time.sleep(delay)
                    p.send_signal(signal.SIGKILL)
                    break
    p.wait(timeout=240)
    log.close()
    err.close()
    exits[name] = p.returncode
    lines = []
    with open(path) as f:
        for l in f:
            try:
                lines.append(json.loads(l))
            except ValueError:
                pass  # not a JSON line, or the last one a kill cut short
    return lines


def ended(name):
    """How a game run by play() ended: its exit status and the end of what it wrote to stderr."""
    with open(os.path.join(work, name + ".err"), errors="replace") as f:
        return f"exit {exits.get(name)}: " + " | ".join(f.read().strip().splitlines()[-3:])


def recording(name, rec):
    """The run a game wrote with --record-run, or None (and a failure saying how the game ended)."""
    if os.path.exists(rec):
        with open(rec) as f:
            return json.load(f)
    check(False, f"{name} wrote its run's recording ({ended(name)})")
    return None


# A session that only looks at the leaderboard screen ends once the screen has shown its board,
# however long the service's answer takes on a loaded machine (--quit-after only bounds it).
SHOWN_BOARD = (lambda e: e.get("event") == "leaderboard", 0.0)


def events(lines, name):
    return [e for e in lines if e.get("event") == name]


def prefs(data, key):
    db = sqlite3.connect(os.path.join(data, "prefs.db"))
    row = db.execute("SELECT value FROM prefs WHERE key = ?", (key,)).fetchone()
    db.close()
    return row[0] if row else None


def signed(body, secret):
    text = json.dumps(body).encode()
    return text, {"X-Board-Signature": hmac.new(secret.encode(), text, hashlib.sha256).hexdigest(),
                  "Content-Type": "application/json"}


try:
    url = start_board()
    status, health = http("GET", "/health")
    check(status == 200 and health["database"] == "up", "health answers with the database up")

    print("== two players on level 1")
    names = ["Ann <b>bold</b>", "Bob'); DROP TABLE scores;--"]
    runs, ids, secrets, datas = [], [], [], []
    for i, seed in enumerate([3, 4]):
        data = os.path.join(work, f"p{i}")
        rec = os.path.join(work, f"run{i}.json")
        lines = play(f"p{i}", data, seed, names[i], "--autoplay", "--level", "1", "--type", "2", "--record-run", rec)
        subs = events(lines, "board_submit")
        check(len(subs) == 1 and subs[0]["accepted"] is True, f"player {i + 1}'s run is accepted ({subs})")
        runs.append(json.load(open(rec)))
        ids.append(prefs(data, "BoardPlayer"))
        secrets.append(prefs(data, "BoardSecret"))
        datas.append(data)
    status, board = http("GET", f"/v1/boards?level=1&type=2&player={ids[1]}&around=2")
    scores = [r["score"] for r in board["top"]]
    check(status == 200 and board["size"] == 2 and scores == sorted(scores, reverse=True), f"board in score order {scores}")
    check(sorted(scores) == sorted(r["score"] for r in runs), "the board holds the two runs' scores")
    by_id = {r["player"]: r for r in board["top"]}
    check({by_id[ids[0]]["name"], by_id[ids[1]]["name"]} == set(names), "names with markup and SQL come back as text")
    you = board.get("you", {})
    expected_rank = 1 + sum(1 for s in scores if s > runs[1]["score"])
    check(you.get("rank") == expected_rank and [n["player"] for n in you.get("neighbours", [])] ==
          [r["player"] for r in board["top"]], f"the second player's rank {you.get('rank')} and neighbours")
    status, who = http("GET", f"/v1/players/{ids[0]}")
    check(status == 200 and who["name"] == names[0], "the player's name endpoint")
    check(sql("SELECT count(*) FROM players") == "2", "SQL in a name ran nothing (both players are there)")

    # The game's leaderboard screen reads the same board: the current level and type, this player's rank.
    script = os.path.join(work, "leaderboards.script")
    with open(script, "w") as f:
        f.write('{"at": 1, "tap": "SETTINGS", "within": 10}\n'
                '{"at": 2, "tap": "Canvas/SettingScreen/Card/BtnLeaderboards", "within": 10}\n')
    lines = play("screen", datas[1], 1, names[1], "--input-script", script, "--speed", "1", "--quit-after", "60",
                 kill_at=SHOWN_BOARD)
    shown = events(lines, "leaderboard")
    check(shown and shown[-1]["source"] == "global" and shown[-1]["rank"] == expected_rank and shown[-1]["size"] == 2,
          f"the leaderboard screen shows the global board with the player's rank ({shown})")

    print("== a run played in a window, on the sound card's clock")
    wdata = os.path.join(work, "window")
    wrec = os.path.join(work, "window.json")
    # The autopilot steers into the first obstacle: a short run, still one the board takes.
    lines = play("window", wdata, 9, "Wendy", "--autoplay", "--autoplay-miss", "--autoplay-no-revive", "--level", "1",
                 "--type", "2", "--record-run", wrec, window=True)
    subs = events(lines, "board_submit")
    wrun = json.load(open(wrec)) if os.path.exists(wrec) else {"inputs": {}}
    check("clock" in wrun["inputs"] and wrun["inputs"]["start"]["clockPhase"] < 0,
          "the windowed run recorded the sound card's clock it heard")
    check(len(subs) == 1 and subs[0]["accepted"] is True, f"the windowed run is accepted ({subs})")
    wid, wsecret = prefs(wdata, "BoardPlayer"), prefs(wdata, "BoardSecret")

    def windowed(inputs):
        body = dict(wrun, player=wid, version="0.1.0", submission=os.urandom(16).hex(), inputs=inputs)
        text, headers = signed(body, wsecret)
        return http("POST", "/v1/runs", text, headers)

    slowed = json.loads(json.dumps(wrun["inputs"]))
    slowed["clock"]["moves"] = [m if m < 0 else max(1, int(m * 0.9)) for m in slowed["clock"]["moves"]]
    status, answer = windowed(slowed)
    check(status == 422 and "fell behind" in answer.get("reason", ""),
          f"the same run on a clock slowed by 10% is refused ({status} {answer.get('reason')})")
    unclocked = json.loads(json.dumps(wrun["inputs"]))
    del unclocked["clock"]
    status, answer = windowed(unclocked)
    check(status == 422 and "clock" in answer.get("reason", ""),
          f"the same run without its clock is refused ({status} {answer.get('reason')})")

    print("== forgeries and bad bodies")
    base = dict(runs[0], player=ids[0], version="0.1.0")

    def submit(changes, secret=secrets[0], sign=True):
        body = dict(base, submission=os.urandom(16).hex())
        body.update(changes)
        text, headers = signed(body, secret)
        if not sign:
            headers["X-Board-Signature"] = "0" * 64
        return http("POST", "/v1/runs", text, headers)

    altered = json.loads(json.dumps(runs[0]["inputs"]))
    for e in altered["events"][5:40]:
        e[2] += 90.0  # the steering shifted sideways
    cases = [
        ("a raised score", {"score": runs[0]["score"] + 50}, 422),
        ("altered inputs", {"inputs": altered}, 422),
        ("another seed", {"seed": runs[0]["seed"] + 100}, 422),
        ("more stars", {"stars": 3 if runs[0]["stars"] < 3 else 2}, 422),
    ]
    for what, change, want in cases:
        status, answer = submit(change)
        check(status == want and answer.get("accepted") is False and answer.get("reason"),
              f"{what} is refused: {status} {answer.get('reason')}")
    status, answer = submit({}, sign=False)
    check(status == 401, f"a wrong signature is refused ({status})")
    theirs = dict(runs[0], player=ids[1], version="0.1.0", submission=os.urandom(16).hex())
    text, headers = signed(theirs, secrets[1])
    status, answer = http("POST", "/v1/runs", text, headers)
    check(status == 422 and "another player" in answer.get("reason", ""),
          f"someone else's run under another id is refused ({status} {answer.get('reason')})")
    for what, body in [("malformed JSON", b"{\"submission\": "), ("a JSON array", b"[1,2]"),
                       ("a missing field", json.dumps({"player": ids[0]}).encode()),
                       ("an oversized body", b"{\"x\":\"" + b"a" * (9 << 20) + b"\"}")]:
        status, _ = http("POST", "/v1/runs", body, {"Content-Type": "application/json"})
        check(status in (400, 413), f"{what} is refused ({status})")
    status, _ = http("POST", "/v1/players", {"name": "x" * 200})
    check(status == 400, "an over-long name is refused")
    status, _ = http("GET", "/v1/boards?level=1&type=2&player=1%27%20OR%201=1")
    check(status == 400, "a board read with a bad player id is refused")
    # The first player's accepted submission, sent again: the same answer, nothing added.
    first = sql(f"SELECT id FROM submissions WHERE player_id = '{ids[0]}' AND accepted")
    text, headers = signed(dict(base, submission=first), secrets[0])
    status, answer = http("POST", "/v1/runs", text, headers)
    check(status == 200 and answer.get("resent") is True, "a resent submission gets its first answer")
    check(sql("SELECT count(*) FROM submissions WHERE accepted") == "3", "still three accepted submissions (two players and the windowed run)")
    status, _ = http("GET", "/health")
    check(status == 200, "the service is still healthy after the bad input")

    print("== the player's own song, and a re-encoded copy of it")
    songs = os.path.join(build, "songs")
    own = os.path.join(work, "Own Song.mp3")
    shutil.copy(os.path.join(songs, "song07.mp3"), own)
    copy = os.path.join(work, "Same Song 64k.mp3")
    subprocess.run(["lame", "--quiet", "--decode", own, os.path.join(work, "decoded.wav")], check=True)
    subprocess.run(["lame", "--quiet", "-b", "64", os.path.join(work, "decoded.wav"), copy], check=True)
    song_ids, own_runs = [], []
    for i, (f, seed) in enumerate([(own, 21), (copy, 22)]):
        rec = os.path.join(work, f"own{i}.json")
        lines = play(f"own{i}", datas[i], seed, names[i], "--autoplay", "--import", f, "--record-run", rec)
        own_runs.append(recording(f"own{i}", rec))
        subs = events(lines, "board_submit")
        check(len(subs) == 1 and subs[0]["accepted"] is True and subs[0].get("song"),
              f"player {i + 1}'s run of {os.path.basename(f)} is replayed and accepted ({subs}; {ended(f'own{i}')})")
        song_ids.append(subs[0].get("song") if subs else None)
    check(song_ids[0] and song_ids[0] == song_ids[1], f"the re-encoded copy shares the song's board ({song_ids})")
    status, board = http("GET", f"/v1/boards?song={song_ids[0]}&type=1&player={ids[1]}")
    check(status == 200 and board["size"] == 2 and board.get("you", {}).get("rank") in (1, 2),
          f"the song's board holds both players, the second with a rank ({board})")
    if own_runs[0]:
        forged = json.loads(json.dumps(own_runs[0]))
        forged["song"]["rhythm"]["onsets"] = forged["song"]["rhythm"]["onsets"][::2]  # half the road's items
        text, headers = signed(dict(forged, player=ids[0], version="0.1.0", submission=os.urandom(16).hex()), secrets[0])
        status, answer = http("POST", "/v1/runs", text, headers)
        check(status == 422 and answer.get("accepted") is False,
              f"the same run with other rhythm data is refused ({status} {answer.get('reason')})")

    # The leaderboard screen in a session of that song: its board, found by the copy's
    # fingerprint, and the player's best on it.
    script = os.path.join(work, "own-leaderboards.script")
    with open(script, "w") as f:
        f.write('{"at": 3, "tap": "HOME", "within": 20}\n'
                '{"at": 5, "tap": "SETTINGS", "within": 10}\n'
                '{"at": 6, "tap": "Canvas/SettingScreen/Card/BtnLeaderboards", "within": 10}\n')
    lines = play("own-screen", datas[1], 1, names[1], "--import", copy, "--input-script", script, "--speed", "1",
                 "--quit-after", "60", kill_at=SHOWN_BOARD)
    shown = events(lines, "leaderboard")
    mine = own_runs[1]["score"] if own_runs[1] else None
    check(shown and shown[-1]["source"] == "global" and shown[-1]["size"] == 2 and shown[-1]["rank"] in (1, 2) and
          shown[-1]["own_best"] == mine, f"the leaderboard screen shows the song's board and the player's best {mine} ({shown})")

    print("== PostgreSQL stopped")
    pg_ctl("stop")
    status, _ = http("GET", "/health")
    check(status == 503, f"health says 503 with the database down ({status})")
    lines = play("offline", datas[0], 8, names[0], "--autoplay", "--level", "1", "--type", "2")
    check(not events(lines, "board_submit") and events(lines, "board_retry"), "the run waits in the outbox")
    waiting = (prefs(datas[0], "BoardOutbox") or "").split()
    check(len(waiting) == 1, f"one run in the outbox ({waiting})")
    pg_ctl("start")
    lines = play("back", datas[0], 8, names[0], "--quit-after", "3")
    subs = events(lines, "board_submit")
    check(len(subs) == 1 and subs[0]["accepted"] and subs[0]["submission"] == waiting[0], "after the restart it is accepted")
    check(sql(f"SELECT count(*) FROM submissions WHERE id = '{waiting[0]}'") == "1", "exactly once")
    check(not (prefs(datas[0], "BoardOutbox") or "").split(), "the outbox is empty")

    print(f"== the game killed {kills} times around its submission")
    data = os.path.join(work, "killed")
    rng = random.Random(27)
    # Each kill follows one of the game's own events, by a random moment after it: the run's end
    # (before or while its outbox entry is written), the entry written (while it is sent and
    # replayed) and the service's answer (while the entry leaves the outbox).
    moments = [
        (lambda e: e.get("event") == "state" and e.get("new") == "GameOver", 0.0, 0.1),
        (lambda e: e.get("event") == "board_outbox", 0.0, 0.3),
        (lambda e: e.get("event") == "board_submit", 0.0, 0.02),
    ]
    queued, in_flight = set(), 0
    for k in range(kills):
        seen, low, high = moments[k % len(moments)]
        lines = play(f"kill{k}", data, 100 + k, "Killed", "--autoplay", "--level", "1", "--type", "2",
                     kill_at=(seen, rng.uniform(low, high)))
        sent = {e["submission"] for e in events(lines, "board_outbox")}
        queued |= sent
        in_flight += bool(sent - {e["submission"] for e in events(lines, "board_submit")})
    play("drain", data, 1, "Killed", "--quit-after", "3")
    player = prefs(data, "BoardPlayer")
    accepted = set(sql(f"SELECT id FROM submissions WHERE player_id = '{player}' AND accepted").split()) if player else set()
    # A kill between the outbox's commit and its log line hides a queued run from the log, so
    # the log is a lower bound: all of it accepted, no run accepted twice.
    check(queued and queued <= accepted and len(accepted) <= kills,
          f"every run that reached the outbox was accepted ({len(accepted)} accepted, {len(queued)} seen queued)")
    check(in_flight > 0, f"some kills found a run sent and not yet answered ({in_flight} of {kills})")
    digests = sql(f"SELECT count(DISTINCT run_digest) FROM submissions WHERE player_id = '{player}' AND accepted")
    check(digests == str(len(accepted)), "no run was accepted twice")
    check(not (prefs(data, "BoardOutbox") or "").split(), "nothing is left in the outbox")
    check(sql(f"SELECT count(*) FROM scores WHERE player_id = '{player}'") == "1", "one best score for the player")
finally:
    subprocess.run([run_board, "--stop", board_dir], capture_output=True)
    if failures:
        print("logs kept in", work)
    else:
        shutil.rmtree(work, ignore_errors=True)

sys.exit(1 if failures else 0)
