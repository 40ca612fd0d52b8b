#!/bin/sh
# Regenerates the fixture books from their markdown sources: pictures by make-pictures.py,
# FB2 by pandoc, and a windows-1251 copy of the Russian book by iconv.
set -eu
cd "$(dirname "$0")"
python3 make-pictures.py .
pandoc -s -t fb2 lantern.md -o lantern.fb2
pandoc -s -t fb2 pochta.md -o pochta.fb2
iconv -f UTF-8 -t WINDOWS-1251 pochta.fb2 | sed 's/encoding="UTF-8"/encoding="windows-1251"/' > pochta-1251.fb2
rm -f cover.png map.png
