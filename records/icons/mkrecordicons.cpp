// Draws the status pictures of the goods and partner lists and the default-unit mark into the
// program folder's "Ico/" folder: "flg2.ico" (替代, an amber flag), "flg3.ico" (禁用, a grey flag)
// and "ok.ico" (the default packing unit, a green tick); "ok_01.gif" (已审核 in the report lists,
// the same tick). "flg.ico" (启用, a red flag) is drawn by the calendar's picture tool. Run by the
// build: mkrecordicons <Ico folder>.
#include <QColor>
#include <QCoreApplication>
#include <QFile>
#include <QDir>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <cstdio>

namespace {

constexpr int kSize = 16;

QImage flag(const QColor& cloth, const QColor& edge)
{
    QImage image(kSize, kSize, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(QRectF(3, 1, 1.5, 14), QColor(64, 64, 64));  // the pole
    QPolygonF shape;
    shape << QPointF(4.5, 1.5) << QPointF(14, 4.5) << QPointF(4.5, 8.5);
    p.setPen(QPen(edge, 0.6));
    p.setBrush(cloth);
    p.drawPolygon(shape);
    return image;
}

QImage tick()
{
    QImage image(kSize, kSize, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.moveTo(2.5, 8.5);
    path.lineTo(6.5, 12.5);
    path.lineTo(13.5, 3.5);
    p.setPen(QPen(QColor(0, 150, 40), 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(path);
    return image;
}

bool write(const QString& path, const QImage& image)
{
    QImageWriter writer(path, "ico");
    if (writer.write(image))
        return true;
    std::fprintf(stderr, "mkrecordicons: %s: %s\n", qPrintable(path), qPrintable(writer.errorString()));
    return false;
}

// A GIF of two colours, the transparent background and the tick's green (Qt writes no GIF). The
// pixels go in as plain codes, the code table cleared after every two, so no compression is needed.
bool writeGif(const QString& path, const QImage& image)
{
    QByteArray out("GIF89a");
    auto word = [&out](int v) { out.append(char(v & 0xff)).append(char((v >> 8) & 0xff)); };
    word(image.width());
    word(image.height());
    out.append(char(0x80)).append('\0').append('\0');              // a table of two colours
    out.append(char(255)).append(char(255)).append(char(255));     // 0: background
    out.append('\0').append(char(150)).append(char(40));            // 1: the tick
    out.append("\x21\xf9\x04\x01\x00\x00\x00\x00", 8);            // colour 0 transparent
    out.append(',');
    word(0);
    word(0);
    word(image.width());
    word(image.height());
    out.append('\0');
    out.append(char(2));  // the smallest code size: codes of 3 bits, clear 4, end 5
    QByteArray codes;
    quint32 bits = 0;
    int count = 0;
    auto put = [&](int code) {
        bits |= quint32(code) << count;
        count += 3;
        while (count >= 8) {
            codes.append(char(bits & 0xff));
            bits >>= 8;
            count -= 8;
        }
    };
    int run = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            if (run % 2 == 0)
                put(4);
            put(qAlpha(image.pixel(x, y)) >= 96 ? 1 : 0);
            ++run;
        }
    put(5);
    if (count > 0)
        codes.append(char(bits & 0xff));
    for (int i = 0; i < codes.size(); i += 255) {
        const QByteArray block = codes.mid(i, 255);
        out.append(char(block.size())).append(block);
    }
    out.append('\0').append(';');
    QFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(out) == out.size())
        return true;
    std::fprintf(stderr, "mkrecordicons: %s: %s\n", qPrintable(path), qPrintable(file.errorString()));
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: mkrecordicons <Ico folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);
    const bool ok = write(folder + QStringLiteral("/flg2.ico"), flag(QColor(240, 170, 0), QColor(150, 100, 0)))
                    && write(folder + QStringLiteral("/flg3.ico"), flag(QColor(150, 150, 150), QColor(90, 90, 90)))
                    && write(folder + QStringLiteral("/ok.ico"), tick())
                    && writeGif(folder + QStringLiteral("/ok_01.gif"), tick());
    return ok ? 0 : 1;
}
