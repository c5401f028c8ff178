#pragma once

#include "command_line.h"

// Makes the CSV of command.files: to command.output, or to the window's file in
// Downloads. Prints "Generated: " and the path of a written file. On the first failing
// PDF, or a failing write, an earlier file of that name stays as it was. Only the
// Downloads default uses the standard folders.
ExitCode runCsv(const CommandLine& command);

// For each file: "==> FILE <==" and then "index<TAB>text" per text line of page 1.
// A file that cannot be read is reported on standard error and the others still run.
ExitCode runLines(const QStringList& files);
