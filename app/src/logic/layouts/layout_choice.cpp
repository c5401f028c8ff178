#include "layout_choice.h"

#include "extraction_error.h"

#include <QMutex>
#include <QStandardPaths>

#include <algorithm>

namespace Layouts {

namespace {

struct InUse {
    QMutex mutex;
    QList<Layout> layouts;
};

InUse& layoutsInUse()
{
    static InUse all;
    return all;
}

}  // namespace

QString userFolder()
{
    // One folder for the window and the tool, whatever their application names.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/quorvel/layouts");
}

void use(QList<Layout> layouts)
{
    // Priorities 0, 5 and 5 for a.toml, c.toml and b.toml give the order b, c, a. Sorting before
    // the lock keeps the mutex held for the move alone.
    std::stable_sort(layouts.begin(), layouts.end(), [](const Layout& a, const Layout& b) {
        return a.priority != b.priority ? a.priority > b.priority : a.fileName < b.fileName;
    });
    InUse& all = layoutsInUse();
    const QMutexLocker lock(&all.mutex);
    all.layouts = std::move(layouts);
}

QList<Layout> inUse()
{
    InUse& all = layoutsInUse();
    const QMutexLocker lock(&all.mutex);
    return all.layouts;  // implicitly shared: a copy costs a reference count
}

std::optional<Extraction> fromLayoutFiles(const QString& fileName, const QStringList& lines, std::chrono::milliseconds budget)
{
    const MatchBudget page(budget);
    for (const Layout& layout : inUse()) {
        try {
            if (!LayoutMatch::refusal(layout, fileName, lines))
                return LayoutMatch::extract(layout, fileName, lines);
        } catch (const MatchBudget::Spent& spent) {
            throw ExtractionError(fileName, spent.during(layout.fileName));
        }
    }
    return std::nullopt;
}

}  // namespace Layouts
