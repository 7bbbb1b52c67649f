// The main window's entries 入库业务 and 出库业务 under 仓库管理: each shows its bill screen for a
// department holding its right, and the bill start that the partner screen uses brings that screen
// up with the partner filled in.
#include "BillStart.h"
#include "BillsScreens.h"
#include "PartnersScreens.h"
#include "RecordsScreens.h"
#include "ScreenRegistry.h"
#include "TestSupport.h"
#include "TestSupportUi.h"
#include "frm_Main.h"
#include "sqlHelper.h"

#include <QAction>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <memory>

using namespace TestSupport;

class TstBillsEntry : public QObject {
    Q_OBJECT

    std::unique_ptr<ProgramFolder> folder;

    static void grant(int departmentId, const QString& code)
    {
        sqlHelper::ExecuteNonQuery(QStringLiteral("insert into tb_user_group_fun (funCode,departmentId) values (@c,@d)"),
                                   {{QStringLiteral("@c"), code}, {QStringLiteral("@d"), departmentId}});
    }

private slots:
    void init()
    {
        ScreenRegistry::Clear();
        folder = std::make_unique<ProgramFolder>();
        QVERIFY(folder->isValid());
        RecordsScreens::Register();
        PartnersScreens::Register();
        BillsScreens::Register();
    }
    void cleanup()
    {
        ScreenRegistry::Clear();
        folder.reset();
    }

    void entriesShowTheBillScreens_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("right");
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("partnerName");
        QTest::addColumn<bool>("stockOut");
        QTest::newRow("入库业务") << "menu_rk" << "import" << "frmImport" << "txt_supplierName" << false;
        QTest::newRow("出库业务") << "menu_ck" << "export" << "frmExport" << "txt_customerName" << true;
    }
    void entriesShowTheBillScreens()
    {
        QFETCH(QString, entry);
        QFETCH(QString, right);
        QFETCH(QString, screen);
        QFETCH(QString, partnerName);
        QFETCH(bool, stockOut);
        grant(907, right);
        ActAsDepartment(907, 1);
        MessageRecorder msgs;
        std::unique_ptr<frm_Main> w(new frm_Main);
        w->show();
        w->findChild<QAction*>(entry)->trigger();
        QVERIFY(msgs.messages.isEmpty());
        auto* area = w->findChild<QMdiArea*>();
        QVERIFY(area);
        QMdiSubWindow* active = area->activeSubWindow();
        QVERIFY(active);
        QCOMPARE(active->widget()->objectName(), screen);
        QVERIFY(active->widget()->isVisible());

        // the partner screen's bill start, as the bills room registered it: the same window, the
        // partner filled in
        const bool handled = stockOut ? BillStart::StartExport(31, QStringLiteral("正常商行"))
                                      : BillStart::StartImport(31, QStringLiteral("正常商行"));
        QVERIFY(handled);
        QWidget* started = area->activeSubWindow()->widget();
        QCOMPARE(started, active->widget());
        QCOMPARE(area->subWindowList().size(), 1);
        QCOMPARE(started->findChild<QLineEdit*>(partnerName)->text(), QStringLiteral("正常商行"));

        // 关闭 unloads the window
        Trigger(started, "close");
        QTRY_COMPARE(area->subWindowList().size(), 0);
    }
};

QTEST_MAIN(TstBillsEntry)
#include "tst_bills_entry.moc"
