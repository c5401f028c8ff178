#include "my_app.h"

#include "drop_highlight.h"
#include "pages/failure_text.h"
#include "layout_choice.h"
#include "window_translation.h"
#include "navigation/navigator_key.h"
#include "notice_bar.h"
#include "pages/my_home_page.h"

#include <QApplication>
#include <QDebug>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileOpenEvent>
#include <QLabel>
#include <QLocale>
#include <QPalette>
#include <QPixmap>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <utility>

namespace {

constexpr int kTopBarHeight = 56;
constexpr int kLogoHeight = 50;
constexpr int kCompactTopBarHeight = 36;
constexpr int kCompactLogoHeight = 28;

// A light palette whatever the desktop's mode; the blue accent marks selected text.
QPalette lightPalette()
{
    const QColor text(0, 0, 0, 0xDD);
    QPalette palette(QColor(0xFA, 0xFA, 0xFA));
    palette.setColor(QPalette::Window, QColor(0xFA, 0xFA, 0xFA));
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::PlaceholderText, QColor(0, 0, 0, 0x99));
    palette.setColor(QPalette::Highlight, QColor(0x21, 0x96, 0xF3, 0x66));
    palette.setColor(QPalette::HighlightedText, text);
    // A button or text that cannot be used now looks it: grey, not the same black.
    const QColor disabled(0, 0, 0, 0x61);
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, disabled);
    palette.setColor(QPalette::Disabled, QPalette::Button, QColor(0xEE, 0xEE, 0xEE));
    return palette;
}

// The first of what the layout files gave, in Dutch, and how many more there are;
// a click hides it.
void tellOfLayoutFiles(NoticeBar* bar, const QString& opening, const QList<ZQFailure>& told, NoticeKind kind)
{
    QString text = opening.arg(FailureText::forOperator(told.first()));
    if (told.size() > 1)
        text += u' ' + MyApp::tr("(and %n more)", nullptr, int(told.size() - 1));
    bar->showNotice({text, NoticeBar::standardDisplayTime, kind, [bar] { bar->hideCurrent(); }});
}

}  // namespace

MyApp::MyApp(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("myApp"));
    // Before any text is made: every text of the window below is translated.
    if (!WindowTranslation::ensureInstalled())
        qWarning("A Dutch translation of the window cannot be loaded (its own, or Qt's qtbase_nl.qm); it shows "
                 "English texts.");
    setWindowTitle(tr("QUORVEL - make CSV file"));
    // Dutch also for what Qt shows itself: dates in the file dialog, its buttons.
    setLocale(QLocale(QLocale::Dutch, QLocale::Netherlands));
    // For the whole application, not the frame alone: menus and dialogs are windows
    // of their own and take the application's palette, not their parent's.
    QApplication::setPalette(lightPalette());
    setAutoFillBackground(true);
    QFont font = this->font();
    font.setPixelSize(14);
    setFont(font);

    auto* navigator = new QStackedWidget(this);
    navigator->setObjectName(QStringLiteral("navigator"));
    m_homePage = new MyHomePage(navigator);
    navigator->addWidget(m_homePage);
    setFocusProxy(m_homePage);
    navigatorKey().attach(navigator);
    // Files may be dropped anywhere on the window, top bar and notice included.
    setAcceptDrops(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildTopBar());
    layout->addWidget(navigator, 1);

    // The bar lies over the foot of the frame, in room the page always leaves free
    // for it: a notice that comes or goes moves no button and covers none.
    m_noticeBar = new NoticeBar(this);
    layout->setContentsMargins(0, 0, 0, m_noticeBar->keptHeight());
    // Over the page, below the green top bar, where its green edge shows.
    m_dropHighlight = new DropHighlight(navigator);

    // macOS hands files opened with the application ("Open With", a drop on the
    // Dock icon) to the application object, one event per file.
    QCoreApplication::instance()->installEventFilter(this);
    useLayoutFiles();
}

// The user's layout files are read anew at every start and restart, so that a file
// added or mended is taken by "Clear de app!". Those left out are named once per
// build, in a red notice, and on the console in English; so are the warnings of
// those used (e.g. a pattern's group misspelt), in a notice that is not red: the
// file works, but likely not as its writer meant.
void MyApp::useLayoutFiles()
{
    const Layouts::Loaded loaded = Layouts::loadFolder(Layouts::userFolder());
    Layouts::use(loaded.layouts);
    for (const ZQFailure& problem : loaded.problems)
        qWarning().noquote() << QString::fromUtf8(problem.what()) + u" (this layout file is left out)";
    for (const ZQFailure& warning : loaded.warnings)
        qWarning().noquote() << QString::fromUtf8(warning.what());
    if (!loaded.problems.isEmpty())
        tellOfLayoutFiles(m_noticeBar, tr("A layout file cannot be used and is left out: %1"), loaded.problems,
                          NoticeKind::Error);
    if (!loaded.warnings.isEmpty())
        tellOfLayoutFiles(m_noticeBar, tr("A layout file is used, with a warning: %1"), loaded.warnings, NoticeKind::Info);
}

bool MyApp::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (watched == QCoreApplication::instance() && type == QEvent::FileOpen) {
        // The files of one request arrive in a row: they are chosen together, once
        // the row has ended.
        if (m_openedFiles.isEmpty())
            QMetaObject::invokeMethod(
                this, [this] { m_homePage->chooseFiles(std::exchange(m_openedFiles, {})); }, Qt::QueuedConnection);
        m_openedFiles << static_cast<QFileOpenEvent*>(event)->file();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void MyApp::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    setCompact(height() < compactBelowHeight);
}

void MyApp::setCompact(bool compact)
{
    if (compact == m_compact)
        return;
    m_compact = compact;
    const int logoHeight = compact ? kCompactLogoHeight : kLogoHeight;
    m_topBar->setFixedHeight(compact ? kCompactTopBarHeight : kTopBarHeight);
    QPixmap logo = m_logo->pixmap();
    logo.setDevicePixelRatio(qreal(logo.height()) / logoHeight);
    m_logo->setPixmap(logo);
    m_homePage->setCompact(compact);
}

QSize MyApp::sizeHint() const
{
    return QSize(1200, 800).expandedTo(minimumSizeHint());
}

// The page decides what a drop means; the frame only widens the area and shows
// that a drop would be taken. Called directly: an event sent to the page would
// travel back up to the frame.
void MyApp::dragEnterEvent(QDragEnterEvent* event)
{
    m_homePage->dragEnterEvent(event);
    if (event->isAccepted())
        m_dropHighlight->showFor(int(MyHomePage::droppedPdfPaths(event->mimeData()).size()));
}

void MyApp::dragLeaveEvent(QDragLeaveEvent*)
{
    m_dropHighlight->hide();
}

void MyApp::dropEvent(QDropEvent* event)
{
    m_dropHighlight->hide();
    m_homePage->dropEvent(event);
}

QWidget* MyApp::buildTopBar()
{
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("topBar"));
    bar->setFixedHeight(kTopBarHeight);
    bar->setStyleSheet(QStringLiteral("#topBar { background-color: #008B2F; }"));
    bar->setAttribute(Qt::WA_StyledBackground);

    QPixmap logo(QStringLiteral(":/assets/images/quorvel_wit.png"));
    // The artwork is drawn at twice the shown height for sharp high-density output.
    logo.setDevicePixelRatio(qreal(logo.height()) / kLogoHeight);
    auto* logoLabel = new QLabel(bar);
    logoLabel->setObjectName(QStringLiteral("logo"));
    logoLabel->setPixmap(logo);
    m_topBar = bar;
    m_logo = logoLabel;

    auto* layout = new QVBoxLayout(bar);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(logoLabel, 0, Qt::AlignCenter);
    return bar;
}
