#include "extensions/file_extension.h"
#include "home_fixture.h"

#include <QTest>

#include <memory>

using namespace FileExtension;

class TestFileExtension : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { m_home = std::make_unique<TempHome>(); }
    void cleanupTestCase() { m_home.reset(); }

    void getName_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        QTest::newRow("unix path") << QStringLiteral("/home/u/order.pdf") << QStringLiteral("order.pdf");
        QTest::newRow("windows path") << QStringLiteral("C:\\data\\kv_1.pdf") << QStringLiteral("kv_1.pdf");
        // Once a backslash is present the slashes are plain characters, so the cut falls after
        // "a\" and not after "/home/u/".
        QTest::newRow("backslash wins over slash") << QStringLiteral("/home/u/a\\b.pdf") << QStringLiteral("b.pdf");
        // Nothing follows the last separator, so the name is empty; QCOMPARE takes a null and an
        // empty QString as equal.
        QTest::newRow("trailing separator") << QStringLiteral("/home/u/") << QString();
        QTest::newRow("bare name") << QStringLiteral("order.pdf") << QStringLiteral("order.pdf");
        QTest::newRow("folder named like a layout") << QStringLiteral("/x/kv_orders/a.pdf") << QStringLiteral("a.pdf");
    }
    void getName()
    {
        QFETCH(QString, path);
        QFETCH(QString, expected);
        QCOMPARE(FileExtension::getName(FileRef(path)), expected);
        QCOMPARE(FileExtension::nameOf(FileRef(path)), expected);
    }

    void getPathSeparator_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        QTest::newRow("slashes only") << QStringLiteral("/a/b") << QStringLiteral("/");
        QTest::newRow("no separator") << QStringLiteral("a") << QStringLiteral("/");
        QTest::newRow("any backslash") << QStringLiteral("/a/b\\c") << QStringLiteral("\\");
    }
    void getPathSeparator()
    {
        QFETCH(QString, path);
        QFETCH(QString, expected);
        QCOMPARE(FileExtension::getPathSeparator(FileRef(path)), expected);
    }

    void withParent_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << QStringLiteral("x.csv") << QStringLiteral("/d") << QStringLiteral("/d/x.csv");
        QTest::newRow("folder ends in separator")
            << QStringLiteral("x.csv") << QStringLiteral("/d/") << QStringLiteral("/d/x.csv");
        // The values fit joining with one separator, then halving pairs once from the left: "/d//"
        // + "/" + "x.csv" holds three slashes, one pair becomes one, the third stays.
        QTest::newRow("one pass: three become two")
            << QStringLiteral("x.csv") << QStringLiteral("/d//") << QStringLiteral("/d//x.csv");
        QTest::newRow("absolute file still appended")
            << QStringLiteral("/x.csv") << QStringLiteral("/d") << QStringLiteral("/d/x.csv");
        // Four slashes are two pairs, so two remain; repeating until no pair is left would give
        // "/d/x".
        QTest::newRow("four become two") << QStringLiteral("x") << QStringLiteral("/d///") << QStringLiteral("/d//x");
    }
    void withParent()
    {
        QFETCH(QString, file);
        QFETCH(QString, folder);
        QFETCH(QString, expected);
        QCOMPARE(FileExtension::withParent(FileRef(file), FolderRef(folder)).path(), expected);
    }

    // Path operations resolve the standard folders first, and retry after a failure;
    // nameOf alone needs none and creates nothing.
    void firstUseResolvesStandardFolders()
    {
        TempHome home(false);
        const FileRef file(QStringLiteral("/a/b.pdf"));
        QCOMPARE(FileExtension::nameOf(file), QStringLiteral("b.pdf"));
        QVERIFY(QDir(home.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
#ifdef Q_OS_LINUX
        const QString expected = QStringLiteral("Unhandled resolver for 'downloads' folder.");
#else
        const QString expected = u"Unhandled resolver for 'documents' folder in " + home.path() + u'.';
#endif
        try {
            FileExtension::getName(file);
            QFAIL("getName resolved without the standard folders");
        } catch (const std::runtime_error& e) {
            QCOMPARE(QString::fromUtf8(e.what()), expected);
        }
        home.mkdir(QStringLiteral("Documents"));
        home.mkdir(QStringLiteral("Downloads"));
        QCOMPARE(FileExtension::getName(file), QStringLiteral("b.pdf"));
    }

private:
    std::unique_ptr<TempHome> m_home;
};

QTEST_GUILESS_MAIN(TestFileExtension)
#include "test_file_extension.moc"
