#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// What one invocation asks for.
struct CommandLine {
    enum class Mode { Csv, Lines, Check, Explain };

    Mode mode = Mode::Csv;
    QString reference;               // empty when not given, like an empty reference field
    std::optional<QString> output;   // a path, "-" for standard output, or the Downloads default
    std::optional<QString> layouts;  // a folder of layout files beside the user's own
    QStringList files;
};

// Exit codes of the tool.
enum ExitCode { exitSuccess = 0, exitFailure = 1, exitUsage = 2 };

// Parses the arguments (the program's name first). --help and --version print and
// end the process with exitSuccess. A usage error is reported on standard error and
// gives no CommandLine.
std::optional<CommandLine> parseCommandLine(const QStringList& arguments);
