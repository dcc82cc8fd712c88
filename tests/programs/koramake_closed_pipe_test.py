"""koramake whose transcript goes into a pipe nobody reads any more (as with
`koramake DB | head -1`): the transcript is lost, the compile is not. The
whole database is written and the exit status is 0."""
import os
import subprocess
import sys
import tempfile

BIN = os.environ["KORA_BIN"]
FILES = 255

with tempfile.TemporaryDirectory() as work:
    # Enough transcript that it is written out long before the last file.
    for i in range(FILES):
        with open(os.path.join(work, "F%03d.RAW" % i), "wb") as f:
            f.write(b"APPLICATION:\r\nA B C\r\nKEYWORDS:\r\nK L\r\nTITLE:\r\n"
                    b"A rather long title for topic %d\r\nADDED:\r\n010101\r\nTEXT:\r\nx\r\n" % i)
    read_end, write_end = os.pipe()
    os.close(read_end)
    # restore_signals: the program starts with SIGPIPE at its default action.
    run = subprocess.run([os.path.join(BIN, "koramake"), "DB"], cwd=work, stdout=write_end,
                         stderr=subprocess.PIPE, restore_signals=True)
    os.close(write_end)
    failures = []
    if run.returncode != 0:
        failures.append("exit status %d, stderr %r" % (run.returncode, run.stderr))
    size = os.path.getsize(os.path.join(work, "DB.NDX"))
    if size != (FILES + 1) * 315:
        failures.append("index of %d bytes, not %d" % (size, (FILES + 1) * 315))
    for failure in failures:
        print("FAIL:", failure)
    if failures:
        sys.exit(1)
    print("ok")
