#include "house_number.h"

#include <QRegularExpression>

namespace HouseNumber {

std::optional<Parts> split(const QString& houseNo)
{
    // "bus" alone is half of "bus 4", not three letters of an addition.
    static const QRegularExpression reAddition(
        QStringLiteral("^([1-9][0-9]*)(?:\\s*(?![Bb][Uu][Ss]$)([A-Za-z]{1,3})|\\s*[-/]\\s*([0-9A-Za-z]{1,4})"
                       "|\\s+([Bb][Uu][Ss]\\s+[0-9A-Za-z]{1,4}))$"));
    const QRegularExpressionMatch m = reAddition.match(houseNo);
    if (!m.hasMatch())
        return std::nullopt;
    QString addition;
    for (int group = 2; group <= 4 && addition.isEmpty(); ++group)
        addition = m.captured(group);
    return Parts{m.captured(1), addition};
}

}  // namespace HouseNumber
