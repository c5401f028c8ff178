// The window's Dutch (app/translations/quorvel_nl.ts) against its sources. A text
// whose Dutch is missing ships as English in the Dutch window, and nothing else
// fails: the build compiles an unfinished entry as if it had no translation.
// lupdate reads the very sources and include paths the build's update_translations
// reads (the build writes them to a list file), into a copy of the .ts in a
// temporary folder; the file in the clone is never written.
#include "row_fields.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

namespace {

struct Message {
    QString context;
    QString source;
    QString comment;
    QString type;              // "unfinished", "vanished", "obsolete", or empty when finished
    QStringList translations;  // one, or one per plural form

    QString where() const
    {
        return context + u": \"" + source + u'"' + (comment.isEmpty() ? QString() : u" (" + comment + u')');
    }
};

// One <message> of a .ts file, the reader at its start.
Message readMessage(QXmlStreamReader& xml, const QString& context)
{
    Message message{context, {}, {}, {}, {}};
    const bool numerus = xml.attributes().value(QStringLiteral("numerus")) == u"yes";
    while (xml.readNextStartElement()) {
        if (xml.name() == u"source") {
            message.source = xml.readElementText();
        } else if (xml.name() == u"comment") {
            message.comment = xml.readElementText();
        } else if (xml.name() == u"translation") {
            message.type = xml.attributes().value(QStringLiteral("type")).toString();
            if (!numerus)
                message.translations << xml.readElementText();
            while (numerus && xml.readNextStartElement())
                message.translations << xml.readElementText();
        } else {
            xml.skipCurrentElement();
        }
    }
    return message;
}

// The messages of a .ts file; *error is set when it cannot be read.
QList<Message> readTs(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = path + u": " + file.errorString();
        return {};
    }
    QList<Message> messages;
    QString context;
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == u"name")
            context = xml.readElementText();
        else if (xml.name() == u"message")
            messages << readMessage(xml, context);
    }
    if (xml.hasError())
        *error = path + u": " + xml.errorString() + u" at line " + QString::number(xml.lineNumber());
    return messages;
}

// The %1, %2, ... a text fills in (%n is a plural form's number and may be left out).
QSet<QString> placeholders(const QString& text)
{
    static const QRegularExpression placeholder(QStringLiteral("%[1-9][0-9]?"));
    QSet<QString> found;
    for (const QRegularExpressionMatch& match : placeholder.globalMatch(text))
        found << match.captured();
    return found;
}

QString tsFile()
{
    return QStringLiteral(QUORVEL_TS_FILE);
}

// The messages of a copy of the .ts after lupdate read the build's sources (with
// their include paths) and the folders given.
QList<Message> updatedFrom(const QStringList& folders, QString* error)
{
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("quorvel_nl.ts"));
    if (!dir.isValid() || !QFile::copy(tsFile(), copy)) {
        *error = u"no copy of " + tsFile() + u" in a temporary folder";
        return {};
    }
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);  // the clone's may be read-only
    QProcess lupdate;
    lupdate.setProcessChannelMode(QProcess::MergedChannels);
    lupdate.start(QStringLiteral(QUORVEL_LUPDATE),
                  QStringList{QStringLiteral("-locations"), QStringLiteral("none"),
                              u'@' + QStringLiteral(QUORVEL_TRANSLATED_LIST)}
                      + folders + QStringList{QStringLiteral("-ts"), copy});
    if (!lupdate.waitForFinished(-1) || lupdate.exitStatus() != QProcess::NormalExit || lupdate.exitCode() != 0) {
        *error = u"lupdate failed: " + lupdate.errorString() + u'\n' + QString::fromLocal8Bit(lupdate.readAll());
        return {};
    }
    return readTs(copy, error);
}

// Where each of messages is told, for those that the .ts at path lacks.
QStringList notIn(const QString& path, const QList<Message>& messages, QString* error)
{
    QSet<QString> known;
    for (const Message& message : readTs(path, error))
        known << message.where();
    QStringList missing;
    for (const Message& message : messages) {
        if (!known.contains(message.where()))
            missing << message.where();
    }
    return missing;
}

}  // namespace

class TestTranslations : public QObject {
    Q_OBJECT

private slots:
    // Every entry has its Dutch, and for every plural form.
    void everyEntryFinished()
    {
        QString error;
        const QList<Message> messages = readTs(tsFile(), &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY(!messages.isEmpty());
        QStringList unfinished;
        for (const Message& message : messages) {
            const bool empty = std::any_of(message.translations.cbegin(), message.translations.cend(),
                                           [](const QString& t) { return t.trimmed().isEmpty(); });
            if (!message.type.isEmpty() || message.translations.isEmpty() || empty)
                unfinished << message.where() + u" is " + (message.type.isEmpty() ? QStringLiteral("empty") : message.type);
        }
        QVERIFY2(unfinished.isEmpty(), qPrintable(u"without Dutch in quorvel_nl.ts:\n" + unfinished.join(u'\n')));
    }

    // The window's Dutch fills in what its English does: a %2 lost shows a text
    // without its file name, a %3 too many shows "%3". (A failure's Dutch, context
    // ZQFailure, may leave out the system's English reason or tell an argument the
    // English template keeps for the console.)
    void placeholdersKept()
    {
        QString error;
        QStringList differ;
        for (const Message& message : readTs(tsFile(), &error)) {
            if (message.context == u"ZQFailure")
                continue;
            for (const QString& translation : message.translations) {
                if (!translation.isEmpty() && placeholders(translation) != placeholders(message.source))
                    differ << message.where() + u" -> \"" + translation + u'"';
            }
        }
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY2(differ.isEmpty(), qPrintable(u"other placeholders than the English:\n" + differ.join(u'\n')));
    }

    // Every column's name as the window shows it (LabelWarnings::fieldLabel, in a
    // warning, a suggestion, a header) has its entry: a name lupdate never saw, one
    // no warning text holds, stays English.
    void everyColumnNameHasItsEntry()
    {
        QString error;
        QSet<QString> names;
        for (const Message& message : readTs(tsFile(), &error)) {
            if (message.context == u"LabelWarnings")
                names << message.source;
        }
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QStringList unmarked;
        for (const QString& column : RowFields::names()) {
            if (!names.contains(column))
                unmarked << column;
        }
        QVERIFY2(unmarked.isEmpty(),
                 qPrintable(u"columns without their name in context LabelWarnings (mark it "
                            u"in LabelWarnings::fieldLabel): "
                            + unmarked.join(u", ")));
    }

    // lupdate over the sources finds no text that the file lacks and no entry that
    // no source holds any more: the file is what update_translations makes of it.
    void fileHoldsEverySourceText()
    {
        QString error;
        const QList<Message> updated = updatedFrom({}, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QStringList gone;
        for (const Message& message : updated) {
            if (message.type == u"vanished" || message.type == u"obsolete")
                gone << message.where();
        }
        const QStringList missing = notIn(tsFile(), updated, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY2(missing.isEmpty(),
                 qPrintable(u"texts of the sources that quorvel_nl.ts lacks (build update_translations, "
                            u"then write their Dutch):\n"
                            + missing.join(u'\n')));
        QVERIFY2(gone.isEmpty(),
                 qPrintable(u"entries of quorvel_nl.ts that no source holds any more (build update_translations):\n"
                            + gone.join(u'\n')));
    }

    // A text for translation anywhere in the window's code (its headers, the widgets
    // of platform/ui and packages/) is among the sources the build translates: one
    // outside them would never reach the .ts, nor fail the test above.
    void everyWindowTextIsReadByTheBuild()
    {
        QString error;
        const QList<Message> build = updatedFrom({}, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        const QStringList folders{QStringLiteral(QUORVEL_SOURCE_DIR "/app"),
                                  QStringLiteral(QUORVEL_SOURCE_DIR "/packages"),
                                  QStringLiteral(QUORVEL_SOURCE_DIR "/platform")};
        const QList<Message> everywhere = updatedFrom(folders, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        const QStringList missingFromBuild = notIn(tsFile(), build, &error);
        QStringList outside;
        for (const QString& text : notIn(tsFile(), everywhere, &error)) {
            if (!missingFromBuild.contains(text))
                outside << text;
        }
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY2(outside.isEmpty(),
                 qPrintable(u"texts in files the build does not translate (QUORVEL_TRANSLATED_SOURCES in "
                            u"app/CMakeLists.txt):\n"
                            + outside.join(u'\n')));
    }
};

QTEST_GUILESS_MAIN(TestTranslations)
#include "test_translations.moc"
