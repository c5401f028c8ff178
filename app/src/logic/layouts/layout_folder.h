#pragma once

#include "errors/zq_failure.h"
#include "layout.h"

#include <QList>
#include <QString>
#include <QStringList>

// The discovery and reading of a folder's layout files. Reading is bounded however
// the folder was filled: only regular files are opened, never blocking (a pipe or a
// link to one is named and passed over), and a folder gives at most maxFiles files
// of together at most maxTotalSize bytes and maxPatterns regular expressions.
namespace Layouts {

struct Loaded {
    QList<Layout> layouts;
    // One per file left out, about "name.toml" (or "name.toml:3:1"), e.g.
    // "name.toml:3:1: reason": a file that cannot be read or used never goes unsaid.
    QList<ZQFailure> problems;
    QList<ZQFailure> warnings;  // the layouts' warnings (Layout::warnings), file by file
};

namespace LayoutFolder {

inline constexpr int maxFiles = 200;
inline constexpr qint64 maxTotalSize = 4 * 1024 * 1024;
// A regular expression of a few characters ("(?:a|bc){3000}") compiles to up to
// 128 kB, and every one of a layout is compiled when it is read: their number, not
// the files' size, bounds the memory (2,000 of them at most 256 MB). Those of a
// file left out count too, so that no more than these are compiled however the
// files fail: once a file would pass them, only files without any are read.
inline constexpr int maxPatterns = 2000;

}  // namespace LayoutFolder

// Every "*.toml" file in the folder (the name's ending in any case; hidden files,
// whose names begin with ".", are not looked at), in name order; a missing folder
// gives none.
Loaded loadFolder(const QString& folder);

}  // namespace Layouts
