#pragma once

#include <QByteArray>
#include <QString>

// Raw writes to the standard streams: the CSV on standard output must be byte for
// byte what the run produced, so nothing goes through a text stream or a locale.
namespace Console {

// Writes the bytes to standard output and flushes. False when the write failed
// (e.g. a full disk behind a redirection).
bool writeOut(const QByteArray& bytes);

// One line on standard error, UTF-8, prefixed with the program's name.
void writeError(const QString& message);

}  // namespace Console
