#!/usr/bin/env bash
# Languages as a player meets them: --language picks one as its button would, the choice is kept
# for the next start (taps by the visible Russian texts find their controls), a number outside
# 1..20 is refused, and zantiro-texts prints the whole table with every key in every language.
#   languages.sh ZANTIRO LOG_CHECK
set -euo pipefail
game=$1
check=$2
source "$(dirname "$0")/lib.sh"
e2e_start "$game"

printf '{"at": 0.5, "tap": "ЗАБРАТЬ", "within": 20}\n{"at": 1, "tap": "НАСТРОЙКИ", "within": 5}\n' >"$work/first.jsonl"
e2e_run first "$game" --headless --log-json --data-dir "$work/data" --language 16 --input-script "$work/first.jsonl" --quit-after 25
"$check" "$work/first.log" --sequence event=tap,label=ЗАБРАТЬ --sequence event=tap,label=НАСТРОЙКИ

# The next start, without the option: still Russian.
printf '{"at": 0.5, "tap": "НАСТРОЙКИ", "within": 20}\n{"at": 1, "tap": "Русский", "within": 5}\n{"at": 1.5, "tap": "日本語", "within": 5}\n{"at": 2, "tap": "OK", "within": 5}\n' >"$work/again.jsonl"
e2e_run again "$game" --headless --log-json --data-dir "$work/data" --input-script "$work/again.jsonl" --quit-after 25
"$check" "$work/again.log" --sequence event=tap,label=НАСТРОЙКИ --sequence event=tap,label=日本語
# ... and the Japanese chosen on the panel is what the third start shows.
printf '{"at": 0.5, "tap": "設定", "within": 20}\n' >"$work/third.jsonl"
e2e_run third "$game" --headless --log-json --data-dir "$work/data" --input-script "$work/third.jsonl" --quit-after 25

set +e
"$game" --headless --language 21 --data-dir "$work/bad" >"$work/bad.log" 2>"$work/bad.err"
code=$?
set -e
[ "$code" = 2 ] || { echo "--language 21: exit $code, expected 2"; exit 1; }
grep -q "1..20" "$work/bad.err" || { echo "--language 21: no reason given: $(cat "$work/bad.err")"; exit 1; }

texts="$(dirname "$game")/zantiro-texts"
"$texts" >"$work/texts.json"
python3 - "$work/texts.json" <<'PY'
import json, sys
d = json.load(open(sys.argv[1]))
langs = d["languages"]
assert [l["no"] for l in langs] == list(range(1, 21)), "languages 1..20"
keys = list(langs[7]["texts"])
assert len(keys) >= 45, len(keys)
for l in langs:
    assert list(l["texts"]) == keys, l["name"] + ": keys differ"
    empty = [k for k, v in l["texts"].items() if not v]
    assert not empty, l["name"] + ": empty " + ", ".join(empty)
assert langs[2]["texts"]["sound"] == "聲音" and langs[0]["name"] == "العربية"
PY
echo "languages: all checks passed"
