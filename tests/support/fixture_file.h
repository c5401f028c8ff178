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

}  // namespace testsupport
