#!/usr/bin/env bash
# Regenerates the packing slips of Lindeboom Wonen, an invented supplier, read by
# tests/data/layouts/lindeboom.toml: six slips (a plain address, a city of two
# words, "7-3", a Belgian "45 bus 2", a company line with "t.a.v." below it in the
# Netherlands and in Belgium, the first with a telephone and a mobile number), each
# printed by three producers: groff's own PDF
# output, groff's PostScript through Ghostscript, and QPdfWriter (the program
# ../producers/qpdfwriter_label.cpp). Needs (Debian): groff ghostscript
# qt6-base-dev g++ pkg-config fonts-dejavu-core.
# The tests read the committed PDFs; this script only documents how they were made.
# NAME.txt holds the lines as printed on the page.
set -euo pipefail
cd "$(dirname "$0")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

header=("LINDEBOOM WONEN" "info@lindeboom.example" "Pakbon 2025-04")
items=("Artikelen" "2 x Kussen velours 45x45" "1 x Plaid wol, oker")
slip() {  # name, order number, then the lines between "Verzendadres" and the items
  local name=$1 number=$2
  shift 2
  { printf '%s\n' "${header[0]}" "${header[1]}" "${header[2]}$number" "Verzendadres" "$@" "${items[@]}"; } \
    > "$work/$name.txt"
}
slip plain 11 "Sara Smit" "Dorpsstraat 7" "1234 AB Utrecht" "Nederland" "Tel. +31 6 12345678" \
  "sara.smit@example.nl"
slip twowords 12 "Jan de Vries" "Lindelaan 42b" "2517 AK Den Haag" "Nederland" "Tel. +31 6 87654321" \
  "jan.devries@example.nl"
slip dash 13 "Pieter Bakker" "Dorpsstraat 7-3" "3511 LX Utrecht" "Nederland" "Tel. 06 11223344" \
  "pieter@example.nl"
slip bus 14 "Marie Dubois" "Veldstraat 45 bus 2" "9000 Gent" "België" "Mobiel: +32 470 12 34 56" \
  "E-mail: marie.dubois@example.be"
slip company 15 "Smit Interieur B.V." "t.a.v. Sara Smit" "Industrieweg 12 A" "3542 AD Utrecht" "Nederland" \
  "Tel. +31 30 1234567" "Mobiel: +31 6 24681357" "inkoop@smit-interieur.example"
slip company_be 16 "Bakkerij Peeters BV" "t.a.v. Lotte Peeters" "Grote Markt 3/2" "1000 BRUSSEL" "Belgie" \
  "Mobiel: +32 478 98 76 54" "E-mail: lotte@peeters.example"

g++ -std=c++20 -fPIC $(pkg-config --cflags Qt6Gui) ../producers/qpdfwriter_label.cpp $(pkg-config --libs Qt6Gui) \
  -o "$work/qpdfwriter_label"
for txt in "$work"/*.txt; do
  name=$(basename "$txt" .txt)
  # Times-Roman 11 on 16 points, one output line per input line.
  { echo '.ps 11'; echo '.vs 16'; echo '.nf'; sed 's/^[.'"'"']/\\\&&/' "$txt"; } > "$work/$name.tr"
  groff -K utf8 -Tpdf -P-pa4 "$work/$name.tr" > "gropdf_$name.pdf"
  groff -K utf8 -Tps -P-pa4 "$work/$name.tr" > "$work/$name.ps"
  ps2pdf "$work/$name.ps" "ps2pdf_$name.pdf"
  QT_QPA_PLATFORM=offscreen "$work/qpdfwriter_label" "$txt" "qpdfwriter_$name.pdf"
  cp "$txt" "$name.txt"
done
