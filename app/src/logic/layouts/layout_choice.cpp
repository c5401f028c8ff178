#include "layout_choice.h"

#include "layout_file.h"

#include <QDir>
#include <QFile>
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

Loaded loadFolder(const QString& folder)
{
    Loaded loaded;
    const QDir dir(folder);
    for (const QString& name : dir.entryList({QStringLiteral("*.toml")}, QDir::Files | QDir::Readable, QDir::Name)) {
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::ReadOnly)) {
            loaded.problems << name + u": cannot be read: " + file.errorString();
            continue;
        }
        try {
            loaded.layouts << LayoutFile::read(name, file.read(LayoutFile::maxSize + 1));
            loaded.warnings << loaded.layouts.last().warnings;
        } catch (const LayoutFileError& error) {
            loaded.problems << QString::fromUtf8(error.what());
        }
    }
    return loaded;
}

QString userFolder()
{
    // One folder for the window and the tool, whatever their application names.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/quorvel/layouts");
}

void use(QList<Layout> layouts)
{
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

std::optional<Extraction> fromLayoutFiles(const QString& fileName, const QStringList& lines)
{
    for (const Layout& layout : inUse()) {
        if (!LayoutMatch::refusal(layout, fileName, lines))
            return LayoutMatch::extract(layout, fileName, lines);
    }
    return std::nullopt;
}

}  // namespace Layouts
