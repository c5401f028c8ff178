#include "my_home_page.h"

#include "common/zq_filled_button.h"
#include "common/zq_restart_widget.h"
#include "csv_output.h"
#include "file_message.h"
#include "failure_text.h"
#include "file_open_dialog.h"
#include "navigation/navigator_key.h"
#include "notice_bar.h"
#include "text_extractor.h"
#include "utils/zq_file_open.h"

#include <QDebug>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <chrono>
#include <exception>
#include <limits>

namespace {

using namespace std::chrono_literals;

constexpr auto kNoticeDisplayTime = 240s;
constexpr int kFieldInsetSides = 250;
constexpr int kFieldInsetAbove = 16;
// Between the field's edge and its text: the focused border and the padding of its
// style sheet, and the margin QLineEdit keeps inside them.
constexpr int kFieldTextInset = 2 + 11 + 2;
const QColor kGreen(0x00, 0x8B, 0x2F);
const QColor kRed(0xF4, 0x43, 0x36);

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

// The part of the path behind its last "/", or the whole path.
QString nameOf(const FileRef& file)
{
    return file.path().mid(file.path().lastIndexOf(u'/') + 1);
}

void printChoice(const QStringList& paths)
{
    qInfo() << paths;
}

// The frame is reached through the navigator key, not through the clicked notice:
// the frame may have been rebuilt while the open request was pending.
void hideCurrentNotice()
{
    if (auto* bar = NoticeBar::of(qobject_cast<QWidget*>(navigatorKey().currentState())))
        bar->hideCurrent();
}

}  // namespace

MyHomePage::MyHomePage(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("myHomePage"));
    m_column = buildColumn();
    // No text is ever cut: the field shows its whole hint between its insets, and
    // the column fits with the lower buttons and a file name shown.
    setMinimumSize(2 * kFieldInsetSides + m_referenceField->minimumWidth(),
                   m_column->sizeHint().height() + m_fileNames->fontMetrics().height());
    rebuild();
}

void MyHomePage::setTodayForTesting(std::function<QDate()> today)
{
    todayOverride() = std::move(today);
}

QWidget* MyHomePage::buildColumn()
{
    auto* column = new QWidget(this);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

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
    m_referenceField->setStyleSheet(QStringLiteral(
        "QLineEdit { background: transparent; border: 1px solid rgba(0, 0, 0, 97); border-radius: 4px;"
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

    layout->addSpacing(35);
    auto* pickButton = filledButton(tr("Choose the PDFs"), QStringLiteral("pickPdfFiles"), kGreen, column);
    connect(pickButton, &QPushButton::clicked, this, &MyHomePage::doPickPdfFiles);
    layout->addWidget(pickButton, 0, Qt::AlignHCenter);

    layout->addSpacing(15);
    m_fileNames = new QLabel(column);
    m_fileNames->setObjectName(QStringLiteral("pdfFileNames"));
    m_fileNames->setTextFormat(Qt::PlainText);
    m_fileNames->setAccessibleName(tr("Chosen PDF files"));
    // Reachable with Tab, to be read out and copied.
    m_fileNames->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_fileNames->setFocusPolicy(Qt::StrongFocus);
    layout->addWidget(m_fileNames, 0, Qt::AlignHCenter);

    layout->addSpacing(35);
    m_processButton = filledButton(tr("Make the CSV file"), QStringLiteral("process"), kGreen, column);
    connect(m_processButton, &QPushButton::clicked, this, &MyHomePage::ON_Process);
    layout->addWidget(m_processButton, 0, Qt::AlignHCenter);

    layout->addSpacing(35);
    m_clearButton = filledButton(tr("Clear the app!"), QStringLiteral("clearApp"), kRed, column);
    connect(m_clearButton, &QPushButton::clicked, this, [this] { ZQRestartWidget::restartApp(this); });
    layout->addWidget(m_clearButton, 0, Qt::AlignHCenter);

    // The keyboard's way down the column, whatever order the items were made in.
    QWidget::setTabOrder(m_referenceField, pickButton);
    QWidget::setTabOrder(pickButton, m_fileNames);
    QWidget::setTabOrder(m_fileNames, m_processButton);
    QWidget::setTabOrder(m_processButton, m_clearButton);
    return column;
}

bool MyHomePage::event(QEvent* event)
{
    // The column is placed by hand, so its size changes arrive here.
    if (event->type() == QEvent::LayoutRequest)
        placeColumn();
    return QWidget::event(event);
}

void MyHomePage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeColumn();
}

// Centred vertically while it fits; a taller column starts at the top and runs
// over the bottom edge. No scrolling, and the window never grows for it.
void MyHomePage::placeColumn()
{
    const int columnHeight = m_column->sizeHint().height();
    m_column->setGeometry(0, qMax(0, (height() - columnHeight) / 2), width(), columnHeight);
}

void MyHomePage::rebuild()
{
    QStringList names;
    for (const FileRef& file : m_pdfFiles)
        names << nameOf(file);
    m_fileNames->setText(names.join(u'\n'));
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

void MyHomePage::doReplacePdfFiles(const QStringList& paths)
{
    m_pdfFiles.clear();
    for (const QString& path : paths)
        m_pdfFiles << FileRef(path);
    rebuild();
}

QStringList MyHomePage::droppedPdfPaths(const QMimeData* data)
{
    QStringList paths;
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile() && url.toLocalFile().endsWith(QLatin1StringView(".pdf"), Qt::CaseInsensitive))
            paths << url.toLocalFile();
    }
    return paths;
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
    doReplacePdfFiles(paths);
}

// One run, from the press to the notice. It runs to its end before the window
// handles the next event, so the screen cannot change or vanish underneath it.
void MyHomePage::ON_Process()
{
    doRun([this] {
        const FileRef outputFile = getOutputFile();
        const TextExtractor extractor(m_pdfFiles, m_orderReferentie);
        doWriteCsv(outputFile, extractor.doProcess());
    });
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
    bar->showNotice({u"Generated: " + FileMessage::escaped(path), kNoticeDisplayTime, NoticeKind::Info, [this, path] {
                         doRun([path] { ZQFileOpen::open(path).then([](ZQFileOpenResult) { hideCurrentNotice(); }); });
                     }});
}

// The edge of every action: no exception reaches the event loop.
void MyHomePage::doRun(const std::function<void()>& action)
{
    try {
        action();
    } catch (const std::exception& error) {
        qWarning().noquote() << QString::fromUtf8(error.what());
        if (NoticeBar* bar = NoticeBar::of(this)) {
            bar->showNotice({FailureText::forOperator(error), kNoticeDisplayTime, NoticeKind::Error,
                             [bar] { bar->hideCurrent(); }});
        }
    }
}
