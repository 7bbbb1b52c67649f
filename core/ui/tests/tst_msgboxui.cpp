// The visible message boxes: a short message under a long title is wide enough for the whole title;
// a box belongs to the active window, and in qvPrint, with no window active, to its open window.
#include "BoxWatch.h"
#include "MsgBox.h"
#include "MsgBoxUi.h"

#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

class TstMsgBoxUi : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { MsgBoxUi::Install(); }

    void boxHoldsItsWholeTitle_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("buttons");
        QTest::newRow("a question under a window's caption") << QStringLiteral("是否直接打印?") << QStringLiteral("打印单据预览与输出设置")
                                                            << int(MsgBox::YesNo);
        QTest::newRow("one word") << QStringLiteral("否") << QStringLiteral("往来单位信息") << int(MsgBox::Ok);
        QTest::newRow("an export") << QStringLiteral("导出完成！") << QStringLiteral("System") << int(MsgBox::Ok);
    }
    void boxHoldsItsWholeTitle()
    {
        QFETCH(QString, text);
        QFETCH(QString, title);
        QFETCH(int, buttons);
        int width = 0;
        QString shownTitle;
        QTimer poll;
        poll.setInterval(10);
        connect(&poll, &QTimer::timeout, this, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            poll.stop();
            width = box->width();
            shownTitle = box->windowTitle();
            box->done(QMessageBox::Ok);
        });
        poll.start();
        MsgBox::Show(text, MsgBox::Information, MsgBox::Buttons(buttons), title);
        QCOMPARE(shownTitle, title);
        // The title bar's bold face with room for its icon and buttons.
        QFont bold = QApplication::font();
        bold.setBold(true);
        QVERIFY(MsgBoxUi::TitleWidth(title) >= QFontMetrics(bold).horizontalAdvance(title) + 100);
        QVERIFY2(width >= MsgBoxUi::TitleWidth(title), qPrintable(QStringLiteral("%1 < %2").arg(width).arg(MsgBoxUi::TitleWidth(title))));
    }

    // Beside a window that stays on top: Mostrel's and Dabrel's boxes belong to the active window
    // and, with none active, to no window; qvPrint's then belong to its open window, in front of it.
    void boxOwner_data()
    {
        QTest::addColumn<int>("owner");
        QTest::addColumn<bool>("active");
        QTest::addColumn<bool>("ownedByTheWindow");
        QTest::newRow("Mostrel, the window active") << int(MsgBoxUi::Owner::ActiveWindow) << true << true;
        QTest::newRow("Mostrel, no window active") << int(MsgBoxUi::Owner::ActiveWindow) << false << false;
        QTest::newRow("qvPrint, the window active") << int(MsgBoxUi::Owner::ActiveOrOpenWindow) << true << true;
        QTest::newRow("qvPrint, no window active") << int(MsgBoxUi::Owner::ActiveOrOpenWindow) << false << true;
    }
    void boxOwner()
    {
        QFETCH(int, owner);
        QFETCH(bool, active);
        QFETCH(bool, ownedByTheWindow);
        MsgBoxUi::Install(MsgBoxUi::Owner(owner));
        QDialog window;
        window.setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint);
        QWidget behind;  // another open window of the program, not on top
        behind.show();
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        BoxWatch watch;
        if (!active) {
            // A question over the window, answered once it is active and then gone, leaves no
            // window active (as 否 to "是否直接打印?" does).
            {
                QMessageBox earlier(&window);
                QTimer answer;
                connect(&answer, &QTimer::timeout, &earlier, [&earlier] {
                    if (earlier.isActiveWindow())
                        earlier.done(QMessageBox::No);
                });
                answer.start(10);
                earlier.exec();
            }
            QCoreApplication::processEvents();
            QVERIFY(!QApplication::activeWindow());
            watch.boxes.clear();
        }
        MsgBox::Show(QStringLiteral("无法打开文件,文件保存在:"), MsgBox::Information, MsgBox::Ok, QStringLiteral("打印单据"));
        MsgBoxUi::Install();
        QCOMPARE(watch.boxes.size(), 1);
        QCOMPARE(watch.boxes[0].activeBefore.data(), active ? &window : nullptr);
        QCOMPARE(watch.boxes[0].owner.data(), ownedByTheWindow ? &window : nullptr);
    }
};

QTEST_MAIN(TstMsgBoxUi)
#include "tst_msgboxui.moc"
