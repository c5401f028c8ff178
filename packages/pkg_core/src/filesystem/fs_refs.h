#pragma once

#include <QString>

// File and folder references: a path and nothing else. Making or copying one never
// touches the disk.
class FileRef {
public:
    explicit FileRef(QString path) : m_path(std::move(path)) {}
    const QString& path() const { return m_path; }
    bool operator==(const FileRef&) const = default;

private:
    QString m_path;
};

class FolderRef {
public:
    explicit FolderRef(QString path) : m_path(std::move(path)) {}
    const QString& path() const { return m_path; }
    bool operator==(const FolderRef&) const = default;

private:
    QString m_path;
};
