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
    parser.setApplicationDescription(QStringLiteral(
        "Makes the shipment CSV from one-page PDF order documents, as the window does.\n"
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
                                   QStringLiteral("Print the text lines of page 1 of each file, numbered from 0."));
    parser.addOptions({reference, output, lines});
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
    if (parser.isSet(lines)) {
        if (parser.isSet(reference) || parser.isSet(output))
            return usageError(QStringLiteral("--lines does not take --reference or --output."));
        result.mode = CommandLine::Mode::Lines;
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
