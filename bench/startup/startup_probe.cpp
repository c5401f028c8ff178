// The application's start-up as in main(), plus a probe: once the window has
// painted its first frame, print "shown" and quit. bench_startup times this
// from the outside.
#include "application/my_app.h"
#include "common/zq_restart_widget.h"

#include <QApplication>
#include <QEvent>

#include <cstdio>

namespace {

class FirstPaintProbe : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !m_seen) {
            m_seen = true;
            // Queued: report after the paint has been carried out, not before.
            QMetaObject::invokeMethod(
                this,
                [] {
                    std::fputs("shown\n", stdout);
                    std::fflush(stdout);
                    QCoreApplication::quit();
                },
                Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_seen = false;
};

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ZQRestartWidget root([](QWidget* parent) { return new MyApp(parent); });
    // On the application: the frame's widgets paint, the bare root may not.
    FirstPaintProbe probe;
    app.installEventFilter(&probe);
    root.show();
    return app.exec();
}
