#include "label_warnings.h"

#include "file_message.h"
#include "row_fields.h"
#include "suggestions.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <algorithm>

namespace LabelWarnings {

namespace {

// Each text carries its context for lupdate too: a bare tr() here would be filed
// under LabelWarnings::Duplicates, a context the window never asks for.
QString translated(const char* text)
{
    // Without a translation for the text, translate() gives back the English source, so the same
    // code serves both languages.
    return QCoreApplication::translate("LabelWarnings", text);
}

// The fewest digits a mobile number is taken to have: the check and its text both
// take it from here.
constexpr qsizetype minMobileDigits = 9;

QString quoted(const QString& value)
{
    return u'"' + value + u'"';
}

bool postcodeFits(const QString& postcode, const QString& countryCode)
{
    // ASCII digits and letters only: \d and [A-Z] without Unicode classes.
    static const QRegularExpression reNl(QStringLiteral("^[1-9][0-9]{3} ?[A-Z]{2}$"));
    // "1234 AB" and "1234AB" fit NL, "0123 AB" and "1234 ab" do not; BE takes four digits alone,
    // such as "1000".
    static const QRegularExpression reBe(QStringLiteral("^[1-9][0-9]{3}$"));
    if (countryCode == u"NL")
        return reNl.match(postcode).hasMatch();
    if (countryCode == u"BE")
        return reBe.match(postcode).hasMatch();
    return true;  // the layouts give no other country
}

// One "@", no white space, a non-empty local part and a dot inside the domain.
bool isAddress(const QString& email)
{
    static const QRegularExpression reAddress(QStringLiteral("^[^@\\s]+@[^@\\s]+\\.[^@\\s]+$"));
    return reAddress.match(email).hasMatch();
}

// Counts ASCII digits only, so "+31 6 12345678" gives 11: plus signs, spaces and dashes do not
// matter.
qsizetype digitCount(const QString& text)
{
    return std::count_if(text.cbegin(), text.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// U+0000 to U+001F and U+007F to U+009F: a tab or line break that a spreadsheet
// starts a formula or a new row at, or a character nobody sees.
bool isControl(QChar c)
{
    return c.category() == QChar::Other_Control;
}

bool isFormulaStart(QChar c)
{
    return c == u'=' || c == u'+' || c == u'-' || c == u'@';
}

qsizetype firstNonSpace(const QString& value)
{
    qsizetype start = 0;
    while (start < value.size() && value.at(start) == u' ')
        ++start;
    return start;
}

// "+31 (0)6-12345678": digits among spaces, brackets, dots and dashes, a "+" first.
// One pass: a line of a label's whole length costs no more than reading it.
bool isPhoneNumber(const QString& value)
{
    qsizetype i = firstNonSpace(value);
    if (i < value.size() && value.at(i) == u'+')
        ++i;
    bool digit = false;
    for (; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c >= u'0' && c <= u'9')
            digit = true;
        else if (!QStringView(u" ()./-").contains(c))
            return false;
    }
    return digit;
}

// What a spreadsheet opening the CSV takes for a formula, which may fetch from the
// internet or start a program: a value that begins with =, +, - or @ (spaces
// before it count for nothing). A phone number as MobileNumber and a plain number
// where a number belongs ("+12" as a house number) are read as what they are.
bool readAsFormula(const QString& field, const QString& value)
{
    const qsizetype start = firstNonSpace(value);
    if (start == value.size() || !isFormulaStart(value.at(start)))
        return false;
    static const QRegularExpression reNumber(QStringLiteral("^ *[+-]?[0-9]+([.,][0-9]+)? *$"));
    if (field == u"MobileNumber")
        return !isPhoneNumber(value);
    if (field == u"HouseNo" || field == u"Postcode" || field == u"ProductCode")
        return !reNumber.match(value).hasMatch();
    return true;
}

// The value as a spreadsheet reads it as text: its control characters out (a tab
// or line break between words leaves a space) and the formula's first characters
// off. A proposal only: the operator takes it or writes another.
QString spreadsheetSafe(const QString& field, const QString& value)
{
    QString text;
    bool space = false;
    for (const QChar c : value) {
        if (isControl(c)) {
            space = space || c.isSpace();
            continue;
        }
        if (space && !text.isEmpty() && !text.endsWith(u' ') && c != u' ')
            text += u' ';
        space = false;
        text += c;
    }
    if (readAsFormula(field, text)) {
        qsizetype start = 0;
        while (start < text.size() && (text.at(start) == u' ' || isFormulaStart(text.at(start))))
            ++start;
        text.remove(0, start);
    }
    return text;
}

// "U+0009".
QString codePoint(QChar c)
{
    return u"U+" + QString::number(c.unicode(), 16).toUpper().rightJustified(4, u'0');
}

// A finding when the value is a risk to a spreadsheet that opens the CSV (the
// operator does, by clicking the notice): a formula first, else a control
// character. Its suggestion, if any, is the value made safe.
std::optional<Finding> spreadsheetRisk(const QString& field, const QString& value)
{
    const auto control = std::find_if(value.cbegin(), value.cend(), isControl);
    const bool formula = readAsFormula(field, value);
    if (!formula && control == value.cend())
        return std::nullopt;
    const QString shown = quoted(FileMessage::escaped(value));
    const QString text = formula
        ? translated(QT_TRANSLATE_NOOP("LabelWarnings",
                                       "%1 %2 begins with %3: a spreadsheet that opens the CSV runs it as a formula"))
              .arg(fieldLabel(field), shown, quoted(QString(value.at(firstNonSpace(value)))))
        : translated(QT_TRANSLATE_NOOP("LabelWarnings",
                                       "%1 %2 holds the control character %3, which a spreadsheet can take for the "
                                       "start of a formula or a new row"))
              .arg(fieldLabel(field), shown, codePoint(*control));
    const QString safe = spreadsheetSafe(field, value);
    std::optional<Suggestion> suggestion;
    if (!safe.isEmpty() && safe != value)
        suggestion = Suggestion{{{field, safe}}};
    return Finding{field, Finding::Kind::SpreadsheetRisk, value, text, std::move(suggestion)};
}

// "a b", or the one that is not empty.
QString joinNonEmpty(const QString& a, const QString& b)
{
    if (a.isEmpty() || b.isEmpty())
        return a + b;
    return a + u' ' + b;
}

}  // namespace

QList<Finding> forFields(const LabelLayouts::LabelFields& f, const QStringList& lines)
{
    using Kind = Finding::Kind;
    QList<Finding> findings;
    // The column's name: in the CSV's English for the tool, in Dutch in the window.
    const auto empty = [&findings](const char* field) {
        findings << Finding{QString::fromLatin1(field), Kind::Empty, QString(),
                            translated(QT_TRANSLATE_NOOP("LabelWarnings", "%1 is empty")).arg(translated(field)),
                            std::nullopt};
    };

    if (f.surname.isEmpty())
        empty(QT_TRANSLATE_NOOP("LabelWarnings", "Surname"));
    if (f.firstName.isEmpty())
        empty(QT_TRANSLATE_NOOP("LabelWarnings", "FirstName"));
    if (f.street.isEmpty())
        empty(QT_TRANSLATE_NOOP("LabelWarnings", "Street"));
    if (f.houseNo.isEmpty())
        empty(QT_TRANSLATE_NOOP("LabelWarnings", "HouseNo"));
    else if (digitCount(f.houseNo) == 0)
        findings << Finding{QStringLiteral("HouseNo"), Kind::NoDigit, f.houseNo,
                            translated(QT_TRANSLATE_NOOP("LabelWarnings", "HouseNo %1 has no digit")).arg(quoted(f.houseNo)),
                            std::nullopt};
    if (f.postcode.isEmpty())
        empty(QT_TRANSLATE_NOOP("LabelWarnings", "Postcode"));
    else if (!postcodeFits(f.postcode, f.countryCode))
        findings << Finding{QStringLiteral("Postcode"), Kind::PostcodeCountry, f.postcode,
                            translated(QT_TRANSLATE_NOOP("LabelWarnings", "Postcode %1 does not fit CountryCode %2"))
                                .arg(quoted(f.postcode), f.countryCode),
                            Suggestions::forPostcode(f, lines)};
    if (f.city.isEmpty())
        empty(QT_TRANSLATE_NOOP("LabelWarnings", "City"));
    if (f.email.isEmpty())
        empty(QT_TRANSLATE_NOOP("LabelWarnings", "Email"));
    else if (!isAddress(f.email))
        findings << Finding{
            QStringLiteral("Email"), Kind::EmailShape, f.email,
            translated(QT_TRANSLATE_NOOP("LabelWarnings", "Email %1 is not of the form local@domain.tld")).arg(quoted(f.email)),
            std::nullopt};
    if (f.mobileNumber.isEmpty())
        empty(QT_TRANSLATE_NOOP("LabelWarnings", "MobileNumber"));
    else if (digitCount(f.mobileNumber) < minMobileDigits)
        findings << Finding{QStringLiteral("MobileNumber"), Kind::MobileShort, f.mobileNumber,
                            translated(QT_TRANSLATE_NOOP("LabelWarnings", "MobileNumber %1 has fewer than %2 digits"))
                                .arg(quoted(f.mobileNumber), QString::number(minMobileDigits)),
                            std::nullopt};
    // Every column the CSV gets from the row, typed ones too, then all in column order.
    for (const QString& field : RowFields::names()) {
        if (std::optional<Finding> risk = spreadsheetRisk(field, *RowFields::fieldOf(f, field)))
            findings << std::move(*risk);
    }
    std::stable_sort(findings.begin(), findings.end(), [](const Finding& a, const Finding& b) {
        return RowFields::names().indexOf(a.field) < RowFields::names().indexOf(b.field);
    });
    return findings;
}

QList<Finding> hints(const LabelLayouts::LabelFields& f)
{
    QList<Finding> findings;
    // A hint is made only when there is a suggestion to go with it. Its kind must be one that
    // Finding::isHint knows, or the row's status would turn from Ok to Warning.
    if (std::optional<Suggestion> prefix = Suggestions::forSurnamePrefix(f))
        findings << Finding{QStringLiteral("FirstName"), Finding::Kind::SurnamePrefix, f.firstName,
                            translated(QT_TRANSLATE_NOOP("LabelWarnings", "FirstName %1 ends in the surname prefix %2"))
                                .arg(quoted(f.firstName), quoted(Suggestions::surnamePrefix(f))),
                            std::move(prefix)};
    if (std::optional<Suggestion> addition = Suggestions::forHouseNoAddition(f))
        findings << Finding{
            QStringLiteral("HouseNo"), Finding::Kind::HouseNoAddition, f.houseNo,
            translated(QT_TRANSLATE_NOOP("LabelWarnings", "HouseNo %1 has an addition")).arg(quoted(f.houseNo)),
            std::move(addition)};
    return findings;
}

// Takes hints along too, unlike FileCheck::warningTexts.
QStringList texts(const QList<Finding>& findings)
{
    QStringList all;
    all.reserve(findings.size());
    for (const Finding& finding : findings)
        all << finding.text;
    return all;
}

QString fieldLabel(const QString& column)
{
    // The names no warning text holds, for lupdate; the others are marked above.
    static const char* const more[] = {
        QT_TRANSLATE_NOOP("LabelWarnings", "CompanyName"),
        QT_TRANSLATE_NOOP("LabelWarnings", "CountryCode"),
        QT_TRANSLATE_NOOP("LabelWarnings", "HouseNoSuffix"),
        QT_TRANSLATE_NOOP("LabelWarnings", "ProductCode"),
    };
    // The array exists for lupdate to find the names; the lookup below goes by the column's own
    // text, and a name without a translation comes back unchanged.
    Q_UNUSED(more);
    return translated(column.toLatin1().constData());
}

QString suggestionText(const Suggestion& suggestion)
{
    QStringList values;
    // FirstName "Jan" and Surname "de Vries" are joined with a comma, in the order the suggestion
    // holds them.
    for (const auto& [column, value] : suggestion.values)
        values << fieldLabel(column) + u' ' + quoted(value);
    return translated(QT_TRANSLATE_NOOP("LabelWarnings", "suggestion: %1")).arg(values.join(u", "));
}

QString withSuggestion(const Finding& finding)
{
    if (!finding.suggestion)
        return finding.text;
    return finding.text + u"; " + suggestionText(*finding.suggestion);
}

QString recipient(const LabelLayouts::LabelFields& f)
{
    // The comma between name and place stays even when one side is empty.
    return joinNonEmpty(f.firstName, f.surname) + u", " + joinNonEmpty(f.postcode, f.city);
}

QList<Finding> Duplicates::add(const FileCheck& check)
{
    // A file that gave no row is passed on as well, with null fields, because it still takes a
    // place in the list.
    return add(check.identity, check.fileName, check.fields ? &*check.fields : nullptr);
}

QList<Finding> Duplicates::add(const QString& identity, const QString& fileName, const LabelLayouts::LabelFields* fields)
{
    // Counted before any return, so the position equals the file's index in the list, also after
    // repeats and failed files. For files A, B, A the third call finds position 0 and reports no.
    // 1.
    const qsizetype position = m_count++;
    const auto earlier = m_files.constFind(identity);
    if (earlier != m_files.cend()) {
        const QString number = QString::number(*earlier + 1);
        // Its recipient is that file's, not a second parcel's.
        return {{QString(), Finding::Kind::SameFile, number,
                 translated(QT_TRANSLATE_NOOP("LabelWarnings", "the same file as no. %1 in the list")).arg(number),
                 std::nullopt}};
    }
    // Only the first occurrence is stored, so a third copy also points to the first. It is stored
    // before the fields are looked at, so that a repeat of a failed file is recognised.
    m_files.insert(identity, position);
    if (!fields)
        return {};
    const LabelLayouts::LabelFields& f = *fields;
    // The line break keeps the parts apart: postcode "1234" with number "56" would otherwise equal
    // "123" with "456".
    const QString key = f.surname + u'\n' + f.postcode + u'\n' + f.houseNo;
    const auto first = m_recipients.constFind(key);
    if (first == m_recipients.cend()) {
        // The key keeps the name of the first file that had it, and later matches all name that
        // one.
        m_recipients.insert(key, fileName);
        return {};
    }
    return {{QString(), Finding::Kind::SameRecipient, *first,
             translated(QT_TRANSLATE_NOOP("LabelWarnings", "the same recipient as %1 (Surname %2, Postcode %3, HouseNo %4)"))
                 .arg(*first, quoted(f.surname), quoted(f.postcode), quoted(f.houseNo)),
             std::nullopt}};
}

}  // namespace LabelWarnings
