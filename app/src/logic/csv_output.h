#pragma once

#include "filesystem/fs_refs.h"

#include <QDate>
#include <QString>

// Where a run's CSV goes and how it is written; shared by the window and the
// command-line tool.
namespace CsvOutput {

// reference + "_quorvel_" + day-month-year without leading zeros + ".csv", e.g.
// "1001_quorvel_5-3-2024.csv". The reference is kept as typed (spaces, empty text),
// except that "/", "\" and NUL become "_": typed text must not choose the folder.
QString fileName(const QString& orderReferentie, QDate date);

// fileName(...) in the Downloads folder of ZQPaths, joined with withParent. Touches
// nothing on disk, but the first use of ZQPaths in a process resolves the standard
// folders and throws std::runtime_error when that fails.
FileRef getOutputFile(const QString& orderReferentie, QDate date);

// Writes the text as UTF-8 without byte-order mark, replacing the file atomically:
// on failure the file is as it was before (absent, or with its earlier content).
// Throws std::runtime_error whose UTF-8 message names the file and the reason.
void writeCsv(const FileRef& file, const QString& csvText);

}  // namespace CsvOutput
