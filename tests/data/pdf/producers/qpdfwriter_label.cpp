// Prints the lines of a UTF-8 text file onto one A4 page with QPdfWriter, which
// draws every glyph with a Tj of its own. make_fixtures.sh builds and runs it:
//   qpdfwriter_label LINES.txt OUT.pdf
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 3)
        return 2;
    QFile in(QString::fromLocal8Bit(argv[1]));
    if (!in.open(QIODevice::ReadOnly))
        return 1;
    const QStringList lines = QString::fromUtf8(in.readAll()).split(u'\n', Qt::SkipEmptyParts);
    QPdfWriter writer(QString::fromLocal8Bit(argv[2]));
    writer.setPageSize(QPageSize(QPageSize::A4));
    QPainter painter(&writer);
    painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 11));
    const int step = writer.resolution() * 16 / 72;  // 16 points
    int y = 4 * step;
    for (const QString& line : lines) {
        painter.drawText(4 * step, y, line);
        y += step;
    }
    return 0;
}
