#pragma once

#include "filesystem/fs_refs.h"

#include <QStringList>

// The texts of page 1's lines of a PDF file, read in this process: what a reader
// process answers, and what the tool and the window read when no readers are used.
namespace PageLines {

// Throws ZQFailure with the reason in plain words, without the file's name: the
// file cannot be read, the bytes give no lines (pdf::PdfError), or memory ran out
// (pdf::outOfMemory, never std::bad_alloc).
QStringList read(const FileRef& file);

}  // namespace PageLines
