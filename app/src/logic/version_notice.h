#pragma once

#include <QString>

// What --version of both programs prints: the program's name and version (from
// QCoreApplication), then its copyright and licence. The programs link poppler,
// which is GPL; so they are GPL-3.0-or-later, as LICENSE says.
namespace VersionNotice {

QString text();

}  // namespace VersionNotice
