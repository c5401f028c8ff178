#pragma once

#include "errors/zq_failure.h"

#include <QString>

// The one form of every message about a file: "name: reason", on one line.
namespace FileMessage {

// The text with every control character written as an escape: "\n", "\r", "\t",
// and "\x1b"-style for the others of U+0000 to U+001F and U+007F ("\u009b"-style
// for U+0080 to U+009F, which some terminals also obey). A message built from
// typed text or file names thus stays on one line and sends no terminal sequence.
QString escaped(const QString& text);

// "name: reason", escaped. name is a file's name or path, as the user knows it.
QString about(const QString& name, const QString& reason);

// The failure `reason` about the file `name`, its message told by about().
ZQFailure failureAbout(const QString& name, const ZQFailure& reason);

}  // namespace FileMessage
