#!/usr/bin/env python3
"""start_order: lists the functions FOLIX runs from its start to the main
menu and back out, so that the linker puts them side by side.

A program's code is read into memory in blocks of the file; a start that
calls 400 functions spread over a 1.4 MB program touches nearly every block
of it, and every block touched counts in the memory the program holds. The
linker script this writes (cmake/folix_start.ld) gathers the functions a
start runs into one section at the front of the program's code, so that a
start touches a quarter of a megabyte of it instead.

  scripts/start_order.py BUILD_DIR [--out cmake/folix_start.ld]

BUILD_DIR holds a Release build of folix and folixdb configured with
-DFOLIX_START_ORDER=OFF (valgrind names only the functions in .text). FOLIX is
run under valgrind's callgrind (Debian package valgrind) in a terminal of
80 x 25 on a small database, once with the quit key typed ahead and once
with it typed when the menu shows; every function of the program that ran
is listed. A function renamed later simply falls back to its usual place:
the script is run again when the start changes much.
"""

import argparse
import os
import pty
import re
import select
import struct
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))


def run_in_terminal(argv, cwd, ahead):
    """Runs `argv` in a pseudo-terminal of 80 x 25; types "0" (Quit) at once
    when `ahead`, else once the main menu's "Quit" shows."""
    pid, fd = pty.fork()
    if pid == 0:
        try:
            os.chdir(cwd)
            import fcntl
            import termios
            fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
            os.execvpe(argv[0], argv, dict(os.environ, TERM="xterm-256color"))
        finally:
            os._exit(127)
    if ahead:
        os.write(fd, b"0")
    seen, typed = b"", ahead
    while True:
        try:
            ready, _, _ = select.select([fd], [], [], 120)
            data = os.read(fd, 65536) if ready else b""
        except OSError:
            data = b""
        if not data:
            break
        seen = seen[-16:] + data
        if not typed and b"Quit" in seen:
            os.write(fd, b"0")
            typed = True
    os.waitpid(pid, 0)
    os.close(fd)


def functions_run(profile, program):
    """The (mangled) names of the functions of `program` in a callgrind
    profile."""
    out = subprocess.run(["callgrind_annotate", "--threshold=100", profile],
                         capture_output=True, text=True, check=True).stdout
    names = []
    for line in out.splitlines():
        if not line.endswith("[%s]" % program):
            continue
        m = re.match(r"\s*[\d,]+\s+\([^)]*\)\s+(.*) \[", line)
        if not m:
            continue
        name = m.group(1).split(":", 1)[-1]
        name = re.sub(r"'\d+$", "", name)  # callgrind's recursion marks
        if name.startswith("(") or name.startswith("0x"):
            continue
        if name not in names:
            names.append(name)
    return names


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    p.add_argument("build")
    p.add_argument("--out", default=os.path.join(HERE, "..", "cmake",
                                                 "folix_start.ld"))
    args = p.parse_args()
    folix = os.path.abspath(os.path.join(args.build, "folix"))
    folixdb = os.path.abspath(os.path.join(args.build, "folixdb"))
    sections = subprocess.run(["readelf", "-SW", folix], capture_output=True,
                              text=True, check=True).stdout
    if ".text.folix_start" in sections:
        sys.exit("start_order: %s gathers its start already; configure the "
                 "build with -DFOLIX_START_ORDER=OFF" % folix)
    with tempfile.TemporaryDirectory(prefix="start_order.") as tmp:
        csv = os.path.join(tmp, "clients.csv")
        with open(csv, "w") as f:
            f.write("Name,RefNo,EntryDate\r\n")
            for i in range(1, 1001):
                f.write("Client %d,%d,2024%02d%02d\r\n" % (i * 7919 % 1000, i, 1 + i % 12, 1 + i % 28))
        subprocess.run([folixdb, "import", "BENCH", csv], cwd=tmp, check=True,
                       stdout=subprocess.DEVNULL)
        names = []
        # A run that ended early (the key came before the program could
        # take it) shows a fraction of the start: tried again.
        for n, ahead in enumerate((True, False, True, False)):
            for attempt in range(3):
                profile = os.path.join(tmp, "profile%d.%d" % (n, attempt))
                run_in_terminal(["valgrind", "--tool=callgrind", "--demangle=no",
                                 "--callgrind-out-file=" + profile, folix, "BENCH"],
                                tmp, ahead)
                ran = functions_run(profile, folix)
                if len(ran) >= 200:
                    break
            for name in ran:
                if name not in names:
                    names.append(name)
    if len(names) < 200:
        sys.exit("start_order: FOLIX ran only %d functions: its start did not "
                 "reach the main menu under valgrind; nothing written" % len(names))
    lines = []
    for name in names:
        # A complete object's constructor or destructor (C1, D1) is emitted
        # as an alias of the base object's (C2, D2), in the section named
        # after either; the profile may name either.
        sections = [name]
        for a, b in (("1E", "2E"), ("2E", "1E")):
            other = re.sub(r"([CD])" + a, r"\g<1>" + b, name, count=1)
            if other not in sections:
                sections.append(other)
        lines.append("    *(%s)" % " ".join(
            ".text.%s .text.startup.%s" % (n, n) for n in sections))
    with open(args.out, "w") as out:
        out.write("/* The functions FOLIX runs from its start to the main menu and back\n"
                  "   out, side by side at the front of its code (scripts/start_order.py\n"
                  "   writes this file). */\n"
                  "SECTIONS\n{\n  .text.folix_start :\n  {\n")
        out.write("\n".join(lines) + "\n  }\n}\nINSERT BEFORE .text;\n")
    print("start_order: %d functions -> %s" % (len(lines), args.out))


if __name__ == "__main__":
    main()
