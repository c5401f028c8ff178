#!/usr/bin/env bash
# Regenerates the label fixtures printed by other producers. Needs (Debian):
# python3-reportlab python3-cairo libreoffice-writer-nogui chromium fonts-dejavu-core
# groff ghostscript qt6-base-dev g++ pkg-config.
# The tests read the committed PDFs; this script only documents how they were made.
# NAME.txt holds the lines as printed on the page; check new output against it.
set -euo pipefail
cd "$(dirname "$0")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

lines=(
  "Marie-Claire Dubois"
  "Bestelling 2024-0815"
  "Antwerpen"
  "Kerkstraat 12a 2000 Antwerpen België"
  "Mobiel: +32 470 12 34 56"
  "E-mail: marie.dubois@example.be"
  "Levering: standaard, 2 pakketten"
)
printf '%s\n' "${lines[@]}" > "$work/label.txt"

# reportlab: standard Helvetica (WinAnsiEncoding) and an embedded TrueType subset.
/usr/bin/python3 - "$work/label.txt" <<'PY'
import sys
from reportlab.lib.pagesizes import A4
from reportlab.pdfbase import pdfmetrics
from reportlab.pdfbase.ttfonts import TTFont
from reportlab.pdfgen import canvas
lines = open(sys.argv[1], encoding='utf-8').read().splitlines()
pdfmetrics.registerFont(TTFont('DejaVuSans', '/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf'))
for name, font in (('reportlab_helvetica', 'Helvetica'), ('reportlab_ttf', 'DejaVuSans')):
    c = canvas.Canvas(name + '.pdf', pagesize=A4, invariant=1)
    c.setFont(font, 11)
    y = 780
    for line in lines:
        c.drawString(60, y, line)
        y -= 16
    c.showPage()
    c.save()
PY

# cairo: CID font with Identity-H and ToUnicode, glyph positions in TJ arrays.
/usr/bin/python3 - "$work/label.txt" <<'PY'
import sys, cairo
lines = open(sys.argv[1], encoding='utf-8').read().splitlines()
surface = cairo.PDFSurface('cairo.pdf', 595, 842)
surface.set_metadata(cairo.PDFMetadata.CREATE_DATE, '2024-01-01T00:00:00')
ctx = cairo.Context(surface)
ctx.select_font_face('DejaVu Sans')
ctx.set_font_size(11)
y = 60
for line in lines:
    ctx.move_to(60, y)
    ctx.show_text(line)
    y += 16
surface.finish()
PY

# LibreOffice Writer: the plain-text label through the PDF export.
soffice --headless --infilter="Text (encoded):UTF8,LF,,," --convert-to pdf --outdir "$work" "$work/label.txt" >/dev/null
cp "$work/label.pdf" libreoffice.pdf

# Chromium: an HTML label printed to PDF.
{
  echo '<!doctype html><meta charset="utf-8"><body style="font: 11pt DejaVu Sans; margin: 2cm">'
  for line in "${lines[@]}"; do echo "<div>$line</div>"; done
} > "$work/label.html"
chromium --headless --no-sandbox --disable-gpu --no-pdf-header-footer \
  --print-to-pdf="$PWD/chromium.pdf" "file://$work/label.html" 2>/dev/null

for name in reportlab_helvetica reportlab_ttf cairo libreoffice chromium; do
  [[ -f "$name.txt" ]] || cp "$work/label.txt" "$name.txt"
done

# A label whose field names are bold and set apart from their values: several
# items, in two fonts, on one line.
fields=(
  "Naam:|Jan de Vries"
  "Adres:|Kerkstraat 12a"
  "Plaats:|2000 Antwerpen"
  "Mobiel:|0470 12 34 56"
  "E-mail:|jan@example.be"
)
{
  echo '<!doctype html><meta charset="utf-8"><body style="font: 11pt DejaVu Sans; margin: 2cm">'
  for field in "${fields[@]}"; do echo "<p><b>${field%%|*}</b> ${field#*|}</p>"; done
} > "$work/fields.html"
soffice --headless --infilter="HTML (StarWriter)" --convert-to pdf:writer_pdf_Export --outdir "$work" \
  "$work/fields.html" >/dev/null
cp "$work/fields.pdf" libreoffice_fields.pdf
chromium --headless --no-sandbox --disable-gpu --no-pdf-header-footer \
  --print-to-pdf="$PWD/chromium_fields.pdf" "file://$work/fields.html" 2>/dev/null
/usr/bin/python3 - "${fields[@]}" <<'PY'
import sys
from reportlab.lib.pagesizes import A4
from reportlab.pdfgen import canvas
c = canvas.Canvas('reportlab_fields.pdf', pagesize=A4, invariant=1)
y = 780
for field in sys.argv[1:]:
    name, value = field.split('|')
    c.setFont('Helvetica-Bold', 11)
    c.drawString(60, y, name)
    c.setFont('Helvetica', 11)
    c.drawString(120, y, value)
    y -= 16
c.showPage()
c.save()
PY
for name in libreoffice_fields chromium_fields reportlab_fields; do
  [[ -f "$name.txt" ]] || for field in "${fields[@]}"; do echo "${field%%|*} ${field#*|}"; done > "$name.txt"
done

# Two labels, one per layout, with the pairs that typesetters kern ("Ve", "AV",
# "Va", "Wo"), through groff (its own PDF output, and PostScript through
# Ghostscript) and through QPdfWriter, which draws every glyph with its own Tj.
standard_label=(
  "Order 8812 M 06-12345678"
  "Verzending"
  "jan.de.vries@example.nl"
  "Veldstraat 45"
  "2312 AV Leiden"
  "Nederland"
  "Jan de Vries"
)
kv_label=(
  "Piet Van Wouwe"
  "Bestelling 2024-0815"
  "Antwerpen"
  "Vaartstraat 7 2000 Antwerpen België"
  "Mobiel: +32 470 12 34 56"
  "E-mail: piet.vanwouwe@example.be"
  "Levering: standaard, 2 pakketten"
)
printf '%s\n' "${standard_label[@]}" > "$work/standard.txt"
printf '%s\n' "${kv_label[@]}" > "$work/kv.txt"
g++ -std=c++20 -fPIC $(pkg-config --cflags Qt6Gui) qpdfwriter_label.cpp $(pkg-config --libs Qt6Gui) \
  -o "$work/qpdfwriter_label"
for layout in standard kv; do
  # Times-Roman 11 on 16 points, one output line per input line.
  { echo '.ps 11'; echo '.vs 16'; echo '.nf'; sed 's/^[.'"'"']/\\\&&/' "$work/$layout.txt"; } > "$work/$layout.tr"
  groff -K utf8 -Tpdf -P-pa4 "$work/$layout.tr" > "groff_gropdf_$layout.pdf"
  groff -K utf8 -Tps -P-pa4 "$work/$layout.tr" > "$work/$layout.ps"
  ps2pdf "$work/$layout.ps" "groff_ps2pdf_$layout.pdf"
  QT_QPA_PLATFORM=offscreen "$work/qpdfwriter_label" "$work/$layout.txt" "qpdfwriter_$layout.pdf"
  for name in groff_gropdf groff_ps2pdf qpdfwriter; do
    [[ -f "${name}_$layout.txt" ]] || cp "$work/$layout.txt" "${name}_$layout.txt"
  done
done

# The first label turned 180 degrees at a label printer's 203 dots per inch, as
# printer drivers draw it: reportlab writes the turn and the scale in a cm and
# the size in Tf, cairo writes all three in each text matrix.
/usr/bin/python3 - "$work/label.txt" <<'PY'
import sys
from reportlab.lib.pagesizes import A4
from reportlab.pdfgen import canvas
lines = open(sys.argv[1], encoding='utf-8').read().splitlines()
dot = 72 / 203
c = canvas.Canvas('reportlab_turned.pdf', pagesize=A4, invariant=1)
c.translate(A4[0], A4[1])
c.rotate(180)
c.scale(dot, dot)
c.setFont('Helvetica', 11 / dot)
y = 780
for line in lines:
    c.drawString(60 / dot, y / dot, line)
    y -= 16
c.showPage()
c.save()
PY
/usr/bin/python3 - "$work/label.txt" <<'PY'
import math, sys, cairo
lines = open(sys.argv[1], encoding='utf-8').read().splitlines()
dot = 72 / 203
surface = cairo.PDFSurface('cairo_turned.pdf', 595, 842)
surface.set_metadata(cairo.PDFMetadata.CREATE_DATE, '2024-01-01T00:00:00')
ctx = cairo.Context(surface)
ctx.translate(595, 842)
ctx.rotate(math.pi)
ctx.scale(dot, dot)
ctx.select_font_face('DejaVu Sans')
ctx.set_font_size(11 / dot)
y = 60
for line in lines:
    ctx.move_to(60 / dot, y / dot)
    ctx.show_text(line)
    y += 16
surface.finish()
PY
for name in reportlab_turned cairo_turned; do
  [[ -f "$name.txt" ]] || cp "$work/label.txt" "$name.txt"
done

# The standard label with a barcode under its first line, through groff and
# Ghostscript, which writes the barcode as an unfiltered 1-bit inline image. Its
# pixels hold the bytes 00 45 49 00 28: "EI" between white space, then "(".
{
  echo '%!PS-Adobe-3.0 EPSF-3.0'
  echo '%%BoundingBox: 0 0 144 24'
  echo 'gsave 144 24 scale 96 1 false [96 0 0 -1 0 1] <CB0045490028E6B3993CCD99A533> imagemask grestore'
} > "$work/barcode.eps"
sed 's/^[.'"'"']/\\\&&/' "$work/standard.txt" > "$work/standard.nf"
{
  echo '.ps 11'; echo '.vs 16'; echo '.nf'
  head -n 1 "$work/standard.nf"
  echo ".PSPIC -L $work/barcode.eps 2i 0.34i"
  tail -n +2 "$work/standard.nf"
} > "$work/barcode.tr"
groff -K utf8 -Tps -P-pa4 "$work/barcode.tr" > "$work/barcode.ps"
ps2pdf "$work/barcode.ps" groff_ps2pdf_barcode.pdf
[[ -f groff_ps2pdf_barcode.txt ]] || cp "$work/standard.txt" groff_ps2pdf_barcode.txt

# A third supplier's packing slip, which no built-in layout reads: the address sits
# under "Afleveradres". Read with the layout file tests/data/layouts/fernhout.toml.
supplier=(
  "FERNHOUT TEXTIEL"
  "Pakbon 2024-1187"
  "Afleveradres"
  "Anna van der Berg"
  "Lindelaan 42b"
  "2517 AK Den Haag"
  "Tel. +31 6 12345678"
  "anna.vdberg@example.nl"
)
printf '%s\n' "${supplier[@]}" > "$work/supplier.txt"
/usr/bin/python3 - "$work/supplier.txt" <<'PY'
import sys
from reportlab.lib.pagesizes import A4
from reportlab.pdfgen import canvas
lines = open(sys.argv[1], encoding='utf-8').read().splitlines()
c = canvas.Canvas('reportlab_supplier.pdf', pagesize=A4, invariant=1)
c.setFont('Helvetica-Bold', 14)
c.drawString(60, 780, lines[0])
c.setFont('Helvetica', 11)
y = 756
for line in lines[1:]:
    c.drawString(60, y, line)
    y -= 16
c.showPage()
c.save()
PY
/usr/bin/python3 - "$work/supplier.txt" <<'PY'
import sys, cairo
lines = open(sys.argv[1], encoding='utf-8').read().splitlines()
surface = cairo.PDFSurface('cairo_supplier.pdf', 595, 842)
surface.set_metadata(cairo.PDFMetadata.CREATE_DATE, '2024-01-01T00:00:00')
ctx = cairo.Context(surface)
ctx.select_font_face('DejaVu Sans')
ctx.set_font_size(11)
y = 60
for line in lines:
    ctx.move_to(60, y)
    ctx.show_text(line)
    y += 16
surface.finish()
PY
for name in reportlab_supplier cairo_supplier; do
  [[ -f "$name.txt" ]] || cp "$work/supplier.txt" "$name.txt"
done
