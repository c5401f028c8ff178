#pragma once

#include "filesystem/fs_refs.h"
#include "page_render.h"

#include <QSize>

// Page 1 of a PDF file drawn in this process, for the window's preview beside its
// row: what a reader process answers to a drawing request, and what the window
// draws when no readers are used.
namespace PagePreview {

// pdf::renderFirstPage of the file's bytes, fitted into `maxSize`. Throws
// ZQFailure with the reason in plain words, without the file's name: the file
// cannot be read, the page cannot be drawn (pdf::PdfError), or memory ran out
// (pdf::outOfMemory, never std::bad_alloc).
pdf::PageImage render(const FileRef& file, QSize maxSize);

}  // namespace PagePreview
