#include "commands.h"

#include "console.h"
#include "csv_output.h"
#include "file_bytes.h"
#include "file_message.h"
#include "text_extractor.h"
#include "text_line_source.h"

#include <QDate>

#include <exception>

namespace {

ExitCode writeToStandardOutput(const QString& text, const QString& what)
{
    if (Console::writeOut(text.toUtf8()))
        return exitSuccess;
    Console::writeError(what + u" cannot be written to standard output.");
    return exitFailure;
}

}  // namespace

ExitCode runCsv(const CommandLine& command)
{
    QList<FileRef> files;
    for (const QString& path : command.files)
        files << FileRef(path);
    try {
        if (command.output == u"-") {
            const QString csv = TextExtractor(files, command.reference).doProcess();
            return writeToStandardOutput(csv, QStringLiteral("the CSV"));
        }
        // As in the window: the output file is fixed before any PDF is read.
        const FileRef outputFile = command.output ? FileRef(*command.output)
                                                  : CsvOutput::getOutputFile(command.reference, QDate::currentDate());
        CsvOutput::writeCsv(outputFile, TextExtractor(files, command.reference).doProcess());
        if (Console::writeOut((u"Generated: " + FileMessage::escaped(outputFile.path()) + u'\n').toUtf8()))
            return exitSuccess;
        // Exit 1 for the missing line, but without hiding that the file was replaced.
        Console::writeError(FileMessage::about(outputFile.path(),
                                               QStringLiteral("the CSV was written, but \"Generated:\" cannot be printed")));
        return exitFailure;
    } catch (const std::exception& e) {
        Console::writeError(QString::fromUtf8(e.what()));
        return exitFailure;
    }
}

ExitCode runLines(const QStringList& files)
{
    ExitCode result = exitSuccess;
    for (const QString& path : files) {
        try {
            const QList<pdf::TextLine> lines = pdf::readFirstPageLines(FileBytes::read(path));
            QString text = u"==> " + path + u" <==\n";
            for (qsizetype i = 0; i < lines.size(); ++i)
                text += QString::number(i) + u'\t' + lines.at(i).text + u'\n';
            if (writeToStandardOutput(text, QStringLiteral("the lines")) != exitSuccess)
                return exitFailure;
        } catch (const std::runtime_error& e) {  // PdfError and read errors: plain words without the name
            Console::writeError(FileMessage::about(path, QString::fromUtf8(e.what())));
            result = exitFailure;
        } catch (const std::bad_alloc&) {  // the file's bytes did not fit, or the lines; both are freed here
            Console::writeError(FileMessage::about(path, QString::fromUtf8(pdf::PdfError(pdf::outOfMemory).what())));
            result = exitFailure;
        }
    }
    return result;
}
