"""A database whose title list is longer than its window: one topic per
title, filed under one application with the keyword ITEM, compiled with
koramake. The benchmarks and the program tests that walk the list share it."""
import os
import subprocess


def list_database(koramake, folder, name, titles):
    """Writes T01.RAW ... (one per title, topic n's text naming n) in folder
    and compiles them into NAME.NDX and NAME.HLP there, filed under the
    application NAME."""
    for number, title in enumerate(titles, start=1):
        with open(os.path.join(folder, f"T{number:02d}.RAW"), "wb") as f:
            f.write(b"APPLICATION:\r\n" + name.encode() + b"\r\nKEYWORDS:\r\nITEM\r\nTITLE:\r\n"
                    + f"{title}\r\n".encode()
                    + b"ADDED:\r\n122024\r\nTEXT:\r\n"
                    + f"The text of topic {number}.\r\nA second line.\r\n".encode())
    subprocess.run([koramake, name], cwd=folder, capture_output=True, check=True, timeout=60)
