// The about boxes, the lock screen and the floating window.
#include "FrmHelp.h"
#include "FrmHelpLD.h"
#include "FrmLockSystem.h"
#include "FrmShowMin.h"
#include "ScreenRegistry.h"
#include "SubMain.h"
#include "TestSupport.h"
#include "dal_user.h"
#include "m_user.h"
#include "sqlHelper.h"

#include <QApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <memory>

using namespace TestSupport;

// Takes the links that the desktop would open.
class LinkCatcher : public QObject {
    Q_OBJECT
public:
    // Registers this object for the http, https and mailto schemes, so any desktop open of such a
    // link calls the slot "open" instead of a browser or mail client; it is created only after the
    // box is shown, so only the clicks that follow are recorded.
    LinkCatcher()
    {
        for (const char* scheme : {"http", "https", "mailto"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
    }
    // Unregisters the same three schemes, so once the stack object goes out of scope later opens
    // reach the desktop's own handlers again.
    ~LinkCatcher() override
    {
        for (const char* scheme : {"http", "https", "mailto"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
    // URLs in the order they arrived; the test indexes them by click order.
    QList<QUrl> opened;
public slots:
    // The slot must keep the name "open", because setUrlHandler finds it by that string.
    void open(const QUrl& url) { opened << url; }
};

// Each test function, and each data row, runs against a fresh ProgramFolder made in init and
// dropped in cleanup.
class TstSideWindows : public QObject {
    Q_OBJECT

    std::unique_ptr<ProgramFolder> folder;

    // Clicks at the widget's centre, so a label that reacts to a click inside its rect gets it.
    static void click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }

    // Every account the tests log in with shares the password "846". A failing QVERIFY here
    // returns only from this helper, and the calling test goes on.
    void loginAs(const QString& name)
    {
        CurrentUser = dal_user().GetModelForPw(name, QStringLiteral("846"));
        QVERIFY(CurrentUser.id > 0);
    }

private slots:
    void init()
    {
        folder = std::make_unique<ProgramFolder>();
        QVERIFY(folder->isValid());
    }
    // Releases the folder first, then forgets the registered screens. If a test set the ending
    // flag, the event loop is started with exit(0) already queued, so pending events can run
    // before it returns; the flag is then cleared so the next test does not start out ending.
    void cleanup()
    {
        folder.reset();
        ScreenRegistry::Clear();
        if (SubMain::IsEnding()) {
            QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
            QCoreApplication::exec();
            SubMain::ClearEnding();
        }
    }

    void aboutBoxesShowTheirBrand_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("brand");
        QTest::newRow("FrmHelpLD") << QStringLiteral("FrmHelpLD") << QStringLiteral("Lindaro");
        QTest::newRow("FrmHelp") << QStringLiteral("FrmHelp") << QStringLiteral("Varnek");
    }
    // The box's type is chosen by the row's form name; the static_cast gives the two branches of
    // the conditional the common type AboutBox*, and the unique_ptr deletes the box at the end.
    void aboutBoxesShowTheirBrand()
    {
        QFETCH(QString, form);
        QFETCH(QString, brand);
        std::unique_ptr<AboutBox> box(form == "FrmHelp" ? static_cast<AboutBox*>(new FrmHelp) : new FrmHelpLD);
        box->show();
        QVERIFY(QTest::qWaitForWindowExposed(box.get()));
        QCOMPARE(box->windowTitle(), QStringLiteral("关于我们"));
        QCOMPARE(box->objectName(), form);
        QCOMPARE(box->utxtinfor->toPlainText(),
                 "\n欢迎您使用" + brand + "管理系统,如果想了解更多的信息;\n请登陆我们的网站或根据以下方式与我们联系。\n");

        LinkCatcher links;
        click(box->LabelQQ);
        click(box->img_qq);
        click(box->Labelhttp);
        click(box->Labelmailto);
        // Four clicks must give four URLs, so none of them was swallowed.
        QCOMPARE(links.opened.size(), 4);
        QCOMPARE(links.opened[0], links.opened[1]);  // the picture does what the number does
        QCOMPARE(links.opened[0].path(), QStringLiteral("/msgrd"));
        // mid(4) drops the label's first four characters; what remains must appear as the Uin
        // value in the link's query.
        QVERIFY(links.opened[0].query().contains("Uin=" + box->LabelQQ->text().mid(4)));
        QCOMPARE(links.opened[2].toString(), box->Labelhttp->text());
        // The mail label shows the address without its scheme.
        QCOMPARE(links.opened[3].toString(), "mailto:" + box->Labelmailto->text());

        box->btn_close->click();
        QVERIFY(!box->isVisible());
    }

    // Per these rows, a text of only blanks counts as empty and gets the message, while the right
    // password padded with blanks neither unlocks nor gets a message: only the exact "846"
    // unlocks.
    void lockScreenUnlocks_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");  // empty: none
        QTest::addColumn<bool>("unlocked");
        QTest::newRow("spaces only") << QStringLiteral("   ") << QStringLiteral("密码不能为空!") << false;
        QTest::newRow("wrong") << QStringLiteral("847") << QString() << false;
        QTest::newRow("right, with spaces") << QStringLiteral(" 846 ") << QString() << false;
        QTest::newRow("right") << QStringLiteral("846") << QString() << true;
    }
    void lockScreenUnlocks()
    {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(bool, unlocked);
        loginAs(QStringLiteral("admin"));
        MessageRecorder msgs;
        FrmLockSystem lock;
        lock.show();
        QVERIFY(QTest::qWaitForWindowExposed(&lock));
        QCOMPARE(lock.utxtuser->text(), QStringLiteral("admin"));
        QVERIFY(!lock.utxtuser->isVisible());
        lock.utxtPassword->setText(typed);
        // Return submits the password just as the OK button does.
        QTest::keyClick(lock.utxtPassword, Qt::Key_Return);
        if (message.isEmpty()) {
            QVERIFY(msgs.messages.isEmpty());
        } else {
            QCOMPARE(msgs.messages.size(), 1);
            QCOMPARE(msgs.lastText(), message);
            QCOMPARE(msgs.messages[0].icon, MsgBox::Exclamation);
            QCOMPARE(msgs.messages[0].title, QStringLiteral("系统锁定"));
        }
        QCOMPARE(lock.isVisible(), !unlocked);
        // The dialog ends as Accepted only when unlocked; otherwise it is still open and its
        // result stays 0.
        QCOMPARE(lock.result(), unlocked ? int(QDialog::Accepted) : 0);
        // neither the close box nor Exit lifts the lock
        if (!unlocked) {
            // close() returns false because the close is refused, and Exit leaves the lock visible
            // as well.
            QVERIFY(!lock.close());
            lock.B_Exit->click();
            QVERIFY(lock.isVisible());
        }
        // None of these paths ends the program; only Escape does, as the next test shows.
        QVERIFY(!SubMain::IsEnding());
    }

    void disabledUserCannotUnlock()
    {
        loginAs(QStringLiteral("admin"));
        m_user self = CurrentUser;
        self.isstart = false;
        // Update is given the value Seen returns for this id, read before the write.
        QByteArray seen = dal_user::Seen(self.id);
        QVERIFY(dal_user().Update(self, seen).isResult);
        FrmLockSystem lock;
        lock.show();
        lock.utxtPassword->setText(QStringLiteral("846"));
        lock.B_OK->click();
        QVERIFY(lock.isVisible());
    }

    void escapeOnLockScreenEndsTheProgram()
    {
        loginAs(QStringLiteral("admin"));
        FrmLockSystem lock;
        lock.show();
        QVERIFY(QTest::qWaitForWindowExposed(&lock));
        // The connection is opened first, so its being closed afterwards is shown to be caused by
        // Escape.
        sqlHelper::OpenConnection();
        lock.utxtPassword->setFocus();
        QTest::keyClick(lock.utxtPassword, Qt::Key_Escape);
        QVERIFY(SubMain::IsEnding());
        QVERIFY(!sqlHelper::IsConnectionOpen());
        QVERIFY(!lock.isVisible());
    }

    void floatingWindow()
    {
        loginAs(QStringLiteral("admin"));
        QWidget* older = nullptr;
        // The frmMain factory records the widget it creates in older, so the test can check where
        // the lock screen is parented and delete it afterwards.
        ScreenRegistry::Register(QStringLiteral("frmMain"), [&older](QWidget*) { return older = new QWidget; });
        ScreenRegistry::RegisterForm<FrmShowMin>(QStringLiteral("FrmShowMin"));

        QWidget* floating = ScreenRegistry::Instance(QStringLiteral("FrmShowMin"));
        auto* w = qobject_cast<FrmShowMin*>(floating);
        QVERIFY(w);
        QVERIFY(w->isVisible());  // it shows itself
        QVERIFY(w->windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(w->windowFlags() & Qt::FramelessWindowHint);
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        // With integer division, y is 100 / 15 = 6 and the extra width below is 30 / 15 = 2; on a
        // 1920-wide screen the window sits at (960, 6).
        QCOMPARE(w->pos(), QPoint(screen.width() / 2, 100 / 15));
        QCOMPARE(w->size(), QSize(w->picMain->width() + 30 / 15, w->picMain->height()));
        QCOMPARE(ScreenRegistry::Instance(QStringLiteral("FrmShowMin")), floating);  // one for the program

        // the left button drags the window; the right one does nothing
        const QPoint start = w->pos();
        // A right press followed by a move with only the right button held must not move the
        // window.
        QMouseEvent rightPress(QEvent::MouseButtonPress, QPointF(5, 5), w->picMain->mapToGlobal(QPointF(5, 5)),
                               Qt::RightButton, Qt::RightButton, {});
        QApplication::sendEvent(w->picMain, &rightPress);
        QMouseEvent rightMove(QEvent::MouseMove, QPointF(25, 15), w->picMain->mapToGlobal(QPointF(25, 15)),
                              Qt::NoButton, Qt::RightButton, {});
        QApplication::sendEvent(w->picMain, &rightMove);
        QCOMPARE(w->pos(), start);
        // A left press at (5, 5) and a move to (25, 15) must move the window by (20, 10).
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), w->picMain->mapToGlobal(QPointF(5, 5)),
                          Qt::LeftButton, Qt::LeftButton, {});
        QApplication::sendEvent(w->picMain, &press);
        QMouseEvent move(QEvent::MouseMove, QPointF(25, 15), w->picMain->mapToGlobal(QPointF(25, 15)),
                         Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(w->picMain, &move);
        QCOMPARE(w->pos(), start + QPoint(20, 10));

        // "主窗口": the older window comes back behind the lock screen
        QString lockOwner = QStringLiteral("none");
        // Queued before the trigger, this runs inside the lock screen's modal loop. It checks the
        // modal's parent and then unlocks, so that trigger() returns. A failing QVERIFY here
        // leaves only the lambda and lockOwner stays "none", which the comparison after the
        // trigger catches.
        QTimer::singleShot(0, [&lockOwner, &older] {
            QWidget* modal = QApplication::activeModalWidget();
            QVERIFY(modal && modal->objectName() == QLatin1String("FrmLockSystem"));
            QVERIFY(older && older->isVisible());
            lockOwner = modal->parentWidget() == older ? QStringLiteral("older") : QStringLiteral("other");
            auto* lock = static_cast<FrmLockSystem*>(modal);
            lock->utxtPassword->setText(QStringLiteral("846"));
            lock->B_OK->click();
        });
        w->menu_frmain->trigger();
        QCOMPARE(lockOwner, QStringLiteral("older"));
        QVERIFY(w->isVisible());  // the floating window stays

        // "退出" ends the program without a question
        MessageRecorder msgs;
        sqlHelper::OpenConnection();
        w->menu_exit->trigger();
        QVERIFY(msgs.messages.isEmpty());
        QVERIFY(SubMain::IsEnding());
        QVERIFY(!sqlHelper::IsConnectionOpen());
        // The test owns both windows; the registry is cleared afterwards in cleanup.
        delete older;
        delete floating;
    }
};

// QTEST_MAIN builds main with a QApplication and runs every private slot of TstSideWindows.
QTEST_MAIN(TstSideWindows)
#include "tst_sidewindows.moc"
