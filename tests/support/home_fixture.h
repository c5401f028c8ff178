#pragma once

#include "filesystem/zq_paths.h"

#include <QDir>
#include <QTemporaryDir>

// A temporary HOME for one scenario. ZQPaths keeps its instance per process, so each
// scenario drops it (ZQPaths::resetForTesting) and resolves afresh. XDG_CONFIG_HOME
// is unset: the desktop's folder names (user-dirs.dirs) and the user's layout files
// are those under this HOME, never the machine's.
class TempHome {
public:
    explicit TempHome(bool withStandardFolders = true)
    {
        if (withStandardFolders) {
            mkdir(QStringLiteral("Documents"));
            mkdir(QStringLiteral("Downloads"));
        }
        qputenv("HOME", path().toUtf8());
        qunsetenv("XDG_CONFIG_HOME");
        ZQPaths::resetForTesting();
    }
    ~TempHome() { ZQPaths::resetForTesting(); }

    QString path() const { return m_dir.path(); }
    void mkdir(const QString& name) const { QDir(path()).mkdir(name); }

private:
    QTemporaryDir m_dir;
};
