#pragma once

#include <QWidget>

#include <cstdint>
#include <functional>

// A restart root: hosts one child built by a factory and can throw that child away,
// with everything below it, and build a fresh one. The root itself is invisible
// (no margins) and takes over the child's window title, so it can serve as the
// top-level window around an application frame.
class ZQRestartWidget : public QWidget {
    Q_OBJECT

public:
    using ChildFactory = std::function<QWidget*(QWidget* parent)>;

    explicit ZQRestartWidget(ChildFactory child, QWidget* parent = nullptr);

    // Walks up from context to the nearest enclosing restart root and restarts it;
    // does nothing when there is none (or context is null).
    static void restartApp(QWidget* context);

    // Takes a new key and asks for a rebuild on the next turn of the event loop, so
    // the caller (typically a click handler inside the child) returns first. Several
    // restarts before that turn give one rebuild.
    void restartApp();

    // The hosted child of the present key.
    QWidget* child() const { return m_child; }

private:
    void build();

    ChildFactory m_childFactory;
    QWidget* m_child = nullptr;
    std::uint64_t m_key = 0;       // a fresh value on every restart; equals only itself
    std::uint64_t m_builtKey = 0;  // the key the present child was built for
};
