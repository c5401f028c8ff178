#include "label_warnings.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <algorithm>

namespace LabelWarnings {

namespace {

// Each text carries its context for lupdate too: a bare tr() here would be filed
// under LabelWarnings::Duplicates, a context the window never asks for.
QString translated(const char* text)
{
    return QCoreApplication::translate("LabelWarnings", text);
}

QString quoted(const QString& value)
{
    return u'"' + value + u'"';
}

bool postcodeFits(const QString& postcode, const QString& countryCode)
{
    // ASCII digits and letters only: \d and [A-Z] without Unicode classes.
    static const QRegularExpression reNl(QStringLiteral("^[1-9][0-9]{3} ?[A-Z]{2}$"));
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

qsizetype digitCount(const QString& text)
{
    return std::count_if(text.cbegin(), text.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// "a b", or the one that is not empty.
QString joinNonEmpty(const QString& a, const QString& b)
{
    if (a.isEmpty() || b.isEmpty())
        return a + b;
    return a + u' ' + b;
}

}  // namespace

QStringList forFields(const LabelLayouts::LabelFields& f)
{
    QStringList warnings;
    // The column's name: in the CSV's English for the tool, in Dutch in the window.
    const auto empty = [&warnings](const char* field) {
        warnings << translated(QT_TRANSLATE_NOOP("LabelWarnings", "%1 is empty")).arg(translated(field));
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
        warnings << translated(QT_TRANSLATE_NOOP("LabelWarnings", "HouseNo %1 has no digit")).arg(quoted(f.houseNo));
    if (f.postcode.isEmpty())
        empty(QT_TRANSLATE_NOOP("LabelWarnings", "Postcode"));
    else if (!postcodeFits(f.postcode, f.countryCode))
        warnings << translated(QT_TRANSLATE_NOOP("LabelWarnings", "Postcode %1 does not fit CountryCode %2"))
                        .arg(quoted(f.postcode), f.countryCode);
    if (f.city.isEmpty())
        empty(QT_TRANSLATE_NOOP("LabelWarnings", "City"));
    if (f.email.isEmpty())
        empty(QT_TRANSLATE_NOOP("LabelWarnings", "Email"));
    else if (!isAddress(f.email))
        warnings << translated(QT_TRANSLATE_NOOP("LabelWarnings", "Email %1 is not of the form local@domain.tld"))
                        .arg(quoted(f.email));
    if (f.mobileNumber.isEmpty())
        empty(QT_TRANSLATE_NOOP("LabelWarnings", "MobileNumber"));
    else if (digitCount(f.mobileNumber) < 9)
        warnings << translated(QT_TRANSLATE_NOOP("LabelWarnings", "MobileNumber %1 has fewer than 9 digits"))
                        .arg(quoted(f.mobileNumber));
    return warnings;
}

QString recipient(const LabelLayouts::LabelFields& f)
{
    return joinNonEmpty(f.firstName, f.surname) + u", " + joinNonEmpty(f.postcode, f.city);
}

QStringList Duplicates::add(const FileCheck& check)
{
    const qsizetype position = m_count++;
    QStringList warnings;
    const auto earlier = m_files.constFind(check.identity);
    if (earlier != m_files.cend()) {
        warnings << translated(QT_TRANSLATE_NOOP("LabelWarnings", "the same file as no. %1 in the list")).arg(*earlier + 1);
        return warnings;  // its recipient is that file's, not a second parcel's
    }
    m_files.insert(check.identity, position);
    if (!check.fields)
        return warnings;
    const LabelLayouts::LabelFields& f = *check.fields;
    const QString key = f.surname + u'\n' + f.postcode + u'\n' + f.houseNo;
    const auto first = m_recipients.constFind(key);
    if (first == m_recipients.cend()) {
        m_recipients.insert(key, check.fileName);
        return warnings;
    }
    warnings << translated(QT_TRANSLATE_NOOP("LabelWarnings",
                                             "the same recipient as %1 (Surname %2, Postcode %3, HouseNo %4)"))
                    .arg(*first, quoted(f.surname), quoted(f.postcode), quoted(f.houseNo));
    return warnings;
}

}  // namespace LabelWarnings
