#pragma once

#include "command_line.h"

// Makes the CSV of command.files: to command.output, or to the window's file in
// Downloads. Prints "Generated: " and the path of a written file. When any PDF gives
// no row, each such file is named on standard error ("path: reason"), nothing is
// written and an earlier file of that name stays as it was; so it stays on a
// failing write. Only the Downloads default uses the standard folders.
ExitCode runCsv(const CommandLine& command);

// For each file: "==> FILE <==" and then "number<TAB>text" per text line of page 1,
// numbered from 1 as failure messages name a line.
// A file that cannot be read is reported on standard error and the others still run.
ExitCode runLines(const QStringList& files);

// For each file, in order: "STATUS<TAB>FILE<TAB>TEXT", STATUS being "ok" (TEXT: the
// recipient), "warning" (TEXT: the warnings joined with "; ", a warning with a
// suggestion followed by `; suggestion: Postcode "2517 AK", City "Den Haag"`) or
// "error" (TEXT: the reason); FILE as given. After an ok or warning line, one
// "hint<TAB>FILE<TAB>TEXT" line per hint the window marks on the row (TEXT: the hint
// and its suggestion). The rows are a ReviewBatch's without edits, as the window's
// review has them. exitFailure when any file gives no row.
ExitCode runCheck(const QStringList& files);

// For each file: "==> FILE <==" and the explanation of its fields (FieldExplanation),
// or the reason it cannot be read on standard error. exitFailure when any file gives
// no row.
ExitCode runExplain(const QStringList& files);

// Puts the layout files of the user's folder and of extraFolder in use; each file
// left out is named with its reason on standard error.
void useLayouts(const std::optional<QString>& extraFolder);
