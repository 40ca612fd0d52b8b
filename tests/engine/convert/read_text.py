#!/usr/bin/python3
"""Prints the text a reader finds in a converted document, read with tools other than the
converter's own: pdftotext for PDF, calibre for Mobi, the standard library for the rest.

usage: read_text.py PATH   (a file, or a folder with index.html)
Word-processing files are read by the test itself, through LibreOffice.
"""
import email
import html.parser
import os
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree
import zipfile


class _HtmlText(html.parser.HTMLParser):
    SKIPPED = {"script", "style", "head", "title"}
    BREAKS = {"p", "div", "br", "li", "tr", "h1", "h2", "h3", "h4", "h5", "h6", "span", "td"}

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.parts = []
        self.skipping = 0

    def handle_starttag(self, tag, attrs):
        if tag in self.SKIPPED:
            self.skipping += 1
        elif tag in self.BREAKS:
            self.parts.append(" ")

    def handle_endtag(self, tag):
        if tag in self.SKIPPED and self.skipping:
            self.skipping -= 1
        elif tag in self.BREAKS:
            self.parts.append(" ")

    def handle_data(self, data):
        if not self.skipping:
            self.parts.append(data)


def html_text(markup):
    parser = _HtmlText()
    parser.feed(markup)
    parser.close()
    return "".join(parser.parts)


def decode(data):
    if data.startswith(b"\xff\xfe") or data.startswith(b"\xfe\xff"):
        return data.decode("utf-16")
    try:
        return data.decode("utf-8-sig")
    except UnicodeDecodeError:
        return data.decode("cp1252", errors="replace")


def pdf_text(path):
    return subprocess.run(["pdftotext", "-enc", "UTF-8", path, "-"], check=True,
                          capture_output=True).stdout.decode("utf-8", errors="replace")


def mht_text(path):
    with open(path, "rb") as f:
        message = email.message_from_binary_file(f)
    return " ".join(html_text(decode(part.get_payload(decode=True) or b""))
                    for part in message.walk() if part.get_content_type() == "text/html")


def epub_text(path):
    with zipfile.ZipFile(path) as book:
        names = sorted(n for n in book.namelist() if n.lower().endswith((".xhtml", ".html", ".htm")))
        return " ".join(html_text(decode(book.read(n))) for n in names)


def fb2_text(path):
    root = ElementTree.parse(path).getroot()
    bodies = [e for e in root.iter() if e.tag.split("}")[-1] == "body"]
    return " ".join(" ".join(body.itertext()) for body in bodies)


def mobi_text(path):
    with tempfile.TemporaryDirectory() as work:
        target = os.path.join(work, "book.txt")
        subprocess.run(["ebook-convert", path, target], check=True, capture_output=True)
        with open(target, "rb") as f:
            return decode(f.read())


def read(path):
    if os.path.isdir(path):
        with open(os.path.join(path, "index.html"), "rb") as f:
            return html_text(decode(f.read()))
    ext = os.path.splitext(path)[1].lower()
    if ext == ".pdf":
        return pdf_text(path)
    if ext == ".mht":
        return mht_text(path)
    if ext == ".epub":
        return epub_text(path)
    if ext == ".fb2":
        return fb2_text(path)
    if ext == ".mobi":
        return mobi_text(path)
    with open(path, "rb") as f:
        data = f.read()
    return html_text(decode(data)) if ext in (".html", ".htm") else decode(data)


if __name__ == "__main__":
    sys.stdout.write(read(sys.argv[1]))
