#pragma once

#include "filesystem/fs_refs.h"

#include <QDate>
#include <QString>

// Where a run's CSV goes and how it is written; shared by the window and the
// command-line tool.
namespace CsvOutput {

// reference + "_quorvel_" + day-month-year without leading zeros + ".csv", e.g.
// "1001_quorvel_5-3-2024.csv". The reference is kept as typed (spaces, empty text),
// except that "/", "\" and the control characters (U+0000 to U+001F, U+007F) become
// "_", and so does a leading ".": typed text must not choose the folder, break the
// name over lines or hide the file.
QString fileName(const QString& orderReferentie, QDate date);

// fileName(...) in the Downloads folder of ZQPaths, joined with withParent. Touches
// nothing on disk, but the first use of ZQPaths in a process resolves the standard
// folders and throws ZQFailure when that fails.
FileRef getOutputFile(const QString& orderReferentie, QDate date);

// Writes the text as UTF-8 without byte-order mark, replacing the file atomically:
// every step (open, write, sync to disk, rename) is checked, and on failure the file
// is as it was before (absent, or with its earlier content) and no temporary file
// is left. A temporary file left by a run that was killed while writing is removed
// by the next write to the same folder (see FileReplacement). Throws ZQFailure with a one-line UTF-8 message, e.g.
// "/home/u/out.csv: this file cannot be written: the disk is full" (also "permission
// denied", "the folder does not exist", "the disk is read-only", "a folder has that
// name", "the file is read-only", and for a name that is a symbolic link to nothing
// or a pipe, which are neither followed nor opened).
void writeCsv(const FileRef& file, const QString& csvText);

}  // namespace CsvOutput
