#!/usr/bin/env python3
"""How well the factory talkers say their words, by ear of a speech recogniser.

Each talking preset (a factory preset whose sequence was made from one of the
phrases in tools/factory/phrases.tsv) plays one note, the sequence's own, for
the whole sequence (a preset whose wheel scrubs the sequence has the wheel
swept through it at the sequence's speed); espeak-ng says the same phrase as the recording it was
made from. pocketsphinx (US-English model, 16 kHz mono) listens to both with
a closed grammar of the phrases the presets speak (a phrase whose sequence no
preset plays is left out, and named), and each take scores the words it got
right in order. Each take is decoded whole, as one utterance with wide beams:
a voice detector would cut a slow phrase at its pauses and force every piece
onto a whole phrase of the grammar, and the decoder's default beams prune
phrases that wide ones find. Not a test: a measure to read, e.g. after the
factory sequences are made again.

    python3 tools/score-talkers.py [--dry] [--espeak-speed] [--keep DIR]

--dry plays the presets without insertion, variation and reverb;
--espeak-speed lets espeak-ng speak at its own speed instead of the slow one
the recordings were made at (the recogniser hears slow speech poorly);
--keep leaves the 16 kHz takes in DIR. Installs what it needs with apt-get
(tools/install-deps.sh for the build, then Debian's espeak-ng, sox,
pocketsphinx and pocketsphinx-en-us), or names the packages when it cannot,
and builds vorel_factory in build-tools as make-factory.sh does (VOREL_JOBS
sets its job count).
"""

import json
import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile

ROOT = pathlib.Path(__file__).resolve().parent.parent
MODEL = pathlib.Path("/usr/share/pocketsphinx/model/en-us")
# What the listening needs beyond the build, and the Debian package of each.
NEEDED = {"espeak-ng": shutil.which("espeak-ng"), "sox": shutil.which("sox"),
          "pocketsphinx": shutil.which("pocketsphinx_batch"), "pocketsphinx-en-us": (MODEL / "en-us").is_dir()}
# Words of the phrases that the recogniser's dictionary lacks, spelt as
# espeak-ng says them.
EXTRA_WORDS = {"quenloft": "K W EH N L AO F T", "tres": "T R EY S"}


def phrases():
    rows = []
    for line in (ROOT / "tools/factory/phrases.tsv").read_text().splitlines():
        if not line.strip() or line.startswith("#"):
            continue
        name, sequence, voice, words = line.split("\t")
        rows.append({"name": name, "sequence": sequence, "voice": voice.split(),
                     "text": words, "words": re.findall(r"[a-z]+", words.lower())})
    return rows


def install_packages():
    """The build's packages by install-deps.sh, then the speech packages that
    are missing, by apt-get; exits naming them when that fails."""
    if subprocess.run(["bash", str(ROOT / "tools/install-deps.sh")]).returncode != 0:
        sys.exit("needs the build's Debian packages: run tools/install-deps.sh as root")
    missing = [package for package, found in NEEDED.items() if not found]
    if not missing:
        return
    sudo = [] if os.geteuid() == 0 else ["sudo"]
    env = dict(os.environ, DEBIAN_FRONTEND="noninteractive")
    try:
        subprocess.run(sudo + ["apt-get", "update"], check=True, env=env)
        subprocess.run(sudo + ["apt-get", "install", "-y"] + missing, check=True, env=env)
    except (OSError, subprocess.CalledProcessError):
        sys.exit("needs the Debian packages " + " ".join(missing) + ": apt-get install " + " ".join(missing))


def spoken_by_presets(rows):
    """The phrases that a factory preset speaks, each with the first preset
    (in resource order) that plays its sequence; and the phrases none plays."""
    by_sequence = {}
    for preset in sorted((ROOT / "resources/presets").glob("*.json")):
        sequence = json.loads(preset.read_text()).get("fseq")
        if isinstance(sequence, str):
            by_sequence.setdefault(sequence, preset)
    spoken = [dict(row, preset=by_sequence[row["sequence"]]) for row in rows if row["sequence"] in by_sequence]
    unplayed = [row["sequence"] for row in rows if row["sequence"] not in by_sequence]
    return spoken, unplayed


def write_grammar(rows, folder):
    grammar = folder / "phrases.jsgf"
    grammar.write_text("#JSGF V1.0;\ngrammar phrases;\npublic <phrase> = "
                       + " | ".join(" ".join(r["words"]) for r in rows) + ";\n")
    wanted = {w for r in rows for w in r["words"]}
    lines = []
    for line in (MODEL / "cmudict-en-us.dict").read_text(errors="replace").splitlines():
        word = line.split(" ", 1)[0]
        if re.sub(r"\(\d+\)$", "", word) in wanted:
            lines.append(line)
    lines += [f"{w} {p}" for w, p in EXTRA_WORDS.items()]
    dictionary = folder / "phrases.dict"
    dictionary.write_text("\n".join(lines) + "\n")
    return grammar, dictionary


def to_16k(source, target):
    # Without sox's own dither, which is random: the recogniser adds a seeded
    # one (DECODING), so the same takes always score the same.
    subprocess.run(["sox", "-D", str(source), "-r", "16000", "-c", "1", "-b", "16", str(target)], check=True)


# Beams far wider than the decoder's own (1e-48, 7e-29), and no cap on the
# states it keeps: the grammar is a handful of short phrases, so the search
# stays small, and the right phrase is never pruned before its words come.
# The decoder's dither, from a fixed seed, keeps the digital silence around
# espeak-ng's words from reading as something no model has heard (a take
# without any dither lost two of its phrases); the fixed seed keeps the
# scores from changing between runs (sox's random dither moved espeak-ng's
# column between 18 and 23).
DECODING = ["-beam", "1e-100", "-pbeam", "1e-100", "-wbeam", "1e-80", "-maxhmmpf", "-1", "-dither", "yes", "-seed", "1"]


def recognise(takes, folder, grammar, dictionary):
    """What the recogniser hears in each take (16 kHz WAV files in folder), by
    take: every file decoded whole as one utterance, voice detection off."""
    control = folder / "takes.ctl"
    control.write_text("".join(take.stem + "\n" for take in takes))
    hypotheses = folder / "takes.hyp"
    subprocess.run(["pocketsphinx_batch", "-adcin", "yes", "-cepdir", str(folder), "-cepext", ".wav",
                    "-ctl", str(control), "-remove_silence", "no", *DECODING, "-jsgf", str(grammar),
                    "-dict", str(dictionary), "-hmm", str(MODEL / "en-us"), "-hyp", str(hypotheses),
                    "-logfn", os.devnull], check=True, capture_output=True)
    heard = {take.stem: "" for take in takes}
    for line in hypotheses.read_text().splitlines():
        # "words of the phrase (take score)"; no words when nothing was heard.
        found = re.fullmatch(r"(.*)\((\S+) -?\d+\)\s*", line)
        if found and found.group(2) in heard:
            heard[found.group(2)] = " ".join(found.group(1).split())
    return heard


def words_right(said, heard):
    """Words of the phrase the hearing got right in order (the longest common
    subsequence of the two word lists)."""
    heard = heard.split()
    best = [[0] * (len(heard) + 1) for _ in range(len(said) + 1)]
    for i, s in enumerate(said):
        for j, h in enumerate(heard):
            best[i + 1][j + 1] = best[i][j] + 1 if s == h else max(best[i][j + 1], best[i + 1][j])
    return best[len(said)][len(heard)]


def main():
    dry = "--dry" in sys.argv
    own_speed = "--espeak-speed" in sys.argv
    keep = sys.argv[sys.argv.index("--keep") + 1] if "--keep" in sys.argv else None
    rows, unplayed = spoken_by_presets(phrases())
    if not rows:
        sys.exit("no factory preset plays a spoken sequence")
    install_packages()

    build = ROOT / "build-tools"
    jobs = os.environ.get("VOREL_JOBS", "4")
    subprocess.run(["cmake", "-S", str(ROOT), "-B", str(build), "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Release",
                    "-DVOREL_BUILD_TESTS=OFF", "-DVOREL_BUILD_TOOLS=ON"], check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", str(build), "--target", "vorel_factory", "-j", jobs], check=True)

    with tempfile.TemporaryDirectory() as scratch:
        folder = pathlib.Path(keep) if keep else pathlib.Path(scratch)
        folder.mkdir(parents=True, exist_ok=True)
        grammar, dictionary = write_grammar(rows, folder)
        renders = folder / "renders"
        subprocess.run([str(build / "tools/vorel_factory"), "speak", str(renders)] + (["--dry"] if dry else [])
                       + [str(r["preset"]) for r in rows], check=True)

        takes = []
        for row in rows:
            spoken = folder / (row["name"] + "_espeak.wav")
            voice = [o for i, o in enumerate(row["voice"]) if not own_speed or "-s" not in row["voice"][max(i - 1, 0):i + 1]]
            subprocess.run(["espeak-ng", *voice, row["text"], "-w", str(folder / "raw.wav")], check=True)
            to_16k(folder / "raw.wav", spoken)
            talked = folder / (row["name"] + "_talker.wav")
            to_16k(renders / (row["preset"].stem + ".wav"), talked)
            takes.append({"talker": talked, "espeak": spoken})
        heard_in = recognise([t for pair in takes for t in pair.values()], folder, grammar, dictionary)

        total = {"talker": 0, "espeak": 0, "words": 0}
        print(f"{'phrase':<14} {'preset':<26} {'talker':>6} {'espeak':>6}   heard (talker / espeak-ng)")
        for row, pair in zip(rows, takes):
            heard = {k: heard_in[take.stem] for k, take in pair.items()}
            score = {k: words_right(row["words"], v) for k, v in heard.items()}
            n = len(row["words"])
            total["words"] += n
            for k in score:
                total[k] += score[k]
            print(f"{row['text']:<14} {row['preset'].stem:<26} {score['talker']:>4}/{n} {score['espeak']:>4}/{n}"
                  f"   \"{heard['talker']}\" / \"{heard['espeak']}\"")
        print(f"{'total':<41} {total['talker']:>3}/{total['words']} {total['espeak']:>3}/{total['words']}"
              + ("   (effects off)" if dry else "") + ("   (espeak-ng at its own speed)" if own_speed else ""))
        if unplayed:
            print("not scored, no preset plays them: " + ", ".join(unplayed))


if __name__ == "__main__":
    main()
