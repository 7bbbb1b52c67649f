#pragma once
// The mark of a day with notes in the icon view: a small red flag on a pole. The build draws it
// into "Ico/flg.ico" of the program folder; the calendar draws it itself when that file is missing
// or unreadable, so a day with notes always shows a picture.
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPolygon>

namespace FlagMark {

inline QImage Draw(int size)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const double u = size / 16.0;
    p.fillRect(QRectF(3 * u, 1 * u, 1.5 * u, 14 * u), QColor(64, 64, 64));  // the pole
    QPolygonF cloth;
    cloth << QPointF(4.5 * u, 1.5 * u) << QPointF(14 * u, 4.5 * u) << QPointF(4.5 * u, 8.5 * u);
    p.setPen(QPen(QColor(128, 0, 0), u * 0.6));
    p.setBrush(QColor(220, 20, 20));
    p.drawPolygon(cloth);
    return image;
}

}  // namespace FlagMark
