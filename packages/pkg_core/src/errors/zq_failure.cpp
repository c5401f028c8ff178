/*
 * Builds failures whose English message is fixed at construction, while the template and arguments
 * stay available for translation. Both the constructor from a template and any translated text can
 * rely on the same filling routine.
 */
#include "zq_failure.h"

namespace {

QString english(ZQFailureText text, const QStringList& arguments)
{
    return ZQFailure::fill(QString::fromUtf8(text.source), arguments);
}

}  // namespace

ZQFailure::ZQFailure(ZQFailureText text, QStringList arguments)
    : std::runtime_error(english(text, arguments).toStdString())
    , m_text(text)
    , m_arguments(std::move(arguments))
{
}

ZQFailure::ZQFailure(const QString& fileName, const ZQFailure& reason, const QString& message)
    : std::runtime_error(message.toStdString())
    , m_text(reason.m_text)
    , m_arguments(reason.m_arguments)
    , m_fileName(fileName)
{
}

ZQFailure ZQFailure::of(const std::exception& error)
{
    // Needs the dynamic type, so a ZQFailure caught as std::exception keeps its template,
    // arguments and file name.
    if (const auto* failure = dynamic_cast<const ZQFailure*>(&error))
        return *failure;
    return ZQFailure(QT_TRANSLATE_NOOP3("ZQFailure", "%1", "an unexpected failure"), {QString::fromUtf8(error.what())});
}

QString ZQFailure::fill(QStringView text, const QStringList& arguments)
{
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // Only one digit is read: "%12" is argument 1 followed by "2". A "%" at the end gets -1
        // and is copied.
        const int number = i + 1 < text.size() ? text.at(i + 1).digitValue() : -1;
        if (c == u'%' && number >= 1 && number <= arguments.size()) {
            result += arguments.at(number - 1);
            ++i;
        } else {
            result += c;
        }
    }
    return result;
}
