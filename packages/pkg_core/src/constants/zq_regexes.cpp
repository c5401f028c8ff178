#include "zq_regexes.h"

namespace ZQRegexes {

QRegularExpression ecmaPattern(const QString& source)
{
    const QString space = u'[' + QString::fromUtf16(ecmaWhiteSpaceClass) + u']';
    QString out;
    out.reserve(source.size() * 2);
    for (qsizetype i = 0; i < source.size(); ++i) {
        const QChar c = source.at(i);
        if (c != u'\\' || i + 1 == source.size()) {
            out += c;
            continue;
        }
        const QChar next = source.at(++i);
        if (next == u's')
            out += space;
        else if (next == u'w')
            out += u"[A-Za-z0-9_]";
        else if (next == u'd')
            out += u"[0-9]";
        else
            out += u'\\' + QString(next);
    }
    // No UseUnicodePropertiesOption: classes stay exactly as written above.
    QRegularExpression re(out);
    re.optimize();
    return re;
}

}  // namespace ZQRegexes

const QRegularExpression& reMultipleSpaces()
{
    static const QRegularExpression re = ZQRegexes::ecmaPattern(QStringLiteral("\\s{2,}"));
    return re;
}
