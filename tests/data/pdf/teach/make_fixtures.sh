#!/usr/bin/env bash
# Regenerates the packing slips of Brakel Tuinmeubelen, an invented supplier that no
# built-in layout reads, printed by several real producers, and one slip of another
# invented supplier (De Houthoek) with the same heading. Needs (Debian):
# python3-reportlab python3-cairo fonts-dejavu-core groff ghostscript qt6-base-dev
# g++ pkg-config. The tests read the committed PDFs; this script only documents how
# they were made. NAME.txt holds the lines as printed; expected.csv (written by
# hand) the row each Brakel slip must give with CompanyName "Brakel" and order
# reference "R1".
set -euo pipefail
cd "$(dirname "$0")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# name|producer|company line or empty|name|street|postcode and city|country|phone|e-mail
slips=(
  "brakel_jan|reportlab||Jan de Vries|Lindelaan 42b|2517 AK Den Haag|Nederland|06 12345678|jan.devries@example.nl"
  "brakel_sara|cairo|Bakkerij De Korf|Sara Smit|Dorpsstraat 7-3|2312 AV Leiden|Nederland|06 23456789|sara@dekorf.example.nl"
  "brakel_marie|gropdf||Marie Dubois|Veldstraat 45 bus 2|9000 Gent|België|+32 470 12 34 56|marie.dubois@example.be"
  "brakel_piet|qpdfwriter|Van den Berg Bouw BV|Piet van den Berg|Kerkstraat 12|1011 AB Amsterdam|Nederland|06 34567890|piet@vdbergbouw.example.nl"
  "brakel_els|ps2pdf||Els Janssens|Meir 34|2000 Antwerpen|België|+32 485 98 76 54|els.janssens@example.be"
  "brakel_kees|reportlab_ttf||Kees Bakker|Molenweg 3 A|8011 CD Zwolle|Nederland|06 45678901|kees.bakker@example.nl"
  "brakel_lotte|cairo|Peeters & Zonen|Lotte Peeters|Stationsstraat 101/2|3000 Leuven|België|+32 476 11 22 33|lotte@peeters.example.be"
  "houthoek_tim|reportlab||Tim Visser|Havenweg 8|3011 AA Rotterdam|Nederland|06 56789012|tim.visser@example.nl"
)

g++ -std=c++20 -fPIC $(pkg-config --cflags Qt6Gui) ../producers/qpdfwriter_label.cpp $(pkg-config --libs Qt6Gui) \
  -o "$work/qpdfwriter_label"
number=4471
for slip in "${slips[@]}"; do
  IFS='|' read -r name producer company person street place country phone mail <<<"$slip"
  number=$((number + 17))
  if [[ $name == brakel_* ]]; then
    head=("BRAKEL TUINMEUBELEN" "Pakbon 2026-$number" "Besteldatum: 12-11-2026")
  else
    head=("DE HOUTHOEK" "Leverbon $number" "Besteldatum: 12-11-2026")
  fi
  lines=("${head[@]}" "Verzenden naar:")
  [[ -n $company ]] && lines+=("$company")
  lines+=("$person" "$street" "$place" "$country" "Telefoon: $phone" "E-mail: $mail" "Artikel: Tuinbank eiken, 1 stuk")
  printf '%s\n' "${lines[@]}" > "$name.txt"
  case $producer in
    reportlab|reportlab_ttf)
      /usr/bin/python3 - "$name.txt" "$name.pdf" "$producer" <<'PY'
import sys
from reportlab.lib.pagesizes import A4
from reportlab.pdfbase import pdfmetrics
from reportlab.pdfbase.ttfonts import TTFont
from reportlab.pdfgen import canvas
lines = open(sys.argv[1], encoding='utf-8').read().splitlines()
font = 'Helvetica'
if sys.argv[3] == 'reportlab_ttf':
    pdfmetrics.registerFont(TTFont('DejaVuSans', '/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf'))
    font = 'DejaVuSans'
c = canvas.Canvas(sys.argv[2], pagesize=A4, invariant=1)
c.setFont(font + ('-Bold' if font == 'Helvetica' else ''), 14)
c.drawString(60, 780, lines[0])
c.setFont(font, 11)
y = 756
for line in lines[1:]:
    c.drawString(60, y, line)
    y -= 16
c.showPage()
c.save()
PY
      ;;
    cairo)
      /usr/bin/python3 - "$name.txt" "$name.pdf" <<'PY'
import sys, cairo
lines = open(sys.argv[1], encoding='utf-8').read().splitlines()
surface = cairo.PDFSurface(sys.argv[2], 595, 842)
surface.set_metadata(cairo.PDFMetadata.CREATE_DATE, '2026-11-12T00:00:00')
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
      ;;
    gropdf|ps2pdf)
      { echo '.ps 11'; echo '.vs 16'; echo '.nf'; sed 's/^[.'"'"']/\\\&&/' "$name.txt"; } > "$work/$name.tr"
      if [[ $producer == gropdf ]]; then
        groff -K utf8 -Tpdf -P-pa4 "$work/$name.tr" > "$name.pdf"
      else
        groff -K utf8 -Tps -P-pa4 "$work/$name.tr" > "$work/$name.ps"
        ps2pdf "$work/$name.ps" "$name.pdf"
      fi
      ;;
    qpdfwriter)
      QT_QPA_PLATFORM=offscreen "$work/qpdfwriter_label" "$name.txt" "$name.pdf"
      ;;
  esac
done
