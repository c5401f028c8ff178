/*
 * Derives the CSV's path from the typed reference and a date, and replaces the file at a path
 * through QSaveFile, which collects the bytes in a temporary file until commit().
 */
#include "csv_output.h"

#include "extensions/file_extension.h"
#include "filesystem/zq_paths.h"

#include <QSaveFile>

#include <stdexcept>

namespace CsvOutput {

QString fileName(const QString& orderReferentie, QDate date)
{
    QString reference = orderReferentie;
    for (QChar& c : reference) {
        if (c == u'/' || c == u'\\' || c == QChar(0))
            c = u'_';
    }
    return reference + u"_quorvel_" + QString::number(date.day()) + u'-' + QString::number(date.month()) + u'-'
        + QString::number(date.year()) + u".csv";
}

FileRef getOutputFile(const QString& orderReferentie, QDate date)
{
    return FileExtension::withParent(FileRef(fileName(orderReferentie, date)), ZQPaths::instance().downloads());
}

void writeCsv(const FileRef& file, const QString& csvText)
{
    QSaveFile out(file.path());
    const QByteArray bytes = csvText.toUtf8();
    // The chain stops at the first failure, so commit(), which puts the temporary file in the
    // target's place, is reached only after all bytes were accepted. On a throw QSaveFile's
    // destructor drops the temporary file.
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
        const QString message = file.path() + u" cannot be written: " + out.errorString();
        throw std::runtime_error(message.toStdString());
    }
}

}  // namespace CsvOutput
