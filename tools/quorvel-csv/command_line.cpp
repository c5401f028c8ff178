#include "command_line.h"

#include "console.h"
#include "version_notice.h"

#include <QCommandLineParser>
#include <QFileInfo>

#include <cstdlib>

namespace {

// Gives the empty optional itself, so that each check can report and leave in a single return.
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
                       "Without --output the CSV goes to <reference>_quorvel_<d-m-yyyy>.csv in the user's\n"
                       "download folder: XDG_DOWNLOAD_DIR of ~/.config/user-dirs.dirs, else ~/Downloads."));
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
                       "the recipient), warning (TEXT: the warnings, each followed by its suggestion\n"
                       "if it has one) or error (TEXT: the reason); after it, a hint line per better\n"
                       "split the window marks (TEXT: the hint and its suggestion). Writes no CSV.\n"
                       "Exit status 1 when any file gives no row."));
    const QCommandLineOption explain(
        QStringLiteral("explain"),
        QStringLiteral("Print per file each layout tried (by name and file) and why it did not take\n"
                       "the file; for the one that did, each field with its line and value, a required\n"
                       "one that is empty marked. Writes no CSV. Exit status 1 when any file gives no row."));
    const QCommandLineOption layouts(
        QStringLiteral("layouts"),
        QStringLiteral("Also use the layout files (*.toml) in DIR, besides those in the user's\n"
                       "configuration folder (~/.config/quorvel/layouts); see docs/layouts.md."),
        QStringLiteral("DIR"));
    parser.addOptions({reference, output, lines, check, explain, layouts});
    parser.addPositionalArgument(QStringLiteral("PDF"), QStringLiteral("The PDF files, in row order."),
                                 QStringLiteral("PDF..."));

    if (!parser.parse(arguments))
        return usageError(parser.errorText());
    if (parser.isSet(QStringLiteral("help")))
        parser.showHelp(exitSuccess);
    if (parser.isSet(QStringLiteral("version"))) {
        Console::writeOut(VersionNotice::text().toUtf8());
        std::exit(exitSuccess);
    }

    CommandLine result;
    result.files = parser.positionalArguments();
    if (result.files.isEmpty())
        return usageError(QStringLiteral("no PDF files given."));
    if (parser.values(reference).size() > 1 || parser.values(output).size() > 1 || parser.values(layouts).size() > 1)
        return usageError(QStringLiteral("--reference, --output and --layouts may each be given once."));
    if (parser.isSet(layouts)) {
        if (!QFileInfo(parser.value(layouts)).isDir())
            return usageError(u"--layouts: " + parser.value(layouts) + u" is not a folder.");
        result.layouts = parser.value(layouts);
    }
    const int modes = int(parser.isSet(lines)) + int(parser.isSet(check)) + int(parser.isSet(explain));
    if (modes > 1)
        return usageError(QStringLiteral("--lines, --check and --explain cannot be combined."));
    if (modes == 1) {
        if (parser.isSet(reference) || parser.isSet(output))
            return usageError(QStringLiteral("--lines, --check and --explain do not take --reference or --output."));
        if (parser.isSet(lines) && parser.isSet(layouts))
            return usageError(QStringLiteral("--lines does not take --layouts."));
        result.mode = parser.isSet(lines) ? CommandLine::Mode::Lines
            : parser.isSet(check)         ? CommandLine::Mode::Check
                                          : CommandLine::Mode::Explain;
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
