/*
 * Turns the pixel tables built into the program into icons, and swaps a toolbar's overflow arrows
 * for two of them in the program's style.
 */
#include "MainPictures.h"

#include "MainPictures.inc"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QStyleOption>
#include <QWidget>
#include <cstring>

namespace MainPictures {

QIcon Icon(const char* key)
{
    QIcon icon;
    // Every picture with the key is added, so the sizes drawn under one key gather into one icon;
    // no match leaves it empty.
    for (const MainPictureData::Picture& picture : MainPictureData::kPictures) {
        if (std::strcmp(picture.key, key) != 0)
            continue;
        // the image reads the pixels where they are; the pixmap takes its own copy
        const QImage image(reinterpret_cast<const uchar*>(picture.pixels), picture.width, picture.height,
                           QImage::Format_ARGB32_Premultiplied);
        icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

QIcon Style::standardIcon(StandardPixmap picture, const QStyleOption* option, const QWidget* widget) const
{
    // The direction comes from the option, else the widget, else the application.
    const Qt::LayoutDirection direction = option ? option->direction
                                          : widget ? widget->layoutDirection()
                                                   : QGuiApplication::layoutDirection();
    // the right-to-left arrow is the style's own
    if (picture == SP_ToolBarHorizontalExtensionButton && direction == Qt::LeftToRight)
        return Icon("toolbar-ext-h");
    // The vertical arrow is replaced in either direction.
    if (picture == SP_ToolBarVerticalExtensionButton)
        return Icon("toolbar-ext-v");
    return QProxyStyle::standardIcon(picture, option, widget);
}

}  // namespace MainPictures
