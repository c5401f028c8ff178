#include "text_extractor.h"

#include "abort_report.h"
#include "batch_check.h"
#include "label_layouts.h"
#include "layout_choice.h"
#include "page_lines.h"
#include "reader_process.h"
#include "review_batch.h"
#include "row_fields.h"
#include "text_line_source.h"

TextExtractor::TextExtractor(QList<FileRef> pdfFiles, QString orderReferentie)
    : m_pdfFiles(std::move(pdfFiles))
    , m_orderReferentie(std::move(orderReferentie))
{
}

QString TextExtractor::doProcess() const
{
    return getCsvText(BatchCheck::checkAll(m_pdfFiles));
}

QString TextExtractor::getCsvText(const QList<FileCheck>& checks) const
{
    ReviewBatch batch(m_pdfFiles);
    for (qsizetype i = 0; i < checks.size(); ++i)
        batch.setCheck(i, checks.at(i));
    return batch.csvText(m_orderReferentie);
}

LabelLayouts::LabelFields TextExtractor::doExtractFieldsFromPdf(const FileRef& file, const QString& fileName)
{
    return getFields(fileName, readLines(file, fileName));
}

QStringList TextExtractor::readLines(const FileRef& file, const QString& fileName)
{
    return readPage(file, fileName).texts;
}

LinesOfPage TextExtractor::readPage(const FileRef& file, const QString& fileName)
{
    try {
        if (ReaderProcess::inUse())
            return ReaderProcess::readLines(file.path());
        const AbortReport::Reading reading(file.path());  // the path as the tool was given it
        return PageLines::read(file);
    } catch (const ZQFailure& e) {
        throw ExtractionError(fileName, e);
    } catch (const std::bad_alloc&) {  // the answer of a reader did not fit
        throw ExtractionError(fileName, pdf::PdfError(pdf::outOfMemory));
    }
}

LabelLayouts::LabelFields TextExtractor::getFields(const QString& fileName, const QStringList& lines)
{
    if (std::optional<Layouts::Extraction> fromFile = Layouts::fromLayoutFiles(fileName, lines))
        return fromFile->fields;
    return getBuiltInFields(fileName, lines);
}

LabelLayouts::LabelFields TextExtractor::getBuiltInFields(const QString& fileName, const QStringList& lines)
{
    using namespace LabelLayouts;
    if (lines.size() < minimumLineCount) {
        const ZQFailureText text = lines.isEmpty()
            ? ZQFailureText{QT_TRANSLATE_NOOP("ZQFailure", "page 1 has no text lines; at least %2 are needed")}
            : lines.size() == 1
            ? ZQFailureText{QT_TRANSLATE_NOOP("ZQFailure", "page 1 has 1 text line; at least %2 are needed")}
            : ZQFailureText{QT_TRANSLATE_NOOP("ZQFailure", "page 1 has %1 text lines; at least %2 are needed")};
        throw ExtractionError(fileName,
                              ZQFailure(text, {QString::number(lines.size()), QString::number(minimumLineCount)}));
    }

    if (&builtInFor(fileName) == &kvLayout())
        return kvFields(fileName, lines);
    // The surname begins at the capital that the scan from position 1 found, so
    // "Sara Smit" splits before "Smit"; a name without one is all surname.
    const QString& nameLine = lines.at(6);
    const QString capital = getFirstCapitalLetter(nameLine);
    const qsizetype split = capital.size() == 1 ? nameLine.indexOf(capital, 1) : 0;
    return standardFields(fileName, lines, split);
}

QString TextExtractor::getRow(const LabelLayouts::LabelFields& f, const QString& orderReferentie)
{
    return RowFields::csvRow(f, orderReferentie);
}

QString TextExtractor::getFirstCapitalLetter(const QString& text)
{
    for (qsizetype i = 1; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // Accented capitals do not count: "Jo Évers" has no match, so the split becomes 0.
        if (c >= u'A' && c <= u'Z')
            return QString(c);
    }
    // Longer than one character, which is how getBuiltInFields tells it from a letter found.
    return QStringLiteral("niks gevonden");
}
