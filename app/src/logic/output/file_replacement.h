#pragma once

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
std::optional<int> replace(const QString& path, const QByteArray& bytes);

}  // namespace FileReplacement
