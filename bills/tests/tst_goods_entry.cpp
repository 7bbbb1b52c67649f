// Goods entry on the bill screens: a typed or scanned code looked up and written as a row, the
// partner's last price, the stock question of the stock-out screen, the bill shortcuts, a lookup
// whose query fails, and the entry's later reads failing, on a damaged file or otherwise.
#include "BillStore.h"
#include "BillsScreens.h"
#include "PartnersScreens.h"
#include "RecordsScreens.h"
#include "TestSupport.h"
#include "TestSupportUi.h"
#include "VSFlexGrid.h"
#include "VbUi.h"
#include "dal_ck_head.h"
#include "dal_rk_head.h"
#include "frmExport.h"
#include "frmImport.h"
#include "frm_select.h"
#include "m_SysVar.h"
#include "m_user.h"
#include "sqlHelper.h"

#include <QApplication>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>

using namespace TestSupport;

namespace {

void exec(const QString& sql) { sqlHelper::ExecuteNonQuery(sql); }

// Goods: 1 可乐 (one unit of 3 pieces, bar code 690001), 2 雪碧 (two units: two code rows of
// G002), 3 无默认 (no default unit), 4 空仓 (a unit of 3 pieces, no stock), 5 五件 (1 piece).
void goodsFixture()
{
    exec(QStringLiteral("insert into tb_goods_head (id,goodsTypeId,goodsCode,goodsName,goodsDesc,pinyin,status) values "
                        "(1,0,'G001','可乐','330ml','kl','启用'),(2,0,'G002','雪碧','500ml','xb','启用'),"
                        "(3,0,'G003','无默认','','wmr','启用'),(4,0,'G004','空仓','','kc','启用'),"
                        "(5,0,'G005','五件','','wj','启用')"));
    exec(QStringLiteral("insert into tb_goods_detail (id,headId,isDefault,rowNo,goodsDetailCode,unit,packQty,weight,"
                        "inPrice,salePrice) values "
                        "(11,1,1,1,'690001','箱',3,1.5,2,3),(21,2,1,1,'','瓶',1,0.5,1,1.5),(22,2,0,2,'','箱',6,3,6,9),"
                        "(31,3,0,1,'','个',1,0,1,2),(41,4,1,1,'','箱',3,0,1,2),(51,5,1,1,'','个',1,0,1,2)"));
    exec(QStringLiteral("insert into tb_location (id,locationCode,uname,state,orderby) values "
                        "(7,'A-01','一号',1,1),(8,'B-01','二号',1,2)"));
}

// Stores a bill of one row and returns its id; `pass` approves it.
int bill(bool out, int partnerId, const QString& code, int goodsId, double qty, double packQty, double price,
         bool pass = false)
{
    m_DBresult r;
    if (!out) {
        m_rk_head h;
        h.accountId = 3;
        h.utypeId = 5;
        h.supplierId = partnerId;
        h.createTime = QStringLiteral("2024-03-15");
        h.ispass = pass ? 1 : 0;
        m_rk_detail d;
        d.goodsId = goodsId;
        d.goodsCode = code;
        d.qty = qty;
        d.packQty = packQty;
        d.inPrice = price;
        d.locationId = 7;
        r = dal_rk_head().Add(h, {d});
        return r.drawn.value(QStringLiteral("tb_rk_head")).toInt();
    }
    m_ck_head h;
    h.accountId = 3;
    h.utypeId = 7;
    h.customerId = partnerId;
    h.createTime = QStringLiteral("2024-03-15");
    h.ispass = pass ? 1 : 0;
    m_ck_detail d;
    d.goodsId = goodsId;
    d.goodsCode = code;
    d.qty = qty;
    d.packQty = packQty;
    d.salePrice = price;
    d.locationId = 7;
    r = dal_ck_head().Add(h, {d});
    return r.drawn.value(QStringLiteral("tb_ck_head")).toInt();
}

std::unique_ptr<frmBill> newScreen(bool out)
{
    std::unique_ptr<frmBill> form;
    if (out)
        form = std::make_unique<frmExport>();
    else
        form = std::make_unique<frmImport>();
    form->show();
    return form;
}

QLineEdit* box(QWidget* form, const char* name) { return Child<QLineEdit>(form, QString::fromLatin1(name)); }

// Types the code into the code box and presses Enter.
void enter(frmBill* form, const QString& code, const QString& qty = QStringLiteral("1"), const QString& price = QString())
{
    box(form, "txt_Qty")->setText(qty);
    box(form, form->kind().priceBox)->setText(price);
    box(form, "txt_GoodsCode")->setText(code);
    QTest::keyClick(box(form, "txt_GoodsCode"), Qt::Key_Return);
}

VSFlexGrid* grid(frmBill* form) { return Child<VSFlexGrid>(form, QString::fromLatin1(form->kind().gridName)); }

// Closes the next goods picker, reporting its keyword.
void cancelPicker(QString* keyword)
{
    OnNextModal([keyword](QWidget* modal) {
        if (auto* dialog = qobject_cast<frm_select*>(modal)) {
            *keyword = dialog->findChild<QLineEdit*>(QStringLiteral("utxtkeyword"))->text();
            dialog->reject();
        }
    });
}

}  // namespace

class TstGoodsEntry : public QObject {
    Q_OBJECT

    std::unique_ptr<ProgramFolder> folder;

    static void directions()
    {
        QTest::addColumn<bool>("out");
        QTest::newRow("stock-in") << false;
        QTest::newRow("stock-out") << true;
    }

private slots:
    void initTestCase()
    {
        RecordsScreens::Register();
        PartnersScreens::Register();
        BillsScreens::Register();
        VbUi::SetBeepHandler([] {});
    }
    void init()
    {
        folder = std::make_unique<ProgramFolder>();
        QVERIFY(folder->isValid());
        ActAsDepartment(1, 1);
        CurrentUser.user = QStringLiteral("admin");
        SetSessionList(QStringLiteral("a"), QStringLiteral("3,4,0"));
        SetSessionList(QStringLiteral("l"), QStringLiteral("7,8,0"));
        goodsFixture();
    }
    void cleanup() { folder.reset(); }

    void lookup()
    {
        MessageRecorder msgs;
        auto form = newScreen(false);
        VSFlexGrid* g = grid(form.get());
        const frmBill::DgCol& c = form->dgCol();
        auto* noGoods = Child<QLabel>(form.get(), QStringLiteral("lb_NoGoods"));
        auto* location = Child<QComboBox>(form.get(), QStringLiteral("cobo_location"));

        // blank
        enter(form.get(), QStringLiteral("   "));
        QVERIFY(noGoods->isVisible());
        QCOMPARE(g->Rows(), 2);
        QCOMPARE(g->TextMatrix(1, c.col_goodsId), QString());

        // one match: the row with quantity and location, the boxes cleared, the location kept
        location->setCurrentText(QStringLiteral("B-01"));
        enter(form.get(), QStringLiteral("G001"), QStringLiteral("2"));
        QVERIFY(!noGoods->isVisible());
        QCOMPARE(g->Rows(), 2);  // the empty row is reused
        QCOMPARE(g->TextMatrix(1, c.col_goodsId), QStringLiteral("1"));
        QCOMPARE(g->TextMatrix(1, c.col_goodsCode), QStringLiteral("G001"));
        QCOMPARE(g->TextMatrix(1, c.col_goodsName), QStringLiteral("可乐"));
        QCOMPARE(g->TextMatrix(1, c.col_unit), QStringLiteral("箱"));
        QCOMPARE(g->TextMatrix(1, c.col_packQty), QStringLiteral("3"));
        QCOMPARE(g->TextMatrix(1, c.col_qty), QStringLiteral("2"));
        QCOMPARE(g->TextMatrix(1, c.col_inPrice), QStringLiteral("2.0"));
        QCOMPARE(g->TextMatrix(1, c.col_totalAmount), QStringLiteral("4.0"));
        QCOMPARE(g->TextMatrix(1, c.col_locationCode), QStringLiteral("B-01"));
        QCOMPARE(g->TextMatrix(1, c.col_locationId), QStringLiteral("8"));
        QCOMPARE(box(form.get(), "txt_GoodsCode")->text(), QString());
        QCOMPARE(box(form.get(), "txt_Qty")->text(), QStringLiteral("1"));
        QCOMPARE(location->currentText(), QStringLiteral("B-01"));

        // the same code again: a second row; the bar code enters as scanned
        enter(form.get(), QStringLiteral("690001"));
        QCOMPARE(g->Rows(), 3);
        QCOMPARE(g->TextMatrix(2, c.col_goodsCode), QStringLiteral("690001"));
        QCOMPARE(g->TextMatrix(2, 0), QStringLiteral("2"));
        // what the save compares, hidden beside the ids: the goods item's own code and name, the
        // location's code and name, as entry read them
        QCOMPARE((QStringList{g->TextMatrix(2, c.col_goodsChosenCode), g->TextMatrix(2, c.col_goodsChosenName),
                              g->TextMatrix(2, c.col_locationChosenCode), g->TextMatrix(2, c.col_locationChosenName)}),
                 (QStringList{"G001", "可乐", "B-01", "二号"}));
        // an empty quantity
        enter(form.get(), QStringLiteral("G001"), QString());
        QCOMPARE(g->Rows(), 4);
        QCOMPARE(g->TextMatrix(3, c.col_qty), QStringLiteral("0"));
        QCOMPARE(g->TextMatrix(3, c.col_totalAmount), QStringLiteral("0.0"));
        QCOMPARE(Child<QLineEdit>(form.get(), QStringLiteral("txt_BillAmount"))->text(), QStringLiteral("￥6.0"));

        // two code rows: the message with 2, then the picker with the code; the code stays
        QString keyword;
        cancelPicker(&keyword);
        enter(form.get(), QStringLiteral("G002"));
        QCOMPARE(msgs.messages.size(), 1);
        QCOMPARE(msgs.lastText(), QStringLiteral("找到2个条码相同货品信息,单击【确定】后选择其中的一项"));
        QCOMPARE(msgs.messages.last().title, QStringLiteral("入库业务"));
        QCOMPARE(keyword, QStringLiteral("G002"));
        QCOMPARE(box(form.get(), "txt_GoodsCode")->text(), QStringLiteral("G002"));
        QCOMPARE(g->Rows(), 4);

        // a part of a name: the box emptied, the picker with the text
        keyword.clear();
        cancelPicker(&keyword);
        enter(form.get(), QStringLiteral("雪"));
        QCOMPARE(keyword, QStringLiteral("雪"));
        QCOMPARE(box(form.get(), "txt_GoodsCode")->text(), QString());

        // nothing: the label, the box emptied
        enter(form.get(), QStringLiteral("ZZZ"));
        QVERIFY(noGoods->isVisible());
        QCOMPARE(box(form.get(), "txt_GoodsCode")->text(), QString());
        QCOMPARE(g->Rows(), 4);
        QCOMPARE(msgs.messages.size(), 1);
    }

    // A chosen code row from the picker is entered as exactly that row.
    void pickerEntersTheChosenRow()
    {
        auto form = newScreen(false);
        OnNextModal([](QWidget* modal) {
            auto* dialog = qobject_cast<frm_select*>(modal);
            auto* g = dialog->findChild<VSFlexGrid*>(QStringLiteral("vgInput"));
            for (int r = g->FixedRows(); r < g->Rows(); ++r)
                if (g->TextMatrix(r, 1) == QStringLiteral("22"))
                    g->Select(r, 3);
            dialog->findChild<QPushButton*>(QStringLiteral("B_SelectInput"))->click();
        });
        form->searchGoods(QStringLiteral("G002"));
        VSFlexGrid* g = grid(form.get());
        QCOMPARE(g->TextMatrix(1, form->dgCol().col_unit), QStringLiteral("箱"));
        QCOMPARE(g->TextMatrix(1, form->dgCol().col_packQty), QStringLiteral("6"));
        QCOMPARE(box(form.get(), "txt_goodsId")->text(), QString());
    }

    // The price: the partner's newest row of that code, whatever its account or state; a typed
    // price wins, "0" included; no partner gives the unit's price; a code entered differently
    // before (bar code, then goods code) gives the unit's price.
    void pricePrecedence_data() { directions(); }
    void pricePrecedence()
    {
        QFETCH(bool, out);
        bill(out, 11, QStringLiteral("G001"), 1, 1, 3, 9);
        bill(out, 11, QStringLiteral("G001"), 1, 1, 3, 4.5);
        bill(out, 12, QStringLiteral("G001"), 1, 1, 3, 8);  // another partner
        bill(out, 13, QStringLiteral("690001"), 1, 1, 3, 7);
        if (out)
            SysVar.Sys_accountJoinId = QStringLiteral("0");  // no stock counts: the question is answered Yes
        MessageRecorder msgs;
        auto form = newScreen(out);
        VSFlexGrid* g = grid(form.get());
        const int price = form->dgCol().col_price;
        const QString unitPrice = out ? QStringLiteral("3.0") : QStringLiteral("2.0");

        form->Bill_Add(11, QStringLiteral("十一"));
        enter(form.get(), QStringLiteral("G001"));
        QCOMPARE(g->TextMatrix(1, price), QStringLiteral("4.5"));
        if (out)
            QCOMPARE(g->TextMatrix(1, form->dgCol().col_inPrice), QStringLiteral("2"));  // the unit's purchase price
        enter(form.get(), QStringLiteral("G001"), QStringLiteral("1"), QStringLiteral("0"));
        QCOMPARE(g->TextMatrix(2, price), QStringLiteral("0.0"));
        enter(form.get(), QStringLiteral("G001"), QStringLiteral("1"), QStringLiteral("5.25"));
        QCOMPARE(g->TextMatrix(3, price), QStringLiteral("5.25"));

        form->Bill_Add(0, QString());
        enter(form.get(), QStringLiteral("G001"));
        QCOMPARE(g->TextMatrix(1, price), unitPrice);

        form->Bill_Add(13, QStringLiteral("十三"));
        enter(form.get(), QStringLiteral("G001"));
        QCOMPARE(g->TextMatrix(1, price), unitPrice);
        enter(form.get(), QStringLiteral("690001"));
        QCOMPARE(g->TextMatrix(2, price), QStringLiteral("7.0"));
    }

    // The stock question of the stock-out screen, over approved bills of the user's account types.
    void stockQuestion()
    {
        bill(false, 11, QStringLiteral("G001"), 1, 10, 1, 1, true);   // approved stock-in of 10 pieces
        bill(false, 11, QStringLiteral("G001"), 1, 50, 1, 1, false);  // not approved: not counted
        bill(false, 11, QStringLiteral("G005"), 5, 5, 1, 1, true);
        const auto balance = BillStore::StockBalance(1, SysVar.Sys_accountJoinId);
        QVERIFY(balance);
        QCOMPARE(*balance, 10.0);
        QVERIFY(!BillStore::StockBalance(3, SysVar.Sys_accountJoinId));  // no default unit
        QCOMPARE(*BillStore::StockBalance(1, QStringLiteral("4,0")), 0.0);  // another account type

        MessageRecorder msgs;
        auto form = newScreen(true);
        VSFlexGrid* g = grid(form.get());
        msgs.answers << MsgBox::AnsNo;
        enter(form.get(), QStringLiteral("G001"), QStringLiteral("4"));
        QCOMPARE(msgs.messages.size(), 1);
        QCOMPARE(msgs.lastText(), QStringLiteral("货品[可乐]的库存总数(10)-出库数(12) = -2 出现负数,是否继续出库?"));
        QCOMPARE(msgs.messages.last().title, QStringLiteral("出库业务"));
        QCOMPARE(msgs.messages.last().buttons, MsgBox::YesNo);
        QCOMPARE(g->TextMatrix(1, form->dgCol().col_goodsId), QString());  // No adds nothing
        QCOMPARE(box(form.get(), "txt_GoodsCode")->text(), QStringLiteral("G001"));
        QCOMPARE(box(form.get(), "txt_Qty")->text(), QStringLiteral("4"));
        msgs.answers << MsgBox::AnsYes;
        QTest::keyClick(box(form.get(), "txt_GoodsCode"), Qt::Key_Return);
        QCOMPARE(g->TextMatrix(1, form->dgCol().col_goodsId), QStringLiteral("1"));

        msgs.clear();
        msgs.answers << MsgBox::AnsNo;
        enter(form.get(), QStringLiteral("G004"), QStringLiteral("0.1"));
        QCOMPARE(msgs.lastText(), QStringLiteral("货品[空仓]的库存总数(0)-出库数(0.3) = -0.3 出现负数,是否继续出库?"));

        msgs.clear();
        enter(form.get(), QStringLiteral("G003"), QStringLiteral("9"));  // no default unit: no question
        enter(form.get(), QStringLiteral("G005"), QStringLiteral("4"));  // two entries of 4 against 5
        enter(form.get(), QStringLiteral("G005"), QStringLiteral("4"));
        QVERIFY(msgs.messages.isEmpty());
        QCOMPARE(g->Rows(), 5);
    }

    // The shortcuts: the grid keeps its keys; Ctrl+A gives a new bill outside the grid and a new
    // row inside it; a Ctrl key with Shift is no shortcut; Ctrl+Z leaves the grid for the code box.
    void keys()
    {
        const int id = bill(false, 11, QStringLiteral("G001"), 1, 1, 3, 2);
        auto form = newScreen(false);
        form->OpenBill(id);
        VSFlexGrid* g = grid(form.get());
        QLineEdit* code = box(form.get(), "txt_GoodsCode");
        using namespace VbUi;
        for (int key : {int(vbKeyF3), int(vbKeyF5), int(vbKeyF6)}) {
            int k = key;
            QVERIFY(!form->Form_KeyDown(k, 0, g));
            QVERIFY(form->Form_KeyDown(k, 0, code));
        }
        int s = vbKeyS;
        QVERIFY(!form->Form_KeyDown(s, vbCtrlMask, g));
        {
            // Ctrl+Shift+S is no save: no question, nothing stored
            MessageRecorder msgs;
            int shifted = vbKeyS;
            QVERIFY(!form->Form_KeyDown(shifted, vbCtrlMask | vbShiftMask, code));
            QVERIFY(msgs.messages.isEmpty());
        }
        int a = vbKeyA;
        QVERIFY(!form->Form_KeyDown(a, vbCtrlMask | vbShiftMask, code));
        QCOMPARE(box(form.get(), "txt_id")->text(), QString::number(id));
        int z = vbKeyZ;
        g->setFocus();
        QVERIFY(form->Form_KeyDown(z, vbCtrlMask, g));
        QCOMPARE(form->focusWidget(), code);

        g->setFocus();
        g->Select(1, 7);
        QTest::keyClick(g, Qt::Key_A, Qt::ControlModifier);  // in the grid: a new row
        QCOMPARE(g->Rows(), 3);
        QCOMPARE(box(form.get(), "txt_id")->text(), QString::number(id));
        QTest::keyClick(code, Qt::Key_A, Qt::ControlModifier);  // in the code box: a new bill
        QCOMPARE(box(form.get(), "txt_id")->text(), QString());
        QCOMPARE(g->Rows(), 2);

        // the quantity box keeps its text when a pasted text holds a refused character
        QLineEdit* qty = box(form.get(), "txt_Qty");
        qty->setText(QStringLiteral("2"));
        QTest::keyClicks(qty, QStringLiteral("x5"));
        QCOMPARE(qty->text(), QStringLiteral("25"));
        qty->selectAll();
        QTest::keyClick(qty, Qt::Key_Minus);
        QCOMPARE(qty->text(), QStringLiteral("25"));
        QInputMethodEvent composed;
        composed.setCommitString(QStringLiteral("１２"));
        QApplication::sendEvent(qty, &composed);
        QCOMPARE(qty->text(), QStringLiteral("25"));
    }

    // A lookup whose query fails shows the engine's text and adds no row.
    void failingLookup()
    {
        MessageRecorder msgs;
        auto form = newScreen(false);
        enter(form.get(), QStringLiteral("G001"));
        QCOMPARE(grid(form.get())->TextMatrix(1, form->dgCol().col_goodsId), QStringLiteral("1"));
        exec(QStringLiteral("drop view v_goods_detail_input"));
        enter(form.get(), QStringLiteral("G001"));
        QCOMPARE(msgs.messages.size(), 1);
        QCOMPARE(msgs.messages.last().title, QStringLiteral("System"));
        QVERIFY(msgs.lastText().contains(QStringLiteral("v_goods_detail_input")));
        QCOMPARE(grid(form.get())->Rows(), 2);
    }

    // A read of the entry that fails. One that finds the file damaged is shown as any database
    // error and stops the entry: the stock-in's last price and the stock-out's stock balance (both
    // read the approved stock-in row of G001 from partner 11 through tb_rk_detail's indexes, then
    // its spoiled page), and a location (its code looked up through the spoiled index). A stock
    // balance that cannot be read for another reason stops it too. A last price and a location
    // that fail for another reason (their tables dropped once the screen is open) are passed
    // over: the row is added at the packing unit's price, without a location, and nothing is shown.
    // A page is spoiled before the screen's first read, as the engine keeps the pages it has read.
    void failedReadDuringTheEntry_data()
    {
        QTest::addColumn<bool>("out");
        QTest::addColumn<QString>("spoiled");  // the table or index whose page is spoiled
        QTest::addColumn<QStringList>("dropped");
        QTest::addColumn<QString>("message");  // "": none, the row added
        const QString damaged = QStringLiteral("数据库文件已损坏!\ndatabase disk image is malformed");
        QTest::newRow("stock-in, the last price damaged") << false << "tb_rk_detail" << QStringList() << damaged;
        QTest::newRow("stock-out, the stock balance damaged") << true << "tb_rk_detail" << QStringList() << damaged;
        QTest::newRow("stock-in, the location damaged")
            << false << "ix_location_locationCode" << QStringList() << damaged;
        QTest::newRow("stock-out, the stock balance unreadable")
            << true << "" << QStringList{"tb_ck_detail"} << "no such table: tb_ck_detail";
        QTest::newRow("stock-in, the last price and the location unreadable")
            << false << "" << QStringList{"tb_rk_detail", "tb_location"} << "";
    }
    void failedReadDuringTheEntry()
    {
        QFETCH(bool, out);
        QFETCH(QString, spoiled);
        QFETCH(QStringList, dropped);
        QFETCH(QString, message);
        bill(false, 11, QStringLiteral("G001"), 1, 10, 3, 4.5, true);
        if (!spoiled.isEmpty()) {
            sqlHelper::CloseConnectionAtExit();
            QVERIFY(SpoilTable(folder->dbPath(), spoiled));
        }

        MessageRecorder msgs;
        auto form = newScreen(out);
        QVERIFY(msgs.messages.isEmpty());
        for (const QString& table : dropped)
            exec(QStringLiteral("drop table ") + table);
        form->Bill_Add(11, QStringLiteral("十一"));
        Child<QComboBox>(form.get(), QStringLiteral("cobo_location"))->setCurrentText(QStringLiteral("A-01"));
        enter(form.get(), QStringLiteral("G001"));
        VSFlexGrid* g = grid(form.get());
        const frmBill::DgCol& c = form->dgCol();
        if (!message.isEmpty()) {
            QCOMPARE(msgs.texts(), QStringList{message});
            QCOMPARE(msgs.messages.last().title, QStringLiteral("System"));
            QCOMPARE(g->TextMatrix(1, c.col_goodsId), QString());
            QCOMPARE(g->Rows(), 2);
            QCOMPARE(box(form.get(), "txt_GoodsCode")->text(), QStringLiteral("G001"));
            return;
        }
        QCOMPARE(msgs.texts(), QStringList());
        QCOMPARE((QStringList{g->TextMatrix(1, c.col_goodsId), g->TextMatrix(1, c.col_price),
                              g->TextMatrix(1, c.col_locationCode), g->TextMatrix(1, c.col_locationId)}),
                 (QStringList{"1", "2.0", "", "0"}));
        QCOMPARE(box(form.get(), "txt_GoodsCode")->text(), QString());
    }
};

QTEST_MAIN(TstGoodsEntry)
#include "tst_goods_entry.moc"
