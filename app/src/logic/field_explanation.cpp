#include "field_explanation.h"

#include "extraction_error.h"
#include "layout_choice.h"
#include "layout_fields.h"
#include "text_extractor.h"

#include <QMap>

namespace FieldExplanation {

using namespace Layouts;

namespace {

QString quoted(const QString& text)
{
    return u'"' + text + u'"';
}

QString fieldLine(const FieldSource& source)
{
    QString where = source.fromCountry ? QStringLiteral("from [country]") : QStringLiteral("fixed");
    if (source.lineMissing)
        where = QStringLiteral("no such line on the page");
    if (source.line > 0)
        where = u"line " + QString::number(source.line) + u": " + quoted(source.lineText);
    if (!source.note.isEmpty())
        where += u", " + source.note;
    const QString mark = source.required && source.value.isEmpty() ? QStringLiteral(" [required: missing]") : QString();
    return u"  " + source.field + u": " + quoted(source.value) + u" (" + where + u')' + mark + u'\n';
}

// The built-in layouts read fixed lines (1-based here); what is not read from a
// line is fixed, or follows from the city.
QMap<QString, int> builtInLines(const QString& layout, qsizetype lineCount)
{
    if (layout == u"kv_") {
        const int shift = lineCount == 7 ? 0 : 1;  // as kvFields
        return {{QStringLiteral("Surname"), 1},
                {QStringLiteral("FirstName"), 1},
                {QStringLiteral("City"), 3 + shift},
                {QStringLiteral("Street"), 4 + shift},
                {QStringLiteral("HouseNo"), 4 + shift},
                {QStringLiteral("Postcode"), 4 + shift},
                {QStringLiteral("MobileNumber"), 5 + shift},
                {QStringLiteral("Email"), 6 + shift}};
    }
    return {{QStringLiteral("Surname"), 7},      {QStringLiteral("FirstName"), 7}, {QStringLiteral("Email"), 3},
            {QStringLiteral("MobileNumber"), 1}, {QStringLiteral("Street"), 4},    {QStringLiteral("HouseNo"), 4},
            {QStringLiteral("Postcode"), 5},     {QStringLiteral("City"), 5},      {QStringLiteral("CountryCode"), 5},
            {QStringLiteral("ProductCode"), 5}};
}

QString builtIn(const QString& fileName, const QStringList& lines)
{
    const bool kv = fileName.startsWith(u"kv_");
    QString text = kv ? QString() : QStringLiteral("built-in kv_: the file name does not begin with \"kv_\"\n");
    text += kv ? QStringLiteral("built-in kv_: ") : QStringLiteral("built-in standard: ");
    LabelLayouts::LabelFields fields;
    try {
        fields = TextExtractor::getBuiltInFields(fileName, lines);
    } catch (const ExtractionError& error) {
        return text + u"takes it\n  fails: " + QString::fromUtf8(error.what()) + u'\n';
    }
    text += QStringLiteral("takes it\n");
    const QMap<QString, int> read = builtInLines(fields.layout, lines.size());
    for (const QString& field : fieldNames()) {
        const int line = read.value(field);
        text += fieldLine({.field = field,
                           .line = line,
                           .lineText = line > 0 ? lines.at(line - 1) : QString(),
                           .value = *fieldOf(fields, field)});
    }
    return text;
}

}  // namespace

QString of(const QString& fileName, const QStringList& lines)
{
    QString text;
    const MatchBudget page;
    for (const Layout& layout : inUse()) {
        text += u"layout " + quoted(layout.name) + u" (" + layout.fileName + u"): ";
        try {
            if (const std::optional<QString> refusal = LayoutMatch::refusal(layout, fileName, lines)) {
                text += *refusal + u'\n';
                continue;
            }
            text += QStringLiteral("takes it\n");
            const Extraction extraction = LayoutMatch::read(layout, lines);
            for (const FieldSource& source : extraction.sources)
                text += fieldLine(source);
            if (!extraction.missing.isEmpty()) {
                const ExtractionError error(fileName, LayoutMatch::missingError(layout, extraction.missing.first()));
                text += u"  fails: " + QString::fromUtf8(error.what()) + u'\n';
            }
        } catch (const MatchBudget::Spent& spent) {
            text += u"stopped: " + QString::fromUtf8(spent.during(layout.fileName).what()) + u'\n';
        }
        return text;
    }
    return text + builtIn(fileName, lines);
}

}  // namespace FieldExplanation
