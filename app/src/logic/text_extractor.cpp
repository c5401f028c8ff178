#include "text_extractor.h"

#include "csv_text.h"
#include "extensions/file_extension.h"
#include "extensions/string_extension.h"
#include "file_bytes.h"
#include "label_layouts.h"
#include "text_line_source.h"

TextExtractor::TextExtractor(QList<FileRef> pdfFiles, QString orderReferentie)
    : m_pdfFiles(std::move(pdfFiles)), m_orderReferentie(std::move(orderReferentie))
{
}

QString TextExtractor::doProcess() const
{
    QStringList lines{CsvText::headerLine()};
    lines.reserve(m_pdfFiles.size() + 1);
    for (const FileRef& file : m_pdfFiles)
        lines << doExtractTextFromPdf(file);  // a failure leaves the lines unjoined
    return lines.join(u'\n');
}

QString TextExtractor::doExtractTextFromPdf(const FileRef& file) const
{
    const QString fileName = FileExtension::nameOf(file);
    QStringList texts;
    try {
        const QList<pdf::TextLine> lines = pdf::readFirstPageLines(getDocumentData(file));
        texts.reserve(lines.size());
        for (const pdf::TextLine& line : lines)
            texts << line.text;
    } catch (const std::runtime_error& e) {  // PdfError and read errors: plain words without the name
        throw ExtractionError(fileName, ZQFailure::of(e));
    } catch (const std::bad_alloc&) {  // the file's bytes did not fit, or the lines; both are freed here
        throw ExtractionError(fileName, pdf::PdfError(pdf::outOfMemory));
    }
    return getRow(fileName, texts, m_orderReferentie);
}

QByteArray TextExtractor::getDocumentData(const FileRef& file)
{
    return FileBytes::read(file.path());
}

QString TextExtractor::getRow(const QString& fileName, const QStringList& lines, const QString& orderReferentie)
{
    using namespace LabelLayouts;
    if (lines.size() < minimumLineCount) {
        const ZQFailureText text = lines.isEmpty()
            ? ZQFailureText{QT_TRANSLATE_NOOP("ZQFailure", "page 1 has no text lines; at least %2 are needed")}
            : lines.size() == 1 ? ZQFailureText{QT_TRANSLATE_NOOP("ZQFailure", "page 1 has 1 text line; at least %2 are needed")}
                                : ZQFailureText{QT_TRANSLATE_NOOP("ZQFailure", "page 1 has %1 text lines; at least %2 are needed")};
        throw ExtractionError(fileName,
                              ZQFailure(text, {QString::number(lines.size()), QString::number(minimumLineCount)}));
    }

    LabelFields f;
    if (StringExtension::getRange(fileName, 0, 3) == u"kv_") {
        f = kvFields(fileName, lines);
    } else {
        // The surname begins at the capital that the scan from position 1 found, so
        // "Sara Smit" splits before "Smit"; a name without one is all surname.
        const QString& nameLine = lines.at(6);
        const QString capital = getFirstCapitalLetter(nameLine);
        const qsizetype split = capital.size() == 1 ? nameLine.indexOf(capital, 1) : 0;
        f = standardFields(fileName, lines, split);
    }
    return CsvText::row({orderReferentie, f.companyName, f.surname, f.firstName, f.countryCode, f.street,
                         f.houseNo, QString(), f.postcode, f.city, f.email, f.mobileNumber, f.productCode});
}

QString TextExtractor::getFirstCapitalLetter(const QString& text)
{
    for (qsizetype i = 1; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c >= u'A' && c <= u'Z')
            return QString(c);
    }
    return QStringLiteral("niks gevonden");
}
