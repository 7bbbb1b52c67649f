#pragma once
// The main window: the frame in which every screen opens as a child window, its toolbar of
// popup menus, the rights test before each screen, the status bar and the exit question.
#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <memory>

class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QStatusBar;
class QToolBar;

class frm_Main : public QMainWindow {
    Q_OBJECT
public:
    // Refuses to run while another copy of the program runs from the same program folder:
    // "当前系统已打开!", and the program ends (SubMain::IsEnding; the window stays unbuilt). A lock
    // file that cannot be used is named in a warning with the system's reason, and the program
    // ends the same way.
    explicit frm_Main(QWidget* parent = nullptr);
    ~frm_Main() override;

    // Shows the window and then the login, modally. True once a user has logged in; false when
    // the user left the program at the login.
    bool Load();

    // The file whose lock keeps a second copy from starting in the same program folder, by any
    // account: "Mostrel.lock" in the program folder.
    static QString InstanceLockPath(const QString& programFolder);

    // What a button or menu entry does when chosen, by its key ("menu_rk", "menu_MyCustomer").
    void RunEntry(const QString& key);

    // Shows the entry's screen as a maximised child window (one per entry), runs its after-show
    // step and brings it to the front. No rights test. nullptr when no screen is registered.
    QWidget* ShowScreen(const QString& key);

    // Asks, then closes every child window and reloads the rights of the current department.
    void RefreshRights();

    // "当前用户:" and the name.
    void SetUserPanel(const QString& userName);

    QWidget* pic_toolbar = nullptr;
    QToolBar* u_toolbar = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QLabel* cur_userinfor = nullptr;
    QLabel* comp_infor = nullptr;
    QMdiArea* mdiArea = nullptr;
    QHash<QString, QMenu*> menus;  // by objectName: menu_ckMg, menu_report, menu_basic ...

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildToolbar();
    void buildMenus();
    void buildStatusBar();
    void waitUntilDrawn();  // until the display shows the window, drawn
    void popupBelowButton(const QString& buttonKey, const QString& menuName);
    void runDialog(const QString& key);
    void showAbout();

    int m_instanceLock = -1;  // the file that holds the one-copy lock
    QHash<QString, QPointer<QMdiSubWindow>> m_screens;
};
