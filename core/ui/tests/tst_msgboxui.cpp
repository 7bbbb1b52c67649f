// The visible message boxes: a short message under a long title is wide enough for the whole title.
#include "MsgBox.h"
#include "MsgBoxUi.h"

#include <QApplication>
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
};

QTEST_MAIN(TstMsgBoxUi)
#include "tst_msgboxui.moc"
