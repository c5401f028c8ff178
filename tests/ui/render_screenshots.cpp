// Renders the window headless into PNG files, one per state worth looking at:
// start, files chosen, a success notice, an error notice, a button focused from
// the keyboard, PDF files dragged over the window, a checked batch of 60 files
// with every kind of status. Run by scripts/screenshots.
#include "app_harness.h"

#include <QApplication>
#include <QMimeData>

#include <cstdio>

namespace {

bool save(AppHarness& app, const QDir& folder, const QString& name)
{
    QCoreApplication::processEvents();
    const QString path = folder.filePath(name);
    if (!app.root.grab().save(path)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: quorvel_screenshots OUTPUT_DIR\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!folder.mkpath(QStringLiteral(".")))
        return 1;

    AppHarness app;
    app.root.resize(app.root.sizeHint());  // the offscreen screen is small; show the size a desktop gets
    app.root.show();
    app.root.activateWindow();
    if (!QTest::qWaitForWindowActive(&app.root))
        return 1;
    bool ok = save(app, folder, QStringLiteral("1-start.png"));

    app.choose(QStringList{app.writeLabel(QStringLiteral("1001.pdf")),
                           app.writeLabel(QStringLiteral("kv_1002.pdf"), LabelFixtures::kvLabel),
                           app.writeLabel(QStringLiteral("1003.pdf"))});
    app.field()->setFocus();
    app.type(QStringLiteral("1001"));
    ok = ok && save(app, folder, QStringLiteral("2-files-chosen.png"));

    app.processButton()->click();
    ok = ok && save(app, folder, QStringLiteral("3-success-notice.png"));

    app.noticeBar()->hideCurrent();
    app.choose(QStringList{app.writeLabel(QStringLiteral("1001.pdf")),
                           app.writeFile(QStringLiteral("scan.pdf"), QByteArray("not a PDF"))});
    app.processButton()->click();
    ok = ok && save(app, folder, QStringLiteral("4-error-notice.png"));
    app.noticeBar()->hideCurrent();

    // Tab from the reference field to the first button, as an operator does.
    app.field()->setFocus();
    QTest::keyClick(app.field(), Qt::Key_Tab);
    ok = ok && save(app, folder, QStringLiteral("5-keyboard-focus.png"));

    QMimeData dragged;
    dragged.setUrls(
        {QUrl::fromLocalFile(QStringLiteral("/in/1004.pdf")), QUrl::fromLocalFile(QStringLiteral("/in/1005.pdf"))});
    QDragEnterEvent enter(app.root.rect().center(), Qt::CopyAction, &dragged, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(app.root.child(), &enter);
    ok = ok && save(app, folder, QStringLiteral("6-drag-highlight.png"));
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(app.root.child(), &leave);

    app.choose(app.writeBatch(60));
    const bool checked = QTest::qWaitFor([&app] { return !app.checkSummary()->text().startsWith(u"Controleren"); });
    ok = ok && checked && save(app, folder, QStringLiteral("7-sixty-files.png"));
    return ok ? 0 : 1;
}
