#include "window_translation.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTranslator>

namespace WindowTranslation {

bool ensureInstalled()
{
    // Owned by the application: it goes with it, and a new one is loaded only for a
    // new application (tests make several in one process).
    static QPointer<QTranslator> installed;
    if (installed)
        return true;
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(QStringLiteral(":/i18n/quorvel_nl.qm"))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    installed = translator;
    return true;
}

}  // namespace WindowTranslation
