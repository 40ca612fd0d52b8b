#!/usr/bin/python3
"""Speaks the lines of the LibreOffice worker without LibreOffice. What it does with a request
depends on the first line of the source file:
    ok                 writes the target and answers ok
    fail               answers a plain failure (the process stays)
    die                ends without an answer, as when the office crashes the worker
    dispose            answers with "fatal", as the worker does once its office has died, and
                       so answers every later request too (its office stays dead)
    die-once <flag>    ends without an answer when <flag> exists (removing it), else ok
    slow <started>     creates <started> and never answers
    pause <ms>         waits that long, then as ok
    endless            writes an answer that never ends
Each request's source is appended to requests.log in the profile root; each start to starts.log.
An office program path ending in "never-ready" makes the worker hang before its ready line; one
ending in "no-main-thread" says that the office runs jobs on a thread of its bridge.
"""

import json
import os
import sys
import time

args = dict(zip(sys.argv[1::2], sys.argv[2::2]))
root = os.path.dirname(args["--tmp"].rstrip("/"))


def note(name, text):
    with open(os.path.join(root, name), "a") as log:
        log.write(text + "\n")


def reply(obj):
    sys.stdout.write(json.dumps(obj) + "\n")
    sys.stdout.flush()


note("starts.log", str(os.getpid()))
if args["--soffice"].endswith("never-ready"):
    time.sleep(600)
reply({"ready": True, "bridgeThread": args["--soffice"].endswith("no-main-thread")})
disposed = False
for line in sys.stdin:
    request = json.loads(line)
    note("requests.log", request["in"])
    with open(request["in"]) as source:
        words = source.readline().split()
    kind = words[0] if words else ""
    if kind == "die" or (kind == "die-once" and os.path.exists(words[1])):
        if kind == "die-once":
            os.remove(words[1])
        os._exit(3)
    if kind == "dispose" or disposed:
        disposed = True
        reply({"id": request["id"], "ok": False, "error": "Binary URP bridge already disposed", "fatal": True})
        continue
    if kind == "fail":
        reply({"id": request["id"], "ok": False, "error": "the document cannot be loaded"})
        continue
    if kind == "pause":
        time.sleep(int(words[1]) / 1000.0)
    if kind == "endless":
        while True:
            sys.stdout.write("x" * 65536)
    if kind == "slow":
        open(words[1], "w").close()
        time.sleep(600)
    with open(request["out"], "w") as target:
        target.write("%PDF-1.4 fake\n")
    reply({"id": request["id"], "ok": True})
