/*
 * Turns an exception into the operator's text: as a ZQFailure, translated and filled, behind the
 * file's name if it has one.
 */
#include "failure_text.h"

#include "errors/zq_failure.h"
#include "file_message.h"

#include <QCoreApplication>

namespace FailureText {

namespace {

QString translated(const ZQFailureText& text)
{
    return QCoreApplication::translate("ZQFailure", text.source, text.disambiguation);
}

}  // namespace

QString forOperator(const std::exception& error)
{
    const ZQFailure failure = ZQFailure::of(error);
    // Translated before filling, because the translation is looked up by the unfilled template.
    const QString reason = ZQFailure::fill(translated(failure.text()), failure.arguments());
    if (failure.fileName().isEmpty())
        return reason;
    return FileMessage::about(failure.fileName(), reason);
}

}  // namespace FailureText
