#include "zq_restart_widget.h"

#include <QVBoxLayout>

namespace {

std::uint64_t newKey()
{
    static std::uint64_t last = 0;
    return ++last;
}

}  // namespace

ZQRestartWidget::ZQRestartWidget(ChildFactory child, QWidget* parent)
    : QWidget(parent)
    , m_childFactory(std::move(child))
    , m_key(newKey())
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    build();
}

void ZQRestartWidget::restartApp(QWidget* context)
{
    for (QWidget* widget = context; widget; widget = widget->parentWidget()) {
        if (auto* root = qobject_cast<ZQRestartWidget*>(widget)) {
            root->restartApp();
            return;
        }
    }
}

void ZQRestartWidget::restartApp()
{
    m_key = newKey();
    QMetaObject::invokeMethod(this, &ZQRestartWidget::build, Qt::QueuedConnection);
}

void ZQRestartWidget::build()
{
    if (m_child && m_builtKey == m_key)
        return;  // an earlier queued rebuild already used the newest key
    // Deleted at once, not later: nothing of the old child may linger where code
    // looks for the new one (findChild, the navigator key).
    delete m_child;
    m_child = m_childFactory(this);
    m_builtKey = m_key;
    layout()->addWidget(m_child);
    setWindowTitle(m_child->windowTitle());
    connect(m_child, &QWidget::windowTitleChanged, this, &QWidget::setWindowTitle);
    m_child->show();
    // The keyboard goes where the new child sends it, not to whatever Qt picks when
    // the focused widget goes with the old one.
    m_child->setFocus(Qt::OtherFocusReason);
}
