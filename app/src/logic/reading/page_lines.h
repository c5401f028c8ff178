#pragma once

#include "filesystem/fs_refs.h"

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QStringList>

// Page 1's lines of a PDF file: their texts, which the fields are read from, and
// where each lies on the page as the preview draws it (pdf::FirstPage).
struct LinesOfPage {
    QStringList texts;
    QList<QRectF> boxes;  // texts.at(i)'s box, in points from the drawn page's top left
    QSizeF pageSize;      // the drawn page in points
};

// Page 1's lines read in this process: what a reader process answers, and what
// the tool and the window read when no readers are used.
namespace PageLines {

// Throws ZQFailure with the reason in plain words, without the file's name: the
// file cannot be read, the bytes give no lines (pdf::PdfError), or memory ran out
// (pdf::outOfMemory, never std::bad_alloc).
LinesOfPage read(const FileRef& file);

}  // namespace PageLines
