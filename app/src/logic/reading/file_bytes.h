#pragma once

#include <QByteArray>
#include <QString>

namespace FileBytes {

// Order documents are far smaller; the cap keeps a wrongly chosen huge file from
// taking the machine's memory.
inline constexpr qint64 maxSize = 100 * 1024 * 1024;

// The complete content of a regular file of at most maxSize bytes. Throws
// ZQFailure with the reason in plain words, e.g. "this file cannot be read:
// No such file or directory"; the message does not name the file (the caller does).
// Devices and pipes are refused, so that reading always ends.
QByteArray read(const QString& path);

// A hash (SHA-256) of the bytes read() would give, read in pieces: it tells
// whether a file changed between two reads. Empty where read() throws.
QByteArray contentHash(const QString& path);

}  // namespace FileBytes
