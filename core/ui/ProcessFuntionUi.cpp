#include "ProcessFuntionUi.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QWidget>

namespace ProcessFuntion {

namespace {
constexpr int kTwipsPerPixel = 15;

// A form of the program, as opposed to a popup menu, a tooltip or a drop-down list.
bool isForm(const QWidget* w)
{
    switch (w->windowType()) {
    case Qt::Window:
    case Qt::Dialog:
    case Qt::Sheet:
    case Qt::Drawer:
    case Qt::Tool: return true;
    default: return false;
    }
}
}  // namespace

void PopupMenuBelow(QWidget* form, QMenu* menu, QWidget* control, int xOffset, int yOffset, int y)
{
    if (!form || !menu || !control)
        return;
    const QPoint origin = control->mapTo(form, QPoint(0, 0));
    const int x = origin.x() + (80 + xOffset) / kTwipsPerPixel;
    const int top = y > 0 ? y / kTwipsPerPixel : origin.y() + control->height() + yOffset / kTwipsPerPixel;
    menu->popup(form->mapToGlobal(QPoint(x, top)));
}

void CloseChildForms()
{
    const QString mainName = QStringLiteral("frm_Main");
    QList<QPointer<QWidget>> windows;
    for (QWidget* w : QApplication::topLevelWidgets())
        windows.append(w);
    for (const QPointer<QWidget>& w : windows) {
        if (!w)
            continue;
        if (w->objectName() == mainName) {
            // the main window stays; the screens inside it go, hidden ones too
            for (QMdiArea* area : w->findChildren<QMdiArea*>())
                for (QMdiSubWindow* sub : area->subWindowList())
                    sub->close();
        } else if (isForm(w)) {
            // every loaded form, shown or hidden: a hidden one would keep the old rights
            w->close();
        }
    }
}

}  // namespace ProcessFuntion
