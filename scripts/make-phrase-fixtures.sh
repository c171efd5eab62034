#!/usr/bin/env bash
# Remakes the phrase-mapping fixtures of the engine's tests with the `opencc` command of the
# OpenCC release whose dictionaries the build takes (built by bench/phrases/build-opencc.sh;
# opencc_dict of Debian's package opencc reads the dictionaries). The inputs mix OpenCC's
# own phrases, run together so that phrases overlap, with markup and characters outside
# both scripts. Run after scripts/setup.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
out=converter/engine/testdata/phrases
data=build/share/veltran/opencc
opencc=$(bench/phrases/build-opencc.sh build/opencc-peer)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for d in TSPhrases STPhrases TSCharacters STCharacters; do
    opencc_dict -i "$data/$d.ocd2" -o "$work/$d.txt" -f ocd2 -t text
done

python3 - "$work" "$out" <<'PY'
import random, sys
work, out = sys.argv[1], sys.argv[2]
def read(name):
    rows = []
    for line in open(f"{work}/{name}.txt", encoding="utf-8"):
        key, values = line.rstrip("\n").split("\t")
        rows.append((key, values.split(" ")[0]))
    return rows
ts_phrases, st_phrases = read("TSPhrases"), read("STPhrases")
ts_chars, st_chars = read("TSCharacters"), read("STCharacters")
random.seed(20261212)
extras = ["<meta charset=\"gb2312\">", "ASCII text 123", "\U00020BB7", "한국어", "\U0001F600", "　"]

def paragraphs(words, chars, count):
    lines = []
    for n in range(count):
        picked = random.sample(words, 8) + random.sample(chars, 4) + [random.choice(extras)]
        random.shuffle(picked)
        # Every other line runs its words together, so that phrases overlap.
        lines.append(("" if n % 2 else "，").join(picked))
    return lines

traditional = [k for k, _ in ts_phrases] + [v for _, v in st_phrases]
simplified = [k for k, _ in st_phrases] + ["头发", "干净", "皇后", "乾隆", "哪吒", "蒜薹"]
with open(f"{out}/traditional.txt", "w", encoding="utf-8") as f:
    f.write("头发 頭髮 乾淨 皇后 乾隆 哪吒\n")
    f.write("\n".join(k for k, _ in ts_phrases) + "\n")
    f.write("\n".join(paragraphs(traditional, [k for k, _ in ts_chars], 400)) + "\n")
with open(f"{out}/simplified.txt", "w", encoding="utf-8") as f:
    f.write("头发 干净 皇后 乾隆 哪吒\n")
    f.write("\n".join(paragraphs(simplified, [k for k, _ in st_chars], 400)) + "\n")
PY

convert() {
    "$opencc" -c "$data/$1.json" -i "$out/$2.txt" -o "$out/$2.$1.txt"
}
convert t2s traditional
convert tw2sp traditional
convert t2s simplified
convert s2t simplified
convert s2tw simplified
convert s2twp simplified
