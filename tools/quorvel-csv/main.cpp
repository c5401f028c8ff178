// quorvel-csv: the command-line front end over the window's extraction and output code.
#include "abort_report.h"
#include "command_line.h"
#include "commands.h"

#include <QCoreApplication>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    // Set before the parsing, because Console::writeError starts each message with this name.
    QCoreApplication::setApplicationName(QStringLiteral("quorvel-csv"));
    QCoreApplication::setApplicationVersion(QStringLiteral(QUORVEL_VERSION));
    AbortReport::install(QCoreApplication::applicationName());

    // Does not come back for --help or --version, so an empty result always means a usage error,
    // already reported.
    const std::optional<CommandLine> command = parseCommandLine(QCoreApplication::arguments());
    if (!command)
        return exitUsage;
    // Lines mode prints the text as read, without layouts, so it reports no layout problems
    // either.
    if (command->mode != CommandLine::Mode::Lines)
        useLayouts(command->layouts);
    switch (command->mode) {
    case CommandLine::Mode::Lines: return runLines(command->files);
    case CommandLine::Mode::Check: return runCheck(command->files);
    case CommandLine::Mode::Explain: return runExplain(command->files);
    case CommandLine::Mode::Csv: break;
    }
    return runCsv(*command);
}
