#include "command_line.h"

#include "console.h"

#include <QCommandLineParser>

namespace {

std::optional<CommandLine> usageError(const QString& message)
{
    Console::writeError(message + QStringLiteral("\nTry '--help' for more information."));
    return std::nullopt;
}

}  // namespace

std::optional<CommandLine> parseCommandLine(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Makes the shipment CSV from one-page PDF order documents, as the window does.\n"
                       "Without --output the CSV goes to <reference>_quorvel_<d-m-yyyy>.csv in ~/Downloads."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption reference({QStringLiteral("r"), QStringLiteral("reference")},
                                       QStringLiteral("Order reference, the first field of every row."),
                                       QStringLiteral("REF"));
    const QCommandLineOption output({QStringLiteral("o"), QStringLiteral("output")},
                                    QStringLiteral("Write the CSV to PATH (atomically), or to standard output for -."),
                                    QStringLiteral("PATH"));
    const QCommandLineOption lines(QStringLiteral("lines"),
                                   QStringLiteral("Print the text lines of page 1 of each file, numbered from 1."));
    const QCommandLineOption check(
        QStringLiteral("check"),
        QStringLiteral("Print per file, in order: STATUS<TAB>FILE<TAB>TEXT, where STATUS is ok (TEXT:\n"
                       "the recipient), warning (TEXT: the warnings) or error (TEXT: the reason).\n"
                       "Writes no CSV. Exit status 1 when any file gives no row."));
    parser.addOptions({reference, output, lines, check});
    parser.addPositionalArgument(QStringLiteral("PDF"), QStringLiteral("The PDF files, in row order."),
                                 QStringLiteral("PDF..."));

    if (!parser.parse(arguments))
        return usageError(parser.errorText());
    if (parser.isSet(QStringLiteral("help")))
        parser.showHelp(exitSuccess);
    if (parser.isSet(QStringLiteral("version")))
        parser.showVersion();

    CommandLine result;
    result.files = parser.positionalArguments();
    if (result.files.isEmpty())
        return usageError(QStringLiteral("no PDF files given."));
    if (parser.values(reference).size() > 1 || parser.values(output).size() > 1)
        return usageError(QStringLiteral("--reference and --output may each be given once."));
    if (parser.isSet(lines) && parser.isSet(check))
        return usageError(QStringLiteral("--lines and --check cannot be combined."));
    if (parser.isSet(lines) || parser.isSet(check)) {
        if (parser.isSet(reference) || parser.isSet(output))
            return usageError(QStringLiteral("--lines and --check do not take --reference or --output."));
        result.mode = parser.isSet(lines) ? CommandLine::Mode::Lines : CommandLine::Mode::Check;
        return result;
    }
    result.reference = parser.value(reference);
    if (parser.isSet(output)) {
        if (parser.value(output).isEmpty())
            return usageError(QStringLiteral("--output needs a path, or - for standard output."));
        result.output = parser.value(output);
    }
    return result;
}
