#!/usr/bin/env python3
"""Databases found from anywhere and the search's pacing, as a user meets
them: korafind, koradump and koralook (headless) run in an empty folder
find the sample database through KORAPATH; korafind --databases lists it;
a search of 255 topics costs its pacing on the viewer's virtual clock, and
nothing with KORA_PACING=off."""
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # no cache folder in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from koralook_pty import check, compile_sample, find_program, index_record, run_cases, write_database  # noqa: E402


def environment(**settings):
    env = {k: v for k, v in os.environ.items()
           if k not in ("KORAPATH", "KORA_PACING", "NO_COLOR", "KORA_ASCII", "LANG", "LC_ALL")}
    env["LC_ALL"] = "C.UTF-8"
    env.update(settings)
    return env


def run(program, args, cwd, **settings):
    return subprocess.run([find_program(program)] + args, cwd=cwd, env=environment(**settings),
                          capture_output=True, timeout=60)


def in_folders(case):
    """case(elsewhere, shelf): an empty folder to run in, and a folder (by a
    path relative to it, as a user may write one) holding the sample."""
    def go():
        top = tempfile.mkdtemp()
        try:
            shelf = os.path.join(top, "shelf")
            elsewhere = os.path.join(top, "elsewhere")
            os.mkdir(shelf)
            os.mkdir(elsewhere)
            compile_sample(find_program("koramake"), shelf)
            case(elsewhere, shelf)
        finally:
            shutil.rmtree(top, ignore_errors=True)
    return go


@in_folders
def test_korafind(elsewhere, shelf):
    query = ["SAMPLE", "-a", "KORALOOK", "KEYS"]
    found = run("korafind", query, elsewhere, KORAPATH="/nonexistent:" + shelf)
    check(found.returncode == 0 and found.stdout.startswith(b"6\tKeys of the viewer\t"),
          f"korafind from elsewhere: exit {found.returncode}, {found.stdout!r} {found.stderr!r}")
    unset = run("korafind", query, elsewhere)
    check(unset.returncode == 2 and b"SAMPLE.NDX" in unset.stderr,
          f"without KORAPATH: exit {unset.returncode}, {unset.stderr!r}")

    listed = run("korafind", ["--databases"], elsewhere, KORAPATH="::../shelf/")
    check(listed.returncode == 0 and listed.stdout == b"SAMPLE\t../shelf\t16\n",
          f"--databases: exit {listed.returncode}, {listed.stdout!r} {listed.stderr!r}")
    none = run("korafind", ["--databases"], elsewhere)
    check(none.returncode == 1 and none.stdout == b"" and none.stderr == b"",
          f"--databases without any: exit {none.returncode}, {none.stdout!r} {none.stderr!r}")


@in_folders
def test_koradump(elsewhere, shelf):
    at_home = run("koradump", ["SAMPLE"], shelf)
    found = run("koradump", ["SAMPLE"], elsewhere, KORAPATH=shelf)
    check(at_home.returncode == 0 and at_home.stdout.startswith(b"1:"), f"koradump at home: {at_home.stdout[:40]!r}")
    check(found.returncode == 0 and found.stdout == at_home.stdout,
          f"koradump from elsewhere: exit {found.returncode}, {found.stdout[:60]!r}")
    unset = run("koradump", ["SAMPLE"], elsewhere)
    check(b"SAMPLE.NDX file not found" in unset.stdout, f"without KORAPATH: {unset.stdout!r}")


def completions(line, cwd, **settings):
    """What korafind's bash completion offers for the line."""
    completion = os.path.abspath(os.path.join(os.environ.get("KORA_SRC", "."), "packaging", "korafind.bash"))
    script = (f"source {shlex.quote(completion)}; COMP_LINE={shlex.quote(line)}; "
              "read -ra COMP_WORDS <<< \"$COMP_LINE\"; COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); "
              "_korafind; printf '%s\\n' \"${COMPREPLY[@]}\"")
    env = environment(**settings)
    env["PATH"] = os.path.abspath(os.environ.get("KORA_BIN", "build")) + os.pathsep + os.environ["PATH"]
    run = subprocess.run(["bash", "-c", script], cwd=cwd, env=env, capture_output=True, text=True, timeout=30)
    return sorted(run.stdout.split())


@in_folders
def test_completion(elsewhere, shelf):
    if not shutil.which("bash"):
        print("bash is not installed; the completion is not tried")
        return
    open(os.path.join(elsewhere, "SAMOA.NDX"), "wb").close()
    open(os.path.join(elsewhere, "SAMOA.HLP"), "wb").close()
    for line, settings, expected in [
        ("korafind SAM", {"KORAPATH": shelf}, ["SAMOA", "SAMPLE"]),
        ("korafind SAM", {}, ["SAMOA"]),
        ("korafind SAMPLE -a KORAD", {"KORAPATH": shelf}, ["KORADUMP"]),
    ]:
        offered = completions(line, elsewhere, **settings)
        check(offered == expected, f"completing {line!r} with {settings}: {offered}, expected {expected}")


def headless(cwd, database, keys, **settings):
    """koralook run from a key script; its snapshot folder's files by name."""
    with open(os.path.join(cwd, "keys.txt"), "w") as script:
        script.write(keys)
    shots = os.path.join(cwd, "shots") + "/"
    shutil.rmtree(shots, ignore_errors=True)
    result = run("koralook", [database], cwd, KORA_HEADLESS_KEYS="keys.txt", KORA_HEADLESS_SNAPSHOTS=shots,
                 **settings)
    files = {name: open(os.path.join(shots, name), encoding="utf-8").read() for name in os.listdir(shots)}
    return result, files


@in_folders
def test_koralook(elsewhere, shelf):
    keys = 'snapshot banner Enter "koralook" Down Down "keys" Esc snapshot topic "x" Right Enter\n'
    result, shots = headless(elsewhere, "SAMPLE", keys, KORAPATH=shelf)
    check(result.returncode == 0, f"koralook from elsewhere: exit {result.returncode}, {result.stderr!r}")
    check("DATABASE CONTAINS 16 ITEMS" in shots.get("banner.txt", ""), "the banner counts the path's database")
    check("Keys of the viewer" in shots.get("topic.txt", ""), "the search reads the path's database")
    _, unset = headless(elsewhere, "SAMPLE", keys)
    check("A T T E N T I O N" in unset.get("banner.txt", ""), "without KORAPATH the database is missing")


# ---- The pacing ---------------------------------------------------------------

TOPICS = 255


def many_topics(folder):
    """MANY: 255 topics of the application TOOL, each with the keyword KEY."""
    records = [index_record(["TOOL"], ["KEY"], f"Topic {n}", 1, "010124", n, n) for n in range(1, TOPICS + 1)]
    write_database(folder, "MANY", records, b"x" * TOPICS)


def snapshot_time(text):
    found = re.match(r"== snapshot \S+ at (\d+) ms", text)
    return int(found.group(1)) if found else None


def test_pacing():
    folder = tempfile.mkdtemp()
    try:
        many_topics(folder)
        # AND clicks for 55 ms per passing topic, OR pauses a second; the
        # logic field is the eighth, Space turns it to OR.
        searches = {"AND": ('Enter "tool" Down Down "key" Esc snapshot list Esc Right Enter\n', 55),
                    "OR": ('Enter "tool" Down Down "key" Down*4 Space Esc snapshot list Esc Right Enter\n', 1000)}
        for logic, (keys, per_topic) in searches.items():
            for pacing, paced in ((None, True), ("on", True), ("off", False), ("OFF", False), ("slow", True)):
                settings = {} if pacing is None else {"KORA_PACING": pacing}
                result, shots = headless(folder, "MANY", keys, **settings)
                what = f"{logic}, KORA_PACING={pacing}"
                listed = shots.get("list.txt", "")
                check(result.returncode == 0 and f"Titles selected : {TOPICS} (first 100 listed)" in listed,
                      f"{what}: exit {result.returncode}, the list: {listed[:200]!r}")
                expected = TOPICS * per_topic if paced else 0
                check(snapshot_time(listed) == expected,
                      f"{what}: the list after {snapshot_time(listed)} ms, expected {expected}")
                clicks = shots.get("sounds.txt", "").count("tone 2000 Hz")
                check(clicks == (TOPICS if paced and logic == "AND" else 0), f"{what}: {clicks} clicks")
    finally:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(run_cases({"korafind": test_korafind, "koradump": test_koradump, "koralook": test_koralook,
                        "completion": test_completion, "pacing": test_pacing}))
