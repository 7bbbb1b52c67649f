#pragma once
// The parts that every list-and-editor screen opens with: the toolbar of text-and-icon buttons
// and the coloured title strip below it.
#include <QStyle>

class QAction;
class QFrame;
class QHBoxLayout;
class QLabel;
class QString;
class QToolBar;
class QWidget;

namespace ScreenParts {

// The screen's toolbar ("utoolbar"): buttons show their caption beside the icon.
QToolBar* NewToolbar(QWidget* parent);

// Adds a button to the toolbar: `key` is its objectName, `caption` its text (UTF-8).
QAction* AddToolButton(QToolBar* toolbar, const char* key, const char* caption, QStyle::StandardPixmap icon);

// The title strip ("pic_title"): the screen's caption in bold on the screens' title colour, at
// the left of a row that a screen may extend with controls of its own.
struct TitleStrip {
    QFrame* frame;
    QLabel* label;
    QHBoxLayout* row;
};
TitleStrip NewTitleStrip(QWidget* parent, const QString& caption);

}  // namespace ScreenParts
