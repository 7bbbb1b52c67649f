#include "frm_Main.h"

#include "FrmHelp.h"
#include "FrmHelpLD.h"
#include "GetvalueFunction.h"
#include "MainEntries.h"
#include "MainPictures.h"
#include "ScreenRegistry.h"
#include "MsgBox.h"
#include "ProcessFuntion.h"
#include "ProcessFuntionUi.h"
#include "SqlValue.h"
#include "SubMain.h"
#include "frmLogin.h"
#include "mod_public.h"

#include <QAction>
#include <QCloseEvent>
#include <QDialog>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWindow>
#include <functional>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kTwipsPerPixel = 15;
constexpr int twips(int t) { return t / kTwipsPerPixel; }

const char* const kVersion = "Version 1.0 [ Building: 20080925 Update:20120803]";

// Calls `exposed` when the window is first shown on the display (after Qt has drawn it there).
class ExposeWatch : public QObject {
public:
    ExposeWatch(QWindow* window, std::function<void()> exposed) : m_window(window), m_exposed(std::move(exposed))
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_window && event->type() == QEvent::Expose)
            QTimer::singleShot(0, this, [this] {
                if (m_window->isExposed())
                    m_exposed();
            });
        return false;
    }

private:
    QWindow* m_window;
    std::function<void()> m_exposed;
};

// Takes the one-copy lock on the file at `path`: the descriptor that holds it, or -1 with the
// system's reason in `error` (EWOULDBLOCK: a running copy holds it).
// Every account that runs the program from the folder takes the lock on the same file, read-only
// (flock needs no write right), so the file is readable by all. The name is never followed
// through a symbolic link, a folder at the name is refused by the create flag, and a named pipe
// at it cannot hold the start.
int takeInstanceLock(const QByteArray& path, int* error)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0644);
    if (fd < 0) {
        *error = errno;
        return -1;
    }
    // A file that the process's umask made private is opened to the other users of the folder.
    // Only an empty lock file of our own with no second name is changed: never a file of ours
    // that someone linked here.
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && st.st_nlink == 1
        && st.st_size == 0 && (st.st_mode & 0444) != 0444)
        ::fchmod(fd, (st.st_mode & 07777) | 0444);
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        *error = errno;
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

frm_Main::frm_Main(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frm_Main"));

    // One copy of the program per program folder, whichever account starts it: an advisory lock
    // on "Mostrel.lock" in the program folder. The system lets go of it when the program ends,
    // however it ends, so a file left behind never keeps the program from starting; the file stays,
    // and taking the lock on it writes nothing to the disk (no wait for the disk at every start).
    // Only a lock that a running copy holds refuses the start as the second copy; a file that
    // cannot serve as the lock (a link, a folder, no right to read it) is named with the system's
    // reason, and the program ends.
    const QString lockPath = InstanceLockPath(ProcessFuntion::AppFolder());
    int error = 0;
    m_instanceLock = takeInstanceLock(QFile::encodeName(lockPath), &error);
    if (m_instanceLock < 0) {
        if (error == EWOULDBLOCK)
            MsgBox::Info(QStringLiteral("当前系统已打开!"));
        else
            MsgBox::Warn(QStringLiteral("无法使用锁文件: ") + lockPath + QStringLiteral(" (")
                         + QString::fromLocal8Bit(std::strerror(error)) + QLatin1Char(')'));
        SubMain::EndProgram(error == EWOULDBLOCK ? 0 : 1);
        return;
    }

    setWindowTitle(mod_public::ProductTitle());
    setWindowIcon(MainPictures::Icon("window"));

    mdiArea = new QMdiArea(this);
    mdiArea->setObjectName(QStringLiteral("mdiArea"));
    setCentralWidget(mdiArea);

    buildMenus();
    buildToolbar();
    buildStatusBar();

    // normal-state size 11880 by 8490 twips, centred on the screen
    resize(twips(11880), twips(8490));
    if (const QScreen* s = screen())
        move(s->availableGeometry().center() - rect().center());

    ScreenRegistry::SetShowHandler([this](const QString& key) { return ShowScreen(key); });
}

frm_Main::~frm_Main()
{
    if (m_instanceLock >= 0) {
        ScreenRegistry::SetShowHandler(nullptr);
        ::close(m_instanceLock);
    }
}

QString frm_Main::InstanceLockPath(const QString& programFolder)
{
    QString folder = programFolder;
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder + QStringLiteral("Mostrel.lock");
}

void frm_Main::buildMenus()
{
    for (const MainEntries::Menu& m : MainEntries::Menus()) {
        auto* menu = new QMenu(QString::fromUtf8(m.caption), this);
        menu->setObjectName(QString::fromLatin1(m.name));
        for (const MainEntries::Entry& e : m.entries) {
            QAction* action = nullptr;
            if (e.action == MainEntries::Action::Separator) {
                action = menu->addSeparator();
            } else {
                action = menu->addAction(QString::fromUtf8(e.caption));
                const QString key = QString::fromLatin1(e.key);
                connect(action, &QAction::triggered, this, [this, key] { RunEntry(key); });
            }
            action->setObjectName(QString::fromLatin1(e.key));
            action->setVisible(e.visible);
        }
        menus.insert(menu->objectName(), menu);
    }
}

void frm_Main::buildToolbar()
{
    // the strip along the top that holds the toolbar, 590 twips high
    pic_toolbar = new QWidget(this);
    pic_toolbar->setObjectName(QStringLiteral("pic_toolbar"));
    pic_toolbar->setMinimumHeight(twips(590));
    auto* strip = new QHBoxLayout(pic_toolbar);
    strip->setContentsMargins(0, twips(20), 0, 0);

    u_toolbar = new QToolBar(pic_toolbar);
    u_toolbar->setObjectName(QStringLiteral("u_toolbar"));
    u_toolbar->setMovable(false);
    u_toolbar->setFloatable(false);
    u_toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    u_toolbar->setIconSize(QSize(24, 24));
    strip->addWidget(u_toolbar);
    setMenuWidget(pic_toolbar);

    for (const MainEntries::Entry& e : MainEntries::ToolbarButtons()) {
        if (e.action == MainEntries::Action::Separator) {
            u_toolbar->addSeparator();
            continue;
        }
        QAction* button = u_toolbar->addAction(MainPictures::Icon(e.image), QString::fromUtf8(e.caption));
        button->setObjectName(QString::fromLatin1(e.key));
        button->setVisible(e.visible);
        const QString key = QString::fromLatin1(e.key);
        connect(button, &QAction::triggered, this, [this, key] { RunEntry(key); });
    }
}

void frm_Main::buildStatusBar()
{
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    StatusBar1->setFixedHeight(twips(345) + 2);
    StatusBar1->setAutoFillBackground(true);
    QPalette palette = StatusBar1->palette();
    palette.setColor(QPalette::Window, QColor(232, 232, 232));
    StatusBar1->setPalette(palette);

    auto* version = new QLabel(QString::fromLatin1(kVersion), StatusBar1);
    version->setToolTip(version->text());
    version->setFixedWidth(twips(5000));
    cur_userinfor = new QLabel(QStringLiteral("当前用户:"), StatusBar1);
    cur_userinfor->setObjectName(QStringLiteral("cur_userinfor"));
    cur_userinfor->setFixedWidth(twips(3000));
    comp_infor = new QLabel(StatusBar1);
    comp_infor->setObjectName(QStringLiteral("comp_infor"));
    comp_infor->setFixedWidth(twips(5000));
    comp_infor->setText(mod_public::IsBrand(1) ? QStringLiteral("Lindaro科技") : QStringLiteral("Varnek科技"));
    for (QLabel* panel : {version, cur_userinfor, comp_infor}) {
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Sunken);
        StatusBar1->addWidget(panel);
    }
    setStatusBar(StatusBar1);
}

bool frm_Main::Load()
{
    if (SubMain::IsEnding())
        return false;
    // Its window is made on the display at the size its contents need (the toolbar's width may
    // exceed the normal size), so that the display need not resize it once made: a resized
    // window costs trips to the display, where Qt asks again where the window and its frame are.
    ensurePolished();
    if (layout())
        layout()->activate();
    showMaximized();  // visible behind the login
    // The login is built while the display draws the main window, and opens once the main
    // window is on the display.
    frmLogin login(this);
    waitUntilDrawn();
    login.exec();
    if (SubMain::IsEnding() || !login.LoginSucceeded)
        return false;
    SetUserPanel(login.txtUserName->text());
    return true;
}

void frm_Main::waitUntilDrawn()
{
    // The window is drawn when the display first shows it; a second or so at most, in case the
    // display never does (the login comes all the same). The user's input waits for the login.
    QWindow* window = windowHandle();
    if (!window || window->isExposed())
        return;
    QEventLoop loop;
    ExposeWatch watch(window, [&loop] { loop.quit(); });
    QTimer::singleShot(1000, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

void frm_Main::SetUserPanel(const QString& userName)
{
    cur_userinfor->setText(QStringLiteral("当前用户:") + userName);
}

void frm_Main::RunEntry(const QString& key)
{
    using MainEntries::Action;
    const MainEntries::Entry* entry = MainEntries::Find(key);
    if (!entry)
        return;
    const QString code = MainEntries::CodeFor(*entry);
    switch (entry->action) {
    case Action::Screen:
        if (!code.isEmpty() && !GetvalueFunction::HasFunction(code, true))
            return;
        ShowScreen(key);
        break;
    case Action::Dialog:
        if (!code.isEmpty() && !GetvalueFunction::HasFunction(code, true))
            return;
        runDialog(key);
        break;
    case Action::Popup:
        popupBelowButton(key, QString::fromLatin1(entry->menu));
        break;
    case Action::About:
        showAbout();
        break;
    case Action::Message:
        MsgBox::Info(QStringLiteral("如果需要根据你的要求来定制软件,请与我们联系!"), mod_public::ProductTitle());
        break;
    case Action::Refresh:
        RefreshRights();
        break;
    case Action::Exit:
        close();
        break;
    case Action::Nothing:
    case Action::Separator:
        break;
    }
}

QWidget* frm_Main::ShowScreen(const QString& key)
{
    QPointer<QMdiSubWindow> sub = m_screens.value(key);
    if (!sub) {
        QWidget* screen = ScreenRegistry::Create(key, this);
        if (!screen)
            return nullptr;
        sub = mdiArea->addSubWindow(screen);
        screen->installEventFilter(this);
        m_screens.insert(key, sub);
    }
    sub->showMaximized();
    ScreenRegistry::AfterShown(key, sub->widget());
    if (sub) {
        mdiArea->setActiveSubWindow(sub);
        sub->raise();
    }
    return sub ? sub->widget() : nullptr;
}

// A screen that closes itself (its own close button) takes its frame with it.
bool frm_Main::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Close) {
        auto* screen = qobject_cast<QWidget*>(watched);
        const QPointer<QMdiSubWindow> frame = screen ? qobject_cast<QMdiSubWindow*>(screen->parentWidget()) : nullptr;
        if (frame) {
            const QPointer<QWidget> inner = screen;
            QTimer::singleShot(0, frame, [frame, inner] {
                if (frame && inner && inner->isHidden() && frame->isVisible())
                    frame->close();
            });
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void frm_Main::runDialog(const QString& key)
{
    QPointer<QWidget> dialog = ScreenRegistry::Create(key, this);
    if (!dialog)
        return;
    if (auto* d = qobject_cast<QDialog*>(dialog.data())) {
        d->exec();
    } else {
        dialog->setWindowFlag(Qt::Window);
        dialog->setWindowModality(Qt::ApplicationModal);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        QEventLoop loop;
        connect(dialog, &QObject::destroyed, &loop, &QEventLoop::quit);
        dialog->show();
        loop.exec();
    }
    delete dialog.data();
}

void frm_Main::showAbout()
{
    // the about box of the brand that the product title carries
    if (mod_public::IsBrand(0)) {
        FrmHelp box(this);
        box.exec();
    } else {
        FrmHelpLD box(this);
        box.exec();
    }
}

void frm_Main::popupBelowButton(const QString& buttonKey, const QString& menuName)
{
    QMenu* menu = menus.value(menuName);
    QAction* button = u_toolbar->findChild<QAction*>(buttonKey);
    if (!menu || !button)
        return;
    const QWidget* tool = u_toolbar->widgetForAction(button);
    const int left = tool ? tool->x() * kTwipsPerPixel : 0;
    ProcessFuntion::PopupMenuBelow(this, menu, u_toolbar, left, 20, 0);
}

void frm_Main::RefreshRights()
{
    if (!MsgBox::AskYesNo(QStringLiteral("刷新权限会关闭全部的窗口,是否继续?"), windowTitle()))
        return;
    ProcessFuntion::CloseChildForms();
    try {
        mod_public::InitSysVar();
    } catch (const DbError& e) {
        MsgBox::Warn(e.description());  // the rights in force stay as they were
    }
}

void frm_Main::closeEvent(QCloseEvent* event)
{
    if (SubMain::IsEnding()) {
        event->accept();
        return;
    }
    if (!MsgBox::AskYesNo(QStringLiteral("是否退出系统?"), mod_public::ProductTitle())) {
        event->ignore();
        return;
    }
    event->accept();
    SubMain::EndProgram(0);
}
