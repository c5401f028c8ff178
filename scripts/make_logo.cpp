// Draws the application's artwork: the white QUORVEL word mark for the green top
// bar, and the application icon (PNGs at the hicolor theme's sizes for Linux, named
// by the application's id; ICNS for the macOS bundle).
// Run through scripts/make-logo; the results are committed.
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QtEndian>

#include <cstdio>
#include <utility>

namespace {

const QColor kGreen(0x00, 0x8B, 0x2F);

QFont boldFont(qreal pixelSize)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    font.setPixelSize(qRound(pixelSize));
    font.setLetterSpacing(QFont::PercentageSpacing, 108);
    return font;
}

// The word, white on transparent, cropped to its ink plus a small margin. Drawn at
// twice the shown height so it stays sharp on high-density screens.
QImage wordMark(int height)
{
    const QString word = QStringLiteral("QUORVEL");
    QPainterPath path;
    path.addText(0, 0, boldFont(height), word);
    const QRectF ink = path.boundingRect();
    const qreal margin = height * 0.12;
    const qreal scale = (height - 2 * margin) / ink.height();
    QImage image(qCeil(ink.width() * scale + 2 * margin), height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(margin, margin);
    painter.scale(scale, scale);
    painter.translate(-ink.topLeft());
    painter.fillPath(path, Qt::white);
    return image;
}

QImage icon(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal inset = size * 0.06;
    const QRectF tile(inset, inset, size - 2 * inset, size - 2 * inset);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kGreen);
    painter.drawRoundedRect(tile, size * 0.2, size * 0.2);
    QPainterPath letter;
    letter.addText(0, 0, boldFont(size), QStringLiteral("Q"));
    const QRectF ink = letter.boundingRect();
    const qreal scale = tile.height() * 0.62 / ink.height();
    painter.translate(tile.center());
    painter.scale(scale, scale);
    painter.translate(-ink.center());
    painter.fillPath(letter, Qt::white);
    return image;
}

QByteArray png(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QByteArray bigEndian32(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}

// An ICNS container whose entries are PNG images, which macOS reads directly:
// ic08 is 256x256, ic09 is 512x512.
QByteArray icns()
{
    QByteArray entries;
    for (const auto& [type, size] : {std::pair{"ic08", 256}, std::pair{"ic09", 512}}) {
        const QByteArray data = png(icon(size));
        entries += QByteArray(type) + bigEndian32(8 + data.size()) + data;
    }
    return QByteArray("icns") + bigEndian32(8 + entries.size()) + entries;
}

bool write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s: %s\n", qPrintable(path), qPrintable(file.errorString()));
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_logo ASSETS_DIR\n");
        return 2;
    }
    const QDir assets(QString::fromLocal8Bit(argv[1]));
    bool ok = write(assets.filePath(QStringLiteral("images/quorvel_wit.png")), png(wordMark(100)))
        && write(assets.filePath(QStringLiteral("icons/quorvel.icns")), icns());
    // Drawn at each size rather than scaled down, so the small ones stay sharp.
    for (const int size : {16, 24, 32, 48, 64, 128, 256, 512}) {
        const QString folder = QStringLiteral("icons/hicolor/%1x%1/apps").arg(size);
        ok = ok && assets.mkpath(folder)
            && write(assets.filePath(folder + QStringLiteral("/app.quorvel.csv.png")), png(icon(size)));
    }
    return ok ? 0 : 1;
}
