#pragma once

// The packing slips of Brakel Tuinmeubelen in tests/data/pdf/teach (an invented
// supplier no built-in layout reads, printed by five producers) and the rows they
// must give: what the tests teach a layout from and check it against.
#include "layout_teacher.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace TeachFamily {

inline QString folder(const QString& dataDir)
{
    return dataDir + QStringLiteral("/pdf/teach");
}

// File name -> the CSV row it must give (order reference "R1", CompanyName "Brakel").
inline QMap<QString, QString> expectedRows(const QString& dataDir)
{
    QFile file(folder(dataDir) + QStringLiteral("/expected.csv"));
    QMap<QString, QString> rows;
    if (!file.open(QIODevice::ReadOnly))
        return rows;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts)) {
        const qsizetype cut = line.indexOf(u';');
        rows.insert(line.left(cut), line.mid(cut + 1));
    }
    return rows;
}

// The line each part stands on, found from the row the slip must give, as the
// operator finds it by looking: -1 for a part not on the slip.
inline QMap<LayoutTeacher::Part, int> picksFor(const QStringList& lines, const QString& expectedRow)
{
    using LayoutTeacher::Part;
    const QStringList v = expectedRow.split(u';');  // R1;Company;Surname;FirstName;Country;Street;...
    const QString street = v.value(5), postcode = v.value(8);
    const QMap<Part, std::function<bool(const QString&)>> finds{
        {Part::Name, [&](const QString& l) { return l == v.value(3) + u' ' + v.value(2); }},
        {Part::Address, [&](const QString& l) { return l.startsWith(street + u' '); }},
        {Part::Place, [&](const QString& l) { return l.startsWith(postcode + u' '); }},
        {Part::Country, [&](const QString& l) { return l == u"Nederland" || l == u"België"; }},
        {Part::Email, [&](const QString& l) { return l.startsWith(u"E-mail:"); }},
        {Part::Mobile, [&](const QString& l) { return l.startsWith(u"Telefoon:"); }},
    };
    QMap<Part, int> picks;
    for (auto it = finds.cbegin(); it != finds.cend(); ++it) {
        for (int i = 0; i < lines.size(); ++i) {
            if (it.value()(lines.at(i))) {
                picks.insert(it.key(), i);
                break;
            }
        }
    }
    return picks;
}

}  // namespace TeachFamily
