// Start-up, login and the main window on a copy of the shipped database.
#include "GetvalueFunction.h"
#include "MainPictures.h"
#include "MainEntries.h"
#include "ScreenRegistry.h"
#include "ProcessFuntion.h"
#include "FrmLockSystem.h"
#include "SingleLineBoxes.h"
#include "SubMain.h"
#include "TestSupport.h"
#include "TestSupportUi.h"
#include "dal_user.h"
#include "frmLogin.h"
#include "frm_Main.h"
#include "m_SysVar.h"
#include "m_user.h"
#include "mod_public.h"
#include "sqlHelper.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QColorSpace>
#include <QInputMethodEvent>
#include <QDialog>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QStyle>
#include <QStyleFactory>
#include <QToolBar>
#include <functional>
#include <memory>

using namespace TestSupport;

namespace {

// The tests compare these two texts word for word. The first is what the main window says when the
// department lacks an entry's right. The second is the login's one answer to an unknown name, a
// wrong password or a disabled user.
const QString kRefused = QStringLiteral("功能受限,请与系统管理联系!");
const QString kInvalid = QStringLiteral("无效用户或密码,请重试!");

// On failure, QVERIFY returns from this helper only. The test is marked failed but its caller
// carries on.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A missing or unreadable file gives an empty array, so a comparison with the expected bytes fails
// instead of throwing.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A department of the test's own, granted exactly these codes.
void grant(int departmentId, const QStringList& codes)
{
    // Each code adds one row and nothing is removed. Calling this twice for the same department,
    // as the rights refresh test does, widens its grant. An empty list adds nothing.
    for (const QString& code : codes)
        sqlHelper::ExecuteNonQuery(QStringLiteral("insert into tb_user_group_fun (funCode,departmentId) values (@c,@d)"),
                                   {{QStringLiteral("@c"), code}, {QStringLiteral("@d"), departmentId}});
}

// A screen that counts how often its data were loaded.
// A picture's pixels as drawn at `size`, whatever format and colour space tag it was read with.
QImage pixels(const QIcon& icon, int size)
{
    // The icon is drawn at the asked size, then brought to one format with no colour space tag.
    // That way QImage's == compares only the drawn pixels, not how each image happened to be
    // stored.
    QImage image = icon.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    image.setColorSpace(QColorSpace());
    return image;
}

// Registered as a report, this screen lets reportReloadsAtEveryChoice count the LoadData calls:
// one per menu choice and one per ScreenRegistry::Show. The title gives its frame a caption.
class FakeReport : public QWidget {
public:
    explicit FakeReport(QWidget* parent) : QWidget(parent) { setWindowTitle(QStringLiteral("库存总账")); }
    void LoadData() { ++loads; }
    int loads = 0;
};

}  // namespace

// Each test slot runs on its own ProgramFolder made in init. Program-wide state such as
// CurrentUser, SysVar, the registry and the ending flag is shared between slots, so cleanup has to
// put it back.
class TstShell : public QObject {
    Q_OBJECT

    std::unique_ptr<ProgramFolder> folder;

    // The window is shown with no login and no rights loaded. The caller owns it, and if it is
    // left alive, cleanup deletes it by its object name.
    QWidget* mainWithoutLogin()
    {
        auto* w = new frm_Main;
        w->show();
        return w;
    }

private slots:
    // The registry is cleared before a new folder is made, so no screen registered by an earlier
    // test reaches this one and every test starts on an untouched copy of the database.
    void init()
    {
        ScreenRegistry::Clear();
        folder = std::make_unique<ProgramFolder>();
        QVERIFY(folder->isValid());
    }
    void cleanup()
    {
        // QPointer guards the deletion below: if deleting one main window takes another with it,
        // the later pointer is already null and delete does nothing.
        QList<QPointer<QWidget>> mains;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("frm_Main"))
                mains << w;
        for (const QPointer<QWidget>& w : mains)
            delete w.data();
        // Cleared again now that the windows are gone, because the registered factories capture
        // test locals such as made by reference, and those are out of scope.
        ScreenRegistry::Clear();
        folder.reset();
        if (SubMain::IsEnding()) {
            // the program's message loops were told to end: let the next test have them again
            QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
            // exec returns as soon as the queued exit runs. Only after that is the ending flag
            // cleared, so the next test's loops are not ended at once.
            QCoreApplication::exec();
            SubMain::ClearEnding();
        }
    }

    // ---- login ---------------------------------------------------------------------------

    void rememberedNameFilledIn_data()
    {
        QTest::addColumn<QByteArray>("file");  // empty: no file
        QTest::addColumn<QString>("name");
        // Lines end in CR LF and the last one is taken. The "empty last line" row expects an empty
        // box, so a blank last line still wins over an earlier name.
        QTest::newRow("first start") << QByteArray() << QString();
        QTest::newRow("one name") << QByteArray("admin\r\n") << QStringLiteral("admin");
        QTest::newRow("last line wins") << QByteArray("old\r\n张三\r\n") << QStringLiteral("张三");
        QTest::newRow("empty last line") << QByteArray("old\r\n\r\n") << QString();
    }
    void rememberedNameFilledIn()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, name);
        // With no bytes, no file is written, and the check relies on the new folder having no
        // remembered name.
        if (!file.isEmpty())
            writeFile(folder->path() + "remeber_lastuser.INI", file);
        frmLogin login;
        login.show();
        QVERIFY(QTest::qWaitForWindowExposed(&login));
        // Remembered name, all of it selected, with the focus in the box, so typing replaces it.
        QCOMPARE(login.txtUserName->text(), name);
        QCOMPARE(login.txtUserName->selectedText(), name);
        QCOMPARE(login.focusWidget(), login.txtUserName);
    }

    void refusedLogins_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("icon");
        // Blank checks trim, so "   " counts as empty, and they warn with Exclamation. The three
        // database refusals share one Critical text, so the user cannot tell a wrong password from
        // an unknown or disabled name.
        QTest::newRow("blank name") << QStringLiteral("   ") << QStringLiteral("846") << QStringLiteral("用户不能为空") << int(MsgBox::Exclamation);
        QTest::newRow("blank password") << QStringLiteral("admin") << QStringLiteral("  ") << QStringLiteral("密码不能为空") << int(MsgBox::Exclamation);
        QTest::newRow("wrong password") << QStringLiteral("admin") << QStringLiteral("847") << kInvalid << int(MsgBox::Critical);
        QTest::newRow("unknown user") << QStringLiteral("nobody") << QStringLiteral("846") << kInvalid << int(MsgBox::Critical);
        QTest::newRow("disabled user") << QStringLiteral("disabled") << QStringLiteral("846") << kInvalid << int(MsgBox::Critical);
    }
    void refusedLogins()
    {
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(QString, message);
        QFETCH(int, icon);
        // a user who may not log in: enabled flag off, the right password
        m_user disabled;
        disabled.user = QStringLiteral("disabled");
        disabled.usex = QStringLiteral("男");
        // The new user is put in the shipped administrator's department, so only the enabled flag
        // can cause the refusal.
        disabled.dictionaryId = dal_user().GetModelForPw(QStringLiteral("admin"), QStringLiteral("846")).dictionaryId;
        dal_user().Add(disabled);
        disabled.isstart = false;
        // Update is given the bytes Seen returned for the row just before the change.
        QByteArray seen = dal_user::Seen(disabled.id);
        QVERIFY(dal_user().Update(disabled, seen).isResult);
        // The lookup still finds the disabled user with the right password, so the refusal has to
        // come from the flag and not from the lookup.
        QVERIFY(dal_user().GetModelForPw(QStringLiteral("disabled"), QStringLiteral("846")).id > 0);
        // Resets the system variables, so Sys_funJoinCode starts at "0". A refused login must
        // leave it there.
        mod_public::InitSysVar();

        MessageRecorder msgs;
        frmLogin login;
        login.show();
        QVERIFY(QTest::qWaitForWindowExposed(&login));
        login.txtUserName->setText(name);
        login.txtPassword->setText(password);
        login.txtPassword->setFocus();
        login.cmdOK->click();

        // Exactly one message per refusal. Nobody is logged in, no rights are loaded and nothing
        // is remembered, because the name is written only after a login succeeds.
        QCOMPARE(msgs.messages.size(), 1);
        QCOMPARE(msgs.lastText(), message);
        QCOMPARE(int(msgs.messages[0].icon), icon);
        QCOMPARE(msgs.messages[0].title, QStringLiteral("登录"));
        QVERIFY(!login.LoginSucceeded);
        QVERIFY(login.isVisible());
        QCOMPARE(CurrentUser.id, 0);
        QCOMPARE(SysVar.Sys_funJoinCode, QStringLiteral("0"));
        QVERIFY(!QFile::exists(folder->path() + "remeber_lastuser.INI"));
        if (message == kInvalid) {  // ready to type the password again
            QCOMPARE(login.focusWidget(), login.txtPassword);
            QCOMPARE(login.txtPassword->selectedText(), password);
        }
    }

    void enterInNameBoxOnlyMovesOn()
    {
        MessageRecorder msgs;
        frmLogin login;
        login.show();
        QVERIFY(QTest::qWaitForWindowExposed(&login));
        login.txtUserName->setText(QStringLiteral("admin"));
        login.txtPassword->setText(QStringLiteral("846"));
        login.txtUserName->setFocus();
        // Return in the name box only moves the focus on. The second Return, in the password box,
        // logs in without any message.
        QTest::keyClick(login.txtUserName, Qt::Key_Return);
        QCOMPARE(login.focusWidget(), login.txtPassword);
        QVERIFY(!login.LoginSucceeded);
        QTest::keyClick(login.txtPassword, Qt::Key_Return);
        QVERIFY(login.LoginSucceeded);
        QVERIFY(msgs.messages.isEmpty());
    }

    void shippedAdministratorLogsIn()
    {
        MessageRecorder msgs;
        frmLogin login;
        login.show();
        QVERIFY(QTest::qWaitForWindowExposed(&login));
        // The stored name comes back in CurrentUser, while the file below keeps the name exactly
        // as it was typed.
        login.txtUserName->setText(QStringLiteral("ADMIN"));  // names compare without case
        login.txtPassword->setText(QStringLiteral("846"));
        login.cmdOK->setFocus();
        login.cmdOK->click();
        QVERIFY(msgs.messages.isEmpty());
        QVERIFY(login.LoginSucceeded);
        QCOMPARE(login.result(), int(QDialog::Accepted));
        QCOMPARE(CurrentUser.user, QStringLiteral("admin"));
        QVERIFY(CurrentUser.dictionaryId != 0);
        // the typed name is remembered; the rights of the department are loaded
        QCOMPARE(readFile(folder->path() + "remeber_lastuser.INI"), QByteArray("ADMIN\r\n"));
        QVERIFY(GetvalueFunction::HasFunction(QStringLiteral("import"), false));
        QVERIFY(GetvalueFunction::HasFunction(QStringLiteral("rpt_cksum_export"), false));
    }

    void closeBoxRefusedBeforeLogin()
    {
        frmLogin login;
        login.show();
        QVERIFY(QTest::qWaitForWindowExposed(&login));
        // close() returns false because the close is ignored: before a login the dialog leaves
        // only through OK or Cancel.
        QVERIFY(!login.close());
        QVERIFY(login.isVisible());
    }

    // ---- start and end -------------------------------------------------------------------

    void startShowsMainWindowAfterLogin()
    {
        MessageRecorder msgs;
        bool drawnBeforeLogin = false;
        QPoint loginCentre, mainCentre;
        // Start opens the login modally and waits in it, so this callback sees the screen at that
        // moment and then presses OK to let Start go on.
        OnNextModal([&](QWidget* modal) {
            auto* login = qobject_cast<frmLogin*>(modal);
            QVERIFY(login);
            QVERIFY(modal->parentWidget() && modal->parentWidget()->isVisible());  // behind the login
            // Exposed means the window system has mapped the main window, so it is drawn before
            // the login appears.
            drawnBeforeLogin = modal->parentWidget()->windowHandle()->isExposed();
            loginCentre = modal->geometry().center();
            mainCentre = modal->parentWidget()->geometry().center();
            login->txtUserName->setText(QStringLiteral("admin"));
            login->txtPassword->setText(QStringLiteral("846"));
            login->cmdOK->setFocus();
            login->cmdOK->click();
        });
        // Start returns the main window after a successful login, owned here, or null when the
        // program is ending.
        std::unique_ptr<frm_Main> w(SubMain::Start());
        QVERIFY(w);
        QVERIFY(w->isVisible());
        QVERIFY(drawnBeforeLogin);  // the main window is on the display when the login opens
        // One pixel is allowed for rounding. For example, a main window 801 pixels wide and a
        // login 400 wide cannot have centres that match exactly.
        QVERIFY2((loginCentre - mainCentre).manhattanLength() <= 1,  // the login centred over it
                 qPrintable(QStringLiteral("login centre %1,%2, main window centre %3,%4")
                                .arg(loginCentre.x()).arg(loginCentre.y()).arg(mainCentre.x()).arg(mainCentre.y())));
        QVERIFY(msgs.messages.isEmpty());
        QCOMPARE(w->windowTitle(), QStringLiteral("Lindaro仓库管理系统"));
        QCOMPARE(w->findChild<QLabel*>("cur_userinfor")->text(), QStringLiteral("当前用户:admin"));
        QCOMPARE(w->findChild<QLabel*>("comp_infor")->text(), QStringLiteral("Lindaro科技"));
        // No menu bar: the menus appear only as popups.
        QVERIFY(!w->findChild<QMenuBar*>());  // the menus serve only as popups
        // the visible toolbar, in order
        QStringList shown;
        // Hidden actions and separators are left out, so the list is what the user sees, in
        // toolbar order.
        for (QAction* a : w->findChild<QToolBar*>("u_toolbar")->actions())
            if (a->isVisible() && !a->isSeparator())
                shown << a->text();
        QCOMPARE(shown, QStringList({"往来单位", "仓库管理", "报表分析", "日程管理", "基础档案", "系统管理", "帮助", "退出系统"}));
        // every button has its picture, a hidden one too for when it is shown: Qt's own, as Qt
        // draws it at the toolbar's size
        for (QAction* a : w->findChild<QToolBar*>("u_toolbar")->actions())
            if (!a->isSeparator())
                QVERIFY2(!a->icon().isNull(), qPrintable(a->text()));
        // At 16 pixels the window icon is the style's computer picture.
        QCOMPARE(pixels(w->windowIcon(), 16), pixels(w->style()->standardIcon(QStyle::SP_ComputerIcon), 16));
        auto* refresh = w->findChild<QAction*>("menu_funRefresh");
        // Refresh starts hidden. It is shown here only to check that its picture is already set at
        // the toolbar's 24-pixel size.
        QVERIFY(refresh && !refresh->isVisible());
        refresh->setVisible(true);
        QCOMPARE(pixels(refresh->icon(), 24), pixels(w->style()->standardIcon(QStyle::SP_BrowserReload), 24));
    }

    // The program's style gives a toolbar's overflow arrows as the desktop's style draws them.
    void styleGivesTheOverflowArrows()
    {
        // Two separate Fusion instances: one is handed to MainPictures::Style and the other is
        // kept as the reference to compare against.
        const std::unique_ptr<QStyle> own(QStyleFactory::create(QStringLiteral("Fusion")));
        MainPictures::Style style(QStyleFactory::create(QStringLiteral("Fusion")));
        for (const QStyle::StandardPixmap arrow :
             {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_ToolBarVerticalExtensionButton}) {
            for (const int size : {16, 32}) {
                const QImage drawn = pixels(style.standardIcon(arrow), size);
                QVERIFY(!drawn.isNull());
                // Both arrows at both sizes must match the plain Fusion drawing pixel for pixel.
                QCOMPARE(drawn, pixels(own->standardIcon(arrow), size));
            }
        }
        // a picture the program does not draw itself is the style's own
        QCOMPARE(pixels(style.standardIcon(QStyle::SP_DialogOkButton), 16),
                 pixels(own->standardIcon(QStyle::SP_DialogOkButton), 16));
    }

    void cancelAtLoginAsksFirst()
    {
        MessageRecorder msgs;
        // Answers are used in order: the first exit question gets No, the second Yes.
        msgs.answers << MsgBox::AnsNo << MsgBox::AnsYes;
        OnNextModal([](QWidget* modal) {
            auto* login = qobject_cast<frmLogin*>(modal);
            // Escape asks the same question Cancel does.
            QTest::keyClick(login, Qt::Key_Escape);       // No: the login stays
            QVERIFY(login->isVisible());
            login->cmdCancel->click();                    // Yes: the program ends
        });
        std::unique_ptr<frm_Main> w(SubMain::Start());
        // Start gives back no window and the ending flag is set. cleanup then lets the pending
        // exit run.
        QVERIFY(!w);
        QVERIFY(SubMain::IsEnding());
        QCOMPARE(msgs.messages.size(), 2);
        QCOMPARE(msgs.messages[0].text, QStringLiteral("是否退出系统?"));
        QCOMPARE(msgs.messages[0].title, QStringLiteral("Lindaro仓库管理系统"));
        QCOMPARE(CurrentUser.id, 0);
    }

    void missingDatabaseEndsBeforeAnyWindow()
    {
        // This replaces init's folder with one built with false, which this test treats as having
        // no database.
        folder = std::make_unique<ProgramFolder>(false);
        MessageRecorder msgs;
        // Start throws ProgramEnded instead of returning, so no code after the warning runs.
        QVERIFY_THROWS_EXCEPTION(ProgramEnded, SubMain::Start());
        QCOMPARE(msgs.messages.size(), 1);
        QCOMPARE(msgs.lastText(), QStringLiteral("数据库文件路径错误,系统即将退出!"));
        QCOMPARE(msgs.messages[0].title, QStringLiteral("System"));
        // No top-level window may be visible, not even an empty main window.
        for (QWidget* w : QApplication::topLevelWidgets())
            QVERIFY2(!w->isVisible(), qPrintable(w->objectName()));
    }

    // A database file that cannot be used ends the start cleanly: one warning titled "System"
    // with our sentence and the engine's words, no window, exit status 1, the file untouched. A
    // "zdx.db" that is itself a symbolic link (to a sound database) is such a file: it is opened by
    // its own name, never by the file it points to.
    void unusableDatabaseEndsBeforeAnyWindow_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("engineText");
        QTest::newRow("not an SQLite file") << "text" << "file is not a database";
        QTest::newRow("empty file") << "empty" << "file is not a database";
        QTest::newRow("header, then garbage") << "torn" << "file is not a database";
        QTest::newRow("another program's database") << "foreign" << "no such table: tb_user";
        // When the file is locked, the program's own busy sentence comes before the engine's
        // words.
        QTest::newRow("locked by another program") << "locked"
                                                   << "其他程序正在写入数据库,请稍后再试!\ndatabase is locked";
        QTest::newRow("a symbolic link") << "link" << "unable to open database file";
    }
    void unusableDatabaseEndsBeforeAnyWindow()
    {
        QFETCH(QString, kind);
        QFETCH(QString, engineText);
        QByteArray bytes;
        std::unique_ptr<DatabaseLock> lock;
        // Only the link case creates this file, but every case other than the lock checks that no
        // journal appears beside it.
        const QString pointedTo = folder->path() + QStringLiteral("real.db");
        if (kind == QLatin1String("locked")) {
            lock = std::make_unique<DatabaseLock>(folder->dbPath());
        } else if (kind == QLatin1String("link")) {
            // The database is renamed to real.db and zdx.db becomes a link to it. The target's
            // bytes are kept to show that it was never written.
            QVERIFY(QFile::rename(folder->dbPath(), pointedTo) && QFile::link(pointedTo, folder->dbPath()));
            bytes = readFile(pointedTo);
        } else {
            // SpoilDatabase returns the bytes it wrote, for the comparison once the start has
            // ended.
            bytes = SpoilDatabase(folder->dbPath(), kind);
        }
        MessageRecorder msgs;
        // A window that waits for the user (the login) means the start went on with the file: it
        // would wait until ctest gives up, so it ends the program at once and fails the test.
        QString waitedIn;
        // The timer polls every 10 ms for a modal window. Finding one means the start accepted the
        // file; the program is then ended with status 1 and the window is named in the failure.
        QTimer watch;
        watch.setInterval(10);
        connect(&watch, &QTimer::timeout, this, [&watch, &waitedIn] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                watch.stop();
                waitedIn = modal->objectName();
                SubMain::EndProgram(1);
            }
        });
        watch.start();
        std::unique_ptr<frm_Main> w(SubMain::Start());
        // Stopped before the checks, so it cannot end a later loop.
        watch.stop();
        QVERIFY2(waitedIn.isEmpty(), qPrintable(QStringLiteral("the start went on with the file and showed ") + waitedIn));
        QVERIFY(!w);
        QVERIFY(SubMain::IsEnding());
        QCOMPARE(SubMain::ExitCode(), 1);
        QCOMPARE(msgs.messages.size(), 1);
        QCOMPARE(msgs.lastText(), QStringLiteral("数据库文件无法使用,系统即将退出!\n") + engineText);
        QCOMPARE(msgs.messages[0].title, QStringLiteral("System"));
        QCOMPARE(msgs.messages[0].icon, MsgBox::Exclamation);
        for (QWidget* top : QApplication::topLevelWidgets())
            QVERIFY2(!top->isVisible(), qPrintable(top->objectName()));
        // The locked case is skipped because the lock holder owns the file. For the others, the
        // bytes must match and no -wal or -shm file may be left, which shows the file was opened
        // but never written.
        if (!lock) {
            QCOMPARE(readFile(folder->dbPath()), bytes);
            QVERIFY(!QFile::exists(folder->dbPath() + "-wal"));
            QVERIFY(!QFile::exists(folder->dbPath() + "-shm"));
            QVERIFY(!QFile::exists(pointedTo + "-wal"));
        }
    }

    // While the program runs, a lock held past the busy timeout is shown at the login lookup,
    // the lock screen and the rights refresh as our sentence and the engine's words; nobody is
    // logged in halfway and the rights in force stay.
    void lockAtTheLoginIsShown()
    {
        mod_public::InitSysVar();
        // With the connection closed, the login's lookup has to open a new one while the lock is
        // held.
        sqlHelper::CloseConnection();
        MessageRecorder msgs;
        frmLogin login;
        login.show();
        QVERIFY(QTest::qWaitForWindowExposed(&login));
        login.txtUserName->setText(QStringLiteral("admin"));
        login.txtPassword->setText(QStringLiteral("846"));
        login.cmdOK->setFocus();
        {
            // The lock ends with this block, before the second press.
            DatabaseLock lock(folder->dbPath());
            QVERIFY(lock.isHeld());
            login.cmdOK->click();
        }
        QCOMPARE(msgs.messages.size(), 1);
        QCOMPARE(msgs.lastText(), QStringLiteral("其他程序正在写入数据库,请稍后再试!\ndatabase is locked"));
        QCOMPARE(msgs.messages[0].title, QStringLiteral("System"));
        QVERIFY(!login.LoginSucceeded);
        QVERIFY(login.isVisible());
        QCOMPARE(CurrentUser.id, 0);
        // the lock gone, the same press logs in
        login.cmdOK->click();
        QVERIFY(login.LoginSucceeded);
        // The second press adds no message.
        QCOMPARE(msgs.messages.size(), 1);
    }

    void brokenDatabaseAtLockScreenAndRefreshIsShown()
    {
        grant(906, {QStringLiteral("goodsInfor")});
        // Department 906 acts with only goodsInfor. Its rights string is kept to show that a
        // failed refresh leaves it as it was.
        ActAsDepartment(906, 1);
        CurrentUser.user = QStringLiteral("admin");
        const QString rightsBefore = SysVar.Sys_funJoinCode;
        // the view that the lookup reads and the last table of the rights lists are gone; a right
        // granted meanwhile must not come in through a refresh that failed halfway
        sqlHelper::ExecuteNonQuery(QStringLiteral("drop view v_user"));
        sqlHelper::ExecuteNonQuery(QStringLiteral("drop table tb_location_fun"));
        grant(906, {QStringLiteral("import")});
        MessageRecorder msgs;
        // One Yes answer, for the refresh question. The lock screen's failure asks nothing.
        msgs.answers << MsgBox::AnsYes;
        {
            FrmLockSystem lock;
            lock.show();
            lock.utxtPassword->setText(QStringLiteral("846"));
            lock.B_OK->click();
            QVERIFY(lock.isVisible());  // still locked
        }
        QCOMPARE(msgs.messages.size(), 1);
        // Without a lock, only the engine's words are shown, with none of the program's busy
        // sentence.
        QCOMPARE(msgs.lastText(), QStringLiteral("no such table: v_user"));
        QCOMPARE(msgs.messages[0].title, QStringLiteral("System"));

        std::unique_ptr<frm_Main> w(new frm_Main);
        w->show();
        w->findChild<QAction*>("menu_funRefresh")->trigger();
        // Three messages: the lock screen's error, then the refresh question, then its failure.
        QCOMPARE(msgs.messages.size(), 3);  // the question, then the failure
        QCOMPARE(msgs.lastText(), QStringLiteral("no such table: tb_location_fun"));
        QCOMPARE(msgs.messages.last().title, QStringLiteral("System"));
        QVERIFY(w->isVisible());
        // The right granted after rightsBefore was taken does not appear, because the refresh
        // stopped at the dropped table.
        QCOMPARE(SysVar.Sys_funJoinCode, rightsBefore);
    }

    // The login box takes as many characters as the user screen stores for a name.
    void longestStoredNameLogsIn()
    {
        // Thirty characters: 29 "a" and a capital "Z". The capital shows the case is kept through
        // the stored name.
        const QString name = QStringLiteral("a").repeated(29) + QStringLiteral("Z");
        m_user longest;
        longest.user = name;
        longest.usex = QStringLiteral("男");
        longest.dictionaryId = 1;
        dal_user().Add(longest);
        // Read back to get the new row's id, then the user is enabled with an Update.
        longest = dal_user().GetModelForPw(name, QStringLiteral("846"));
        longest.isstart = true;
        QByteArray seen = dal_user::Seen(longest.id);
        QVERIFY(dal_user().Update(longest, seen).isResult);
        MessageRecorder msgs;
        frmLogin login;
        login.show();
        QVERIFY(QTest::qWaitForWindowExposed(&login));
        QCOMPARE(login.txtUserName->maxLength(), 30);
        login.txtUserName->setFocus();
        // 33 keys are typed. maxLength 30 drops the last three, leaving exactly the stored name.
        QTest::keyClicks(login.txtUserName, name + QStringLiteral("xyz"));  // one too many are refused
        QCOMPARE(login.txtUserName->text(), name);
        login.txtPassword->setText(QStringLiteral("846"));
        login.cmdOK->setFocus();
        login.cmdOK->click();
        QVERIFY(msgs.messages.isEmpty());
        QVERIFY(login.LoginSucceeded);
        QCOMPARE(CurrentUser.user, name);
    }

    // A name pasted or committed with a line break keeps its first line only; the remembered
    // name then fills the box as it was typed.
    void nameBoxTakesOneLine_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("incoming");
        QTest::addColumn<QString>("kept");
        QTest::newRow("pasted, LF") << "paste" << "line1\nline2" << "line1";
        QTest::newRow("pasted, CR LF at the end") << "paste" << "admin\r\n" << "admin";
        QTest::newRow("pasted, no break") << "paste" << "admin" << "admin";
        QTest::newRow("input method") << "ime" << "管理\n员" << "管理";
        QTest::newRow("input method, line separator") << "ime" << "ab\u2028cd" << "ab";
    }
    void nameBoxTakesOneLine()
    {
        QFETCH(QString, how);
        QFETCH(QString, incoming);
        QFETCH(QString, kept);
        // Installed before the login is built.
        SingleLineBoxes::Install();
        frmLogin login;
        login.show();
        QVERIFY(QTest::qWaitForWindowExposed(&login));
        login.txtUserName->setFocus();
        if (how == QLatin1String("paste")) {
            QApplication::clipboard()->setText(incoming);
            login.txtUserName->paste();
        } else {
            // A commit-only input-method event, as an input method sends when composing ends.
            QInputMethodEvent commit;
            commit.setCommitString(incoming);
            QApplication::sendEvent(login.txtUserName, &commit);
        }
        QCOMPARE(login.txtUserName->text(), kept);
        // The cursor sits just after the kept text: for "line1", at 5.
        QCOMPARE(login.txtUserName->cursorPosition(), int(kept.size()));
    }

    // The built program, started in a folder without a database, shows its warning as a window
    // (the message service is up before the database is looked for) and opens no other.
    void builtMostrelWithoutDatabaseShowsItsWarning()
    {
        QTemporaryDir empty;
        QVERIFY(empty.isValid());
        // Copied into an empty temporary folder, so no database sits beside the program.
        const QString program = empty.filePath("Mostrel");
        QVERIFY(QFile::copy(BuiltProgramDir() + "Mostrel", program));
        QProcess mostrel;
        mostrel.setProgram(program);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Offscreen, so the child needs no display.
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("LINDARO_STARTUP_PROBE", "1");  // each window names itself on stderr when shown
        mostrel.setProcessEnvironment(env);
        mostrel.start();
        QVERIFY(mostrel.waitForStarted());
        QByteArray said;
        // until a window shows, or the program ends (as it would, with its text only on stderr, if
        // the message came before the message service)
        QTRY_VERIFY_WITH_TIMEOUT((said += mostrel.readAllStandardError()).contains("LINDARO_STARTUP_PROBE window=")
                                     || mostrel.state() == QProcess::NotRunning,
                                 20000);
        // Read once more for any lines written after the last poll.
        said += mostrel.readAllStandardError();
        QVERIFY2(said.contains("window=QMessageBox"), said.constData());
        QVERIFY2(!said.contains("window=frm_Main"), said.constData());
        // Still running, because the message box waits for a click; it is killed to end the test.
        QCOMPARE(mostrel.state(), QProcess::Running);  // waiting for the user to read it
        mostrel.kill();
        mostrel.waitForFinished();
    }

    void exitQuestion_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("no") << int(MsgBox::AnsNo);
        QTest::newRow("yes") << int(MsgBox::AnsYes);
    }
    void exitQuestion()
    {
        QFETCH(int, answer);
        MessageRecorder msgs;
        msgs.answers << answer;
        // Department 0 with no rights granted: enough to build the main window.
        ActAsDepartment(0, 1);
        auto* w = new frm_Main;
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QVERIFY(sqlHelper::IsConnectionOpen());

        // the "退出系统" button, inside the program's message loop
        QEventLoop loop;
        // Queued, so the trigger runs inside loop.exec. If the program's ending has not stopped
        // the loop after 500 ms, the loop stops itself with 99.
        QTimer::singleShot(0, w, [w] { w->findChild<QAction*>("menu_SystemExit")->trigger(); });
        QTimer::singleShot(500, &loop, [&loop] { loop.exit(99); });
        const int code = loop.exec();

        QCOMPARE(msgs.messages.size(), 1);
        QCOMPARE(msgs.messages[0].text, QStringLiteral("是否退出系统?"));
        QCOMPARE(msgs.messages[0].icon, MsgBox::Question);
        QCOMPARE(msgs.messages[0].buttons, MsgBox::YesNo);
        QCOMPARE(msgs.messages[0].title, QStringLiteral("Lindaro仓库管理系统"));
        const bool yes = answer == MsgBox::AnsYes;
        // 0 means the program's exit ended this local loop; 99 means nothing did.
        QCOMPARE(code, yes ? 0 : 99);
        QCOMPARE(SubMain::IsEnding(), yes);
        QCOMPARE(w->isVisible(), !yes);
        // Answering Yes also closes the database connection; No leaves it open.
        QCOMPARE(sqlHelper::IsConnectionOpen(), !yes);
    }

    // ---- entries -------------------------------------------------------------------------

    void entryRefusedWithoutItsRight_data()
    {
        QTest::addColumn<QString>("key");
        // Each entry with a code becomes one row, named by its key, from both the toolbar and the
        // menus.
        for (const auto& e : MainEntries::ToolbarButtons())
            if (e.code)
                QTest::newRow(e.key) << QString::fromLatin1(e.key);
        for (const auto& m : MainEntries::Menus())
            for (const auto& e : m.entries)
                if (e.code)
                    QTest::newRow(e.key) << QString::fromLatin1(e.key);
    }
    void entryRefusedWithoutItsRight()
    {
        QFETCH(QString, key);
        // The key comes from the same tables, so Find returns an entry here.
        const QString code = MainEntries::CodeFor(*MainEntries::Find(key));
        // a department holding every code of the main window but this entry's
        QStringList others;
        // Built from menu entries only, leaving out every entry that shares this entry's code.
        for (const auto& m : MainEntries::Menus())
            for (const auto& e : m.entries)
                if (e.code && MainEntries::CodeFor(e) != code)
                    others << MainEntries::CodeFor(e);
        grant(901, others);
        ActAsDepartment(901, 1);
        int made = 0;
        // The factory counts how many screens are built. A refused entry must build none.
        ScreenRegistry::Register(key, [&made](QWidget* p) { ++made; return new QWidget(p); });

        MessageRecorder msgs;
        std::unique_ptr<frm_Main> w(new frm_Main);
        w->show();
        QAction* entry = w->findChild<QAction*>(key);
        QVERIFY(entry);
        entry->trigger();
        QCOMPARE(msgs.messages.size(), 1);
        QCOMPARE(msgs.lastText(), kRefused);
        QCOMPARE(msgs.messages[0].icon, MsgBox::Information);
        QCOMPARE(msgs.messages[0].title, QStringLiteral("System"));
        QCOMPARE(made, 0);
        // No frame opens in the MDI area either.
        QVERIFY(w->mdiArea->subWindowList().isEmpty());
    }

    void grantedEntryShowsItsScreenOnce()
    {
        grant(902, {QStringLiteral("goodsInfor")});
        ActAsDepartment(902, 1);
        int made = 0;
        ScreenRegistry::Register(QStringLiteral("menu_goods"), [&made](QWidget* p) {
            ++made;
            auto* screen = new QWidget(p);
            screen->setWindowTitle(QStringLiteral("货品信息"));
            return screen;
        });
        MessageRecorder msgs;
        std::unique_ptr<frm_Main> w(new frm_Main);
        w->show();
        QAction* goods = w->findChild<QAction*>("menu_goods");
        goods->trigger();
        // The property marks the first screen. After the second choice it must still be there,
        // proving the same object was brought to the front and not rebuilt.
        QWidget* first = w->mdiArea->activeSubWindow()->widget();
        first->setProperty("kept", 42);
        goods->trigger();  // brought to the front with its content
        QCOMPARE(made, 1);
        QCOMPARE(w->mdiArea->subWindowList().size(), 1);
        QCOMPARE(w->mdiArea->activeSubWindow()->widget(), first);
        QCOMPARE(first->property("kept").toInt(), 42);
        QVERIFY(w->mdiArea->activeSubWindow()->isMaximized());
        QVERIFY(msgs.messages.isEmpty());

        // a screen that closes itself takes its frame along; the next choice makes a new one
        first->close();
        // Frame removal can be deferred, so this waits for the list to empty.
        QTRY_VERIFY(w->mdiArea->subWindowList().isEmpty());
        goods->trigger();
        QCOMPARE(made, 2);
        QCOMPARE(w->mdiArea->subWindowList().size(), 1);
    }

    void reportReloadsAtEveryChoice()
    {
        grant(903, {QStringLiteral("rpt_kczz")});
        ActAsDepartment(903, 1);
        // The ledger entry builds a FakeReport.
        ScreenRegistry::RegisterReport<FakeReport>(QStringLiteral("menu_kcbill"));
        std::unique_ptr<frm_Main> w(new frm_Main);
        w->show();
        QAction* ledger = w->findChild<QAction*>("menu_kcbill");
        ledger->trigger();
        ledger->trigger();
        QCOMPARE(w->mdiArea->subWindowList().size(), 1);
        // The cast holds because the entry was registered with FakeReport.
        auto* report = static_cast<FakeReport*>(w->mdiArea->activeSubWindow()->widget());
        QCOMPARE(report->loads, 2);
        // a lower room shows it through the table as the menu does, without a rights test
        ActAsDepartment(0, 1);
        // Department 0 holds no rights, yet Show returns the open report and reloads it.
        QCOMPARE(ScreenRegistry::Show(QStringLiteral("menu_kcbill")), report);
        QCOMPARE(report->loads, 3);
    }

    void entryWithoutScreenOpensNothing()
    {
        // The right is granted, but no screen is registered for menu_rk, so the choice opens
        // nothing and says nothing.
        grant(904, {QStringLiteral("import")});
        ActAsDepartment(904, 1);
        MessageRecorder msgs;
        std::unique_ptr<frm_Main> w(new frm_Main);
        w->show();
        w->findChild<QAction*>("menu_rk")->trigger();
        QVERIFY(msgs.messages.isEmpty());
        QVERIFY(w->mdiArea->subWindowList().isEmpty());
    }

    void helpEntriesNeedNoRight()
    {
        // Department 0 has no rights, yet both help entries work.
        ActAsDepartment(0, 1);
        MessageRecorder msgs;
        std::unique_ptr<frm_Main> w(new frm_Main);
        w->show();
        w->findChild<QAction*>("menu_wydz")->trigger();
        QCOMPARE(msgs.messages.size(), 1);
        QCOMPARE(msgs.lastText(), QStringLiteral("如果需要根据你的要求来定制软件,请与我们联系!"));
        QCOMPARE(msgs.messages[0].title, QStringLiteral("Lindaro仓库管理系统"));

        QString shown;
        OnNextModal([&shown](QWidget* modal) {
            shown = modal->objectName();
            // Pressing btn_close lets the modal's loop return to the trigger.
            modal->findChild<QPushButton*>("btn_close")->click();
        });
        w->findChild<QAction*>("menu_aboutus")->trigger();
        QCOMPARE(shown, QStringLiteral("FrmHelpLD"));
    }

    void rightsRefreshClosesScreensAndReloads()
    {
        grant(905, {QStringLiteral("goodsInfor")});
        ActAsDepartment(905, 1);
        ScreenRegistry::Register(QStringLiteral("menu_goods"), [](QWidget* p) { return new QWidget(p); });
        MessageRecorder msgs;
        // The first refresh question gets No, the second Yes.
        msgs.answers << MsgBox::AnsNo << MsgBox::AnsYes;
        std::unique_ptr<frm_Main> w(new frm_Main);
        w->show();
        w->findChild<QAction*>("menu_goods")->trigger();
        QCOMPARE(w->mdiArea->subWindowList().size(), 1);
        // Granted after the window loaded its rights, so only a refresh can bring this right in.
        grant(905, {QStringLiteral("import")});
        QAction* refresh = w->findChild<QAction*>("menu_funRefresh");
        // Hidden, but trigger still runs it.
        QVERIFY(!refresh->isVisible());
        refresh->trigger();  // No: nothing changes
        QCOMPARE(msgs.lastText(), QStringLiteral("刷新权限会关闭全部的窗口,是否继续?"));
        QVERIFY(!GetvalueFunction::HasFunction(QStringLiteral("import"), false));
        refresh->trigger();  // Yes
        // The frames close asynchronously, so this waits. The main window itself stays.
        QTRY_VERIFY(w->mdiArea->subWindowList().isEmpty());
        QVERIFY(w->isVisible());
        QVERIFY(GetvalueFunction::HasFunction(QStringLiteral("import"), false));
    }
};

// QTEST_MAIN makes the QApplication and runs every private slot. The moc include is needed because
// the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TstShell)
#include "tst_shell.moc"
