#include "version_notice.h"

#include <QCoreApplication>

namespace VersionNotice {

QString text()
{
    return QCoreApplication::applicationName() + u' ' + QCoreApplication::applicationVersion()
        + QStringLiteral("\nCopyright (C) 2026 QUORVEL\n"
                         "License GPL-3.0-or-later: GNU GPL version 3 or later <https://www.gnu.org/licenses/gpl.html>.\n"
                         "This is free software: you are free to change and redistribute it.\n"
                         "There is NO WARRANTY, to the extent permitted by law.\n");
}

}  // namespace VersionNotice
