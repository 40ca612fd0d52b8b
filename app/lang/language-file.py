#!/usr/bin/env python3
"""The program's language file, built from one text table per language.

Every language has a table <Language>.txt in this folder: "[scope]" lines open the texts of a
form or frame (texts before the first one are shared), and every other line is key<TAB>text, with
"\\n", "\\t" and "\\\\" for a line feed, a tab and a backslash; empty lines and lines starting
with '#' are ignored. English.txt holds every key; the other tables translate each of them.

The scope [Reasons] holds the components' reasons (why a document could not be opened or
converted): each key is the English template itself, as the sources word it, and so is its English
text. A reason in the sources is the text of Failure(code, "...") or a phrase in Reason("...").

  language-file.py build TABLES_DIR OUTPUT...   writes the language file to each OUTPUT
  language-file.py check TABLES_DIR [SOURCES...]
                                                fails when a table lacks a key, has one English
                                                has not, or a text loses a placeholder, an
                                                accelerator or the end of its English text; and
                                                when a reason of the C++ sources under SOURCES has
                                                no key, or is glued together rather than templated
"""
import os
import re
import sys

REASONS = "Reasons"

# The languages of the program, in the order the language numbers follow.
LANGUAGES = ["English", "Russian", "German", "French", "Spanish", "Italian",
             "Japanese", "Dutch", "Korean", "Portuguese", "Polish"]

# %1, %2 of the format function; %s, %d, %.1f of printf; "%%" is a plain percent sign.
PLACEHOLDER = re.compile(r"%(?:%|\d+|[-+ 0#]*\d*(?:\.\d+)?[sdiuxXfgc])")


def read_table(path):
    """(scope, key) -> text in file order, and the problems met."""
    texts, problems, scope = {}, [], ""
    with open(path, encoding="utf-8") as table:
        for number, line in enumerate(table, 1):
            line = line.rstrip("\r\n")
            if line.startswith("\ufeff"):
                line = line[1:]
            if not line or line.startswith("#"):
                continue
            if line.startswith("[") and line.endswith("]"):
                scope = line[1:-1]
                continue
            key, tab, text = line.partition("\t")
            where = f"{os.path.basename(path)}:{number}"
            if not tab or not key:
                problems.append(f"{where}: not key<TAB>text")
            elif (scope, key) in texts:
                problems.append(f"{where}: [{scope}] {key} given twice")
            elif not text.strip():
                problems.append(f"{where}: [{scope}] {key} has no text")
            else:
                texts[(scope, key)] = text
    return texts, problems


def placeholders(text):
    return sorted(p for p in PLACEHOLDER.findall(text) if p != "%%")


def accelerators(text):
    return len(re.findall(r"(?<!&)&(?!&)", text.replace("&&", "")))


def ending_problem(english, text):
    """What the translation lost at its end: the trailing blank, colon or ellipsis of the English."""
    if english.endswith(" ") and not text.endswith(" "):
        return "the trailing blank"
    if english.rstrip().endswith(":") and not text.rstrip().endswith((":", "：")):
        return "the colon"
    if english.rstrip().endswith("...") and not text.rstrip().endswith(("...", "…")):
        return "the ellipsis"
    return None


def load(folder):
    tables, problems = {}, []
    for language in LANGUAGES:
        path = os.path.join(folder, language + ".txt")
        if not os.path.exists(path):
            problems.append(f"{language}.txt is missing")
            tables[language] = {}
            continue
        tables[language], found = read_table(path)
        problems += found
    return tables, problems


# One C string literal, or several side by side (the compiler joins them).
LITERALS = r'((?:"(?:[^"\\\n]|\\.)*"\s*)+)'
REASON_CALL = re.compile(r"\bReason\(\s*" + LITERALS)
FAILURE_TEXT = re.compile(r"\bFailure\(\s*[^;,()]*(?:\([^()]*\)[^;,()]*)*,\s*" + LITERALS + r"(\)|\+)?")


def joined(literals):
    text = "".join(re.findall(r'"((?:[^"\\\n]|\\.)*)"', literals))
    return re.sub(r"\\(.)", lambda m: {"n": "\n", "t": "\t"}.get(m.group(1), m.group(1)), text)


def source_reasons(folders):
    """(where, template) of every reason the C++ sources word, in order; the template is None
    for a reason glued together."""
    found = []
    for folder in folders:
        for root, _, files in os.walk(folder):
            for name in sorted(files):
                if not name.endswith((".cpp", ".h")):
                    continue
                path = os.path.join(root, name)
                with open(path, encoding="utf-8") as source:
                    # Comments may show a call; only code counts.
                    lines = source.read().split("\n")
                text = "\n".join("" if line.lstrip().startswith("//") else line for line in lines)
                matches = [m for pattern in (REASON_CALL, FAILURE_TEXT) for m in pattern.finditer(text)]
                for match in sorted(matches, key=lambda m: m.start()):
                    where = f"{os.path.relpath(path, folder)}:{text.count(chr(10), 0, match.start()) + 1}"
                    glued = match.re is FAILURE_TEXT and match.group(2) == "+"
                    found.append((where, None if glued else joined(match.group(1))))
    return found


def check(folder, sources=()):
    tables, problems = load(folder)
    english = tables["English"]
    for (scope, key), text in english.items():
        if scope == REASONS and text != key:
            problems.append(f"English: [{REASONS}] {key}: the text of a reason is its key")
    for where, template in source_reasons(sources):
        if template is None:
            problems.append(f"{where}: a reason glued together; give Reason() a template")
        elif (REASONS, template) not in english:
            problems.append(f"{where}: the reason \"{template}\" has no key in [{REASONS}]")
    for language in LANGUAGES[1:]:
        table = tables[language]
        for where, text in english.items():
            scope, key = where
            name = f"{language}: [{scope}] {key}"
            if where not in table:
                problems.append(f"{name} is missing")
                continue
            translated = table[where]
            if placeholders(translated) != placeholders(text):
                problems.append(f"{name}: placeholders {placeholders(translated)}, English has {placeholders(text)}")
            if accelerators(translated) != accelerators(text):
                problems.append(f"{name}: {accelerators(translated)} accelerators, English has {accelerators(text)}")
            lost = ending_problem(text, translated)
            if lost:
                problems.append(f"{name} lost {lost} of the English text")
        for where in table:
            if where not in english:
                problems.append(f"{language}: [{where[0]}] {where[1]} is not an English key")
    return problems


def build(folder, outputs):
    tables, problems = load(folder)
    for problem in problems:
        print(f"language-file: {problem}", file=sys.stderr)
    english = tables["English"]
    lines = ["# The program's texts in every language; built from the text tables, do not edit.",
             "languages\t" + "\t".join(LANGUAGES)]
    # Shared texts first: the file gives the texts before the first scope line to no form.
    scopes = []
    for scope, _ in english:
        if scope not in scopes:
            scopes.append(scope)
    scopes.sort(key=lambda scope: scope != "")
    for scope in scopes:
        if scope:
            lines.append(f"[{scope}]")
        for (where_scope, key), text in english.items():
            if where_scope != scope:
                continue
            row = [key] + [tables[language].get((scope, key), "") for language in LANGUAGES]
            lines.append("\t".join(row))
    content = "\n".join(lines) + "\n"
    for output in outputs:
        os.makedirs(os.path.dirname(os.path.abspath(output)), exist_ok=True)
        temporary = output + ".new"
        with open(temporary, "w", encoding="utf-8", newline="\n") as out:
            out.write(content)
        os.replace(temporary, output)
    return 0


def main(argv):
    if len(argv) >= 3 and argv[1] == "check":
        problems = check(argv[2], argv[3:])
        for problem in problems:
            print(problem)
        print(f"{len(problems)} problems in the text tables of {len(LANGUAGES)} languages")
        return 1 if problems else 0
    if len(argv) >= 4 and argv[1] == "build":
        return build(argv[2], argv[3:])
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
