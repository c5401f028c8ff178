#include "layout_files_notice.h"

#include "failure_text.h"
#include "notice_bar.h"

#include <QCoreApplication>
#include <QDebug>

namespace {

void tell(NoticeBar* bar, const QString& opening, const QList<ZQFailure>& told, NoticeKind kind)
{
    QString text = opening.arg(FailureText::forOperator(told.first()));
    if (told.size() > 1) {
        const int more = int(told.size() - 1);
        text += QStringLiteral(" ") + QCoreApplication::translate("MyApp", "(and %n more)", nullptr, more);
    }
    bar->showNotice({text, NoticeBar::standardDisplayTime, kind, [bar] { bar->hideCurrent(); }});
}

}  // namespace

void tellOfLayoutFiles(NoticeBar* bar, const Layouts::Loaded& loaded)
{
    for (const ZQFailure& problem : loaded.problems)
        qWarning().noquote() << QString::fromUtf8(problem.what()) + u" (this layout file is left out)";
    for (const ZQFailure& warning : loaded.warnings)
        qWarning().noquote() << QString::fromUtf8(warning.what());
    if (!bar)
        return;
    if (!loaded.problems.isEmpty())
        tell(bar, QCoreApplication::translate("MyApp", "A layout file cannot be used and is left out: %1"),
             loaded.problems, NoticeKind::Error);
    if (!loaded.warnings.isEmpty())
        tell(bar, QCoreApplication::translate("MyApp", "A layout file is used, with a warning: %1"), loaded.warnings,
             NoticeKind::Info);
}
