#include "common/zq_restart_widget.h"
#include "application/my_app.h"
#include "pages/my_home_page.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ZQRestartWidget root([](QWidget* parent) { return new MyApp(parent); });
    // Its own size, not a share of the screen: the reference field shows its whole hint.
    root.resize(root.sizeHint());
    root.show();
    // "quorvel FILE...": the PDFs among the arguments are chosen, as by a drop.
    static_cast<MyApp*>(root.child())->homePage()->chooseFiles(QApplication::arguments().mid(1));
    return app.exec();
}
