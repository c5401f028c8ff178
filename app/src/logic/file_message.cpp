/*
 * Joins a file's name and a reason into one message and escapes the whole, so that control
 * characters in either part come out as visible text.
 */
#include "file_message.h"

namespace FileMessage {

QString escaped(const QString& text)
{
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= 0x20 && u != 0x7F && (u < 0x80 || u > 0x9F)) {
            result += c;
        } else if (u == u'\n') {
            result += u"\\n";
        } else if (u == u'\r') {
            result += u"\\r";
        } else if (u == u'\t') {
            result += u"\\t";
        } else {
            result += (u < 0x80 ? u"\\x" : u"\\u00") + QString::number(u, 16).rightJustified(2, u'0');
        }
    }
    return result;
}

QString about(const QString& name, const QString& reason)
{
    return escaped(name + u": " + reason);
}

ZQFailure failureAbout(const QString& name, const ZQFailure& reason)
{
    return ZQFailure(name, reason, about(name, QString::fromUtf8(reason.what())));
}

}  // namespace FileMessage
