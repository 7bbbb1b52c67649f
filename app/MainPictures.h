#pragma once
// The main window's pictures (its toolbar buttons, its own icon and a toolbar's overflow arrows),
// drawn into the program by the build (app/pictures/mkmainpictures): a picture costs the start no
// image file and no decoder.
#include <QIcon>
#include <QProxyStyle>

namespace MainPictures {

// The picture of `key`, a toolbar button's picture key of the table of entries, "window" for the
// window's own icon, "toolbar-ext-h" or "toolbar-ext-v" for the overflow arrows, at every size it
// was drawn; an unknown key gives an empty icon.
QIcon Icon(const char* key);

// The program's style: the desktop's own, except that a toolbar's overflow arrows come from the
// pictures above. Qt's styles read those from image files whenever a toolbar is made, and the
// first such read loads every image plug-in of the system.
class Style : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    QIcon standardIcon(StandardPixmap picture, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
};

}  // namespace MainPictures
