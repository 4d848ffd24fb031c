#!/usr/bin/env python3
"""Runs orlanta-qa over many files in parallel batches and says which file
broke what.

  tools/qa/run-qa.py --driver build-asan/tools/orlanta-qa FILE... | --list LIST
  tools/qa/run-qa.py --driver ... --mutate SEED --count N [--with DIR] FILE...

A batch that ends in a sanitizer report, a crash or a time-out is blamed on
the file that had started and not finished; the rest of the batch runs again
in a new process. --mutate writes N damaged copies of the files named (byte
changes, truncation, tag soup spliced from the other files, repeated
openings) into a new temporary folder and runs those; mutant I of seed S is
always the same bytes, and --keep leaves the folder for reproducing. Logs go
to a temporary folder, printed at the end. Nothing is written elsewhere.
"""
import argparse
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile
import time
from concurrent.futures import ThreadPoolExecutor

SOUP = [
    b"<TABLE>", b"<TABLE BORDER=1 CELLPADDING=99 WIDTH=150%>", b"<TR>", b"<TD>", b"<TH COLSPAN=40>",
    b"<TD ROWSPAN=0>", b"<TD ROWSPAN=65535 COLSPAN=-1>", b"</TD>", b"</TR>", b"</TABLE>", b"<CAPTION>",
    b"<UL>", b"<OL TYPE=i START=-5>", b"<LI>", b"</UL>", b"</OL>", b"<DL><DT>", b"<DD>", b"</DL>",
    b"<BLOCKQUOTE>", b"</BLOCKQUOTE>", b"<CENTER>", b"</CENTER>", b"<DIV ALIGN=right>", b"</DIV>",
    b"<FONT SIZE=+9 COLOR=#12>", b"<FONT FACE=\"Arial\" SIZE=-9>", b"</FONT>", b"<B>", b"</I>", b"<TT>",
    b"<A HREF=\"#top\">", b"<A NAME=x>", b"</A>", b"<IMG SRC=\"dot.gif\" WIDTH=0 HEIGHT=99999>",
    b"<IMG SRC=\"missing.png\" ALIGN=left>", b"<IMG USEMAP=\"#m\" SRC=map.gif ALIGN=right>",
    b"<MAP NAME=m><AREA SHAPE=poly COORDS=\"1,2,3,4,5\" HREF=x.htm></MAP>", b"<PRE>", b"</PRE>",
    b"<BR CLEAR=all>", b"<HR SIZE=0 WIDTH=200%>", b"<P ALIGN=center>", b"<H1>", b"</H3>", b"<!--",
    b"-->", b"<!-- #include file=x -->", b"&#0;", b"&#99999999;", b"&amp", b"&nbsp;", b"\x00", b"\x1a",
    b"\r", b"\n\r", b"<FORM ACTION=x>", b"<INPUT TYPE=radio NAME=r>", b"<INPUT SIZE=99999>",
    b"<SELECT MULTIPLE SIZE=0><OPTION SELECTED>a<OPTION>", b"</SELECT>", b"<TEXTAREA ROWS=0 COLS=-1>",
    b"</TEXTAREA>", b"</FORM>", b"<SCRIPT>", b"</SCRIPT>", b"<BODY BACKGROUND=stripes.gif BGCOLOR=red>",
    b"<BASE HREF=\"../\">", b"<TITLE>", b"</TITLE>", b"<\"", b"=\"", b"<", b">", b"\"", b"'",
    b"<FRAMESET ROWS=\"*,*\"><FRAME SRC=a.htm>", b"<NOBR>", b"</NOBR>", b"<WBR>", b"<SUB>", b"<SUP>",
]
OPENINGS = [b"<TABLE><TR><TD>", b"<UL><LI>", b"<FONT SIZE=+1>", b"<BLOCKQUOTE>", b"<CENTER>", b"<DL><DD>",
            b"<TABLE><TR><TD COLSPAN=2>", b"<B><I><U>"]


IMAGE_EXTENSIONS = (".gif", ".png", ".jpg", ".jpeg", ".bmp")


def mutate(data, others, rnd):
    """One damaged copy of data and the name of the damage."""
    kind = rnd.choice(["flip", "flip", "truncate", "soup", "soup", "splice", "repeat"])
    b = bytearray(data)
    if kind == "flip" and b:
        for _ in range(rnd.randint(1, 12)):
            i = rnd.randrange(len(b))
            b[i] = rnd.randrange(256) if rnd.random() < 0.5 else b[i] ^ (1 << rnd.randrange(8))
    elif kind == "truncate" and b:
        del b[rnd.randrange(len(b)):]
    elif kind == "soup":
        for _ in range(rnd.randint(1, 40)):
            i = rnd.randint(0, len(b))
            b[i:i] = rnd.choice(SOUP)
    elif kind == "splice" and others:
        other = rnd.choice(others)
        for _ in range(rnd.randint(1, 6)):
            if not other:
                break
            s = rnd.randrange(len(other))
            piece = other[s:s + rnd.randint(1, 4000)]
            i = rnd.randint(0, len(b))
            if rnd.random() < 0.3 and b:
                del b[i:i + rnd.randint(1, 2000)]
            b[i:i] = piece
    else:
        kind = "repeat"
        i = rnd.randint(0, len(b))
        b[i:i] = rnd.choice(OPENINGS) * rnd.randint(10, 400)
    return bytes(b), kind


def make_mutants(files, seed, count, folder, extra):
    sources = []
    for f in files:
        try:
            with open(f, "rb") as h:
                sources.append((f, h.read(4 << 20)))
        except OSError:
            pass
    if extra:
        for name in os.listdir(extra):
            p = os.path.join(extra, name)
            if os.path.isfile(p):
                shutil.copy(p, folder)
    others = [d for _, d in sources]
    out = []
    for i in range(count):
        rnd = random.Random(seed * 1000003 + i)
        name, data = sources[rnd.randrange(len(sources))]
        damaged, kind = mutate(data, others, rnd)
        # A third of the copies take a second and a third damage on top.
        if rnd.random() < 0.33:
            for _ in range(rnd.randint(1, 2)):
                damaged, more = mutate(damaged, others, rnd)
                kind += "+" + more
        base = os.path.basename(name)
        ext = os.path.splitext(base)[1].lower() or ".htm"
        stem = re.sub(r"[^A-Za-z0-9_.-]", "_", os.path.splitext(base)[0])[:40]
        path = os.path.join(folder, "m%05d-%s-%s%s" % (i, kind, stem, ext))
        with open(path, "wb") as h:
            h.write(damaged)
        out.append(path)
        if ext in IMAGE_EXTENSIONS:
            # The damaged picture inside a document too: inline, scaled,
            # floating, in a cell and as the tiled background.
            page = path + ".htm"
            pic = os.path.basename(path)
            with open(page, "w") as h:
                h.write('<BODY BACKGROUND="%s"><P>a <IMG SRC="%s"> b <IMG SRC="%s" WIDTH=40%% HEIGHT=30>'
                        '<IMG SRC="%s" ALIGN=left>text beside<TABLE BORDER=1><TR><TD><IMG SRC="%s" '
                        'USEMAP="#m"></TD></TR></TABLE></BODY>' % (pic, pic, pic, pic, pic))
            out.append(page)
    return out


def run_batch(driver, batch, args, logdir, number):
    """Runs the batch, restarting after each file that ends the process."""
    results = []  # (file, status, detail)
    rest = list(batch)
    part = 0
    while rest:
        log = os.path.join(logdir, "batch%04d-%d.log" % (number, part))
        part += 1
        env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
        cmd = [driver, "--seconds", str(args.seconds)] + (["--quick"] if args.quick else []) + rest
        for attempt in range(10):
            try:
                with open(log, "wb") as h:
                    rc = subprocess.call(cmd, stdout=h, stderr=subprocess.STDOUT, env=env)
                break
            except OSError:
                # The driver is being rebuilt: wait for the linker.
                time.sleep(30)
        else:
            raise RuntimeError("cannot start " + driver)
        text = open(log, "rb").read().decode("utf-8", "replace")
        done = set(re.findall(r"^qa: ok (.*) [0-9.]+ s peak", text, re.M))
        for m in re.finditer(r"^qa: FAULT (.*?): (.*)$", text, re.M):
            results.append((m.group(1), "fault", m.group(2)))
        finished = [f for f in rest if f in done]
        for f in finished:
            results.append((f, "ok", ""))
        if rc in (0, 1) and len(finished) == len(rest):
            break
        # The file that started last and did not finish ended the process.
        culprit = next((f for f in rest if f not in done), None)
        first_report = ""
        m = re.search(r"^(==\d+==ERROR: .*|.*runtime error: .*|SUMMARY: .*)$", text, re.M)
        if m:
            first_report = m.group(1)[:300]
        if culprit is None:
            # Every file finished, the exit did not: a leak report at exit
            # belongs to the whole batch.
            results.append(("batch of " + rest[0], "exit", "rc=%d %s log=%s" % (rc, first_report, log)))
            break
        status = "timeout" if rc == 3 else "crash"
        results.append((culprit, status, "rc=%d %s log=%s" % (rc, first_report, log)))
        rest = rest[rest.index(culprit) + 1:]
    return results


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--driver", required=True)
    p.add_argument("--list")
    p.add_argument("--jobs", type=int, default=4)
    p.add_argument("--batch", type=int, default=20)
    p.add_argument("--seconds", type=int, default=240)
    p.add_argument("--quick", action="store_true")
    p.add_argument("--mutate", type=int, metavar="SEED")
    p.add_argument("--count", type=int, default=200)
    p.add_argument("--with", dest="extra", metavar="DIR")
    p.add_argument("--keep", action="store_true")
    p.add_argument("files", nargs="*")
    args = p.parse_args()
    files = list(args.files)
    if args.list:
        files += [l.rstrip("\n") for l in open(args.list) if l.strip()]
    if not files:
        p.error("no files")
    driver = os.path.abspath(args.driver)
    logdir = tempfile.mkdtemp(prefix="orlanta-qa-logs-")
    mutants = None
    if args.mutate is not None:
        mutants = tempfile.mkdtemp(prefix="orlanta-qa-mutants-")
        files = make_mutants(files, args.mutate, args.count, mutants, args.extra)
    batches = [files[i:i + args.batch] for i in range(0, len(files), args.batch)]
    results = []
    with ThreadPoolExecutor(max_workers=args.jobs) as pool:
        for r in pool.map(lambda nb: run_batch(driver, nb[1], args, logdir, nb[0]), enumerate(batches)):
            results += r
    counts = {}
    for f, status, detail in results:
        counts[status] = counts.get(status, 0) + 1
        if status != "ok":
            print("%s %s: %s" % (status.upper(), f, detail))
    print("files %d: %s; logs in %s" % (len(files), ", ".join("%s %d" % kv for kv in sorted(counts.items())), logdir))
    if mutants:
        if args.keep or any(s != "ok" for _, s, _ in results):
            print("mutants kept in %s" % mutants)
        else:
            shutil.rmtree(mutants)
    return 0 if all(s == "ok" for _, s, _ in results) else 1


if __name__ == "__main__":
    sys.exit(main())
