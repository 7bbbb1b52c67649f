// Draws the status pictures of the goods and partner lists and the default-unit mark into the
// program folder's "Ico/" folder: "flg2.ico" (替代, an amber flag), "flg3.ico" (禁用, a grey flag)
// and "ok.ico" (the default packing unit, a green tick). "flg.ico" (启用, a red flag) is drawn by
// the calendar's picture tool. Run by the build: mkrecordicons <Ico folder>.
#include <QColor>
#include <QCoreApplication>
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
                    && write(folder + QStringLiteral("/ok.ico"), tick());
    return ok ? 0 : 1;
}
