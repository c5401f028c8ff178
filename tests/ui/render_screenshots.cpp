// Renders the window headless into PNG files, one per state worth looking at:
// start, files chosen, a success notice, a failure right after it, a button
// focused from the keyboard, PDF files dragged over the window, a checked batch of
// 60 files with every kind of status, the question before an earlier CSV is
// replaced, the notice reached with Tab, the window opened on a 1024 x 600
// screen, and the review of a batch (corrections, a suggestion, the label's
// preview) at the window's own size and on a 1280 x 800 screen, each test font
// on a 1280 x 800 and a 1024 x 600 screen with a notice, the enlarged label with
// a field's line marked, the question before "Clear de app!" loses corrections,
// and "Leer dit label": a slip's lines outlined with the parts pointed at, the
// fields and the layout tried on the batch, then the batch read with the saved
// layout. Run by scripts/screenshots.
#include "app_harness.h"
#include "application/window_fit.h"
#include "pages/label_canvas.h"
#include "pages/label_preview.h"
#include "pages/label_zoom_view.h"
#include "test_fonts.h"
#include "pages/teach_page.h"
#include "pages/teach_view.h"

#include <QApplication>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>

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

// The window with its open dialog drawn over it, where a window manager would
// centre it.
bool saveWithDialog(AppHarness& app, QWidget* dialog, const QDir& folder, const QString& name)
{
    QCoreApplication::processEvents();
    QPixmap picture = app.root.grab();
    const QPixmap shown = dialog->grab();
    QPainter painter(&picture);
    // A window's own background and frame are the window manager's: drawn here.
    QRect place(QPoint(), shown.size() / shown.devicePixelRatio());
    place.moveCenter(picture.rect().center());
    painter.fillRect(place, dialog->palette().window());
    painter.drawPixmap(place.topLeft(), shown);
    painter.setPen(QColor(0, 0, 0, 0x60));
    painter.drawRect(place.adjusted(-1, -1, 0, 0));
    painter.end();
    const QString path = folder.filePath(name);
    if (!picture.save(path)) {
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

    // The fonts are set, not the machine's: DejaVu Sans first, Nimbus Sans below.
    if (const QString failed = TestFonts::use(QStringLiteral("DejaVu Sans")); !failed.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(failed));
        return 1;
    }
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

    ok = app.makeCsv() && ok;
    ok = ok && save(app, folder, QStringLiteral("3-success-notice.png"));

    // The failing run right after the success: its notice replaces the success's.
    app.choose(QStringList{app.writeLabel(QStringLiteral("1001.pdf")),
                           app.writeFile(QStringLiteral("scan.pdf"), QByteArray("not a PDF"))});
    ok = app.makeCsv() && ok;
    ok = ok && save(app, folder, QStringLiteral("4-failure-after-success.png"));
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
    // The list reached with Tab, its current row moved down with the arrow key.
    app.fileList()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(app.fileList(), Qt::Key_Down);
    QTest::keyClick(app.fileList(), Qt::Key_Down);
    ok = ok && checked && save(app, folder, QStringLiteral("7-sixty-files.png"));

    // The same reference again: 1001's CSV of the third picture is there.
    app.choose(QStringList{app.writeLabel(QStringLiteral("1001.pdf"))});
    ok = app.makeCsv() && ok;
    auto* question = app.find<QMessageBox>("replaceQuestion");
    ok = ok && question && saveWithDialog(app, question, folder, QStringLiteral("8-replace-question.png"));
    if (question)
        question->reject();
    QCoreApplication::processEvents();  // the closed question gives the focus back first
    app.root.activateWindow();          // offscreen, the closed question leaves no window active
    ok = ok && QTest::qWaitForWindowActive(&app.root);
    app.noticeText()->setFocus(Qt::TabFocusReason);
    ok = ok && save(app, folder, QStringLiteral("9-notice-keyboard-focus.png"));

    // A 1024 x 600 screen with a 32-pixel panel, sixty files and a failure.
    WindowFit::fitInto(&app.root, QRect(0, 0, 1024, 600 - 32));
    app.choose(app.writeBatch(60));
    ok = ok && QTest::qWaitFor([&app] { return !app.checkSummary()->text().startsWith(u"Controleren"); });
    ok = app.makeCsv() && ok;
    ok = ok && save(app, folder, QStringLiteral("10-screen-1024x600.png"));
    app.noticeBar()->hideCurrent();

    // The review: every status, a row's suggestion taken, a mobile number typed, a file left out,
    // and the current row a two-word city with its suggestion spelled out beside
    // its label; at the size the window opens at, and on a 1280 x 800 screen.
    int picture = 11;
    for (const QRect& screen :
         {QRect(QPoint(), app.root.sizeHint()).marginsAdded(WindowFit::frameAllowance), QRect(0, 0, 1280, 800)}) {
        WindowFit::fitInto(&app.root, screen);
        app.choose(app.writeBatch(12));
        ok = ok && QTest::qWaitFor([&app] { return !app.checkSummary()->text().startsWith(u"Controleren"); });
        ReviewTableModel* review = app.review();
        review->setData(review->index(1, app.columnOf(QStringLiteral("MobileNumber"))), QStringLiteral("0612345678"),
                        Qt::EditRole);
        review->applySuggestions(2);
        review->setLeftOut(11, true);
        app.fileList()->setFocus(Qt::TabFocusReason);
        app.fileList()->goToRow(3);
        auto* preview = app.find<LabelPreview>("labelPreview");
        ok = ok && QTest::qWaitFor([preview] { return preview->isShowingLatest(); });
        ok = ok
            && save(app, folder,
                    QStringLiteral("%1-review-%2x%3.png").arg(picture++).arg(app.root.width()).arg(app.root.height()));
    }

    // Each font on a 1280 x 800 screen and on a 1024 x 600 one with a panel, sixty
    // files and a failed run's notice; the window built anew with the font.
    const auto waitChecked = [&app] {
        return QTest::qWaitFor([&app] { return !app.checkSummary()->text().startsWith(u"Controleren"); });
    };
    for (const QString& family : {QStringLiteral("DejaVu Sans"), QStringLiteral("Nimbus Sans")}) {
        ok = ok && TestFonts::use(family).isEmpty();
        QPointer<QWidget> oldFrame = app.root.child();
        ZQRestartWidget::restartApp(app.field());
        ok = ok && QTest::qWaitFor([&oldFrame] { return oldFrame.isNull(); });
        for (const QRect& screen : {QRect(0, 0, 1280, 800), QRect(0, 0, 1024, 600 - 32)}) {
            WindowFit::fitInto(&app.root, screen);
            app.choose(app.writeBatch(60));
            ok = ok && waitChecked();
            app.fileList()->goToRow(3);
            ok = app.makeCsv() && ok;
            auto* preview = app.find<LabelPreview>("labelPreview");
            ok = ok && QTest::qWaitFor([preview] { return preview->isShowingLatest(); });
            ok = ok
                && save(app, folder,
                        QStringLiteral("%1-%2-%3x%4-notice.png")
                            .arg(picture++)
                            .arg(QString(family).remove(u' ').toLower())
                            .arg(screen.width())
                            .arg(screen.height() + (screen.height() < 600 ? 32 : 0)));
            app.noticeBar()->hideCurrent();
        }
    }
    ok = ok && TestFonts::use(QStringLiteral("DejaVu Sans")).isEmpty();
    QPointer<QWidget> nimbusFrame = app.root.child();
    ZQRestartWidget::restartApp(app.field());
    ok = ok && QTest::qWaitFor([&nimbusFrame] { return nimbusFrame.isNull(); });

    // The label enlarged (F4), the current cell's line marked: the Den Haag row's city.
    WindowFit::fitInto(&app.root, QRect(0, 0, 1280, 800));
    app.choose(app.writeBatch(6));
    ok = ok && waitChecked();
    app.fileList()->setFocus(Qt::TabFocusReason);
    app.fileList()->setCurrentIndex(app.review()->index(3, app.columnOf(QStringLiteral("Postcode"))));
    auto* preview = app.find<LabelPreview>("labelPreview");
    ok = ok && QTest::qWaitFor([preview] { return preview->isShowingLatest(); });
    QTest::keyClick(app.fileList(), Qt::Key_F4);
    ok = ok && QTest::qWaitFor([preview] { return preview->isShowingLatest(); });
    if (LabelZoomView* large = preview->largeView()) {
        large->resize(700, 760);
        QCoreApplication::processEvents();
        large->fit();
        QCoreApplication::processEvents();
        const QString path = folder.filePath(QStringLiteral("%1-label-enlarged.png").arg(picture++));
        ok = ok && large->grab().save(path);
        std::printf("%s\n", qPrintable(path));
        large->close();
    } else {
        ok = false;
    }
    ok = ok && save(app, folder, QStringLiteral("%1-line-marked-beside-the-table.png").arg(picture++));

    // "Clear de app!" with corrections and a file left out: the question first.
    ReviewTableModel* review = app.review();
    for (int row : {0, 1, 2})
        review->setData(review->index(row, app.columnOf(QStringLiteral("City"))), QStringLiteral("Delft"), Qt::EditRole);
    review->setLeftOut(5, true);
    app.clearButton()->click();
    auto* clearQuestion = app.find<QMessageBox>("clearQuestion");
    ok = ok && clearQuestion
        && saveWithDialog(app, clearQuestion, folder, QStringLiteral("%1-clear-question.png").arg(picture++));
    if (clearQuestion)
        clearQuestion->reject();

    // "Leer dit label" on a supplier's slip no layout reads: the name, address,
    // place, country, phone and e-mail lines pointed at by keyboard, the company
    // typed; then the batch read with the saved layout.
    WindowFit::fitInto(&app.root, QRect(0, 0, 1280, 800));
    TeachView::setTodayForTesting([] { return QDate(2027, 1, 4); });
    QStringList slips;
    const QDir family(QStringLiteral(QUORVEL_TEST_DATA_DIR "/pdf/teach"));
    for (const QString& name : family.entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name))
        slips << family.filePath(name);
    app.choose(slips);
    ok = QTest::qWaitFor([&app] { return !app.checkSummary()->text().startsWith(u"Controleren"); }) && ok;
    app.fileList()->setFocus(Qt::TabFocusReason);
    app.fileList()->goToRow(1);                    // brakel_jan.pdf
    app.find<QPushButton>("teachLabel")->click();  // F9 needs the window active, which the question was
    TeachView* teach = nullptr;
    ok = QTest::qWaitFor([&app, &teach] { return (teach = app.find<TeachView>("teachView")) && teach->isVisible(); }) && ok;
    if (teach) {
        auto* page = teach->findChild<TeachPage*>(QStringLiteral("teachPage"));
        ok = QTest::qWaitFor([page] { return page->isDrawn(); }) && ok;
        page->setCurrentLine(4);
        for (const Qt::Key part : {Qt::Key_1, Qt::Key_2, Qt::Key_3, Qt::Key_4, Qt::Key_6, Qt::Key_5})
            QTest::keyClick(page, part);
        page->setCurrentLine(5);
        teach->findChild<QLineEdit*>(QStringLiteral("teachCompany"))->setText(QStringLiteral("Brakel"));
        QCoreApplication::processEvents();
        const QString path = folder.filePath(QStringLiteral("%1-teach-label.png").arg(picture++));
        ok = teach->grab().save(path) && ok;
        std::printf("%s\n", qPrintable(path));
        // As it opens over the window on a 1024 x 600 screen with a panel.
        teach->resize(QSize(1024, 600 - 32) * 0.96);
        QCoreApplication::processEvents();
        const QString small = folder.filePath(QStringLiteral("%1-teach-label-1024x600.png").arg(picture++));
        ok = teach->grab().save(small) && ok;
        std::printf("%s\n", qPrintable(small));
        QTest::keyClick(page, Qt::Key_S, Qt::ControlModifier);
        ok = QTest::qWaitFor([&app] { return !app.find<TeachView>("teachView"); }) && ok;
        ok = QTest::qWaitFor([&app] { return app.checkSummary()->text().contains(u"7 goed"); }) && ok;
        ok = save(app, folder, QStringLiteral("%1-taught-batch.png").arg(picture++)) && ok;
    }
    TeachView::setTodayForTesting({});
    return ok ? 0 : 1;
}
