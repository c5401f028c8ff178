#include "csv_output.h"

#include "extensions/file_extension.h"
#include "file_message.h"
#include "file_replacement.h"
#include "filesystem/zq_paths.h"

namespace CsvOutput {

namespace {

// Separators would choose the folder; control characters (a typed newline, a pasted
// escape) would break listings over lines or run in a terminal.
bool isReplacedInName(QChar c)
{
    return c == u'/' || c == u'\\' || c.unicode() < 0x20 || c.unicode() == 0x7F;
}

}  // namespace

QString fileName(const QString& orderReferentie, QDate date)
{
    QString reference = orderReferentie;
    for (QChar& c : reference) {
        if (isReplacedInName(c))
            c = u'_';
    }
    if (reference.startsWith(u'.'))  // else the file would be hidden
        reference[0] = u'_';
    return reference + u"_quorvel_" + QString::number(date.day()) + u'-' + QString::number(date.month()) + u'-'
        + QString::number(date.year()) + u".csv";
}

FileRef getOutputFile(const QString& orderReferentie, QDate date)
{
    return FileExtension::withParent(FileRef(fileName(orderReferentie, date)), ZQPaths::instance().downloads());
}

void writeCsv(const FileRef& file, const QString& csvText)
{
    if (const std::optional<int> error = FileReplacement::replace(file.path(), csvText.toUtf8()))
        throw FileMessage::failureAbout(file.path(), FileReplacement::whyNotWritten(file.path(), *error));
}

}  // namespace CsvOutput
