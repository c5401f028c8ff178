#pragma once

#include <QObject>
#include <QPointer>

// Identifies the frame's one navigator, so that code without a place in the widget
// tree (a notice's click handler) can still reach the frame. The key outlives the
// frames: each new frame attaches its navigator, and the key then identifies that
// one. It holds no ownership; a destroyed navigator simply leaves it empty.
class NavigatorKey {
public:
    void attach(QObject* navigator) { m_navigator = navigator; }

    // The navigator attached last, or nullptr when it has been destroyed since.
    QObject* currentState() const { return m_navigator.data(); }

private:
    QPointer<QObject> m_navigator;
};

// The process-wide key, created at its first use and never replaced.
NavigatorKey& navigatorKey();
