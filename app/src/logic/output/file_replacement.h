#pragma once

#include "errors/zq_failure.h"

#include <QByteArray>
#include <QString>

#include <optional>

// Replaces a file's content as one step: the bytes go to a hidden temporary file
// beside it, ".quorvel-write-XXXXXXXX.tmp", which is synced to disk and renamed over
// the file. A reader sees the earlier content or the new one, never a part.
//
// The temporary file is locked while it is written, so a run killed halfway leaves
// one that nobody holds; the next replacement in the same folder removes those.
// A name of any other shape is never touched.
namespace FileReplacement {

// Replaces the file at path (following a symbolic link to the file it names; an
// earlier file keeps its permissions). Returns nothing once done, otherwise the
// errno of the step that failed, or 0 when the disk took fewer bytes than written
// without saying why; then the file is as it was and no temporary file is left.
// Refused before anything is written: a read-only file (EACCES), a folder
// (EISDIR), a symbolic link that leads to nothing (ENOENT) or round in a circle
// (ELOOP), and anything else that is no file, such as a pipe (EINVAL), which is
// never opened.
std::optional<int> replace(const QString& path, const QByteArray& bytes);

// Whether the file at path (links followed) may not be replaced: this user may not
// write it, or nobody may (no write permission at all, which binds root too).
bool isReadOnly(const QString& path);

// Why replace(path, ...) failed with error, in words the operator can act on. A
// missing folder or a folder of the file's name is told by looking, since Qt's own
// checks report those without an errno; otherwise error, the errno of the failed
// step, tells.
ZQFailure whyNotWritten(const QString& path, int error);

}  // namespace FileReplacement
