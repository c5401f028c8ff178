#pragma once

#include "layout_match.h"
#include "layout.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The layout files in use, tried before the two built-in layouts. The window and
// the command-line tool load them at start; without any, every file goes to the
// built-in layouts exactly as before layout files existed.
namespace Layouts {

struct Loaded {
    QList<Layout> layouts;
    QStringList problems;  // one line per file left out: "name.toml:3:1: reason"
    QStringList warnings;  // the layouts' warnings (Layout::warnings), file by file
};

// Every "*.toml" file in the folder, in name order; a missing folder gives none.
// A file that cannot be read or used is left out with its reason in problems.
Loaded loadFolder(const QString& folder);

// The folder of the user's layout files, the same for the window and the tool:
// "quorvel/layouts" in the user's configuration folder (~/.config/quorvel/layouts on
// Linux, ~/Library/Preferences/quorvel/layouts on macOS).
QString userFolder();

// From now on the given layouts are tried, higher priority first, then by file
// name. Thread-safe; reads in flight keep the layouts they began with.
void use(QList<Layout> layouts);

// The layouts in use, in the order they are tried.
QList<Layout> inUse();

// The extraction of the first layout in use that takes the file; nothing when
// none takes it. Throws ExtractionError as LayoutMatch::extract does.
std::optional<Extraction> fromLayoutFiles(const QString& fileName, const QStringList& lines);

}  // namespace Layouts
