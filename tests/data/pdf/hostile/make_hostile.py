#!/usr/bin/env python3
"""Writes the hand-made hostile inputs of this folder. Each must give lines or
a clean PdfError quickly; the fuzzer's findings sit beside them."""
import zlib


def pdf(content, compress=False, extra_objects=(), pages_dict=None, page_extra=b""):
    data = zlib.compress(content, 9) if compress else content
    stream_dict = b"<< /Length %d%s >>" % (len(data), b" /Filter /FlateDecode" if compress else b"")
    objects = [
        b"<< /Type /Catalog /Pages 2 0 R >>",
        pages_dict or b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R"
        b" /Resources << /Font << /F1 5 0 R >> /XObject << /X 6 0 R >> >>" + page_extra + b" >>",
        stream_dict + b"\nstream\n" + data + b"\nendstream",
        b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
    ] + list(extra_objects)
    out = b"%PDF-1.7\n"
    offsets = []
    for number, body in enumerate(objects, 1):
        offsets.append(len(out))
        out += b"%d 0 obj\n%s\nendobj\n" % (number, body)
    xref = len(out)
    out += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
    out += b"".join(b"%010d 00000 n \n" % o for o in offsets)
    out += b"trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(objects) + 1, xref)
    return out


def form(content):
    return b"<< /Type /XObject /Subtype /Form /BBox [0 0 10 10] /Resources << /Font << /F1 5 0 R >> /XObject << /X 6 0 R >> >> /Length %d >>\nstream\n%s\nendstream" % (
        len(content), content)


text = b"BT /F1 10 Tf 72 700 Td (still here) Tj ET\n"
files = {
    # 64 MB of operands from 64 kB of deflate: the content cap stops decoding.
    "flate_bomb.pdf": pdf(b"0 " * (32 * 1024 * 1024) + text, compress=True),
    # Two million glyphs in one string: the glyph cap.
    "glyph_flood.pdf": pdf(b"BT /F1 1 Tf (" + b"x" * 2_000_000 + b") Tj ET", compress=True),
    # A hundred thousand q without Q, and arrays nested far deeper than any page needs.
    "deep_nesting.pdf": pdf(b"q " * 100_000 + b"[" * 100_000 + b"]" * 100_000 + b" " + text, compress=True),
    # A page tree whose Pages node lists itself.
    "page_tree_loop.pdf": pdf(text, pages_dict=b"<< /Type /Pages /Kids [2 0 R 3 0 R] /Count 2 >>"),
    # A form whose resources (the page's) draw the form again, a thousand times.
    "form_loop.pdf": pdf(b"/X Do " + text, extra_objects=[form(b"/X Do " * 1000 + text)]),
    # Operators with far too many operands, and an inline image without EI.
    "operand_flood.pdf": pdf(text + b"1 " * 100_000 + b"cm BT /F1 10 Tf 72 600 Td (after) Tj ET BI /W 1 ID " + b"\xff" * 1000,
                             compress=True),
}
for name, data in files.items():
    with open(name, "wb") as f:
        f.write(data)
