#pragma once

#include "layout_folder.h"
#include "layout_match.h"
#include "layout_pattern.h"
#include "layout.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The layout files in use, tried before the two built-in layouts. The window and
// the command-line tool load them at start; without any, every file goes to the
// built-in layouts exactly as before layout files existed.
namespace Layouts {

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
// none takes it. Throws ExtractionError as LayoutMatch::extract does, and when
// trying the layouts takes longer than the budget.
std::optional<Extraction> fromLayoutFiles(const QString& fileName, const QStringList& lines,
                                          std::chrono::milliseconds budget = MatchBudget::perPage);

}  // namespace Layouts
