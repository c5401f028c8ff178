#include "label_layouts.h"

#include "constants/zq_regexes.h"
#include "extensions/string_extension.h"
#include "extraction_error.h"

#include <unicode/ustring.h>

#include <optional>
#include <stdexcept>

using StringExtension::getRange;

namespace LabelLayouts {

namespace {

QStringList words(const QString& text)
{
    return text.split(u' ');  // empty pieces count: a double space gives an empty word
}

// A failure on one line, told as `line 6 ("Mobiel 0612")`: the arguments are the
// line's number, 1-based as the operator counts the lines of the page and as
// quorvel-csv --lines prints them, and its text, so that the message can be
// checked against the label.
[[noreturn]] void fail(const QString& fileName, ZQFailureText what, const QStringList& lines, qsizetype index)
{
    constexpr qsizetype shown = 80;
    const QString& text = lines.at(index);
    // The cut keeps a surrogate pair whole: half of one is no character in UTF-8.
    const qsizetype cut = text.size() > shown && text.at(shown - 1).isHighSurrogate() ? shown - 1 : shown;
    const QString quoted = text.size() > shown ? text.first(cut) + u'\x2026' : text;
    throw ExtractionError(fileName, ZQFailure(what, {QString::number(index + 1), quoted}));
}

// Lower-casing that is the same in every locale and applies Unicode's context rule
// for a word-final capital sigma, which QString::toLower maps to the medial form.
QString lowerCase(const QString& text)
{
    const auto* source = reinterpret_cast<const UChar*>(text.utf16());
    QString lower(text.size(), Qt::Uninitialized);
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = u_strToLower(reinterpret_cast<UChar*>(lower.data()), int32_t(lower.size()), source,
                                  int32_t(text.size()), "", &status);  // "": the root locale
    if (status == U_BUFFER_OVERFLOW_ERROR) {                           // some capitals lower-case to two code units
        lower.resize(length);
        status = U_ZERO_ERROR;
        length = u_strToLower(reinterpret_cast<UChar*>(lower.data()), int32_t(lower.size()), source,
                              int32_t(text.size()), "", &status);
    }
    if (U_FAILURE(status))
        throw std::runtime_error(std::string("lower-casing failed: ") + u_errorName(status));
    lower.resize(length);
    return lower;
}

// Piece 1 of the text split at the separator: what follows its first occurrence, up
// to the next one or the end; nothing when the separator does not occur.
std::optional<QString> pieceAfter(const QString& text, const QString& separator)
{
    const QStringList pieces = text.split(separator);
    if (pieces.size() < 2)
        return std::nullopt;
    return pieces.at(1);
}

struct Address {
    QString street;
    QString houseNo;
    QString postcode;
};

// A street name ending in a word character, one white-space character and a number;
// the house number runs up to the first white space followed by four digits (the
// postcode), and the postcode is the third-last word.
Address kvAddress(const QString& fileName, const QStringList& lines, qsizetype index)
{
    static const QRegularExpression reStreetEnd = ZQRegexes::ecmaPattern(QStringLiteral("\\w\\s\\d+"));
    static const QRegularExpression rePostcode = ZQRegexes::ecmaPattern(QStringLiteral("\\s\\d{4}"));

    const QString a = StringExtension::trimAll(lines.at(index));
    const qsizetype m = a.indexOf(reStreetEnd);
    const qsizetype p = a.indexOf(rePostcode);
    if (p < 0)
        fail(fileName, {QT_TRANSLATE_NOOP("ZQFailure", "no four-digit postcode in the address on line %1 (\"%2\")")},
             lines, index);
    if (p < m + 2)
        fail(fileName,
             {QT_TRANSLATE_NOOP("ZQFailure",
                                "no house number before the four-digit postcode in the address on line %1 (\"%2\")")},
             lines, index);
    const QStringList parts = words(a);
    if (parts.size() < 3)
        fail(fileName, {QT_TRANSLATE_NOOP("ZQFailure", "fewer than 3 words in the address on line %1 (\"%2\")")}, lines,
             index);
    return {getRange(a, 0, m + 1), StringExtension::trim(getRange(a, m + 2, p)), parts.at(parts.size() - 3)};
}

}  // namespace

const BuiltIn& standardLayout()
{
    static const BuiltIn layout{
        QStringLiteral("standard"),
        QStringLiteral("Quorvel"),
        {{QStringLiteral("NL"), QStringLiteral("3085")}, {QStringLiteral("BE"), QStringLiteral("6350")}}};
    return layout;
}

const BuiltIn& kvLayout()
{
    static const BuiltIn layout{
        QStringLiteral("kv_"), QStringLiteral("Kelvaro"), {{QStringLiteral("BE"), QStringLiteral("6350")}}};
    return layout;
}

const BuiltIn& builtInFor(const QString& fileName)
{
    return getRange(fileName, 0, 3) == u"kv_" ? kvLayout() : standardLayout();
}

LabelFields standardFields(const QString& fileName, const QStringList& lines, qsizetype nameSplit)
{
    const QString& nameLine = lines.at(6);
    const QStringList street = words(lines.at(3));
    const QStringList place = words(lines.at(4));

    LabelFields f;
    f.companyName = standardLayout().companyName;
    f.layout = standardLayout().layout;
    f.firstName = StringExtension::trim(getRange(nameLine, 0, nameSplit));
    f.surname = getRange(nameLine, nameSplit, nameLine.size());
    f.email = lines.at(2);
    const std::optional<QString> mobile = pieceAfter(lowerCase(lines.at(0)), QStringLiteral("m "));
    if (!mobile)
        fail(fileName,
             {QT_TRANSLATE_NOOP("ZQFailure", "no \"m \" or \"M \" before the mobile number on line %1 (\"%2\")")},
             lines, 0);
    f.mobileNumber = *mobile;
    f.street = street.first(street.size() - 1).join(u' ');
    f.houseNo = StringExtension::trim(street.last());
    f.postcode = place.first(place.size() - 1).join(u' ');
    f.city = place.last();
    const bool antwerpen = f.city == u"Antwerpen";
    f.countryCode = antwerpen ? QStringLiteral("BE") : QStringLiteral("NL");
    f.productCode = standardLayout().productCodes.value(f.countryCode);
    f.sourceLines = {{QStringLiteral("MobileNumber"), 0}, {QStringLiteral("Email"), 2},
                     {QStringLiteral("Street"), 3},       {QStringLiteral("HouseNo"), 3},
                     {QStringLiteral("Postcode"), 4},     {QStringLiteral("City"), 4},
                     {QStringLiteral("FirstName"), 6},    {QStringLiteral("Surname"), 6}};
    return f;
}

LabelFields kvFields(const QString& fileName, const QStringList& lines)
{
    // A label of exactly 7 lines lacks the line that pushes the others down by one.
    const qsizetype shift = lines.size() == 7 ? 0 : 1;
    const qsizetype cityLine = 2 + shift;
    const qsizetype addressLine = 3 + shift;
    const qsizetype mobileLine = 4 + shift;
    const qsizetype emailLine = 5 + shift;

    const QStringList name = words(lines.at(0));
    LabelFields f;
    f.companyName = kvLayout().companyName;
    f.layout = kvLayout().layout;
    f.firstName = name.first();
    f.surname = name.last();
    const std::optional<QString> email = pieceAfter(lines.at(emailLine), QStringLiteral(" "));
    if (!email)
        fail(fileName, {QT_TRANSLATE_NOOP("ZQFailure", "no space before the e-mail address on line %1 (\"%2\")")},
             lines, emailLine);
    f.email = *email;
    const std::optional<QString> mobile = pieceAfter(lines.at(mobileLine), QStringLiteral("Mobiel: "));
    if (!mobile)
        fail(fileName, {QT_TRANSLATE_NOOP("ZQFailure", "no \"Mobiel: \" on line %1 (\"%2\")")}, lines, mobileLine);
    f.mobileNumber = *mobile;
    const Address address = kvAddress(fileName, lines, addressLine);
    f.street = address.street;
    f.houseNo = address.houseNo;
    f.postcode = address.postcode;
    f.city = lines.at(cityLine);
    f.countryCode = QStringLiteral("BE");
    f.productCode = kvLayout().productCodes.value(f.countryCode);
    f.sourceLines = {{QStringLiteral("FirstName"), 0},
                     {QStringLiteral("Surname"), 0},
                     {QStringLiteral("City"), cityLine},
                     {QStringLiteral("Street"), addressLine},
                     {QStringLiteral("HouseNo"), addressLine},
                     {QStringLiteral("Postcode"), addressLine},
                     {QStringLiteral("MobileNumber"), mobileLine},
                     {QStringLiteral("Email"), emailLine}};
    return f;
}

}  // namespace LabelLayouts
