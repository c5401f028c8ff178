#pragma once

#include <QString>

// A path and nothing else. Making or copying one never touches the disk. The tag
// keeps file and folder references apart at compile time.
template <typename Tag>
class PathRef {
public:
    explicit PathRef(QString path) : m_path(std::move(path)) {}
    const QString& path() const { return m_path; }
    bool operator==(const PathRef&) const = default;

private:
    QString m_path;
};

using FileRef = PathRef<struct FileTag>;
using FolderRef = PathRef<struct FolderTag>;
