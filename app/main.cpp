#include "common/zq_restart_widget.h"
#include "application/my_app.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ZQRestartWidget root([](QWidget* parent) { return new MyApp(parent); });
    // Its own size, not a share of the screen: the reference field shows its whole hint.
    root.resize(root.sizeHint());
    root.show();
    return app.exec();
}
