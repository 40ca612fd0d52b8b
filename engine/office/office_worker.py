#!/usr/bin/python3
"""LibreOffice worker: starts one headless office process with a private profile, connects to
it over a named pipe and lays out documents into PDF on request.

Requests arrive on stdin, one JSON object per line:
    {"id": 7, "in": "/abs/source.docx", "out": "/abs/target.pdf", "filter": ""}
("export" and "exportOptions" name another export filter than PDF, with its options;
"password" opens a protected document, "exportPassword" protects the written one)
and each gets one JSON line on stdout:
    {"id": 7, "ok": true}   or   {"id": 7, "ok": false, "error": "..."}
A protected document without its right password does not load (no question is asked).
The first line written is {"ready": true} once the office process answers (or
{"ready": false, "error": ...}). End of stdin closes the office process and ends the worker.
When the office process has died or its bridge is disposed, the answer carries "fatal": true
and the worker ends: its caller starts a fresh one.
Paths travel inside JSON, never on a command line or through a shell.

The worker leads a process group that holds the office process. SIGTERM (sent when the program
that started us ends) kills that whole group at once, whatever the worker is doing.
"""

import json
import os
import select
import signal
import subprocess
import sys
import threading
import time

import uno
from com.sun.star.beans import PropertyValue

CONNECT_SECONDS = 90


def prop(name, value):
    p = PropertyValue()
    p.Name = name
    p.Value = value
    return p


def reply(obj):
    sys.stdout.write(json.dumps(obj) + "\n")
    sys.stdout.flush()


def export_filter(doc):
    if doc.supportsService("com.sun.star.presentation.PresentationDocument"):
        return "impress_pdf_Export"
    if doc.supportsService("com.sun.star.drawing.DrawingDocument"):
        return "draw_pdf_Export"
    if doc.supportsService("com.sun.star.sheet.SpreadsheetDocument"):
        return "calc_pdf_Export"
    if doc.supportsService("com.sun.star.text.WebDocument"):
        return "writer_web_pdf_Export"
    return "writer_pdf_Export"


def convert(desktop, request):
    source = uno.systemPathToFileUrl(request["in"])
    target = uno.systemPathToFileUrl(request["out"])
    load = [prop("Hidden", True), prop("ReadOnly", True),
            prop("UpdateDocMode", 0),          # never update links
            prop("MacroExecutionMode", 0)]     # never run macros
    if request.get("filter"):
        load.append(prop("FilterName", request["filter"]))
    if request.get("options"):
        load.append(prop("FilterOptions", request["options"]))
    if request.get("password"):
        load.append(prop("Password", request["password"]))
    doc = desktop.loadComponentFromURL(source, "_blank", 0, tuple(load))
    if doc is None:
        raise RuntimeError("the document cannot be loaded")
    try:
        store = [prop("FilterName", request.get("export") or export_filter(doc))]
        if request.get("exportOptions"):
            store.append(prop("FilterOptions", request["exportOptions"]))
        if request.get("exportPassword"):
            store.append(prop("Password", request["exportPassword"]))
        doc.storeToURL(target, tuple(store))
    finally:
        doc.close(True)


def office_lost(office, error):
    if office.poll() is not None:
        return True
    text = "%s %s" % (type(error).__name__, error)
    return "Disposed" in text or "disposed" in text or "Connection lost" in text


def kill_group_on_term():
    """A signal handler runs only between Python steps, and a UNO call may last: a thread of its
    own wakes on the signal through the wakeup descriptor and ends the group at once."""
    parent = os.getppid()
    wake_read, wake_write = os.pipe()
    os.set_blocking(wake_write, False)
    signal.set_wakeup_fd(wake_write)
    signal.signal(signal.SIGTERM, lambda signum, frame: None)

    def watch():
        while True:
            ready, _, _ = select.select([wake_read], [], [], 1.0)
            if ready or os.getppid() != parent:
                os.killpg(os.getpgrp(), signal.SIGKILL)

    threading.Thread(target=watch, daemon=True).start()


def main():
    kill_group_on_term()
    args = dict(zip(sys.argv[1::2], sys.argv[2::2]))
    soffice, profile, pipe = args["--soffice"], args["--profile"], args["--pipe"]
    # The office's own temporary files stay in a folder of ours, removed with the profiles.
    env = dict(os.environ)
    if args.get("--tmp"):
        env["TMPDIR"] = args["--tmp"]
    office = subprocess.Popen(
        [soffice, "--headless", "--invisible", "--nologo", "--norestore", "--nodefault",
         "--nolockcheck", "--nofirststartwizard",
         "-env:UserInstallation=" + profile,
         "--accept=pipe,name=%s;urp;StarOffice.ComponentContext" % pipe],
        stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)
    local = uno.getComponentContext()
    resolver = local.ServiceManager.createInstanceWithContext(
        "com.sun.star.bridge.UnoUrlResolver", local)
    context = None
    deadline = time.monotonic() + CONNECT_SECONDS
    while context is None:
        try:
            context = resolver.resolve(
                "uno:pipe,name=%s;urp;StarOffice.ComponentContext" % pipe)
        except Exception as error:  # not listening yet
            if office.poll() is not None or time.monotonic() > deadline:
                reply({"ready": False, "error": str(error)})
                office.kill()
                return 1
            time.sleep(0.2)
    desktop = context.ServiceManager.createInstanceWithContext(
        "com.sun.star.frame.Desktop", context)
    reply({"ready": True})
    for line in sys.stdin:
        line = line.strip()
        if not line:
            continue
        request = {}
        try:
            request = json.loads(line)
            convert(desktop, request)
            reply({"id": request.get("id"), "ok": True})
        except Exception as error:
            answer = {"id": request.get("id"), "ok": False, "error": str(error) or type(error).__name__}
            if office_lost(office, error):
                answer["fatal"] = True
                reply(answer)
                office.kill()
                return 1
            reply(answer)
    try:
        desktop.terminate()
    except Exception:
        pass
    try:
        office.wait(timeout=10)
    except subprocess.TimeoutExpired:
        office.kill()
    return 0


if __name__ == "__main__":
    sys.exit(main())
