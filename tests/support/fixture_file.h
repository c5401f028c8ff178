#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

namespace testsupport {

// Writes a fixture file and returns its path; a fixture that cannot be written
// ends the test run.
inline QString writeFixture(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write a fixture");
    return path;
}

// The bytes of a fixture file; one that cannot be read ends the test run.
inline QByteArray readFixture(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read fixture %s", qPrintable(path));
    return file.readAll();
}

}  // namespace testsupport
