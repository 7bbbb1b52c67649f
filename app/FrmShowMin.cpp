/*
 * Keeps a small frameless window above all others, showing a tab with the product title. The
 * window filters picMain's mouse events: a press records the global position, a move with the left
 * button held drags the window, and a release that followed no drag pops up the menu with its exit
 * and main-window actions. The main-window action shows the registered frmMain window and then
 * blocks in a modal FrmLockSystem until the password is entered or the program ends.
 */
#include "FrmShowMin.h"

#include "FrmLockSystem.h"
#include "ScreenRegistry.h"
#include "ProcessFuntionUi.h"
#include "SubMain.h"
#include "mod_public.h"

#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QWindow>

namespace {

constexpr int twips(int t) { return t / 15; }

// The floating window's picture: the product title on a small tab.
QPixmap floatingPicture()
{
    // 150 by 28 pixels: a teal rounded tab inset by one pixel, with the title centred in white
    // across the whole picture.
    QPixmap pixmap(150, 28);
    pixmap.fill(Qt::white);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(0, 128, 128));
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRectF(1, 1, 148, 26), 6, 6);
    painter.setPen(Qt::white);
    painter.drawText(pixmap.rect(), Qt::AlignCenter, mod_public::ProductTitle());
    return pixmap;
}

}  // namespace

FrmShowMin::FrmShowMin(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool)
{
    setObjectName(QStringLiteral("FrmShowMin"));
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);

    picMain = new QLabel(this);
    picMain->setObjectName(QStringLiteral("picMain"));
    picMain->setPixmap(floatingPicture());
    picMain->adjustSize();
    picMain->setFocusPolicy(Qt::ClickFocus);
    picMain->installEventFilter(this);

    menu_pop = new QMenu(this);
    menu_pop->setObjectName(QStringLiteral("menu_pop"));
    menu_exit = menu_pop->addAction(QStringLiteral("退出"));
    menu_exit->setObjectName(QStringLiteral("menu_exit"));
    menu_frmain = menu_pop->addAction(QStringLiteral("主窗口"));
    menu_frmain->setObjectName(QStringLiteral("menu_frmain"));
    connect(menu_exit, &QAction::triggered, this, &FrmShowMin::menu_exit_Click);
    connect(menu_frmain, &QAction::triggered, this, &FrmShowMin::menu_frmain_Click);

    // at the top of the screen from its middle, as large as the picture
    picMain->move(0, 0);
    const QScreen* s = QGuiApplication::primaryScreen();
    // Without a primary screen it places itself as on a 1024 by 768 screen, at (512, 6).
    const QRect screen = s ? s->geometry() : QRect(0, 0, 1024, 768);
    // The left edge, not the centre, sits at the middle: on a 1920-wide screen starting at x 0 the
    // window starts at x 960, 6 pixels below the top.
    move(screen.left() + screen.width() / 2, screen.top() + twips(100));
    resize(picMain->width() + twips(30), picMain->height());
    show();
}

void FrmShowMin::menu_exit_Click()
{
    SubMain::EndProgram(0);
}

void FrmShowMin::menu_frmain_Click()
{
    // the older calendar window comes back, behind the lock screen
    QPointer<QWidget> owner = ScreenRegistry::Instance(QStringLiteral("frmMain"));
    // The pointer is null when the registry gives no frmMain window or it has been destroyed; the
    // lock dialog then has no owner.
    if (owner) {
        owner->show();
        owner->activateWindow();
        owner->setFocus();
    }
    FrmLockSystem lock(owner);
    lock.exec();
}

bool FrmShowMin::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != picMain)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        m_dragging = false;
        m_pressAt = mouse->globalPosition().toPoint();
        break;
    }
    case QEvent::MouseMove: {
        // the left button drags the whole window, as by a title bar
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (!(mouse->buttons() & Qt::LeftButton))
            break;
        // The first move offers the drag to the window system; when it accepts, the event is
        // consumed and the manual move below is skipped for it.
        if (!m_dragging && windowHandle() && windowHandle()->startSystemMove()) {
            m_dragging = true;
            return true;
        }
        // Otherwise the window follows the pointer by the change since the last event: a press at
        // (100,100) and a move to (110,104) shift it by (10,4), and that point becomes the next
        // reference.
        const QPoint at = mouse->globalPosition().toPoint();
        move(pos() + at - m_pressAt);
        m_pressAt = at;
        m_dragging = true;
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // Any drag, by the window system or by hand, turns the release into a non-click, so moving
        // the window never opens the menu.
        const bool click = !m_dragging && mouse->button() == Qt::LeftButton;
        m_dragging = false;
        if (click)
            ProcessFuntion::PopupMenuBelow(this, menu_pop, focusWidget(), 0, 0, 0);
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}
