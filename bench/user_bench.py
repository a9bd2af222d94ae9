#!/usr/bin/env python3
"""user_bench: folixdb and the sqlite3 shell side by side, as a user waits.

For each size N one CSV of N generated clients in random RefNo order is
written, then each row is timed as whole processes, pair by pair (folixdb,
then its anchor, K times), with the median wall-clock times and the median
and range of the pairs' ratios:

  import      folixdb import into a new database     .import into a new table
  export      folixdb export --order name to a file  SELECT ... ORDER BY to CSV
  rebuild     folixdb rebuild                        REINDEX
  find        folixdb find NAME 'schmidt*'           SELECT ... LIKE 'schmidt%'
  list        folixdb list --sort name               the same lines by printf()
  vcard-in    folixdb import --format vcard          abook --convert from vCard
  vcard-out   folixdb export --format vcard          abook --convert to vCard
  floor-export, floor-list, floor-find: the same folixdb commands against a
              process that reads the data file once (cat NAME.DBC): there
              the ratio is cat's speed over folixdb's, the goal above 0.25
              (export, list) and 0.5 (find)
  startup     FOLIX started on the database (folix BENCH, Folix.def with
              both message delays 0) against abook started on the same
              clients (abook --datafile, the vCards converted), each in a
              pseudo-terminal of 80 x 25 (TERM=xterm-256color) with its quit
              key typed ahead ("0" for FOLIX, "q" for abook): the time from
              the start until the main screen is on the terminal (FOLIX's
              "Quit" of the main menu, abook's "q:quit")
  startup-end the same runs, until the program has ended
  startup-rss the peak resident memory (VmHWM, KiB) of each at its main
              screen, in a run whose quit key is typed only once the screen
              is there; the ratio is abook's over FOLIX's

The vCard and start-up rows need abook and are skipped with a word where it
is missing.

The SQL database is one table of the client's fields, RefNo unique, an index
on the first 8 upper-cased characters of the name and one on the entry date,
synchronous=FULL, the import in one transaction, and a page cache of the
size of folixdb's page buffer. The ratio is folixdb's speed over sqlite3's
(sqlite3 time / folixdb time): above 1 folixdb is faster.

  bench/user_bench.py [--folixdb PATH] [--folix PATH] [--sizes 1000,20000,65535]
                      [--reps K] [--seed S]

The sqlite3 shell is needed (Debian package sqlite3); only this benchmark
uses it.
"""

import argparse
import os
import pty
import random
import select
import struct
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

# folixdb's page buffer in bytes; the SQL page cache gets as much.
PAGE_BUFFER_BYTES = 8 * 1024 * 1024

COLUMNS = ["Name", "RefNo", "BusinessPhone", "FaxPhone", "HomePhone",
           "Address1", "Address2", "Address3", "Contact", "EntryDate",
           "Remarks1", "Remarks2", "Remarks3"]

FIRST = ["Anna", "Bernd", "Carla", "Dieter", "Eva", "Frank", "Gisela",
         "Hans", "Ilse", "Jan", "Karin", "Lothar", "Maria", "Norbert",
         "Olga", "Peter", "Renate", "Stefan", "Tanja", "Uwe", "Vera",
         "Walter"]
LAST = ["Adler", "Becker", "Schmidt", "Schneider", "Fischer", "Weber",
        "Meyer", "Wagner", "Schulz", "Hoffmann", "Koch", "Richter", "Klein",
        "Wolf", "Neumann", "Schwarz", "Zimmermann", "Braun", "Hartmann",
        "Lange", "Werner", "Krause", "Lehmann", "Schmitt", "Walter",
        "Maier", "Koehler", "Herrmann", "Kaiser", "Fuchs"]
FIRMS = ["GmbH", "KG", "& Sons", "Ltd", "Trading", "Bakery", "Garage",
         "Office Supplies", "Printing", "Hardware"]
STREETS = ["Main Street", "High Street", "Station Road", "Mill Lane",
           "Church Street", "Park Avenue", "Market Square", "Bridge Road"]
TOWNS = ["Springfield 12345", "Riverton 23456", "Lakeside 34567",
         "Hillview 45678", "Oakham 56789", "Westbury 67890"]


def csv_field(text):
    if any(c in text for c in ',"\r\n'):
        return '"' + text.replace('"', '""') + '"'
    return text


def digits(rng, count):
    return "".join(str(rng.randrange(10)) for _ in range(count))


def write_csv(path, n, seed):
    """N clients with RefNos 1 to N in random order, names with many equal
    name keys."""
    rng = random.Random(seed)
    refs = list(range(1, n + 1))
    rng.shuffle(refs)
    with open(path, "w", newline="") as out:
        out.write(",".join(COLUMNS) + "\r\n")
        for ref in refs:
            if rng.randrange(3) == 0:
                name = "%s %s" % (rng.choice(LAST), rng.choice(FIRMS))
            else:
                name = "%s, %s" % (rng.choice(LAST), rng.choice(FIRST))
            year = 1990 + rng.randrange(30)
            date = "%04d%02d%02d" % (year, 1 + rng.randrange(12),
                                     1 + rng.randrange(28))
            row = [name, str(ref), digits(rng, 15), digits(rng, 10),
                   digits(rng, 10),
                   "%d %s" % (1 + rng.randrange(200), rng.choice(STREETS)),
                   rng.choice(["", "Building %d" % rng.randrange(9)]),
                   rng.choice(TOWNS), rng.choice(FIRST) + " " +
                   rng.choice(LAST), date,
                   rng.choice(["", "Pays on time", "Call before noon"]),
                   rng.choice(["", "Prefers fax"]), ""]
            out.write(",".join(csv_field(f) for f in row) + "\r\n")


def sql_setup():
    return ("PRAGMA synchronous=FULL;\n"
            "PRAGMA cache_size=-%d;\n" % (PAGE_BUFFER_BYTES // 1024))


SCHEMA = ("CREATE TABLE client(" +
          ", ".join("%s TEXT" % c for c in COLUMNS) + ");\n"
          "CREATE UNIQUE INDEX client_refno ON client(RefNo);\n"
          "CREATE INDEX client_name ON client(substr(upper(Name), 1, 8));\n"
          "CREATE INDEX client_date ON client(EntryDate);\n")


def run(argv, cwd, stdin=None, stdout=None):
    """Runs one process; its wall-clock time in seconds."""
    start = time.perf_counter()
    done = subprocess.run(argv, cwd=cwd, stdin=stdin, stdout=stdout,
                          stderr=subprocess.PIPE)
    took = time.perf_counter() - start
    if done.returncode != 0:
        sys.exit("user_bench: %s failed (exit %d): %s" %
                 (" ".join(argv), done.returncode,
                  done.stderr.decode(errors="replace").strip()))
    return took


def write_defaults(path, database):
    """FOLIX's Folix.def with the built-in settings, `database` to start
    with and both message delays 0."""
    def text(value, size):
        return bytes([len(value)]) + value.encode("ascii").ljust(size, b" ")
    record = (text("UNKNOWN COMPANY" + " " * 30, 45) + text(database, 8) +
              text("ITEMS", 8) + text("TRANS", 8) + text("DEFAULT.LST", 12) +
              text(" " * 20, 20) + struct.pack("<HH", 0, 0) + bytes(5))
    assert len(record) == 116
    with open(path, "wb") as out:
        out.write(record)


def run_in_terminal(argv, cwd, marker, key, ahead):
    """Runs `argv` in a pseudo-terminal of 80 x 25 and types `key`, at once
    when `ahead`, else once `marker` is on the terminal. Returns the seconds
    until `marker` came, the seconds until the program ended, and its peak
    resident memory in KiB when `marker` came (0 when it had ended then)."""
    start = time.perf_counter()
    pid, fd = pty.fork()
    if pid == 0:
        try:
            os.chdir(cwd)
            os.set_inheritable(0, True)
            import fcntl
            import termios
            fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
            os.execvpe(argv[0], argv, dict(os.environ, TERM="xterm-256color"))
        finally:
            os._exit(127)
    if ahead:
        os.write(fd, key)
    seen, shown, peak = b"", None, 0
    while True:
        try:
            ready, _, _ = select.select([fd], [], [], 30)
            data = os.read(fd, 65536) if ready else b""
        except OSError:  # the terminal's end: the program is gone
            data = b""
        if not data:
            break
        if shown is None:
            seen = seen[-len(marker):] + data
            if marker in seen:
                shown = time.perf_counter() - start
                try:
                    with open("/proc/%d/status" % pid) as status:
                        for line in status:
                            if line.startswith("VmHWM:"):
                                peak = int(line.split()[1])
                except OSError:
                    pass
                if not ahead:
                    os.write(fd, key)
    _, code = os.waitpid(pid, 0)
    ended = time.perf_counter() - start
    os.close(fd)
    if shown is None or code != 0:
        sys.exit("user_bench: %s showed no %r or failed (status %d)" %
                 (" ".join(argv), marker, code))
    return shown, ended, peak


def startup_round(folix, fdir, book):
    """FOLIX on BENCH and abook on `book`, the same clients, started, each
    twice (the key typed ahead, then after the screen): the start-up rows."""
    write_defaults(os.path.join(fdir, "Folix.def"), "BENCH")
    f = run_in_terminal([folix, "BENCH"], fdir, b"Quit", b"0", True)
    s = run_in_terminal(["abook", "--datafile", book], fdir, b"q:quit", b"q",
                        True)
    f_rss = run_in_terminal([folix, "BENCH"], fdir, b"Quit", b"0", False)[2]
    s_rss = run_in_terminal(["abook", "--datafile", book], fdir, b"q:quit",
                            b"q", False)[2]
    os.remove(os.path.join(fdir, "Folix.def"))
    return {"startup": (f[0], s[0]), "startup-end": (f[1], s[1]),
            "startup-rss": (f_rss, s_rss)}


def run_script(cwd, script):
    """Runs `script` in the sqlite3 shell on clients.db; its time."""
    path = os.path.join(cwd, "script.sql")
    with open(path, "w") as f:
        f.write(script)
    with open(path) as f:
        return run(["sqlite3", "-batch", "clients.db"], cwd, stdin=f)


def clear(dirname):
    for name in os.listdir(dirname):
        os.remove(os.path.join(dirname, name))


def one_round(folixdb, folix, csv, fdir, sdir):
    """One import, export and rebuild on each side: their times."""
    clear(fdir)
    clear(sdir)
    times = {}
    f = run([folixdb, "import", "BENCH", csv], fdir, stdout=subprocess.DEVNULL)
    s = run_script(sdir, sql_setup() + SCHEMA + "BEGIN;\n"
                   ".import --csv --skip 1 '%s' client\nCOMMIT;\n" % csv)
    times["import"] = (f, s)
    with open(os.path.join(fdir, "out.csv"), "w") as out:
        f = run([folixdb, "export", "BENCH", "--order", "name"], fdir,
                stdout=out)
    s = run_script(sdir, sql_setup() + ".headers on\n.mode csv\n"
                   ".once out.csv\nSELECT * FROM client ORDER BY "
                   "substr(upper(Name), 1, 8), rowid;\n")
    times["export"] = (f, s)
    f = run([folixdb, "rebuild", "BENCH"], fdir, stdout=subprocess.DEVNULL)
    s = run_script(sdir, sql_setup() + "REINDEX;\n")
    times["rebuild"] = (f, s)
    f = run([folixdb, "find", "BENCH", "schmidt*"], fdir,
            stdout=subprocess.DEVNULL)
    s = run_script(sdir, sql_setup() + ".mode list\n.once find.txt\nSELECT Name, RefNo FROM "
                   "client WHERE Name LIKE 'schmidt%' ORDER BY rowid;\n")
    times["find"] = (f, s)
    with open(os.path.join(fdir, "list.txt"), "w") as out:
        f = run([folixdb, "list", "BENCH", "--sort", "name"], fdir,
                stdout=out)
    s = run_script(sdir, sql_setup() + ".mode list\n.once list.txt\n"
                   "SELECT printf('%-42s RefNo %5s Ent %s RecNo %5d', Name, "
                   "RefNo, EntryDate, rowid) FROM client ORDER BY "
                   "substr(upper(Name), 1, 8), rowid;\n")
    times["list"] = (f, s)
    dbc = os.path.join(fdir, "BENCH.DBC")
    for row, argv in (("floor-export", ["export", "BENCH", "--order", "name"]),
                      ("floor-list", ["list", "BENCH", "--sort", "name"]),
                      ("floor-find", ["find", "BENCH", "schmidt*"])):
        f = run([folixdb] + argv, fdir, stdout=subprocess.DEVNULL)
        s = run(["cat", dbc], fdir, stdout=subprocess.DEVNULL)
        times[row] = (f, s)
    if shutil.which("abook") is not None:
        vcf = os.path.join(fdir, "cards.vcf")
        with open(vcf, "w") as out:
            run([folixdb, "export", "BENCH", "--format", "vcard"], fdir,
                stdout=out)
        f = run([folixdb, "import", "CARDS", vcf, "--format", "vcard"], fdir,
                stdout=subprocess.DEVNULL)
        book = os.path.join(sdir, "addressbook")
        s = run(["abook", "--convert", "--informat", "vcard", "--infile", vcf,
                 "--outformat", "abook", "--outfile", book], sdir,
                stdout=subprocess.DEVNULL)
        times["vcard-in"] = (f, s)
        f = run([folixdb, "export", "CARDS", "--format", "vcard"], fdir,
                stdout=subprocess.DEVNULL)
        s = run(["abook", "--convert", "--informat", "abook", "--infile", book,
                 "--outformat", "vcard"], sdir, stdout=subprocess.DEVNULL)
        times["vcard-out"] = (f, s)
        times.update(startup_round(folix, fdir, book))
    lines = [sum(1 for _ in open(os.path.join(d, "out.csv"))) for d in
             (fdir, sdir)]
    if lines[0] != lines[1]:
        sys.exit("user_bench: the exports differ: %d against %d lines" %
                 tuple(lines))
    return times


ROWS = ("import", "export", "rebuild", "find", "list", "vcard-in",
        "vcard-out", "floor-export", "floor-list", "floor-find", "startup",
        "startup-end", "startup-rss")
ANCHOR = {row: "sqlite3" for row in ROWS}
ANCHOR.update({"vcard-in": "abook", "vcard-out": "abook",
               "floor-export": "cat", "floor-list": "cat",
               "floor-find": "cat", "startup": "abook", "startup-end": "abook",
               "startup-rss": "abook"})
PROGRAM = {row: "folixdb" for row in ROWS}
PROGRAM.update({"startup": "folix", "startup-end": "folix",
                "startup-rss": "folix"})


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    here = os.path.dirname(os.path.abspath(__file__))
    p.add_argument("--folixdb",
                   default=os.path.join(here, "..", "build-bench", "folixdb"))
    p.add_argument("--folix", help="FOLIX itself (default: beside folixdb)")
    p.add_argument("--sizes", default="1000,20000,65535")
    p.add_argument("--reps", type=int, default=5)
    p.add_argument("--seed", type=int, default=1989)
    args = p.parse_args()
    if shutil.which("sqlite3") is None:
        sys.exit("user_bench: the sqlite3 shell is not installed (Debian "
                 "package sqlite3); it is needed for this benchmark only")
    folixdb = os.path.abspath(args.folixdb)
    if not os.access(folixdb, os.X_OK):
        sys.exit("user_bench: no folixdb at %s (build it in Release, see "
                 "README)" % folixdb)
    folix = os.path.abspath(args.folix or
                            os.path.join(os.path.dirname(folixdb), "folix"))
    if not os.access(folix, os.X_OK):
        sys.exit("user_bench: no folix at %s" % folix)
    sizes = [int(s) for s in args.sizes.split(",")]
    if args.reps < 1 or any(not 1 <= n <= 65535 for n in sizes):
        sys.exit("user_bench: --reps >= 1, sizes from 1 to 65535")
    with tempfile.TemporaryDirectory(prefix="user_bench.") as tmp:
        for n in sizes:
            csv = os.path.join(tmp, "clients%d.csv" % n)
            write_csv(csv, n, args.seed)
            fdir = os.path.join(tmp, "folix")
            sdir = os.path.join(tmp, "sqlite")
            os.makedirs(fdir, exist_ok=True)
            os.makedirs(sdir, exist_ok=True)
            rounds = [one_round(folixdb, folix, csv, fdir, sdir)
                      for _ in range(args.reps)]
            if shutil.which("abook") is None:
                print("vcard-in, vcard-out, startup: skipped, abook is not "
                      "installed", flush=True)
            for row in ROWS:
                if row not in rounds[0]:
                    continue
                f = statistics.median(r[row][0] for r in rounds)
                s = statistics.median(r[row][1] for r in rounds)
                ratios = [r[row][1] / r[row][0] for r in rounds]
                unit = "KiB" if row == "startup-rss" else "s"
                print("%-12s N=%d: %s %.3f %s, %s %.3f %s, ratio %.2f "
                      "(%.2f..%.2f)" % (row, n, PROGRAM[row], f, unit,
                                        ANCHOR[row], s, unit,
                                        statistics.median(ratios),
                                        min(ratios), max(ratios)),
                      flush=True)


if __name__ == "__main__":
    main()
