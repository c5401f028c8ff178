// Lists that are written out in two places, held to agree: a change to one that
// forgets the other fails here.
#include "csv_text.h"
#include "finding.h"
#include "layout_fields.h"
#include "layout_file.h"
#include "row_fields.h"

#include <QFile>
#include <QMetaEnum>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include <algorithm>

namespace {

// The text of docs/NAME from its heading on to the next one of its level; empty
// with *error set when there is none.
QString section(const QString& name, const QString& heading, QString* error)
{
    QFile file(QStringLiteral(QUORVEL_DOCS_DIR "/") + name);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.fileName() + u": " + file.errorString();
        return {};
    }
    const QString text = QString::fromUtf8(file.readAll());
    const qsizetype start = text.indexOf(u'\n' + heading + u'\n');
    if (start < 0) {
        *error = u"docs/" + name + u" has no heading \"" + heading + u'"';
        return {};
    }
    const QString level = heading.first(heading.indexOf(u' ') + 1);
    const qsizetype end = text.indexOf(u'\n' + level, start + 1);
    return text.mid(start, end < 0 ? -1 : end - start);
}

// The keys a table of a layout file allows, as the refusal of an unknown key "zz"
// in it names them ("...; the keys here are name, priority, ...").
QSet<QString> keysAllowed(const QByteArray& layoutWithUnknownKey, QString* error)
{
    try {
        Layouts::LayoutFile::read(QStringLiteral("probe.toml"), layoutWithUnknownKey);
    } catch (const Layouts::LayoutFileError& e) {
        const QString message = QString::fromUtf8(e.what());
        const qsizetype at = message.indexOf(QStringLiteral("the keys here are "));
        if (at >= 0) {
            const QStringList keys = message.mid(at + 18).split(QStringLiteral(", "));
            return QSet<QString>(keys.cbegin(), keys.cend());
        }
        *error = message;
        return {};
    }
    *error = u"a layout file with an unknown key was taken: " + QString::fromUtf8(layoutWithUnknownKey);
    return {};
}

QStringList sorted(QSet<QString> names)
{
    QStringList list = names.values();
    list.sort();
    return list;
}

}  // namespace

class TestKeptLists : public QObject {
    Q_OBJECT

private slots:
    // The operator's list of warnings names every kind of finding the code makes,
    // and no kind it no longer has.
    void reviewGuideNamesEveryKindOfFinding()
    {
        QString error;
        const QString warnings = section(QStringLiteral("review.md"), QStringLiteral("## What the warnings say"), &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // A table row's last cell: | ... | `Kind` |
        static const QRegularExpression kindCell(QStringLiteral("\\| `([A-Za-z]+)` \\|\\s*$"),
                                                 QRegularExpression::MultilineOption);
        QSet<QString> listed;
        for (const QRegularExpressionMatch& match : kindCell.globalMatch(warnings))
            listed << match.captured(1);
        QSet<QString> kinds;
        const QMetaEnum meta = QMetaEnum::fromType<Finding::Kind>();
        for (int i = 0; i < meta.keyCount(); ++i)
            kinds << QString::fromLatin1(meta.key(i));

        QVERIFY2(
            (kinds - listed).isEmpty(),
            qPrintable(u"kinds of finding without their row in docs/review.md: " + sorted(kinds - listed).join(u", ")));
        QVERIFY2((listed - kinds).isEmpty(),
                 qPrintable(u"rows of docs/review.md for no kind of finding: " + sorted(listed - kinds).join(u", ")));
    }

    // The CSV's header names the row's values in their order: a field added to
    // the row but not to the header (or in another place) moves every column after
    // it in the carrier's import.
    void csvHeaderNamesTheRowsValuesInOrder()
    {
        const QStringList header = CsvText::headerLine().split(u';');
        QCOMPARE(header.first(), QStringLiteral("YourReference"));
        QCOMPARE(header.mid(1, RowFields::names().size()), RowFields::names());
    }

    // The layout files' guide names every field a layout can fill, and only those:
    // in a table's first column, or in the sentence after "[fields]".
    void layoutGuideNamesEveryField()
    {
        QString error;
        const QString format = section(QStringLiteral("layouts.md"), QStringLiteral("## The format"), &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        const qsizetype start = format.indexOf(QStringLiteral("`[fields]` — one entry per CSV column"));
        QVERIFY2(start >= 0, "docs/layouts.md tells no list of the fields under [fields]");
        QStringList lines = format.mid(start).split(u'\n');
        const qsizetype table = std::find_if(lines.cbegin() + 1, lines.cend(),
                                             [](const QString& line) { return !line.trimmed().isEmpty(); })
            - lines.cbegin();
        QString listing;
        if (table < lines.size() && lines.at(table).startsWith(u'|')) {
            for (qsizetype i = table; i < lines.size() && lines.at(i).startsWith(u'|'); ++i)
                listing += lines.at(i).section(u'|', 1, 1);
        } else {
            const QString rest = format.mid(start);
            listing = rest.first(rest.indexOf(QStringLiteral(". ")));
        }
        static const QRegularExpression name(QStringLiteral("`([A-Z][A-Za-z]+)`"));
        QSet<QString> listed;
        for (const QRegularExpressionMatch& match : name.globalMatch(listing))
            listed << match.captured(1);
        const QStringList& fields = Layouts::fieldNames();
        const QSet<QString> known(fields.cbegin(), fields.cend());
        QVERIFY2((known - listed).isEmpty(),
                 qPrintable(u"fields a layout can fill that docs/layouts.md does not list: "
                            + sorted(known - listed).join(u", ")));
        QVERIFY2(
            (listed - known).isEmpty(),
            qPrintable(u"fields docs/layouts.md lists that no layout can fill: " + sorted(listed - known).join(u", ")));
    }

    // The format's key tables in the layout files' guide tell every key the reader
    // allows, and only those.
    void layoutGuideTellsEveryKey()
    {
        QString error;
        const QByteArray field = "[fields]\nSurname = \"x\"\n";
        QSet<QString> allowed = keysAllowed(QByteArray("zz = 1\n") + field, &error);
        const QList<QByteArray> probes{QByteArray("[match]\nzz = 1\n") + field,
                                       QByteArray("[fields]\nSurname = { zz = 1 }\n"),
                                       field + QByteArray("[country]\nzz = 1\n")};
        for (const QByteArray& probe : probes)
            allowed += keysAllowed(probe, &error);
        if (allowed.contains(QStringLiteral("anchors")))
            allowed += keysAllowed(QByteArray("[anchors]\nplace = { zz = 1 }\n") + field, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));

        const QString format = section(QStringLiteral("layouts.md"), QStringLiteral("## The format"), &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // The first cells of the tables headed "| key |", without a table's brackets.
        QSet<QString> told;
        bool keyTable = false;
        static const QRegularExpression key(QStringLiteral("`\\[?([a-z_]+)\\]?`"));
        static const QRegularExpression withKey(QStringLiteral("`([a-z_]+) = "));
        for (const QString& line : format.split(u'\n')) {
            if (!line.startsWith(u'|')) {
                keyTable = false;
                continue;
            }
            if (line.startsWith(QStringLiteral("| key |"))) {
                keyTable = true;
                continue;
            }
            if (keyTable) {
                for (const QRegularExpressionMatch& match : key.globalMatch(line.section(u'|', 1, 1)))
                    told << match.captured(1);
                // A key that goes with another is told in its row: "(with `word = N`)".
                for (const QRegularExpressionMatch& match : withKey.globalMatch(line))
                    told << match.captured(1);
            }
        }
        QVERIFY2((allowed - told).isEmpty(),
                 qPrintable(u"keys of layout files that docs/layouts.md does not tell: "
                            + sorted(allowed - told).join(u", ")));
        QVERIFY2((told - allowed).isEmpty(),
                 qPrintable(u"keys docs/layouts.md tells that layout files refuse: " + sorted(told - allowed).join(u", ")));
    }
};

QTEST_GUILESS_MAIN(TestKeptLists)
#include "test_kept_lists.moc"
