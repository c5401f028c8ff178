#pragma once

#include <QApplication>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QString>
#include <QStringList>

// The fonts a window test measures with, loaded from their files (Debian's
// fonts-dejavu-core and fonts-urw-base35, which scripts/install-deps installs),
// so that the outcome never depends on the font the machine's fontconfig
// picks for "sans-serif".
namespace TestFonts {

struct Face {
    const char* family;
    QStringList files;  // regular and bold: the window's labels use both
};

inline const QList<Face>& faces()
{
    static const QList<Face> all{
        {"DejaVu Sans",
         {QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"),
          QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf")}},
        // Helvetica's metrics: the default wherever Ghostscript's fonts are installed.
        {"Nimbus Sans",
         {QStringLiteral("/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf"),
          QStringLiteral("/usr/share/fonts/opentype/urw-base35/NimbusSans-Bold.otf")}},
    };
    return all;
}

// Loads the family's files and makes it the application's font; the reason when
// it cannot (a missing file names the package to install).
inline QString use(const QString& family)
{
    for (const Face& face : faces()) {
        if (family != QLatin1String(face.family))
            continue;
        for (const QString& file : face.files) {
            if (!QFile::exists(file))
                return file + QStringLiteral(" is missing: scripts/install-deps installs it");
            const int id = QFontDatabase::addApplicationFont(file);
            if (id < 0 || !QFontDatabase::applicationFontFamilies(id).contains(family))
                return file + QStringLiteral(" does not load as ") + family;
        }
        QFont font(family);
        font.setStyleHint(QFont::SansSerif);
        QApplication::setFont(font);
        return {};
    }
    return family + QStringLiteral(" is not a test font");
}

}  // namespace TestFonts
