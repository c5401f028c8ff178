#include "commands.h"

#include "abort_report.h"
#include "batch_check.h"
#include "batch_error.h"
#include "console.h"
#include "csv_output.h"
#include "extensions/file_extension.h"
#include "extraction_error.h"
#include "field_explanation.h"
#include "file_bytes.h"
#include "file_message.h"
#include "layout_choice.h"
#include "page_lines.h"
#include "review_batch.h"
#include "text_extractor.h"
#include "text_line_source.h"

#include <QDate>

#include <exception>

namespace {

// Keeps order and repeats, one FileRef per path, so that position i in the list is still argument
// i.
QList<FileRef> fileRefs(const QStringList& paths)
{
    QList<FileRef> files;
    for (const QString& path : paths)
        files << FileRef(path);
    return files;
}

// A tab or line feed inside a path or text would break the line's three columns.
QString checkLine(QStringView status, const FileRef& file, const QString& text)
{
    return status + u'\t' + FileMessage::escaped(file.path()) + u'\t' + FileMessage::escaped(text);
}

// The warnings, each followed by its suggestion; hints are the review's alone.
QString warningsText(const QList<Finding>& findings)
{
    QStringList texts;
    for (const Finding& finding : findings) {
        if (!finding.isHint())
            texts << LabelWarnings::withSuggestion(finding);
    }
    return texts.join(u"; ");
}

// As the window's review has the row: a batch without edits.
QString checkLine(const ReviewBatch& batch, qsizetype row)
{
    const FileRef& file = batch.file(row);
    // Ok and Warning return from inside the switch; the other states leave it and share the error
    // line below.
    switch (batch.state(row)) {
    case ReviewBatch::RowState::Ok: return checkLine(u"ok", file, LabelWarnings::recipient(*batch.fields(row)));
    case ReviewBatch::RowState::Warning: return checkLine(u"warning", file, warningsText(batch.findings(row)));
    case ReviewBatch::RowState::Error:
    case ReviewBatch::RowState::Pending:  // neither happens: every file is checked, none left out
    case ReviewBatch::RowState::LeftOut: break;
    }
    // Dereferences the row's check, so the row must have been given one first; runCheck does that
    // before it asks for any line.
    return checkLine(u"error", file, batch.check(row)->failureReason());
}

// The hints the window marks on the row's cells, one line each with its suggestion.
QString hintLines(const ReviewBatch& batch, qsizetype row)
{
    QString text;
    for (const Finding& finding : batch.findings(row)) {
        if (finding.isHint())
            text += checkLine(u"hint", batch.file(row), LabelWarnings::withSuggestion(finding)) + u'\n';
    }
    return text;
}

// The argument what opens the error sentence, as in "the CSV cannot be written to standard
// output."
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
    const QList<FileRef> files = fileRefs(command.files);
    try {
        // An output that was not given compares unequal to "-" and so goes on to the Downloads
        // default. No "Generated:" line is printed in this branch, as it would end up inside the
        // CSV.
        if (command.output == u"-") {
            // The whole text exists before the first byte is written, so a batch that throws
            // leaves standard output empty.
            const QString csv = TextExtractor(files, command.reference).doProcess();
            return writeToStandardOutput(csv, QStringLiteral("the CSV"));
        }
        // As in the window: the output file is fixed before any PDF is read.
        const FileRef outputFile = command.output ? FileRef(*command.output)
                                                  : CsvOutput::getOutputFile(command.reference, QDate::currentDate());
        // The argument is evaluated before writeCsv is entered: when doProcess throws, the output
        // file has not been touched.
        CsvOutput::writeCsv(outputFile, TextExtractor(files, command.reference).doProcess());
        if (Console::writeOut((u"Generated: " + FileMessage::escaped(outputFile.path()) + u'\n').toUtf8()))
            return exitSuccess;
        // Exit 1 for the missing line, but without hiding that the file was replaced.
        Console::writeError(FileMessage::about(
            outputFile.path(), QStringLiteral("the CSV was written, but \"Generated:\" cannot be printed")));
        return exitFailure;
    } catch (const BatchError& e) {
        // Handlers are tried in order, so this one stands before the general one to get a line for
        // each failed file instead of a single message.
        for (const FileCheck& failure : e.failures())
            Console::writeError(FileMessage::about(failure.file.path(), failure.failureReason()));
        return exitFailure;
    } catch (const std::exception& e) {
        Console::writeError(QString::fromUtf8(e.what()));
        return exitFailure;
    }
}

ExitCode runCheck(const QStringList& paths)
{
    const QList<FileRef> files = fileRefs(paths);
    ReviewBatch batch(files);
    const QList<FileCheck> checks = BatchCheck::checkAll(files);
    for (qsizetype i = 0; i < checks.size(); ++i)
        batch.setCheck(i, checks.at(i));
    QString text;
    bool anyFails = false;
    for (qsizetype i = 0; i < batch.size(); ++i) {
        text += checkLine(batch, i) + u'\n' + hintLines(batch, i);
        anyFails = anyFails || batch.state(i) == ReviewBatch::RowState::Error;
    }
    if (writeToStandardOutput(text, QStringLiteral("the check")) != exitSuccess)
        return exitFailure;
    return anyFails ? exitFailure : exitSuccess;
}

ExitCode runLines(const QStringList& files)
{
    // Only ever moves from success to failure. With three files and the second unreadable, the
    // first and third are printed, the second is reported, and the result is 1.
    ExitCode result = exitSuccess;
    for (const QString& path : files) {
        try {
            // The lambda limits the life of reading to the read itself; it is gone before the
            // lines are printed.
            const QList<pdf::TextLine> lines = [&path] {
                const AbortReport::Reading reading(path);
                return pdf::readFirstPageLines(FileBytes::read(path));
            }();
            // Built only after the read has succeeded, so a file that fails leaves no heading in
            // the output.
            QString text = u"==> " + path + u" <==\n";
            for (qsizetype i = 0; i < lines.size(); ++i)
                text += QString::number(i + 1) + u'\t' + lines.at(i).text + u'\n';
            if (writeToStandardOutput(text, QStringLiteral("the lines")) != exitSuccess)
                return exitFailure;
        } catch (const std::runtime_error& e) {  // PdfError and read errors: plain words without the name
            Console::writeError(FileMessage::about(path, QString::fromUtf8(e.what())));
            result = exitFailure;
        } catch (const std::bad_alloc&) {  // the file's bytes did not fit, or the lines; both are freed here
            // The PdfError is never thrown; it is made only for its wording of outOfMemory.
            Console::writeError(FileMessage::about(path, QString::fromUtf8(pdf::PdfError(pdf::outOfMemory).what())));
            result = exitFailure;
        }
    }
    return result;
}

ExitCode runExplain(const QStringList& files)
{
    ExitCode result = exitSuccess;
    for (const QString& path : files) {
        const FileRef file(path);
        const QString name = FileExtension::nameOf(file);
        try {
            const QStringList lines = [&path, &file] {
                const AbortReport::Reading reading(path);
                return PageLines::read(file).texts;
            }();
            try {
                TextExtractor::getFields(name, lines);
            } catch (const ExtractionError&) {
                result = exitFailure;
            }
            if (writeToStandardOutput(u"==> " + path + u" <==\n" + FieldExplanation::of(name, lines),
                                      QStringLiteral("the explanation"))
                != exitSuccess)
                return exitFailure;
        } catch (const ZQFailure& e) {
            Console::writeError(FileMessage::about(path, QString::fromUtf8(e.what())));
            result = exitFailure;
        }
    }
    return result;
}

void useLayouts(const std::optional<QString>& extraFolder)
{
    Layouts::Loaded all = Layouts::loadFolder(Layouts::userFolder());
    if (extraFolder) {
        const Layouts::Loaded extra = Layouts::loadFolder(*extraFolder);
        all.layouts << extra.layouts;
        all.problems << extra.problems;
        all.warnings << extra.warnings;
    }
    for (const ZQFailure& problem : all.problems)
        Console::writeError(QString::fromUtf8(problem.what()) + u" (this layout file is left out)");
    for (const ZQFailure& warning : all.warnings)
        Console::writeError(QString::fromUtf8(warning.what()));
    Layouts::use(all.layouts);
}
