#include "my_home_page.h"

#include "common/zq_restart_widget.h"
#include "csv_output.h"
#include "file_message.h"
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

std::function<QDate()>& todayOverride()
{
    static std::function<QDate()> today;
    return today;
}

QPushButton* filledButton(const QString& text, const QString& objectName, const QString& color, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(objectName);
    button->setCursor(Qt::PointingHandCursor);
    // Flat, the same fill in every state.
    button->setStyleSheet(QStringLiteral("QPushButton { background-color: ") + color
        + QStringLiteral("; color: white; border: none; border-radius: 4px; padding: 0 16px;"
                         " min-height: 36px; min-width: 64px; font-weight: 500; }"));
    return button;
}

// The part of the path behind its last "/", or the whole path.
QString nameOf(const FileRef& file)
{
    return file.path().mid(file.path().lastIndexOf(u'/') + 1);
}

QStringList localPdfPaths(const QMimeData* data)
{
    QStringList paths;
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile() && url.toLocalFile().endsWith(QLatin1StringView(".pdf"), Qt::CaseInsensitive))
            paths << url.toLocalFile();
    }
    return paths;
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
    // Keeps the reference field usable between its insets.
    setMinimumWidth(2 * kFieldInsetSides + 140);
    m_column = buildColumn();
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

    layout->addWidget(new QLabel(QStringLiteral("Referentie"), column), 0, Qt::AlignHCenter);

    m_referenceField = new QLineEdit(column);
    m_referenceField->setObjectName(QStringLiteral("orderReferentie"));
    m_referenceField->setPlaceholderText(QStringLiteral("Voor referentie geef het ordernummer op..."));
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
    connect(m_referenceField, &QLineEdit::textChanged, this, &MyHomePage::ON_OrderReferentieChanged);
    auto* fieldRow = new QHBoxLayout;
    fieldRow->setContentsMargins(kFieldInsetSides, kFieldInsetAbove, kFieldInsetSides, kFieldInsetAbove);
    fieldRow->addWidget(m_referenceField);
    layout->addLayout(fieldRow);

    layout->addSpacing(35);
    auto* pickButton = filledButton(QStringLiteral("Kies de PDFjes"), QStringLiteral("pickPdfFiles"),
                                    QStringLiteral("#008B2F"), column);
    connect(pickButton, &QPushButton::clicked, this, &MyHomePage::doPickPdfFiles);
    layout->addWidget(pickButton, 0, Qt::AlignHCenter);

    layout->addSpacing(15);
    m_fileNames = new QLabel(column);
    m_fileNames->setObjectName(QStringLiteral("pdfFileNames"));
    m_fileNames->setTextFormat(Qt::PlainText);
    layout->addWidget(m_fileNames, 0, Qt::AlignHCenter);

    layout->addSpacing(35);
    m_processButton = filledButton(QStringLiteral("Maak de CSV file"), QStringLiteral("process"),
                                   QStringLiteral("#008B2F"), column);
    connect(m_processButton, &QPushButton::clicked, this, &MyHomePage::ON_Process);
    layout->addWidget(m_processButton, 0, Qt::AlignHCenter);

    layout->addSpacing(35);
    m_clearButton = filledButton(QStringLiteral("Clear de app!"), QStringLiteral("clearApp"),
                                 QStringLiteral("#F44336"), column);
    connect(m_clearButton, &QPushButton::clicked, this, [this] { ZQRestartWidget::restartApp(this); });
    layout->addWidget(m_clearButton, 0, Qt::AlignHCenter);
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

void MyHomePage::dragEnterEvent(QDragEnterEvent* event)
{
    if (!localPdfPaths(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void MyHomePage::dropEvent(QDropEvent* event)
{
    const QStringList paths = localPdfPaths(event->mimeData());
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
    // click opens that very file.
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
        const QString message = QString::fromUtf8(error.what());
        qWarning().noquote() << message;
        if (NoticeBar* bar = NoticeBar::of(this))
            bar->showNotice({u"Fout: " + message, kNoticeDisplayTime, NoticeKind::Error, [bar] { bar->hideCurrent(); }});
    }
}
