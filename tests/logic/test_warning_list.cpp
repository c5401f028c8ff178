// The list of warnings the operator reads (docs/review.md, "What the warnings say")
// names every kind of finding the code makes, and no kind the code no longer has:
// the list is kept in that one place, and a new finding without its row fails here.
#include "finding.h"

#include <QFile>
#include <QMetaEnum>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

class TestWarningList : public QObject {
    Q_OBJECT

private slots:
    void reviewGuideNamesEveryKind()
    {
        QFile guide(QStringLiteral(QUORVEL_REVIEW_GUIDE));
        QVERIFY2(guide.open(QIODevice::ReadOnly), qPrintable(guide.errorString()));
        const QString text = QString::fromUtf8(guide.readAll());
        const qsizetype start = text.indexOf(QStringLiteral("\n## What the warnings say\n"));
        QVERIFY2(start >= 0, "docs/review.md has no section \"What the warnings say\"");
        const qsizetype end = text.indexOf(QStringLiteral("\n## "), start + 1);
        const QString section = text.mid(start, end < 0 ? -1 : end - start);

        // A table row's last cell: | ... | `Kind` |
        static const QRegularExpression kindCell(QStringLiteral("\\| `([A-Za-z]+)` \\|\\s*$"),
                                                 QRegularExpression::MultilineOption);
        QSet<QString> listed;
        for (const QRegularExpressionMatch& match : kindCell.globalMatch(section))
            listed << match.captured(1);
        QSet<QString> kinds;
        const QMetaEnum meta = QMetaEnum::fromType<Finding::Kind>();
        for (int i = 0; i < meta.keyCount(); ++i)
            kinds << QString::fromLatin1(meta.key(i));

        QStringList unlisted = (kinds - listed).values();
        QStringList gone = (listed - kinds).values();
        unlisted.sort();
        gone.sort();
        QVERIFY2(unlisted.isEmpty(), qPrintable(u"kinds of finding without their row in docs/review.md: "
                                                + unlisted.join(u", ")));
        QVERIFY2(gone.isEmpty(), qPrintable(u"rows of docs/review.md for no kind of finding: " + gone.join(u", ")));
    }
};

QTEST_GUILESS_MAIN(TestWarningList)
#include "test_warning_list.moc"
