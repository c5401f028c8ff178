#include "my_home_page.h"

#include "batch_check.h"
#include "batch_error.h"
#include "common/zq_filled_button.h"
#include "common/zq_restart_widget.h"
#include "csv_output.h"
#include "csv_text.h"
#include "failure_text.h"
#include "file_message.h"
#include "file_open_dialog.h"
#include "label_preview.h"
#include "navigation/navigator_key.h"
#include "notice_bar.h"
#include "review_panel.h"
#include "review_table.h"
#include "review_table_model.h"
#include "utils/zq_file_open.h"

#include <QDebug>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QUndoStack>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>
#include <exception>
#include <limits>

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
    const QString shown = FileMessage::escaped(path);
    tellFailure(bar, shown + u": the desktop has no program that opens this file",
                MyHomePage::tr("The CSV file could not be opened: no program on this computer opens it. "
                               "Open it yourself: %1")
                    .arg(shown));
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

// One column, centred by the stretches above and below it. When the window is
// short, the gaps between the items (down to 12 pixels) and the file list give up
// height (the list scrolls), and the buttons below it stay in the window.
void MyHomePage::buildColumn()
{
    QWidget* column = this;
    auto* layout = new QVBoxLayout(this);
    // A gap keeps up to kMinimumGap of its height; the rest gives way on a short
    // window.
    const auto addGap = [layout](int height) {
        layout->addSpacing(std::min(height, kMinimumGap));
        if (height > kMinimumGap)
            layout->addSpacerItem(new QSpacerItem(0, height - kMinimumGap, QSizePolicy::Minimum, QSizePolicy::Preferred));
    };
    layout->setContentsMargins(0, 12, 0, 12);
    layout->setSpacing(0);
    layout->addStretch(1);

    auto* label = new QLabel(tr("Reference"), column);
    layout->addWidget(label, 0, Qt::AlignHCenter);

    m_referenceField = new QLineEdit(column);
    m_referenceField->setObjectName(QStringLiteral("orderReferentie"));
    m_referenceField->setAccessibleName(label->text());
    label->setBuddy(m_referenceField);
    m_referenceField->setPlaceholderText(tr("For reference, enter the order number..."));
    m_referenceField->setMaxLength(std::numeric_limits<int>::max());  // Qt's default stops at 32767
    // Files dropped over the field belong to the window's drop, which chooses them;
    // the field would paste their paths into the reference instead.
    m_referenceField->setAcceptDrops(false);
    // An outlined field; the blue accent marks it while it has focus.
    m_referenceField->setStyleSheet(
        QStringLiteral("QLineEdit { background: transparent; border: 1px solid rgba(0, 0, 0, 97); border-radius: 4px;"
                       " padding: 14px 12px; font-size: 16px; }"
                       "QLineEdit:hover { border-color: rgba(0, 0, 0, 222); }"
                       "QLineEdit:focus { border: 2px solid #2196F3; padding: 13px 11px; }"));
    m_referenceField->ensurePolished();  // the style sheet's font, for the width of the hint
    m_referenceField->setMinimumWidth(m_referenceField->fontMetrics().horizontalAdvance(m_referenceField->placeholderText())
                                      + 2 * kFieldTextInset + 1);  // + 1: the cursor
    connect(m_referenceField, &QLineEdit::textChanged, this, &MyHomePage::ON_OrderReferentieChanged);
    auto* fieldRow = new QHBoxLayout;
    fieldRow->setContentsMargins(kFieldInsetSides, kFieldInsetAbove, kFieldInsetSides, kFieldInsetAbove);
    fieldRow->addWidget(m_referenceField);
    layout->addLayout(fieldRow);

    addGap(35);
    auto* pickButton = filledButton(tr("Choose the PDFs"), QStringLiteral("pickPdfFiles"), kGreen, column);
    connect(pickButton, &QPushButton::clicked, this, &MyHomePage::doPickPdfFiles);
    layout->addWidget(pickButton, 0, Qt::AlignHCenter);

    addGap(15);
    m_checkSummary = new QLabel(column);
    m_checkSummary->setObjectName(QStringLiteral("checkSummary"));
    m_checkSummary->setTextFormat(Qt::PlainText);
    layout->addWidget(m_checkSummary, 0, Qt::AlignHCenter);
    addGap(6);
    m_review = new ReviewTableModel(this);
    m_table = new ReviewTable(m_review, column);
    m_table->setObjectName(QStringLiteral("reviewTable"));
    m_table->setAccessibleName(tr("Chosen PDF files"));
    connect(m_table, &ReviewTable::currentRowChanged, this, &MyHomePage::ON_CurrentRowChanged);
    connect(m_review, &ReviewTableModel::settled, this, &MyHomePage::doShowSummary);
    m_rowPanel = new ReviewPanel(m_table, column);
    m_rowPanel->setObjectName(QStringLiteral("rowPanel"));
    m_preview = new LabelPreview(column);
    m_preview->setObjectName(QStringLiteral("labelPreview"));
    auto* tableColumn = new QVBoxLayout;
    tableColumn->setSpacing(4);
    tableColumn->addWidget(m_table, 1);
    tableColumn->addWidget(m_rowPanel);
    auto* reviewRow = new QHBoxLayout;
    reviewRow->setContentsMargins(16, 0, 16, 0);
    reviewRow->setSpacing(12);
    reviewRow->addLayout(tableColumn, 3);
    reviewRow->addWidget(m_preview, 1);
    layout->addLayout(reviewRow, 1);
    // Undo and redo of the corrections, wherever the focus is on the screen but in a
    // text field, which keeps its own.
    QAction* undo = m_review->undoStack()->createUndoAction(this);
    undo->setShortcuts(QKeySequence::Undo);
    QAction* redo = m_review->undoStack()->createRedoAction(this);
    redo->setShortcuts(QKeySequence::Redo);
    for (QAction* action : {undo, redo}) {
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(action);
    }

    addGap(35);
    m_processButton = filledButton(tr("Make the CSV file"), QStringLiteral("process"), kGreen, column);
    connect(m_processButton, &QPushButton::clicked, this, &MyHomePage::ON_Process);
    layout->addWidget(m_processButton, 0, Qt::AlignHCenter);

    addGap(35);
    m_clearButton = filledButton(tr("Clear the app!"), QStringLiteral("clearApp"), kRed, column);
    connect(m_clearButton, &QPushButton::clicked, this, [this] { ZQRestartWidget::restartApp(this); });
    layout->addWidget(m_clearButton, 0, Qt::AlignHCenter);

    // The keyboard's way down the column, whatever order the items were made in.
    QWidget::setTabOrder(m_referenceField, pickButton);
    QWidget::setTabOrder(pickButton, m_table);
    QWidget::setTabOrder(m_table, m_rowPanel);
    QWidget::setTabOrder(m_rowPanel, m_processButton);
    QWidget::setTabOrder(m_processButton, m_clearButton);
    layout->addStretch(1);
}

void MyHomePage::rebuild()
{
    m_checkSummary->setVisible(buttonsAreVisible());
    m_table->setVisible(buttonsAreVisible());
    m_rowPanel->setVisible(buttonsAreVisible());
    m_preview->setVisible(buttonsAreVisible());
    m_processButton->setVisible(buttonsAreVisible());
    m_clearButton->setVisible(buttonsAreVisible());
}

void MyHomePage::ON_OrderReferentieChanged(const QString& text)
{
    m_orderReferentie = text;
}

void MyHomePage::doPickPdfFiles()
{
    doRun([this] {
        const FileOpenDialog::TypeGroup pdf{QStringLiteral("PDF"), {QStringLiteral("pdf")}};
        FileOpenDialog::openFiles(this, pdf, [page = QPointer<MyHomePage>(this)](std::optional<QStringList> paths) {
            if (!paths || paths->isEmpty())
                return;  // cancelled: the earlier choice stays
            printChoice(*paths);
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
    m_check = new BatchCheck(m_pdfFiles, this);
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
    if (!droppedPdfPaths(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void MyHomePage::dropEvent(QDropEvent* event)
{
    const QStringList paths = droppedPdfPaths(event->mimeData());
    if (paths.isEmpty())
        return;
    event->acceptProposedAction();
    printChoice(paths);
    chooseFiles(paths);
}

// One run, from the press to the notice. It reads the files afresh (on all
// cores) and shows what they give, keeping the corrections of every file whose
// bytes are unchanged; it runs to its end before the window handles the next
// event, so the screen cannot change or vanish underneath it. The CSV carries the
// corrections and is written only when every file not left out gives a row, read
// or typed; warnings do not stop it.
void MyHomePage::ON_Process()
{
    doRun([this] {
        const FileRef outputFile = getOutputFile();
        doCancelCheck();
        const QList<FileCheck> checks = BatchCheck::checkAll(m_pdfFiles, BatchCheck::ContentHash::Take);
        for (qsizetype i = 0; i < checks.size(); ++i)
            m_review->setCheck(i, checks.at(i));
        doShowSummary();
        QString csvText;
        try {
            csvText = m_review->batch().csvText(m_orderReferentie);
        } catch (const BatchError& e) {
            // The first failing file by name, and how many more there are.
            const int more = int(e.failures().size() - 1);
            QString text = FailureText::forOperator(*e.failures().first().failure);
            if (more > 0)
                text += u' ' + tr("(and %n more PDF(s) failing)", nullptr, more);
            doTellFailure(QString::fromUtf8(e.what()), text);
            return;
        }
        if (QFileInfo(outputFile.path()).isFile())
            doAskToReplace(outputFile, csvText);
        else
            doWriteCsv(outputFile, csvText);
    });
}

// The earlier file is the operator's work: it is replaced only when they say so.
// The question is window-modal, so nothing else on the screen moves meanwhile.
void MyHomePage::doAskToReplace(const FileRef& outputFile, const QString& csvText)
{
    const QString path = outputFile.path();
    auto* question = new QMessageBox(QMessageBox::Question, window()->windowTitle(),
                                     tr("%1 already exists, %2.\nReplace it with the new CSV file?")
                                         .arg(FileMessage::escaped(path), describeEarlierCsv(path)),
                                     QMessageBox::NoButton, this);
    question->setObjectName(QStringLiteral("replaceQuestion"));
    question->setTextFormat(Qt::PlainText);
    QPushButton* replace = question->addButton(tr("Replace"), QMessageBox::AcceptRole);
    replace->setObjectName(QStringLiteral("replace"));
    QPushButton* cancel = question->addButton(tr("Cancel"), QMessageBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancel"));
    question->setDefaultButton(cancel);
    question->setEscapeButton(cancel);
    question->setWindowModality(Qt::WindowModal);
    question->setAttribute(Qt::WA_DeleteOnClose);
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
    tellFailure(NoticeBar::of(this), english, forOperator);
}
