#include "window_translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

namespace WindowTranslation {

namespace {

// Owned by the application: it goes with it, and a new one is loaded only for a
// new application (tests make several in one process).
bool install(QPointer<QTranslator>& installed, const QString& name, const QString& folder)
{
    if (installed)
        return true;
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(name, folder)) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    installed = translator;
    return true;
}

}  // namespace

bool ensureInstalled()
{
    static QPointer<QTranslator> window;
    static QPointer<QTranslator> qt;
    return install(window, QStringLiteral(":/i18n/quorvel_nl.qm"), QString())
        && install(qt, QStringLiteral("qtbase_nl"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}

}  // namespace WindowTranslation
