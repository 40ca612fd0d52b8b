#!/usr/bin/python3
"""LibreOffice worker: starts one headless office process with a private profile, connects to
it over a named pipe and lays out documents into PDF on request.

Requests arrive on stdin, one JSON object per line:
    {"id": 7, "in": "/abs/source.docx", "out": "/abs/target.pdf", "filter": ""}
("export" and "exportOptions" name another export filter than PDF, with its options;
"password" opens a protected document, "exportPassword" protects the written one)
and each gets one JSON line on stdout:
    {"id": 7, "ok": true}   or   {"id": 7, "ok": false, "error": "..."}
(a failure to write the target, once the document was read, says so with "store": true)
A protected document without its right password does not load (no question is asked).
The first line written is {"ready": true} once the office process answers (or
{"ready": false, "error": ...}); it says with "bridgeThread": true that the office offers no
way to run jobs on its main thread, so that they run on a thread of the bridge. End of stdin closes the office process and ends the worker.
When the office process has died or its bridge is disposed, the answer carries "fatal": true
and the worker ends: its caller starts a fresh one.
Paths travel inside JSON, never on a command line or through a shell.

The worker leads a process group that holds the office process. SIGTERM (sent when the program
that started us ends) kills that whole group at once, whatever the worker is doing; the office
program itself is tied to the worker's life, so that it ends with it even when the worker is
killed outright.

With "--prepare 1" the worker readies a fresh profile instead (the office's first start, which
restarts once, and the settings of a headless worker), closes the office and answers
{"ready": true} once the profile is complete.
"""

import ctypes
import json
import os
import select
import signal
import subprocess
import sys
import threading
import time

import uno
import unohelper
from com.sun.star.awt import XCallback
from com.sun.star.beans import PropertyValue

CONNECT_SECONDS = 90
# The office program's exit code when it asks to be started again (its first start on a profile).
RESTART_CODE = 81
PR_SET_PDEATHSIG = 1

LIBC = ctypes.CDLL(None, use_errno=True)

# Settings of a headless worker: small caches (a document is laid out once and closed), and no
# recovery data or backups written for documents opened read-only.
HEADLESS_SETTINGS = [
    ("/org.openoffice.Office.Common/Cache/GraphicManager", "GraphicMemoryLimit", 60000000),
    ("/org.openoffice.Office.Common/Cache/GraphicManager", "GraphicAllowedIdleTime", 5),
    ("/org.openoffice.Office.Common/Cache/Writer", "OLE_Objects", 4),
    ("/org.openoffice.Office.Common/Cache/DrawingEngine", "OLE_Objects", 4),
    ("/org.openoffice.Office.Common/Save/Document", "CreateBackup", False),
    ("/org.openoffice.Office.Recovery/AutoSave", "Enabled", False),
    ("/org.openoffice.Office.Recovery/RecoveryInfo", "Enabled", False),
    ("/org.openoffice.Office.Common/Misc", "UseOpenCL", False),
    # Nobody sees the documents: no spelling marks or word collecting in the office's idle time,
    # which competes with the conversions for the office's one lock.
    ("/org.openoffice.Office.Linguistic/SpellChecking", "IsSpellAuto", False),
    ("/org.openoffice.Office.Writer/AutoFunction/Completion", "Enable", False),
    ("/org.openoffice.Office.Writer/AutoFunction/Completion", "CollectWords", False),
]


def prop(name, value):
    p = PropertyValue()
    p.Name = name
    p.Value = value
    return p


def reply(obj):
    sys.stdout.write(json.dumps(obj) + "\n")
    sys.stdout.flush()


# The PDF export of each kind of document, by the module the office names the document with.
PDF_FILTERS = {
    "com.sun.star.presentation.PresentationDocument": "impress_pdf_Export",
    "com.sun.star.drawing.DrawingDocument": "draw_pdf_Export",
    "com.sun.star.sheet.SpreadsheetDocument": "calc_pdf_Export",
    "com.sun.star.text.WebDocument": "writer_web_pdf_Export",
}


def export_filter(doc):
    return PDF_FILTERS.get(doc.getIdentifier(), "writer_pdf_Export")


class MainThreadCall(unohelper.Base, XCallback):
    """A job the office runs on its main thread. The office calls notify() from its event loop and
    waits for the answer; the calls the job makes meanwhile are carried out by that same waiting
    thread, since the bridge keeps a synchronous call's thread. So the office's idle-time work
    (laying out a loaded document in the background, which the export then does again) cannot
    run between the steps of a conversion, as it cannot in a conversion the office makes itself."""

    def __init__(self, job):
        self.job = job
        self.error = None
        self.done = threading.Event()

    def notify(self, data):
        try:
            self.job()
        except Exception as error:
            self.error = error
        finally:
            self.done.set()


class MainThread:
    def __init__(self, context, office):
        self.office = office
        self.callbacks = context.ServiceManager.createInstanceWithContext("com.sun.star.awt.AsyncCallback", context)

    def run(self, job):
        if self.callbacks is None:  # an office without it: the job runs on a thread of the bridge
            return job()
        call = MainThreadCall(job)
        self.callbacks.addCallback(call, None)
        while not call.done.wait(0.5):
            if self.office.poll() is not None:
                raise RuntimeError("the office process ended")
        if call.error is not None:
            raise call.error


class StoreFailed(Exception):
    """The document was read, but its target could not be written (a full disk, say)."""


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
        try:
            doc.storeToURL(target, tuple(store))
        except Exception as error:
            if office_lost_error(error):
                raise
            raise StoreFailed(str(error) or type(error).__name__) from error
    finally:
        doc.close(True)


def office_lost_error(error):
    text = "%s %s" % (type(error).__name__, error)
    return "Disposed" in text or "disposed" in text or "Connection lost" in text


def office_lost(office, error):
    return office.poll() is not None or office_lost_error(error)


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


def office_program(soffice):
    """The office binary itself when it sits beside its launcher: the launcher would run it in a
    process of its own that no longer ends with us."""
    binary = os.path.join(os.path.dirname(os.path.realpath(soffice)), "soffice.bin")
    return binary if os.path.basename(soffice) == "soffice" and os.access(binary, os.X_OK) else soffice


def tie_to_parent(parent):
    """Runs in the office's child process before its program: it gets SIGKILL when the worker
    ends, and ends at once when the worker has already gone."""
    LIBC.prctl(PR_SET_PDEATHSIG, signal.SIGKILL, 0, 0, 0)
    if os.getppid() != parent:
        os._exit(1)


def start_office(soffice, profile, pipe, env):
    parent = os.getpid()
    return subprocess.Popen(
        [office_program(soffice), "--headless", "--invisible", "--nologo", "--norestore", "--nodefault",
         "--nolockcheck", "--nofirststartwizard",
         "-env:UserInstallation=" + profile,
         "--accept=pipe,name=%s;urp;StarOffice.ComponentContext" % pipe],
        stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env,
        preexec_fn=lambda: tie_to_parent(parent))


def connect(resolver, pipe, soffice, profile, env):
    """The office's component context once it listens, starting it again when it asks to (the
    first start on a fresh profile does); (None, error) when it does not come up."""
    office = start_office(soffice, profile, pipe, env)
    deadline = time.monotonic() + CONNECT_SECONDS
    restarts = 0
    while True:
        try:
            return office, resolver.resolve("uno:pipe,name=%s;urp;StarOffice.ComponentContext" % pipe), None
        except Exception as error:  # not listening yet
            code = office.poll()
            if code == RESTART_CODE and restarts < 3:
                restarts += 1
                office = start_office(soffice, profile, pipe, env)
                continue
            if code is not None or time.monotonic() > deadline:
                office.kill()
                return office, None, str(error)
            time.sleep(0.02)  # the office listens about a second after its start


def apply_headless_settings(context):
    provider = context.ServiceManager.createInstanceWithContext(
        "com.sun.star.configuration.ConfigurationProvider", context)
    settings = list(HEADLESS_SETTINGS)
    # An office that takes itself for newly upgraded runs its graphics self-tests at every start
    # (most of a second, and some 120 MB at their peak); only a start with windows records the
    # version that stops them, so the prepared profile records it.
    try:
        product = provider.createInstanceWithArguments(
            "com.sun.star.configuration.ConfigurationAccess", (prop("nodepath", "/org.openoffice.Setup/Product"),))
        settings.append(("/org.openoffice.Setup/Product", "ooSetupLastVersion", product.getPropertyValue("ooSetupVersion")))
    except Exception:
        pass
    for path, name, value in settings:
        try:  # a setting this version does not know is skipped
            access = provider.createInstanceWithArguments(
                "com.sun.star.configuration.ConfigurationUpdateAccess", (prop("nodepath", path),))
            access.setPropertyValue(name, value)
            access.commitChanges()
        except Exception:
            pass


def warm_up(desktop, folder):
    """Lays out an empty text document into a PDF once, so that the libraries of text documents
    and of PDF export are loaded before the first real document asks for them."""
    target = os.path.join(folder, "warm-up-%d.pdf" % os.getpid())
    try:
        doc = desktop.loadComponentFromURL("private:factory/swriter", "_blank", 0, (prop("Hidden", True),))
        try:
            doc.getText().setString("Warm-up")
            doc.storeToURL(uno.systemPathToFileUrl(target), (prop("FilterName", "writer_pdf_Export"),))
        finally:
            doc.close(True)
    except Exception:
        pass  # the first document pays for the loading instead
    try:
        os.remove(target)
    except OSError:
        pass


def close_office(office, desktop):
    try:
        desktop.terminate()
    except Exception:
        pass
    try:
        return office.wait(timeout=20)
    except subprocess.TimeoutExpired:
        office.kill()
        return None


def main():
    kill_group_on_term()
    args = dict(zip(sys.argv[1::2], sys.argv[2::2]))
    soffice, profile, pipe = args["--soffice"], args["--profile"], args["--pipe"]
    # The office's own temporary files stay in a folder of ours, removed with the profiles.
    env = dict(os.environ)
    env["SAL_ENABLE_FILE_LOCKING"] = "1"
    if args.get("--tmp"):
        env["TMPDIR"] = args["--tmp"]
    local = uno.getComponentContext()
    resolver = local.ServiceManager.createInstanceWithContext(
        "com.sun.star.bridge.UnoUrlResolver", local)
    office, context, error = connect(resolver, pipe, soffice, profile, env)
    if context is None:
        reply({"ready": False, "error": error})
        return 1
    desktop = context.ServiceManager.createInstanceWithContext(
        "com.sun.star.frame.Desktop", context)
    if args.get("--prepare"):
        apply_headless_settings(context)
        # The profile is complete once the office has written it and ended.
        code = close_office(office, desktop)
        reply({"ready": code == 0} if code == 0 else {"ready": False, "error": "the office ended with %s" % code})
        return 0 if code == 0 else 1
    main_thread = MainThread(context, office)
    try:
        main_thread.run(lambda: warm_up(desktop, args["--tmp"]))
    except Exception as error:  # the office ended meanwhile
        reply({"ready": False, "error": str(error)})
        office.kill()
        return 1
    # An office without the main-thread callback runs each job on a thread of the bridge: said
    # in the ready line, so that the trace shows it.
    reply({"ready": True, "office": office.pid, "bridgeThread": main_thread.callbacks is None})
    for line in sys.stdin:
        line = line.strip()
        if not line:
            continue
        request = {}
        try:
            request = json.loads(line)
            main_thread.run(lambda: convert(desktop, request))
            reply({"id": request.get("id"), "ok": True})
        except Exception as error:
            answer = {"id": request.get("id"), "ok": False, "error": str(error) or type(error).__name__}
            if isinstance(error, StoreFailed):
                answer["store"] = True
            if office_lost(office, error):
                answer["fatal"] = True
                reply(answer)
                office.kill()
                return 1
            reply(answer)
    close_office(office, desktop)
    return 0


if __name__ == "__main__":
    sys.exit(main())
