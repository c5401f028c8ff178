#include "notice_bar.h"

#include <QEvent>
#include <QKeyEvent>
#include <QTextLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace {

// A label that reports a completed left click (press and release inside it), or
// Enter, Return or Space while it has focus, and Escape.
class ClickableLabel : public QLabel {
public:
    using QLabel::QLabel;
    std::function<void()> onClick;
    std::function<void()> onEscape;

protected:
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onClick)
            onClick();
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space: onClick(); break;
        case Qt::Key_Escape: onEscape(); break;
        default: QLabel::keyPressEvent(event); return;
        }
        event->accept();
    }
};

constexpr int kPaddingAbove = 14;
constexpr int kPaddingSides = 16;

// The text in at most `lines` lines of `width` pixels, broken where the label
// would break it (or inside a word too long for a line, a path say), its end cut
// with "…" where it needs more.
QString fitted(const QString& text, const QFont& font, int width, int lines)
{
    if (width <= 0)
        return text;
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QStringList shown;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        if (shown.size() == lines - 1) {  // the last line takes the rest, cut to fit
            shown << QFontMetrics(font).elidedText(text.mid(line.textStart()).simplified(), Qt::ElideRight, width);
            break;
        }
        shown << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return shown.join(u'\n');
}

QString styleFor(NoticeKind kind)
{
    // Dark grey for results, a red that keeps white text readable for failures; a
    // yellow frame, seen on both, while the keyboard is on the notice.
    const QString background = kind == NoticeKind::Error ? QStringLiteral("#D32F2F") : QStringLiteral("#323232");
    return QStringLiteral("QLabel { background: ") + background
        + QStringLiteral("; color: white; padding: 14px 16px; font-size: 14px; border: none; }"
                         "QLabel:focus { border: 3px solid #FFD54F; padding: 11px 13px; }");
}

}  // namespace

NoticeBar::NoticeBar(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("noticeBar"));
    auto* label = new ClickableLabel(this);
    label->setObjectName(QStringLiteral("noticeText"));
    // Notices quote paths and messages with the operator's own characters; Qt
    // would take a text such as "<i>1001" or "&lt;" for markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setCursor(Qt::PointingHandCursor);
    label->setFocusPolicy(Qt::TabFocus);  // a click does what it does, without the keyboard's frame
    label->onClick = [this] { onLabelClicked(); };
    label->onEscape = [this] { hideCurrent(); };
    label->setStyleSheet(styleFor(NoticeKind::Info));  // its font sets keptHeight() from the start
    m_label = label;

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_label);

    m_displayTimer.setSingleShot(true);
    connect(&m_displayTimer, &QTimer::timeout, this, &NoticeBar::hideCurrent);

    parent->installEventFilter(this);
    hide();
}

void NoticeBar::showNotice(Notice notice)
{
    if (m_current)
        m_waiting.enqueue(std::move(notice));
    else
        present(std::move(notice));
}

void NoticeBar::replaceCurrent(Notice notice)
{
    m_displayTimer.stop();
    present(std::move(notice));
}

void NoticeBar::hideCurrent()
{
    m_displayTimer.stop();
    m_current.reset();
    if (!m_waiting.isEmpty()) {
        present(m_waiting.dequeue());
    } else {
        m_label->clear();
        hide();
    }
}

QString NoticeBar::currentText() const
{
    return m_current ? m_current->text : QString();
}

NoticeBar* NoticeBar::of(QWidget* widget)
{
    for (QWidget* ancestor = widget; ancestor; ancestor = ancestor->parentWidget()) {
        if (auto* bar = ancestor->findChild<NoticeBar*>(QString(), Qt::FindDirectChildrenOnly))
            return bar;
    }
    return nullptr;
}

bool NoticeBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        placeAtFoot();
    return QWidget::eventFilter(watched, event);
}

void NoticeBar::present(Notice notice)
{
    m_label->setStyleSheet(styleFor(notice.kind));
    m_label->setToolTip(notice.text);
    m_label->setAccessibleName(notice.text);
    m_displayTimer.start(notice.displayTime);
    m_current = std::move(notice);
    placeAtFoot();
    show();
    raise();
}

int NoticeBar::keptHeight() const
{
    m_label->ensurePolished();  // the style sheet's font
    // As high as the label draws its lines, clipped to its contents: the last line
    // takes the font's whole height, not a line spacing, which is less where a
    // font's lines overlap (a negative leading) and would cut its descenders.
    const QString lines = QStringList(shownLines, QStringLiteral("Xg")).join(u'\n');
    return m_label->fontMetrics().boundingRect(QRect(0, 0, 1 << 20, 0), Qt::TextWordWrap, lines).height()
        + 2 * kPaddingAbove;
}

void NoticeBar::showText()
{
    if (m_current)
        m_label->setText(fitted(m_current->text, m_label->font(), width() - 2 * kPaddingSides, shownLines));
}

void NoticeBar::onLabelClicked()
{
    if (!m_current || !m_current->onClick)
        return;
    // A copy: the handler may hide this notice, which destroys the stored one.
    const std::function<void()> onClick = m_current->onClick;
    onClick();
}

void NoticeBar::placeAtFoot()
{
    const int height = keptHeight();
    setGeometry(0, parentWidget()->height() - height, parentWidget()->width(), height);
    showText();
}
