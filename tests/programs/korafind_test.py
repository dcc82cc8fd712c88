#!/usr/bin/env python3
"""korafind as a user runs it: a table of searches on the sample database
(and what its form's prompts promise: GENERAL, SHOWKEYS) and on small
fixtures (each output form, UTF-8 and ASCII locales, damaged and missing
databases, a title holding an escape sequence, a text holding UTF-8
bytes), the README's own examples against the viewer run headless,
colours on a terminal, and the bash completion."""
import json
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # no cache folder in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from koralook_pty import (Pty_Session, check, compile_sample, find_program, index_record,  # noqa: E402
                          run_cases, write_database)

UTF8 = {"LC_ALL": "C.UTF-8"}
ASCII = {"LC_ALL": "C"}


def korafind(folder, args, env=None):
    environment = {k: v for k, v in os.environ.items() if k not in ("NO_COLOR", "KORA_ASCII", "LANG", "LC_ALL")}
    environment.update(env or UTF8)
    return subprocess.run([find_program("korafind")] + args, cwd=folder, env=environment,
                          capture_output=True, timeout=30)


def in_sample(case):
    def run():
        workdir = tempfile.mkdtemp()
        try:
            compile_sample(find_program("koramake"), workdir)
            case(workdir)
        finally:
            shutil.rmtree(workdir, ignore_errors=True)
    return run


def numbers(stdout):
    return [int(line.split(b"\t")[0]) for line in stdout.splitlines()]


# ---- Searches of the sample database ----------------------------------------

# arguments, exit status, the record numbers listed.
SAMPLE_SEARCHES = [
    (["-a", "KORALOOK", "KEYS"], 0, [6]),
    (["-a", "KORAMAKE KORADUMP", "DATABASE"], 0, [4]),           # AND of the applications
    (["--any-app", "-a", "KORAMAKE KORADUMP", "DATABASE"], 0, [1, 2, 4]),
    (["-a", "KORAMAKE", "-a", "KORADUMP", "DATABASE"], 0, [4]),  # -a repeated
    (["-a", "KORALOOK", "FORM", "QUERY"], 0, [5]),               # AND of the keywords
    (["--any-keyword", "-a", "KORALOOK", "KEYS", "LOGIC"], 0, [6, 10]),
    (["-a", "KORALOOK", "FORM"], 0, [4, 5, 6, 7]),               # FORM begins FORMAT
    (["-a", "koralook", "form"], 0, [4, 5, 6, 7]),               # lower case: capitals
    (["-a", "KORADUMP"], 0, [2, 3, 4, 13]),                      # no keyword
    (["SWITCH"], 0, [15]),                                       # no application
    (["-a", "KORA", "KEYS"], 1, []),                             # applications are no prefixes
    (["-a", "KORADUMP", "TITLES"], 1, []),
    (["--list"], 0, list(range(1, 17))),
]


def test_sample_searches(workdir):
    for args, status, expected in SAMPLE_SEARCHES:
        run = korafind(workdir, ["SAMPLE"] + args)
        check(run.returncode == status and run.stderr == b"", f"{args}: exit {run.returncode}, {run.stderr!r}")
        check(numbers(run.stdout) == expected, f"{args}: records {numbers(run.stdout)}, expected {expected}")


def test_sample_output_forms(workdir):
    line = korafind(workdir, ["SAMPLE", "-a", "KORALOOK", "KEYS"]).stdout
    check(line == b"6\tKeys of the viewer\tKORALOOK GENERAL\tKEYS FORM LIST MOVING EDITING\n", f"hit line {line!r}")

    raw = open(os.path.join(workdir, "KEYS.RAW"), "rb").read()
    expected_text = raw[raw.index(b"TEXT:\r\n") + 7:].replace(b"\r\n", b"\n")
    for args in (["--show", "6"], ["-s", "-a", "KORALOOK", "KEYS"]):
        shown = korafind(workdir, ["SAMPLE"] + args)
        check(shown.returncode == 0 and shown.stdout == expected_text,
              f"{args}: not the text of KEYS.RAW with LF line ends: {shown.stdout[:80]!r}")
    several = korafind(workdir, ["SAMPLE", "-s", "-a", "KORADUMP"]).stdout.decode()
    headings = re.findall(r"^==> (\d+): (.*) <==$", several, re.M)
    check([n for n, _ in headings] == ["2", "3", "4", "13"], f"--show of four hits has headings {headings}")

    listed = json.loads(korafind(workdir, ["SAMPLE", "--json", "--show", "-a", "KORADUMP"]).stdout)
    check([hit["record"] for hit in listed] == [2, 3, 4, 13], f"JSON records {listed!r:.200}")
    first = listed[0]
    check(first["title"] == "Listing an index with KORADUMP" and first["applications"] == ["KORADUMP", "GENERAL"]
          and first["keywords"] == ["DUMP", "DATABASE", "COMMAND", "RECORD", "LISTING"]
          and first["added"] == "122024" and first["times_accessed"] == 0
          and first["ending_at"] - first["starting_at"] + 1 == first["size"], f"JSON fields {first}")
    # The sample's texts end with a line end, so --show adds none.
    check(first["text"] == korafind(workdir, ["SAMPLE", "--show", "2"]).stdout.decode(),
          "the JSON text differs from --show's")
    none = korafind(workdir, ["SAMPLE", "--json", "NOTHING"])
    check(none.returncode == 1 and json.loads(none.stdout) == [], f"JSON of no hit: {none.stdout!r}")


# Searches inside the texts: arguments, exit status, the record numbers listed.
TEXT_SEARCHES = [
    (["-t", "staircase"], 0, [8]),                               # only in a text
    (["-t", "beginning"], 0, [11]),                              # only in a title
    (["-t", "framed window"], 0, [9]),                           # "framed" CR LF "window"
    (["-t", "standard error"], 0, [3, 7, 8]),                    # across a CR LF and on one line
    (["-t", "STAIRCASE"], 0, [8]),                               # either case
    (["--case", "-t", "STAIRCASE"], 1, []),
    (["--case", "-t", "Set NO_COLOR"], 0, [14]),                 # "Set" CR LF "NO_COLOR"
    (["--case", "-t", "set no_color"], 1, []),
    (["-t", "staircase", "-t", "warns"], 0, [8]),                # AND
    (["-t", "staircase", "-t", "beginning"], 1, []),
    (["--any-text", "-t", "staircase", "-t", "beginning"], 0, [8, 11]),
    (["-a", "KORALOOK", "-t", "standard error"], 0, [7]),        # with an application
    (["-a", "KORADUMP", "-t", "staircase"], 1, []),
    (["-t", "limits", "SWITCH"], 0, [15]),                       # with a keyword
    (["-t", "xyzzy"], 1, []),
]


def test_text_searches(workdir):
    for args, status, expected in TEXT_SEARCHES:
        run = korafind(workdir, ["SAMPLE"] + args)
        check(run.returncode == status and run.stderr == b"", f"{args}: exit {run.returncode}, {run.stderr!r}")
        check(numbers(run.stdout) == expected, f"{args}: records {numbers(run.stdout)}, expected {expected}")


def test_text_fixture(workdir):
    """Code page 437 letters typed in UTF-8, a text that a Ctrl-Z ends, and the
    marks of a phrase across a CR LF, in colour and in JSON."""
    text = b"one lone\r\nLF here, CAF\x90\r\n" + b"seen\x1ahidden"
    write_database(workdir, "TXT", [
        index_record(apps=("TOOL",), keys=("K",), title="Title Word", qty=len(text), start=1, end=len(text)),
    ], text)
    cases = [(["-t", "café"], 0), (["-t", "café", "--case"], 1), (["-t", "CAFÉ", "--case"], 0),
             (["-t", "hidden"], 1), (["-t", "seen"], 0), (["-t", "title word"], 0), (["-t", "word one"], 1)]
    for args, status in cases:
        run = korafind(workdir, ["TXT"] + args)
        check(run.returncode == status, f"TXT {args}: exit {run.returncode}, expected {status}")
    marked = korafind(workdir, ["TXT", "-s", "--color=always", "-t", "lone lf", "-t", "caf"]).stdout.decode()
    check(marked == "one \x1b[0;91mlone\x1b[0m\n\x1b[0;91mLF\x1b[0m here, \x1b[0;91mCAF\x1b[0mÉ\nseen\n",
          f"the marks of a shown text: {marked!r}")
    plain = korafind(workdir, ["TXT", "-s", "-t", "lone lf"]).stdout
    check(plain == korafind(workdir, ["TXT", "-s"]).stdout, f"marks without colours: {plain!r}")
    hits = json.loads(korafind(workdir, ["TXT", "--json", "--show", "-t", "lone lf"]).stdout)
    check(hits[0]["text"] == "one lone\nLF here, CAFÉ\nseen", f"JSON of a text search: {hits}")


def test_sample_promises(workdir):
    """The form's prompts offer GENERAL for an unknown application and
    SHOWKEYS for the list of keywords: every topic is filed under GENERAL,
    and the SHOWKEYS topic, found with every application, names every
    keyword of the index."""
    topics = json.loads(korafind(workdir, ["SAMPLE", "--json", "--list"]).stdout)
    general = numbers(korafind(workdir, ["SAMPLE", "-a", "GENERAL"]).stdout)
    check(general == [t["record"] for t in topics], f"GENERAL finds {general}, not every topic")
    for application in sorted({a for t in topics for a in t["applications"]}):
        run = korafind(workdir, ["SAMPLE", "--json", "--show", "-a", application, "SHOWKEYS"])
        hits = json.loads(run.stdout)
        check(len(hits) == 1, f"{application} SHOWKEYS finds {len(hits)} topics")
        if len(hits) != 1:
            continue
        named = set(re.findall(r"[A-Z0-9]+", hits[0]["text"]))
        missing = sorted({k for t in topics for k in t["keywords"]} - named)
        check(not missing, f"the SHOWKEYS text does not name {missing}")


# ---- Small fixtures ---------------------------------------------------------

def make_fixtures(workdir):
    """ODD: record 1 with an escape sequence in its title, record 2 with a
    text in UTF-8 and a byte of code page 437; CUT: an index cut inside a
    record; NOHLP: an index without its text file; FAR: a text past the end."""
    text = b"caf\xc3\xa9 \x82\r\nbell\x07\x1b[2J\r\n"
    write_database(workdir, "ODD", [
        index_record(apps=("TOOL",), keys=("ESCAPE",), title="Clear\x1b[2Jscreen", qty=0, start=1, end=0),
        index_record(apps=("TOOL",), keys=("UTF8",), title="Caf\x82", qty=len(text), start=1, end=len(text)),
    ], text)
    write_database(workdir, "CUT", [index_record(keys=("K",), title="One"), index_record(title="Two")], b"")
    os.truncate(os.path.join(workdir, "CUT.NDX"), 315 * 2 + 100)
    write_database(workdir, "NOHLP", [index_record(keys=("K",), title="One")], b"")
    os.remove(os.path.join(workdir, "NOHLP.HLP"))
    write_database(workdir, "FAR", [index_record(keys=("K",), title="Far", qty=10, start=3, end=12)], b"0123456")
    # More records than koramake ever writes: one topic too many, and a
    # sparse index of 315 GB that must be refused before it is read.
    write_database(workdir, "MANY", [index_record(keys=("K",), title="T")] * 256, b"")
    write_database(workdir, "BIG", [], b"")
    os.truncate(os.path.join(workdir, "BIG.NDX"), 315 * 10**9)


# database and arguments, locale, exit status, standard output, standard error.
FIXTURE_CASES = [
    (["ODD", "ESCAPE"], UTF8, 0, "1\tClear←[2Jscreen\tTOOL\tESCAPE\n", ""),
    (["ODD", "ESCAPE"], ASCII, 0, "1\tClear^[[2Jscreen\tTOOL\tESCAPE\n", ""),
    (["ODD", "-a", "tool", "utf8"], UTF8, 0, "2\tCafé\tTOOL\tUTF8\n", ""),
    (["ODD", "-a", "tool", "utf8"], ASCII, 0, "2\tCafe\tTOOL\tUTF8\n", ""),
    (["ODD", "--show", "2"], UTF8, 0, "caf├⌐ é\nbell•←[2J\n", ""),
    (["ODD", "--show", "2"], ASCII, 0, "caf+- e\nbell^G^[[2J\n", ""),
    (["ODD", "--show", "2"], {"LC_ALL": "C.UTF-8", "KORA_ASCII": "1"}, 0, "caf+- e\nbell^G^[[2J\n", ""),
    (["MISSING", "K"], UTF8, 2, "", "korafind: MISSING.NDX: No such file or directory\n"),
    (["NOHLP", "K"], UTF8, 2, "", "korafind: NOHLP.HLP: No such file or directory\n"),
    (["CUT"], UTF8, 2, "",
     "korafind: CUT.NDX: damaged: 730 bytes is not a whole number of 315-byte records\n"),
    (["FAR", "--show"], UTF8, 2, "23456\n",
     "korafind: FAR.HLP: damaged: the text of record 1 (10 bytes from byte 3) lies outside the file's 7 bytes\n"),
    (["FAR", "-l"], UTF8, 0, "1\tFar\t\tK\n", ""),
    (["FAR", "-t", "345"], UTF8, 2, "1\tFar\t\tK\n",  # searched in the part inside, reported once
     "korafind: FAR.HLP: damaged: the text of record 1 (10 bytes from byte 3) lies outside the file's 7 bytes\n"),
    (["ODD", "--show", "3"], UTF8, 2, "", "korafind: ODD.NDX: no record 3 (it holds 2)\n"),
    (["ODD.NDX", "ESCAPE"], UTF8, 0, "1\tClear←[2Jscreen\tTOOL\tESCAPE\n", ""),  # NAME.NDX for NAME
    (["ODD.HLP", "-a", "tool", "utf8"], UTF8, 0, "2\tCafé\tTOOL\tUTF8\n", ""),
    (["MANY"], UTF8, 2, "", "korafind: MANY.NDX: damaged: 80955 bytes is more than the 80640 of an index of 255 "
     "topics\n"),
    (["BIG"], UTF8, 2, "", "korafind: BIG.NDX: damaged: 315000000000 bytes is more than the 80640 of an index of "
     "255 topics\n"),
    # What a line of the query form holds: 80 characters and 15 words, never
    # cut, since a cut widens the search.
    (["ODD", "-a", " " * 256 + "NOSUCHAPP"], UTF8, 2, "",
     "korafind: -a takes at most 80 characters, as a line of the query form; this one has 265 (korafind --help "
     "tells the usage)\n"),
    (["ODD", " " * 81], UTF8, 2, "", "korafind: a keyword argument takes at most 80 characters, as a line of the "
     "query form; this one has 81 (korafind --help tells the usage)\n"),
    (["ODD", "--any-keyword", "ESCAPE" + " X" * 14, "-a", "é" * 80], UTF8, 1, "", ""),
    (["ODD", "--any-keyword", "ESCAPE" + " X" * 15], UTF8, 2, "", "korafind: at most 15 applications and as many "
     "keywords, as a line of the query form takes (korafind --help tells the usage)\n"),
]


def test_fixtures(workdir):
    make_fixtures(workdir)
    for args, env, status, stdout, stderr in FIXTURE_CASES:
        run = korafind(workdir, args, env)
        where = f"{args} in {env}"
        check(run.returncode == status, f"{where}: exit {run.returncode}, expected {status}")
        check(run.stdout.decode("utf-8", "replace") == stdout, f"{where}: printed {run.stdout!r}")
        check(run.stderr.decode() == stderr, f"{where}: standard error {run.stderr!r}")
        check(b"\x1b" not in run.stdout, f"{where}: an escape byte reached the output")


def test_fixture_json(workdir):
    make_fixtures(workdir)
    for env in (UTF8, ASCII):
        run = korafind(workdir, ["ODD", "--json", "--show"], env)
        check(run.returncode == 0, f"JSON in {env}: exit {run.returncode}")
        check(env is UTF8 or max(run.stdout) < 128, f"JSON in {env} is not pure ASCII")
        hits = json.loads(run.stdout)
        check([h["title"] for h in hits] == ["Clear←[2Jscreen", "Café"], f"JSON titles in {env}: {hits}")
        check(hits[1]["text"] == "caf├⌐ é\nbell•←[2J\n", f"JSON text in {env}: {hits[1]['text']!r}")


# ---- The README's examples against the viewer ---------------------------------

def readme_examples():
    """The command lines of the README's korafind section that ask the
    searches of "A first search on the sample database": the first block
    of indented lines after it names that heading."""
    readme = open(os.path.join(os.environ.get("KORA_SRC", "."), "README.md"), encoding="utf-8").read()
    section = readme[readme.index("### korafind"):]
    lines = section[section.index('"A first search on the sample database"'):].splitlines()
    start = next(i for i, line in enumerate(lines) if line.startswith("    korafind "))
    block = []
    for line in lines[start:]:
        if not line.startswith("    korafind "):
            break
        block.append(shlex.split(line.split("#")[0])[1:])
    return block


def viewer_keys(args):
    """The same query typed on the form: applications, keywords and logics."""
    apps, words, any_app, any_keyword = [], [], False, False
    rest = iter(args[1:])
    for arg in rest:
        if arg == "-a":
            apps.append(next(rest))
        elif arg == "--any-app":
            any_app = True
        elif arg == "--any-keyword":
            any_keyword = True
        else:
            words.append(arg)
    keys = f'Enter "{" ".join(apps)}" Down Down "{" ".join(words)}" Down Down Down Down '
    keys += "Space " if any_app else ""
    keys += "Down Space " if any_keyword else ""
    return keys + "Esc snapshot result\n"


def viewer_titles(koralook, workdir, args):
    """The titles the viewer shows, cut to the pick list's 24 characters."""
    with open(os.path.join(workdir, "keys.txt"), "w") as f:
        f.write(viewer_keys(args))
    snaps = os.path.join(workdir, "snaps") + "/"
    shutil.rmtree(snaps, ignore_errors=True)
    env = dict(os.environ, KORA_HEADLESS_KEYS="keys.txt", KORA_HEADLESS_SNAPSHOTS=snaps)
    subprocess.run([koralook, "SAMPLE"], cwd=workdir, env=env, capture_output=True, timeout=60, check=True)
    rows = [line[3:-1] for line in open(snaps + "result.txt", encoding="utf-8").read().splitlines()[1:26]]
    window = re.match(r" ╔═+ (.*?) ═+╗", rows[1])
    if window:  # one hit: its topic
        return [window.group(1)[:24]]
    if "Quit to DOS?" in "".join(rows):
        return []  # no hit: the flash message has come and gone
    return [row[row.index("│") + 4:row.index("│") + 28].rstrip() for row in rows[2:] if "│" in row]


def test_readme_examples(workdir):
    koralook = find_program("koralook")
    examples = readme_examples()
    check(len(examples) >= 5, f"the README shows {len(examples)} korafind examples of the sample")
    for args in examples:
        found = korafind(workdir, args)
        titles = [line.split("\t")[1][:24].rstrip() for line in found.stdout.decode().splitlines()]
        shown = viewer_titles(koralook, workdir, args)
        check(titles == shown, f"{args}: korafind {titles}, viewer {shown}")
        check(found.returncode == (0 if titles else 1), f"{args}: exit {found.returncode}")


# ---- A terminal, and the completion ------------------------------------------

def on_terminal(workdir, args, env):
    environment = {k: v for k, v in os.environ.items() if k not in ("NO_COLOR", "LANG", "LC_ALL")}
    environment.update(env)
    session = Pty_Session(workdir, [find_program("korafind")] + args, environment)
    session.read_until(lambda out: False, timeout=2.0)  # until the program has ended
    os.waitpid(session.pid, 0)
    return session.output


def test_terminal(workdir):
    make_fixtures(workdir)
    coloured = on_terminal(workdir, ["ODD", "ESCAPE"], UTF8)
    check(b"\x1b[0;93m1\x1b[0m" in coloured, f"no colours on a terminal: {coloured!r}")
    check(b"\x1b[2J" not in coloured, "the title's escape sequence reached the terminal")
    plain = on_terminal(workdir, ["ODD", "ESCAPE"], dict(UTF8, NO_COLOR="1"))
    check(b"\x1b" not in plain and "Clear←[2Jscreen".encode() in plain, f"NO_COLOR: {plain!r}")
    never = on_terminal(workdir, ["ODD", "--color=never", "--show", "2"], UTF8)
    check(b"\x1b" not in never and b"\x07" not in never, f"--color=never --show: {never!r}")


def test_completion(workdir):
    completion = os.path.join(os.environ.get("KORA_SRC", "."), "packaging", "korafind.bash")
    bash = shutil.which("bash")
    if not bash:
        print("bash is not installed; the completion is not tried")
        return
    cases = [
        ("korafind SAMPLE --an", ["--any-app", "--any-keyword", "--any-text"]),
        ("korafind SAMPLE --h", ["--help", "--html"]),
        ("korafind -t stair SAM", ["SAMPLE"]),
        ("korafind SAMPLE -t ", []),
        ("korafind SAMPLE --color ", ["always", "auto", "never"]),
        ("korafind SAM", ["SAMPLE"]),
        ("korafind SAMPLE -a KORAD", ["KORADUMP"]),
        ("korafind SAMPLE -a KORALOOK FORM", ["FORM", "FORMAT"]),
        ("korafind SAMPLE D", ["DATABASE", "DATE", "DUMP"]),
        ("korafind SAMPLE -a koradump D", ["DATABASE", "DUMP"]),  # that application's keywords only
        ("korafind SAMPLE -a KORADUMP -a KORALOOK D", ["DATABASE"]),
        ("korafind SAMPLE --any-app -a KORADUMP -a KORALOOK D", ["DATABASE", "DATE", "DUMP"]),
    ]
    for line, expected in cases:
        script = (f"source {shlex.quote(completion)}; COMP_LINE={shlex.quote(line)}; "
                  f"read -ra COMP_WORDS <<< \"$COMP_LINE\"; [[ $COMP_LINE == *' ' ]] && COMP_WORDS+=(''); "
                  "COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); COMP_POINT=${#COMP_LINE}; "
                  "_korafind korafind \"${COMP_WORDS[COMP_CWORD]}\" \"${COMP_WORDS[COMP_CWORD-1]}\"; "
                  "printf '%s\\n' \"${COMPREPLY[@]}\"")
        env = dict(os.environ, PATH=os.environ.get("KORA_BIN", "build") + os.pathsep + os.environ["PATH"])
        run = subprocess.run([bash, "-c", script], cwd=workdir, env=env, capture_output=True, text=True, timeout=30)
        offered = sorted(run.stdout.split())
        check(offered == expected, f"completing {line!r}: {offered}, expected {expected} ({run.stderr.strip()})")


if __name__ == "__main__":
    sys.exit(run_cases({
        "sample_searches": in_sample(test_sample_searches),
        "sample_output_forms": in_sample(test_sample_output_forms),
        "text_searches": in_sample(test_text_searches),
        "text_fixture": in_sample(test_text_fixture),
        "sample_promises": in_sample(test_sample_promises),
        "fixtures": in_sample(test_fixtures),
        "fixture_json": in_sample(test_fixture_json),
        "readme_examples": in_sample(test_readme_examples),
        "terminal": in_sample(test_terminal),
        "completion": in_sample(test_completion),
    }))
