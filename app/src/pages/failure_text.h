#pragma once

#include <QString>

#include <exception>

// What the window tells the operator about a failed action, in the window's
// language: each ZQFailure's template is looked up in the installed translation
// (context "ZQFailure") and filled with the failure's own arguments (line number,
// counts, path), behind the file's name in the one form of FileMessage::about; the
// English message is never parsed. Any other error is told as an unexpected
// failure, quoting its English message.
//
// A new failure needs no code here: its Dutch text goes into
// app/translations/quorvel_nl.ts (the build target update_translations adds the
// entry for every new QT_TRANSLATE_NOOP("ZQFailure", ...) template), and a row in
// the table of tests/ui/test_failure_text.cpp.
namespace FailureText {

QString forOperator(const std::exception& error);

}  // namespace FailureText
