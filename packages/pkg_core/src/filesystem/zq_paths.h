#pragma once

#include "filesystem/fs_refs.h"
#include "filesystem/set_once.h"

#include <QLoggingCategory>
#include <QStandardPaths>

#include <memory>

Q_DECLARE_LOGGING_CATEGORY(lcZQPaths)

// The user's standard folders, resolved once per process at the first access of
// instance(). On Linux the documents and download folders are the ones the desktop
// names (XDG_DOCUMENTS_DIR and XDG_DOWNLOAD_DIR in ~/.config/user-dirs.dirs, so
// ~/Documenten on a Dutch desktop), else ~/Documents and ~/Downloads; on macOS
// always ~/Documents and ~/Downloads. Resolution throws ZQFailure when the download
// folder or the executable's folder is missing, on macOS also when Documents is
// (on Linux nothing needs it), or when ".fonts" cannot be created; a failed
// resolution keeps no instance, so the next access tries again from the start.
// The executable's folder is found also when the program's file was replaced or
// removed while it runs: then from the path the process was started from.
// Not thread-safe: all accesses come from the UI thread (or the tool's one thread).
class ZQPaths {
public:
    static ZQPaths& instance();

    const FolderRef& tmp() const { return m_tmp.get(); }
    const FolderRef& home() const { return m_home.get(); }
    const FolderRef& documents() const { return m_documents.get(); }
    const FolderRef& downloads() const { return m_downloads.get(); }
    const FolderRef& fonts() const { return m_fonts.get(); }
    const FolderRef& executable() const { return m_executable.get(); }

    // Tests only: drops the instance so that a scenario can resolve afresh in the
    // same process (e.g. with another HOME).
    static void resetForTesting();

    ZQPaths(const ZQPaths&) = delete;
    ZQPaths& operator=(const ZQPaths&) = delete;

private:
    ZQPaths();
    void ensureInitialized();
    void initTmp();
    void initHome();
    void initDocuments();
    void initDownloads();
    void initFonts();
    void initExecutable();
    QString joinHome(const QString& name) const;
    QString desktopFolder(QStandardPaths::StandardLocation location, const QString& name) const;

    static std::unique_ptr<ZQPaths> s_instance;

    SetOnce<FolderRef> m_home{"home"};
    SetOnce<FolderRef> m_tmp{"tmp"};
    SetOnce<FolderRef> m_documents{"documents"};
    SetOnce<FolderRef> m_downloads{"downloads"};
    SetOnce<FolderRef> m_fonts{"fonts"};
    SetOnce<FolderRef> m_executable{"executable"};
    bool m_homeFromEnvironment = false;  // HOME named a folder: the desktop's folder names apply
};
