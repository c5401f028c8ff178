/*
 * Translates ECMAScript-like pattern source into a compiled PCRE expression in one pass over the
 * text, tracking whether it is inside a bracket expression. The shared white-space pattern is
 * built through the same translation.
 */
#include "zq_regexes.h"

namespace ZQRegexes {

QRegularExpression ecmaPattern(const QString& source)
{
    const QString space = QString::fromUtf16(ecmaWhiteSpaceClass);
    bool inClass = false;  // inside [...] a class is spliced in without its brackets
    const auto asClass = [&inClass](const QString& body) -> QString { return inClass ? body : u'[' + body + u']'; };
    QString out;
    out.reserve(source.size() * 2);
    for (qsizetype i = 0; i < source.size(); ++i) {
        const QChar c = source.at(i);
        // A lone backslash at the very end is copied as it is. Escaped brackets never get here, so
        // "\[" leaves inClass alone.
        if (c != u'\\' || i + 1 == source.size()) {
            if (c == u'[')
                inClass = true;
            else if (c == u']')
                inClass = false;
            out += c;
            continue;
        }
        const QChar next = source.at(++i);
        // Outside brackets "\d" becomes "[0-9]"; within them "[\d,]" becomes "[0-9,]", as nested
        // brackets would change the meaning.
        if (next == u's')
            out += asClass(space);
        else if (next == u'w')
            out += asClass(QStringLiteral("A-Za-z0-9_"));
        else if (next == u'd')
            out += asClass(QStringLiteral("0-9"));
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
