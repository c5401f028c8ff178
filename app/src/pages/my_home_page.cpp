#include "my_home_page.h"

#include "batch_check.h"
#include "batch_error.h"
#include "cautious_question.h"
#include "common/zq_filled_button.h"
#include "common/zq_restart_widget.h"
#include "csv_output.h"
#include "csv_text.h"
#include "failure_text.h"
#include "file_message.h"
#include "file_open_dialog.h"
#include "file_replacement.h"
#include "label_preview.h"
#include "layout_choice.h"
#include "layout_files_notice.h"
#include "navigation/navigator_key.h"
#include "notice_bar.h"
#include "review_panel.h"
#include "review_table.h"
#include "review_table_model.h"
#include "teach_view.h"
#include "utils/zq_file_open.h"
#include "window_settings.h"

#include <QApplication>
#include <QDebug>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QUndoStack>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>
#include <exception>
#include <limits>
#include <utility>

namespace {

constexpr int kFieldInsetSides = 250;
constexpr int kFieldInsetAbove = 16;
// Between the field's edge and its text: the focused border and the padding of its
// style sheet, and the margin QLineEdit keeps inside them.
constexpr int kFieldTextInset = 2 + 11 + 2;
const QColor kGreen(0x00, 0x8B, 0x2F);
const QColor kRed(0xF4, 0x43, 0x36);
constexpr int kMinimumGap = 12;

std::function<QDate()>& todayOverride()
{
    static std::function<QDate()> today;
    return today;
}

// An outlined field; the blue accent marks it while it has focus. A compact top row
// has less padding in it.
QString fieldStyle(bool compact)
{
    const QString padding = compact ? QStringLiteral("8px 12px") : QStringLiteral("14px 12px");
    const QString focused = compact ? QStringLiteral("7px 11px") : QStringLiteral("13px 11px");
    return u"QLineEdit { background: transparent; border: 1px solid rgba(0, 0, 0, 97); border-radius: 4px;"
           " padding: "
        + padding
        + u"; font-size: 16px; }"
          "QLineEdit:hover { border-color: rgba(0, 0, 0, 222); }"
          "QLineEdit:focus { border: 2px solid #2196F3; padding: "
        + focused + u"; }";
}

// A gap of `height` that keeps up to kMinimumGap of it; the rest gives way on a
// short window.
void addGap(QBoxLayout* layout, int height)
{
    layout->addSpacing(std::min(height, kMinimumGap));
    if (height > kMinimumGap)
        layout->addSpacerItem(new QSpacerItem(0, height - kMinimumGap, QSizePolicy::Minimum, QSizePolicy::Preferred));
}

// Empties the layout, its inner layouts too; the widgets stay, to be placed anew.
void takeApart(QLayout* layout)
{
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QLayout* inner = item->layout())
            takeApart(inner);
        delete item;
    }
}

QPushButton* filledButton(const QString& text, const QString& objectName, QColor fill, QWidget* parent)
{
    auto* button = new ZQFilledButton(text, fill, parent);
    button->setObjectName(objectName);
    return button;
}

QStringList pdfPaths(const QStringList& paths)
{
    QStringList pdfs;
    for (const QString& path : paths) {
        if (path.endsWith(QLatin1StringView(".pdf"), Qt::CaseInsensitive))
            pdfs << path;
    }
    return pdfs;
}

void printChoice(const QStringList& paths)
{
    qInfo() << paths;
}

// An earlier CSV larger than this is not read to count its rows.
constexpr qint64 kCountedCsvSize = 64 * 1024 * 1024;

// The frame is reached through the navigator key, not through the clicked notice:
// the frame may have been rebuilt while the open request was pending.
NoticeBar* currentNoticeBar()
{
    return NoticeBar::of(qobject_cast<QWidget*>(navigatorKey().currentState()));
}

// The English line to the console, the operator's text in a red notice in place
// of the visible one: the newest result is the one on screen.
void tellFailure(NoticeBar* bar, const QString& english, const QString& forOperator)
{
    qWarning().noquote() << english;
    if (bar)
        bar->replaceCurrent(
            {forOperator, NoticeBar::standardDisplayTime, NoticeKind::Error, [bar] { bar->hideCurrent(); }});
}

// The desktop's answer to opening the CSV: done, the notice goes; refused (no
// program for CSV files), the operator learns where the file is.
void afterOpen(const QString& path, ZQFileOpenResult result)
{
    NoticeBar* bar = currentNoticeBar();
    if (result.opened) {
        if (bar)
            bar->hideCurrent();
        return;
    }
    // The CSV was written: this is no failure of the run, and not told in red.
    const QString shown = FileMessage::escaped(path);
    qWarning().noquote() << shown + u": the desktop has no program that opens this file";
    if (bar)
        bar->replaceCurrent({MyHomePage::tr("The CSV file could not be opened: no program on this computer opens it. "
                                            "Open it yourself: %1")
                                 .arg(shown),
                             NoticeBar::standardDisplayTime, NoticeKind::Info, [bar] { bar->hideCurrent(); }});
}

// "with 60 rows, written on 17-12-2026 at 14:05": what the file holds, as far as
// the question needs it. The rows are counted only in a file of a size a run writes.
QString describeEarlierCsv(const QString& path)
{
    const QFileInfo info(path);
    const QDateTime written = info.lastModified();
    const QString day = written.toString(QStringLiteral("dd-MM-yyyy"));
    const QString time = written.toString(QStringLiteral("HH:mm"));
    QFile file(path);
    if (info.size() <= kCountedCsvSize && file.open(QIODevice::ReadOnly)) {
        const int rows = int(CsvText::rowCount(file.readAll()));
        return MyHomePage::tr("with %n row(s), written on %1 at %2", nullptr, rows).arg(day, time);
    }
    return MyHomePage::tr("written on %1 at %2").arg(day, time);
}

}  // namespace

MyHomePage::MyHomePage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("myHomePage"));
    buildColumn();
    // No text is ever cut: the field shows its whole hint between its insets. The
    // height follows from the column, whose file list scrolls.
    setMinimumWidth(2 * kFieldInsetSides + m_referenceField->minimumWidth());
    // The keyboard starts in the reference field, also after "Clear de app!".
    setFocusProxy(m_referenceField);
    rebuild();
}

void MyHomePage::setTodayForTesting(std::function<QDate()> today)
{
    todayOverride() = std::move(today);
}

// One column, centred by the stretches above and below it while no file is chosen;
// once there are files, the table takes whatever height the window has to spare.
// When the window is short, the gaps between the items (down to 12 pixels) give up
// height first, and the buttons below the table stay in the window.
void MyHomePage::buildColumn()
{
    QWidget* column = this;
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 12, 0, 12);
    m_column->setSpacing(0);

    m_referenceLabel = new QLabel(tr("Reference"), column);
    m_referenceField = new QLineEdit(column);
    m_referenceField->setObjectName(QStringLiteral("orderReferentie"));
    m_referenceField->setAccessibleName(m_referenceLabel->text());
    m_referenceLabel->setBuddy(m_referenceField);
    m_referenceField->setPlaceholderText(tr("For reference, enter the order number..."));
    m_referenceField->setMaxLength(std::numeric_limits<int>::max());  // Qt's default stops at 32767
    // Files dropped over the field belong to the window's drop, which chooses them;
    // the field would paste their paths into the reference instead.
    m_referenceField->setAcceptDrops(false);
    m_referenceField->setStyleSheet(fieldStyle(false));
    m_referenceField->ensurePolished();  // the style sheet's font, for the width of the hint
    m_referenceField->setMinimumWidth(m_referenceField->fontMetrics().horizontalAdvance(m_referenceField->placeholderText())
                                      + 2 * kFieldTextInset + 1);  // + 1: the cursor
    connect(m_referenceField, &QLineEdit::textChanged, this, &MyHomePage::ON_OrderReferentieChanged);
    m_pickButton = filledButton(tr("Choose the PDFs"), QStringLiteral("pickPdfFiles"), kGreen, column);
    connect(m_pickButton, &QPushButton::clicked, this, &MyHomePage::doPickPdfFiles);

    m_checkSummary = new QLabel(column);
    m_checkSummary->setObjectName(QStringLiteral("checkSummary"));
    m_checkSummary->setTextFormat(Qt::PlainText);
    // Said before the run, which still writes: the CSV's name then begins with
    // "_quorvel_" and no row has a YourReference.
    m_referenceNote = new QLabel(tr("no reference entered"), column);
    m_referenceNote->setObjectName(QStringLiteral("referenceNote"));
    m_referenceNote->setToolTip(
        tr("The CSV file's name then begins with \"_quorvel_\", and YourReference stays empty in every row."));
    m_referenceNote->setStyleSheet(QStringLiteral("QLabel { color: #B45F00; font-weight: bold; }"));
    auto* summaryRow = new QHBoxLayout;
    summaryRow->setSpacing(8);
    summaryRow->addStretch(1);
    summaryRow->addWidget(m_checkSummary);
    summaryRow->addWidget(m_referenceNote);
    summaryRow->addStretch(1);
    m_review = new ReviewTableModel(this);
    m_table = new ReviewTable(m_review, column);
    m_table->setObjectName(QStringLiteral("reviewTable"));
    m_table->setAccessibleName(tr("Chosen PDF files"));
    connect(m_table, &ReviewTable::currentRowChanged, this, &MyHomePage::ON_CurrentRowChanged);
    connect(m_table->selectionModel(), &QItemSelectionModel::currentChanged, this, &MyHomePage::doShowMark);
    connect(m_review, &ReviewTableModel::settled, this, &MyHomePage::doShowSummary);
    connect(m_review, &ReviewTableModel::settled, this, &MyHomePage::doShowMark);
    connect(m_review, &ReviewTableModel::settled, this, &MyHomePage::doRefreshFailureNotice);
    m_rowPanel = new ReviewPanel(m_table, column);
    m_rowPanel->setObjectName(QStringLiteral("rowPanel"));
    connect(m_rowPanel, &ReviewPanel::teachRequested, this, &MyHomePage::doTeachLabel);
    m_preview = new LabelPreview(column);
    m_preview->setObjectName(QStringLiteral("labelPreview"));
    auto* tableColumn = new QVBoxLayout;
    tableColumn->setSpacing(4);
    tableColumn->addWidget(m_table, 1);
    tableColumn->addWidget(m_rowPanel);
    auto* reviewRow = new QHBoxLayout;
    reviewRow->setContentsMargins(16, 0, 16, 0);
    reviewRow->setSpacing(12);
    reviewRow->addLayout(tableColumn, 7);
    reviewRow->addWidget(m_preview, 2);

    m_processButton = filledButton(tr("Make the CSV file"), QStringLiteral("process"), kGreen, column);
    connect(m_processButton, &QPushButton::clicked, this, &MyHomePage::ON_Process);
    m_clearButton = filledButton(tr("Clear the app!"), QStringLiteral("clearApp"), kRed, column);
    connect(m_clearButton, &QPushButton::clicked, this, &MyHomePage::ON_Clear);

    m_top = new QVBoxLayout;
    m_actions = new QVBoxLayout;
    m_column->addStretch(1);
    m_column->addLayout(m_top);
    m_column->addLayout(summaryRow);
    m_column->addSpacing(6);
    m_column->addLayout(reviewRow, 1);
    m_column->addLayout(m_actions);
    m_column->addStretch(1);
    arrangeTop();
    arrangeActions();

    // Undo and redo of the corrections, wherever the focus is on the screen but in a
    // text field, which keeps its own; F4 shows the label larger.
    QAction* undo = m_review->undoStack()->createUndoAction(this);
    undo->setShortcuts(QKeySequence::Undo);
    QAction* redo = m_review->undoStack()->createRedoAction(this);
    redo->setShortcuts(QKeySequence::Redo);
    auto* enlarge = new QAction(this);
    enlarge->setShortcut(QKeySequence(Qt::Key_F4));
    connect(enlarge, &QAction::triggered, this, [this] {
        if (m_preview->isVisible())
            m_preview->showLarge();
    });
    for (QAction* action : {undo, redo, enlarge}) {
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(action);
    }

    // The keyboard's way: the run is always the first stop after the table, however
    // many of the row's buttons can act; the restart comes last, after them.
    QWidget::setTabOrder(m_referenceField, m_pickButton);
    QWidget::setTabOrder(m_pickButton, m_table);
    QWidget::setTabOrder(m_table, m_processButton);
    QWidget::setTabOrder(m_processButton, m_rowPanel);
    QWidget::setTabOrder(m_rowPanel, m_clearButton);
}

// The reference, its label and "Kies de PDFjes": a centred column, or one low row
// on a short window.
void MyHomePage::arrangeTop()
{
    takeApart(m_top);
    m_referenceField->setStyleSheet(fieldStyle(m_compact));
    if (m_compact) {
        auto* row = new QHBoxLayout;
        row->setContentsMargins(16, 0, 16, 0);
        row->setSpacing(12);
        row->addWidget(m_referenceLabel);
        row->addWidget(m_referenceField, 1);
        row->addWidget(m_pickButton);
        m_top->addLayout(row);
        m_top->addSpacing(6);
        return;
    }
    m_top->addWidget(m_referenceLabel, 0, Qt::AlignHCenter);
    auto* fieldRow = new QHBoxLayout;
    fieldRow->setContentsMargins(kFieldInsetSides, kFieldInsetAbove, kFieldInsetSides, kFieldInsetAbove);
    fieldRow->addWidget(m_referenceField);
    m_top->addLayout(fieldRow);
    addGap(m_top, 35);
    m_top->addWidget(m_pickButton, 0, Qt::AlignHCenter);
    addGap(m_top, 15);
}

// "Maak de CSV file" above "Clear de app!", or on a short window side by side: the
// run in the middle, the restart at the far right.
void MyHomePage::arrangeActions()
{
    takeApart(m_actions);
    if (m_compact) {
        m_actions->addSpacing(8);
        auto* row = new QGridLayout;
        row->setContentsMargins(16, 0, 16, 0);
        row->addWidget(m_processButton, 0, 1, Qt::AlignHCenter);
        row->addWidget(m_clearButton, 0, 2, Qt::AlignRight);
        row->setColumnStretch(0, 1);
        row->setColumnStretch(2, 1);
        m_actions->addLayout(row);
        return;
    }
    addGap(m_actions, 35);
    m_actions->addWidget(m_processButton, 0, Qt::AlignHCenter);
    addGap(m_actions, 35);
    m_actions->addWidget(m_clearButton, 0, Qt::AlignHCenter);
}

void MyHomePage::setCompact(bool compact)
{
    if (compact == m_compact)
        return;
    m_compact = compact;
    arrangeTop();
    arrangeActions();
    m_rowPanel->setCompact(compact);
}

void MyHomePage::rebuild()
{
    // Centred while alone; beside a table, the table takes the spare height.
    const int centring = buttonsAreVisible() ? 0 : 1;
    m_column->setStretch(0, centring);
    m_column->setStretch(m_column->count() - 1, centring);
    m_checkSummary->setVisible(buttonsAreVisible());
    m_referenceNote->setVisible(buttonsAreVisible() && m_orderReferentie.isEmpty());
    m_table->setVisible(buttonsAreVisible());
    m_rowPanel->setVisible(buttonsAreVisible());
    m_preview->setVisible(buttonsAreVisible());
    m_processButton->setVisible(buttonsAreVisible());
    m_clearButton->setVisible(buttonsAreVisible());
}

void MyHomePage::ON_OrderReferentieChanged(const QString& text)
{
    m_orderReferentie = text;
    m_referenceNote->setVisible(buttonsAreVisible() && text.isEmpty());
}

void MyHomePage::doPickPdfFiles()
{
    doRun([this] {
        const FileOpenDialog::TypeGroup pdf{QStringLiteral("PDF"), {QStringLiteral("pdf")}};
        const QString folder = WindowSettings::dialogFolder();
        FileOpenDialog::openFiles(this, pdf, folder, [page = QPointer<MyHomePage>(this)](std::optional<QStringList> paths) {
            if (!paths || paths->isEmpty())
                return;  // cancelled: the earlier choice stays
            printChoice(*paths);
            WindowSettings::setDialogFolder(QFileInfo(paths->first()).absolutePath());
            if (page)  // else the screen was discarded (restart) while the dialog was open
                page->doReplacePdfFiles(*paths);
        });
    });
}

void MyHomePage::chooseFiles(const QStringList& paths)
{
    const QStringList pdfs = pdfPaths(paths);
    if (pdfs.isEmpty())
        return;
    doReplacePdfFiles(pdfs);
}

void MyHomePage::doReplacePdfFiles(const QStringList& paths)
{
    if (m_run) {  // the run keeps the rows it reads; the newest choice follows it
        m_choiceAfterRun = paths;
        return;
    }
    m_pdfFiles.clear();
    for (const QString& path : paths)
        m_pdfFiles << FileRef(path);
    rebuild();
    doCheckPdfFiles();
}

// Lists the files as waiting and checks them off the UI thread; each row shows
// its outcome as soon as it and the rows above it are checked.
void MyHomePage::doCheckPdfFiles()
{
    doCancelCheck();
    m_review->setFiles(m_pdfFiles);
    m_table->goToRow(0);
    doStartCheck({});
}

// Checks every chosen file off the UI thread, in place of any check still going;
// a file as in its earlier check is not read again.
void MyHomePage::doStartCheck(const QList<std::optional<FileCheck>>& earlier)
{
    doCancelCheck();
    m_check = new BatchCheck(m_pdfFiles, earlier, this);
    connect(m_check, &BatchCheck::fileChecked, this, &MyHomePage::ON_FileChecked);
    connect(m_check, &BatchCheck::finished, this, &MyHomePage::ON_CheckFinished);
    doShowSummary();
}

void MyHomePage::doCancelCheck()
{
    delete m_check;  // cancels: files in work finish on their threads, unheard
    m_check = nullptr;
}

void MyHomePage::ON_FileChecked(qsizetype index, const FileCheck& check)
{
    m_review->setCheck(index, check);
}

void MyHomePage::ON_CheckFinished()
{
    if (m_check) {
        m_check->deleteLater();  // it is emitting this very signal
        m_check = nullptr;
    }
    doShowSummary();
    if (m_run)
        doFinishRun();
}

// "Controleren… 12 van 50" while the check runs, then what the table shows:
// "50 PDF's: 46 goed, 2 met waarschuwing, 1 fout, 1 weggelaten, 3 aangepast"
// (files left out and rows edited only when there are any).
void MyHomePage::doShowSummary()
{
    const int files = int(m_pdfFiles.size());
    if (m_check) {
        m_checkSummary->setText(tr("Checking\u2026 %1 of %2").arg(m_check->checkedCount()).arg(files));
        return;
    }
    const ReviewTableModel::Counts counts = m_review->counts();
    QString text = tr("%n PDF(s): %1 good, %2 with a warning, %3 failing", nullptr, files)
                       .arg(counts.ok)
                       .arg(counts.warning)
                       .arg(counts.error);
    if (counts.leftOut > 0)
        text += tr(", %1 left out").arg(counts.leftOut);
    if (counts.edited > 0)
        text += tr(", %1 edited").arg(counts.edited);
    m_checkSummary->setText(text);
}

void MyHomePage::ON_CurrentRowChanged(int row)
{
    m_preview->showFile(row >= 0 ? std::optional<FileRef>(m_review->batch().file(row)) : std::nullopt);
    doShowMark();
}

// The line of page 1 the current cell's value was read from, marked on the label.
void MyHomePage::doShowMark()
{
    const QModelIndex current = m_table->currentIndex();
    const QString field = current.isValid() ? ReviewTableModel::fieldOf(current.column()) : QString();
    const std::optional<FileCheck>* check = current.isValid() ? &m_review->batch().check(current.row()) : nullptr;
    if (field.isEmpty() || !check || !*check || !(*check)->fields) {
        m_preview->showMark(std::nullopt, {});
        return;
    }
    const qsizetype line = (*check)->fields->sourceLines.value(field, -1);
    if (line < 0 || line >= (*check)->lineBoxes.size())
        m_preview->showMark(std::nullopt, {});
    else
        m_preview->showMark((*check)->lineBoxes.at(line), (*check)->pageSize);
}

// With nothing to lose it restarts at once; with corrections or files left out it
// asks first, naming them, and "Annuleren" is what Enter and Escape choose.
void MyHomePage::ON_Clear()
{
    const ReviewTableModel::Counts counts = m_review->counts();
    if (counts.edited == 0 && counts.leftOut == 0) {
        ZQRestartWidget::restartApp(this);
        return;
    }
    QStringList lost;
    if (counts.edited > 0)
        lost << tr("%n correction(s)", nullptr, counts.edited);
    if (counts.leftOut > 0)
        lost << tr("%n left-out file(s)", nullptr, counts.leftOut);
    const QString what = lost.size() == 2 ? tr("%1 and %2").arg(lost.at(0), lost.at(1)) : lost.first();
    const auto [question, clear] = cautiousQuestion(
        this, QMessageBox::Warning, tr("%1 will be lost.", nullptr, counts.edited + counts.leftOut).arg(what),
        "clearQuestion", tr("Clear the app!"), "clear", QMessageBox::DestructiveRole);
    question->setInformativeText(tr("\"Clear de app!\" starts again with an empty screen."));
    connect(question, &QMessageBox::finished, this, [this, question, clear] {
        if (question->clickedButton() == clear)
            ZQRestartWidget::restartApp(this);
    });
    question->open();
}

// "Leer dit label": once the layout is saved, the layout files are read again and
// the batch is checked with them, keeping every correction of an unchanged file;
// what the files gave is told after the saved one, as at the start.
void MyHomePage::doTeachLabel(int row)
{
    QList<std::optional<FileCheck>> checks;
    for (qsizetype i = 0; i < m_review->batch().size(); ++i)
        checks << m_review->batch().check(i);
    auto* view = new TeachView(m_pdfFiles, checks, row, m_orderReferentie, this);
    view->setAttribute(Qt::WA_DeleteOnClose);
    connect(view, &QDialog::accepted, this, [this, view] {
        const Layouts::Loaded loaded = Layouts::loadFolder(Layouts::userFolder());
        Layouts::use(loaded.layouts);
        doCheckPdfFiles();
        NoticeBar* bar = NoticeBar::of(this);
        if (bar)
            bar->replaceCurrent({tr("The layout is saved in %1 and reads this batch and every next one.")
                                     .arg(FileMessage::escaped(view->savedPath())),
                                 NoticeBar::standardDisplayTime, NoticeKind::Info, [bar] { bar->hideCurrent(); }});
        tellOfLayoutFiles(bar, loaded);
    });
    view->open();
}

QStringList MyHomePage::droppedPdfPaths(const QMimeData* data)
{
    QStringList paths;
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile())
            paths << url.toLocalFile();
    }
    return pdfPaths(paths);
}

void MyHomePage::dragEnterEvent(QDragEnterEvent* event)
{
    if (!m_run && !droppedPdfPaths(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void MyHomePage::dropEvent(QDropEvent* event)
{
    const QStringList paths = droppedPdfPaths(event->mimeData());
    if (m_run || paths.isEmpty())
        return;
    event->acceptProposedAction();
    printChoice(paths);
    chooseFiles(paths);
}

// One run, from the press to the notice. It checks the files again, as a choice
// does (BatchCheck, off the UI thread): a file whose bytes are those its row was
// read from keeps that read, any other is read afresh; it shows what they give,
// keeping the corrections of every file whose bytes are unchanged. The output file
// and the reference are those of the press. The CSV carries the corrections and is
// written only when every file not left out gives a row, read or typed; warnings do
// not stop it.
void MyHomePage::ON_Process()
{
    if (m_run)  // its button is disabled meanwhile; this guards any other way in
        return;
    doRun([this] {
        const FileRef outputFile = getOutputFile();
        QList<std::optional<FileCheck>> earlier;
        for (qsizetype row = 0; row < m_review->batch().size(); ++row)
            earlier << m_review->batch().check(row);
        doStartCheck(earlier);  // its answers come from the event loop, after the run is set up
        m_run = Run{outputFile, m_orderReferentie};
        doShowRunning(true);
    });
}

// Every file of the run is checked: the CSV from the rows as they are now.
void MyHomePage::doFinishRun()
{
    const Run run = *std::exchange(m_run, std::nullopt);
    doShowRunning(false);
    doRun([this, &run] {
        QString csvText;
        try {
            csvText = m_review->batch().csvText(run.orderReferentie);
        } catch (const BatchError& e) {
            doTellBatchFailure(e);
            return;
        }
        // A read-only file is not asked about: it cannot be replaced, which the write tells.
        const QString path = run.outputFile.path();
        if (QFileInfo(path).isFile() && !FileReplacement::isReadOnly(path))
            doAskToReplace(run.outputFile, csvText);
        else
            doWriteCsv(run.outputFile, csvText);
    });
    if (m_choiceAfterRun)
        doReplacePdfFiles(*std::exchange(m_choiceAfterRun, std::nullopt));
}

// While a run reads, neither it nor a new choice can start. A button Qt disables
// loses the focus to the next one, "Clear de app!" after "Maak de CSV file": the
// focus goes back once the run ends, unless the operator moved it meanwhile.
void MyHomePage::doShowRunning(bool running)
{
    if (running)
        m_focusBeforeRun = QApplication::focusWidget();
    m_pickButton->setEnabled(!running);
    m_processButton->setEnabled(!running);
    if (running) {
        m_focusDuringRun = QApplication::focusWidget();
        return;
    }
    if (m_focusBeforeRun && m_focusBeforeRun != m_focusDuringRun && QApplication::focusWidget() == m_focusDuringRun)
        m_focusBeforeRun->setFocus(Qt::OtherFocusReason);
    m_focusBeforeRun = nullptr;
    m_focusDuringRun = nullptr;
}

// The earlier file is the operator's work: it is replaced only when they say so.
// The question is window-modal, so nothing else on the screen moves meanwhile.
void MyHomePage::doAskToReplace(const FileRef& outputFile, const QString& csvText)
{
    const QString path = outputFile.path();
    const auto [question, replace] = cautiousQuestion(this, QMessageBox::Question,
                                                      tr("%1 already exists, %2.\nReplace it with the new CSV file?")
                                                          .arg(FileMessage::escaped(path), describeEarlierCsv(path)),
                                                      "replaceQuestion", tr("Replace"), "replace",
                                                      QMessageBox::AcceptRole);
    connect(question, &QMessageBox::finished, this, [this, question, replace, outputFile, csvText] {
        if (question->clickedButton() == replace) {
            doRun([&] { doWriteCsv(outputFile, csvText); });
            return;
        }
        const QString shown = FileMessage::escaped(outputFile.path());
        qInfo().noquote().nospace() << shown << u": kept as it was, the operator chose not to replace it";
        if (NoticeBar* bar = NoticeBar::of(this))
            bar->replaceCurrent({tr("Nothing was written: %1 stays as it was.").arg(shown),
                                 NoticeBar::standardDisplayTime, NoticeKind::Info, [bar] { bar->hideCurrent(); }});
    });
    question->open();
}

FileRef MyHomePage::getOutputFile() const
{
    const QDate today = todayOverride() ? todayOverride()() : QDate::currentDate();
    return CsvOutput::getOutputFile(m_orderReferentie, today);
}

void MyHomePage::doWriteCsv(const FileRef& outputFile, const QString& csvText)
{
    CsvOutput::writeCsv(outputFile, csvText);
    NoticeBar* bar = NoticeBar::of(this);
    if (!bar)
        return;
    // The path as written: the notice shows it (control characters escaped), and its
    // click opens that very file. "Generated: " is kept in every language.
    const QString path = outputFile.path();
    bar->replaceCurrent(
        {u"Generated: " + FileMessage::escaped(path), NoticeBar::standardDisplayTime, NoticeKind::Info, [this, path] {
             doRun([path] { ZQFileOpen::open(path).then([path](ZQFileOpenResult result) { afterOpen(path, result); }); });
         }});
}

// The edge of every action: no exception reaches the event loop.
void MyHomePage::doRun(const std::function<void()>& action)
{
    try {
        action();
    } catch (const std::exception& error) {
        doTellFailure(QString::fromUtf8(error.what()), FailureText::forOperator(error));
    }
}

void MyHomePage::doTellFailure(const QString& english, const QString& forOperator)
{
    m_failureNotice.clear();
    tellFailure(NoticeBar::of(this), english, forOperator);
}

namespace {

// The first failing file by name, and how many more there are.
QString batchFailureText(const BatchError& error)
{
    const int more = int(error.failures().size() - 1);
    QString text = FailureText::forOperator(*error.failures().first().failure);
    if (more > 0)
        text += u' ' + MyHomePage::tr("(and %n more PDF(s) failing)", nullptr, more);
    return text;
}

}  // namespace

void MyHomePage::doTellBatchFailure(const BatchError& error)
{
    const QString text = batchFailureText(error);
    doTellFailure(QString::fromUtf8(error.what()), text);
    m_failureNotice = text;
}

// A failed run's notice tells the batch as it is now: with fewer files failing it
// says so, and once none fails (left out, typed in) it goes.
void MyHomePage::doRefreshFailureNotice()
{
    if (m_failureNotice.isEmpty() || m_check)
        return;
    NoticeBar* bar = NoticeBar::of(this);
    if (!bar || bar->currentText() != m_failureNotice) {  // another notice took its place
        m_failureNotice.clear();
        return;
    }
    try {
        m_review->batch().csvText(m_orderReferentie);
    } catch (const BatchError& e) {
        const QString now = batchFailureText(e);
        if (now != m_failureNotice) {
            m_failureNotice = now;
            bar->replaceCurrent({now, NoticeBar::standardDisplayTime, NoticeKind::Error, [bar] { bar->hideCurrent(); }});
        }
        return;
    }
    m_failureNotice.clear();
    bar->hideCurrent();
}
