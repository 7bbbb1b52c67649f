// The stock-in and stock-out bill screens driven by their controls: the three states of a bill,
// starting a bill for a partner, the partner picker, the bill-search key's right, the grid's build,
// editing keys, amounts and rows, the batch location, and a bill that cannot be loaded.
#include "BillsScreens.h"
#include "PartnersScreens.h"
#include "RecordsScreens.h"
#include "ScreenRegistry.h"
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

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <memory>

using namespace TestSupport;

namespace {

// Object names of the widgets that differ between the two screens. Each test picks kIn or kOut
// from its "out" flag and finds controls by these names.
struct Names {
    const char* grid;
    const char* partnerName;
    const char* partnerId;
    const char* partnerButton;
    const char* billType;
    const char* chosenName;  // the partner as chosen, hidden beside its id
    const char* chosenCode;
};
// Stock-in names its partner a supplier and its grid vs_import. Stock-out names the partner a
// customer and its grid vs_export.
const Names kIn = {"vs_import", "txt_supplierName", "txt_supplierId", "btn_searchSupplier", "cobo_importType",
                   "txt_supplierChosenName", "txt_supplierChosenCode"};
const Names kOut = {"vs_export", "txt_customerName", "txt_customerId", "btn_searchCustomer", "cobo_exportType",
                    "txt_customerChosenName", "txt_customerChosenCode"};

void exec(const QString& sql) { sqlHelper::ExecuteNonQuery(sql); }

// Saves a bill of `rows` rows (quantity n, price 2.5 on row n) and returns its id.
int saveBill(bool out, int rows, int accountId = 3)
{
    // Returns 0 when the DAL add fails. A test that opens bill 0 would then see a load failure
    // rather than the bill it meant.
    m_DBresult r;
    // Stock-in branch: header and lines go through dal_rk_head. The new id is read from the
    // result's drawn map under the table name tb_rk_head.
    if (!out) {
        m_rk_head h;
        h.accountId = accountId;
        h.utypeId = 5;
        h.supplierId = 11;
        h.supplierName = QStringLiteral("华联商行");
        h.remark = QStringLiteral("备注一");
        h.creator = QStringLiteral("clerk");
        h.createTime = QStringLiteral("2024-03-15");
        h.updateLastTime = QStringLiteral("2024-03-15 09:00:00");
        QList<m_rk_detail> lines;
        for (int n = 1; n <= rows; ++n) {
            m_rk_detail d;
            d.goodsId = n;
            d.goodsCode = QStringLiteral("G%1").arg(n);
            d.goodsName = QStringLiteral("货品%1").arg(n);
            d.unit = QStringLiteral("箱");
            // With qty n, row n is worth n x 2.5. Two rows total 1 x 2.5 + 2 x 2.5 = 7.5, the
            // amount threeStates expects.
            d.inPrice = 2.5;
            d.qty = n;
            // Location 7 is A-01 from init, so loaded rows show A-01 until
            // batchLocationAndDeleteRows changes some of them.
            d.locationId = 7;
            lines << d;
        }
        r = dal_rk_head().Add(h, lines);
        return r.isResult ? r.drawn.value(QStringLiteral("tb_rk_head")).toInt() : 0;
    }
    // Stock-out branch: the same shape of bill for customer 12. The screen prices it by salePrice,
    // so its row totals match the stock-in bill's.
    m_ck_head h;
    h.accountId = accountId;
    h.utypeId = 7;
    h.customerId = 12;
    h.customerName = QStringLiteral("百货公司");
    h.remark = QStringLiteral("备注一");
    h.creator = QStringLiteral("clerk");
    h.createTime = QStringLiteral("2024-03-15");
    h.updateLastTime = QStringLiteral("2024-03-15 09:00:00");
    QList<m_ck_detail> lines;
    for (int n = 1; n <= rows; ++n) {
        m_ck_detail d;
        d.goodsId = n;
        d.goodsCode = QStringLiteral("G%1").arg(n);
        d.goodsName = QStringLiteral("货品%1").arg(n);
        d.unit = QStringLiteral("箱");
        d.inPrice = 1;
        d.salePrice = 2.5;
        d.qty = n;
        d.locationId = 7;
        lines << d;
    }
    r = dal_ck_head().Add(h, lines);
    return r.isResult ? r.drawn.value(QStringLiteral("tb_ck_head")).toInt() : 0;
}

// Flips ispass to 1 through each direction's Update_pass. It fails the running test through
// QVERIFY if the update reports no result.
void approve(bool out, int id)
{
    if (!out) {
        m_rk_head h;
        h.id = id;
        h.ispass = 1;
        QVERIFY(dal_rk_head().Update_pass(h).isResult);
    } else {
        m_ck_head h;
        h.id = id;
        h.ispass = 1;
        QVERIFY(dal_ck_head().Update_pass(h).isResult);
    }
}

// Builds the stock-out or stock-in screen behind the shared frmBill type and shows it. Visibility
// checks on stamps and menus only mean something once the form is shown.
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

// Reads a line edit by object name. Child is expected to locate the widget; these helpers never
// test for null themselves.
QString boxText(QWidget* form, const char* name) { return Child<QLineEdit>(form, QString::fromLatin1(name))->text(); }
QAction* passButton(QWidget* form) { return Child<QAction>(form, QStringLiteral("pass")); }
VSFlexGrid* gridOf(QWidget* form, const Names& n) { return Child<VSFlexGrid>(form, QString::fromLatin1(n.grid)); }

// Picks the lookup dialog's row whose column 3 reads `text`, or cancels it when `text` is empty.
void answerLookup(const QString& text)
{
    // OnNextModal registers the reply before the click that opens the dialog. Each call here is
    // therefore placed just ahead of the button or trigger it answers.
    OnNextModal([text](QWidget* modal) {
        auto* dialog = qobject_cast<frm_select*>(modal);
        // Any other modal is left untouched, so the handler only acts on the frm_select lookup.
        if (!dialog)
            return;
        auto* grid = dialog->findChild<VSFlexGrid*>(QStringLiteral("vgInput"));
        // The loop starts below the fixed header rows. An empty text fails the loop condition at
        // once and falls through to the reject below.
        for (int r = grid->FixedRows(); !text.isEmpty() && r < grid->Rows(); ++r) {
            // The first row whose column 3 equals the text wins. It is selected in that column and
            // confirmed with the dialog's select button, the same path a user's click takes.
            if (grid->TextMatrix(r, 3) == text) {
                grid->Select(r, 3);
                dialog->findChild<QPushButton*>(QStringLiteral("B_SelectInput"))->click();
                return;
            }
        }
        // Reached both when text is empty and when no row matches, so an unmatched name behaves
        // like a cancel.
        dialog->reject();
    });
}

}  // namespace

// Each test runs once per direction through directions(). init and cleanup give every run a fresh
// ProgramFolder, so bills saved in one run are not seen by the next.
class TstBillScreen : public QObject {
    Q_OBJECT

    std::unique_ptr<ProgramFolder> folder;
    // Counts calls to the beep handler installed in initTestCase. init resets it, and the editing
    // test reads it after each refused key.
    int beeps = 0;

    // Supplies the bool column "out" that each QFETCH reads: false runs the stock-in screen, true
    // the stock-out screen.
    static void directions()
    {
        QTest::addColumn<bool>("out");
        QTest::newRow("stock-in") << false;
        QTest::newRow("stock-out") << true;
    }

private slots:
    // The three Register calls make the records, partner and bill screens known to ScreenRegistry.
    // BillsScreens::OpenBill and the menu entries used later resolve through it.
    void initTestCase()
    {
        RecordsScreens::Register();
        PartnersScreens::Register();
        BillsScreens::Register();
        // Swaps the audible beep for a counter, so refused keystrokes can be counted instead of
        // heard.
        VbUi::SetBeepHandler([this] { ++beeps; });
    }
    void init()
    {
        // A new ProgramFolder per test, checked valid before any table is written.
        folder = std::make_unique<ProgramFolder>();
        QVERIFY(folder->isValid());
        ActAsDepartment(1, 1);
        CurrentUser.user = QStringLiteral("admin");
        // Session list "a" carries 3 and 4, the account ids saveBill uses, and list "l" carries
        // locations 7, 8 and 9.
        SetSessionList(QStringLiteral("a"), QStringLiteral("3,4,0"));
        SetSessionList(QStringLiteral("l"), QStringLiteral("7,8,9,0"));
        // The default rights cover both screens, the stock-in bill report and the stock-out bill
        // search. Tests that probe a right replace this string themselves.
        SysVar.Sys_funJoinCode = QStringLiteral("import,export,rpt_rkbill,export_searchBill,0");
        // Location 9 has state 0, which is why the new bill's location box holds two entries, A-01
        // and B-01.
        exec(QStringLiteral("insert into tb_location (id,locationCode,uname,state,orderby) values "
                            "(7,'A-01','一号',1,1),(8,'B-01','二号',1,2),(9,'C-01','三号',0,3)"));
        beeps = 0;
    }
    void cleanup()
    {
        // Drops any show handler a test installed. The handler in doorsForOtherScreens captures a
        // local by reference and would dangle into the next test.
        ScreenRegistry::SetShowHandler(nullptr);
        folder.reset();
    }

    // The three states: new, loaded and not approved, loaded and approved.
    void threeStates_data() { directions(); }
    // One screen walks through all three states in turn: new, then the unapproved bill, then the
    // approved bill, then 新增.
    void threeStates()
    {
        QFETCH(bool, out);
        const Names& n = out ? kOut : kIn;
        MessageRecorder msgs;
        // The unapproved bill has two rows and the approved one a single row. Only the first is
        // checked for row count and total.
        const int unapproved = saveBill(out, 2);
        const int approved = saveBill(out, 1);
        approve(out, approved);
        auto form = newScreen(out);
        auto* date = Child<QDateEdit>(form.get(), QStringLiteral("dt_createDate"));
        auto* stampPass = Child<QLabel>(form.get(), QStringLiteral("img_pass"));
        auto* stampNoPass = Child<QLabel>(form.get(), QStringLiteral("img_nopass"));
        // The window title names the direction, and lab_title repeats the same text.
        QCOMPARE(form->windowTitle(), out ? QStringLiteral("出库业务") : QStringLiteral("入库业务"));
        QCOMPARE(Child<QLabel>(form.get(), QStringLiteral("lab_title"))->text(), form->windowTitle());

        // new
        QCOMPARE(boxText(form.get(), "txt_id"), QString());
        QCOMPARE(passButton(form.get())->text(), QStringLiteral("审核"));
        QCOMPARE(passButton(form.get())->property("Image").toString(), QStringLiteral("pass"));
        QVERIFY(!stampPass->isVisible() && !stampNoPass->isVisible());
        QVERIFY(date->isEnabled());
        QCOMPARE(date->date(), QDate::currentDate());
        QCOMPARE(boxText(form.get(), "txt_creator"), QStringLiteral("admin"));
        QCOMPARE(Child<QComboBox>(form.get(), QString::fromLatin1(n.billType))->currentText(),
                 out ? QStringLiteral("销售出库") : QStringLiteral("采购入库"));
        QCOMPARE(Child<QComboBox>(form.get(), QStringLiteral("cobo_location"))->count(), 2);  // C-01 not in use

        // loaded, not approved
        form->OpenBill(unapproved);
        // Loading a valid bill raises no message. billThatCannotBeLoaded shows the opposite case.
        QVERIFY(msgs.messages.isEmpty());
        QCOMPARE(boxText(form.get(), "txt_id"), QString::number(unapproved));
        QCOMPARE(passButton(form.get())->text(), QStringLiteral("审核"));
        QCOMPARE(passButton(form.get())->property("Image").toString(), QStringLiteral("pass"));
        QVERIFY(!stampPass->isVisible() && stampNoPass->isVisible());
        QVERIFY(!date->isEnabled());
        QCOMPARE(date->date(), QDate(2024, 3, 15));
        QCOMPARE(boxText(form.get(), n.partnerName), out ? QStringLiteral("百货公司") : QStringLiteral("华联商行"));
        QCOMPARE(boxText(form.get(), n.partnerId), out ? QStringLiteral("12") : QStringLiteral("11"));
        QCOMPARE(boxText(form.get(), "txt_creator"), QStringLiteral("clerk"));
        QCOMPARE(Child<QPlainTextEdit>(form.get(), QStringLiteral("txt_remark"))->toPlainText(), QStringLiteral("备注一"));
        VSFlexGrid* grid = gridOf(form.get(), n);
        // Two data rows plus the header row give Rows() of 3.
        QCOMPARE(grid->Rows(), 3);
        QCOMPARE(grid->TextMatrix(2, form->dgCol().col_goodsCode), QStringLiteral("G2"));
        // Column 0 holds the row's sequence number, so row 2 reads "2".
        QCOMPARE(grid->TextMatrix(2, 0), QStringLiteral("2"));
        // 1 x 2.5 + 2 x 2.5: the total is on screen after the load
        QCOMPARE(boxText(form.get(), "txt_BillAmount"), QStringLiteral("￥7.5"));

        // loaded, approved
        form->OpenBill(approved);
        // On an approved bill the pass action's caption becomes 反审 and its Image property becomes
        // nopass. The pass stamp replaces the no-pass stamp.
        QCOMPARE(passButton(form.get())->text(), QStringLiteral("反审"));
        QCOMPARE(passButton(form.get())->property("Image").toString(), QStringLiteral("nopass"));
        QVERIFY(stampPass->isVisible() && !stampNoPass->isVisible());
        QVERIFY(!date->isEnabled());

        // 新增 goes back to a new bill
        Trigger(form.get(), "add");
        QCOMPARE(boxText(form.get(), "txt_id"), QString());
        QVERIFY(!stampPass->isVisible() && !stampNoPass->isVisible());
        QVERIFY(date->isEnabled());
        // 新增 leaves one blank data row under the header rather than none.
        QCOMPARE(grid->Rows(), 2);
        QVERIFY(msgs.messages.isEmpty());
    }

    // A new bill for no partner: the hidden id reads "0", the name is empty; refresh on a new bill
    // leaves what was typed.
    void newBillForAPartner_data() { directions(); }
    // Bill_Add on the shared base sets the hidden partner id and name. Export_Add and Import_Add
    // are each screen's own start, checked here with id 0 and an empty name.
    void newBillForAPartner()
    {
        QFETCH(bool, out);
        const Names& n = out ? kOut : kIn;
        auto form = newScreen(out);
        form->Bill_Add(5, QStringLiteral("某商行"));
        QCOMPARE(boxText(form.get(), n.partnerId), QStringLiteral("5"));
        QCOMPARE(boxText(form.get(), n.partnerName), QStringLiteral("某商行"));
        // The cast matches newScreen, which builds frmExport for out and frmImport otherwise.
        if (out)
            static_cast<frmExport*>(form.get())->Export_Add(0, QString());
        else
            static_cast<frmImport*>(form.get())->Import_Add(0, QString());
        QCOMPARE(boxText(form.get(), n.partnerId), QStringLiteral("0"));
        QCOMPARE(boxText(form.get(), n.partnerName), QString());

        VSFlexGrid* grid = gridOf(form.get(), n);
        // Hand-typed cell and bill number. Refresh on an unsaved bill must keep both rather than
        // reload from the store.
        grid->SetTextMatrix(1, form->dgCol().col_goodsName, QStringLiteral("手填"));
        Child<QLineEdit>(form.get(), QStringLiteral("txt_ubillNo"))->setText(QStringLiteral("U-9"));
        Trigger(form.get(), "refresh");
        QCOMPARE(grid->TextMatrix(1, form->dgCol().col_goodsName), QStringLiteral("手填"));
        QCOMPARE(boxText(form.get(), "txt_ubillNo"), QStringLiteral("U-9"));
    }

    // The partner picker: a partner with a code is taken; a blank code or a cancelled picker
    // changes nothing.
    void partnerPicker_data() { directions(); }
    // The picker is answered three times on one screen, and each answer's effect is read before
    // the next.
    void partnerPicker()
    {
        QFETCH(bool, out);
        const Names& n = out ? kOut : kIn;
        // Customer 32's code is two spaces. Picking it is the blank-code case, and the name and id
        // keep the values Bill_Add gave.
        exec(QStringLiteral("insert into tb_customer (id,utype,customerCode,uname,status) values "
                            "(31,2,'ct-2403-00001','正常商行',1),(32,2,'  ','无编码商行',1)"));
        auto form = newScreen(out);
        form->Bill_Add(5, QStringLiteral("原来的"));
        auto* button = Child<QPushButton>(form.get(), QString::fromLatin1(n.partnerButton));

        answerLookup(QStringLiteral("无编码商行"));
        button->click();
        QCOMPARE(boxText(form.get(), n.partnerName), QStringLiteral("原来的"));
        QCOMPARE(boxText(form.get(), n.partnerId), QStringLiteral("5"));

        // Cancelling the picker leaves the earlier values as they were.
        answerLookup(QString());
        button->click();
        QCOMPARE(boxText(form.get(), n.partnerName), QStringLiteral("原来的"));

        // A partner with a code fills the name and id, and fills the hidden chosen name and code
        // checked below.
        answerLookup(QStringLiteral("正常商行"));
        button->click();
        QCOMPARE(boxText(form.get(), n.partnerName), QStringLiteral("正常商行"));
        QCOMPARE(boxText(form.get(), n.partnerId), QStringLiteral("31"));
        // what the save compares: the name and code the picker gave, hidden beside the id
        QCOMPARE(boxText(form.get(), n.chosenName), QStringLiteral("正常商行"));
        QCOMPARE(boxText(form.get(), n.chosenCode), QStringLiteral("ct-2403-00001"));
    }

    // 查单 needs its direction's right, then shows the direction's bill list.
    void billSearchNeedsItsRight_data() { directions(); }
    // A placeholder screen is registered for each bill list. The show handler only records the
    // entry name, so the test sees which list would open without opening one.
    void billSearchNeedsItsRight()
    {
        QFETCH(bool, out);
        QStringList shown;
        ScreenRegistry::Register(QStringLiteral("menu_rk_bill"), [](QWidget*) { return new QWidget; });
        ScreenRegistry::Register(QStringLiteral("menu_ck_bill"), [](QWidget*) { return new QWidget; });
        // Returning nullptr means no window is shown, and shown collects each entry requested.
        ScreenRegistry::SetShowHandler([&shown](const QString& entry) -> QWidget* {
            shown << entry;
            return nullptr;
        });
        MessageRecorder msgs;
        auto form = newScreen(out);
        // the other direction's right does not open this list
        SysVar.Sys_funJoinCode = out ? QStringLiteral("export,rpt_rkbill,0") : QStringLiteral("import,export_searchBill,0");
        Trigger(form.get(), "seachBill");
        QCOMPARE(msgs.lastText(), QStringLiteral("功能受限,请与系统管理联系!"));
        QVERIFY(shown.isEmpty());
        // Stock-out needs export_searchBill and stock-in needs rpt_rkbill. With the right alone
        // the search raises no message and asks for menu_ck_bill or menu_rk_bill.
        SysVar.Sys_funJoinCode = out ? QStringLiteral("export_searchBill,0") : QStringLiteral("rpt_rkbill,0");
        msgs.clear();
        Trigger(form.get(), "seachBill");
        QVERIFY(msgs.messages.isEmpty());
        QCOMPARE(shown, QStringList{out ? QStringLiteral("menu_ck_bill") : QStringLiteral("menu_rk_bill")});
    }

    // 打印 hands over only a stored bill: a new, unsaved one is refused in the screen's own title.
    void printKeyNeedsAStoredBill_data() { directions(); }
    void printKeyNeedsAStoredBill()
    {
        QFETCH(bool, out);
        // The print right is granted, so the refusal comes only from the bill being new and
        // unsaved.
        SysVar.Sys_funJoinCode = out ? QStringLiteral("export,export_print,0") : QStringLiteral("import,import_print,0");
        MessageRecorder msgs;
        auto form = newScreen(out);
        Trigger(form.get(), "print");
        QCOMPARE(msgs.lastText(), QStringLiteral("当前记录不存在!"));
        // The refusal's title is the screen's own window title, not a fixed caption.
        QCOMPARE(msgs.messages.last().title, form->windowTitle());
    }

    // The grid as its format string says: captions, column count, hidden columns; the required
    // colour only with two rows or more; the eight resized widths.
    void gridBuild_data() { directions(); }
    // Checks the format-string build, the required-cell colour and the eight resized column widths
    // on one screen.
    void gridBuild()
    {
        QFETCH(bool, out);
        const Names& n = out ? kOut : kIn;
        auto form = newScreen(out);
        VSFlexGrid* grid = gridOf(form.get(), n);
        // beside the goods id and the location id, hidden, what the screen chose of each
        QCOMPARE(grid->Cols(), out ? 25 : 24);
        QCOMPARE(grid->TextMatrix(0, 4), QStringLiteral("goodsChosenCode"));
        QCOMPARE(grid->TextMatrix(0, 5), QStringLiteral("goodsChosenName"));
        QCOMPARE(grid->TextMatrix(0, 7), QStringLiteral("货品编码或条码    "));
        // The stock-out grid has one more column, so captions after the goods code sit one index
        // later. Price is column 16 there and column 15 for stock-in.
        QCOMPARE(grid->TextMatrix(0, out ? 16 : 15), out ? QStringLiteral("售价     ") : QStringLiteral("进价     "));
        QCOMPARE(grid->TextMatrix(0, out ? 20 : 19), QStringLiteral("locationChosenCode"));
        QCOMPARE(grid->TextMatrix(0, out ? 22 : 21), out ? QStringLiteral("取货库位   ") : QStringLiteral("存放库位   "));
        QCOMPARE(grid->ColAlignment(form->dgCol().col_totalAmount), int(flexAlignRightCenter));
        QCOMPARE(grid->ColDataType(1), int(flexDTBoolean));
        QList<int> hidden;
        for (int c = 0; c < grid->Cols(); ++c)
            if (grid->ColHidden(c))
                hidden << c;
        // The hidden lists differ by direction, because the extra stock-out column shifts every
        // later index by one.
        QCOMPARE(hidden, out ? QList<int>({1, 2, 3, 4, 5, 6, 8, 11, 15, 19, 20, 21})
                             : QList<int>({1, 2, 3, 4, 5, 6, 8, 11, 18, 19, 20}));
        QCOMPARE(grid->RowHeightMin(), 350);

        // These three columns carry the required colour once the grid has two or more data rows.
        const int price = form->dgCol().col_price, qty = form->dgCol().col_qty, loc = form->dgCol().col_locationCode;
        // The colour is compared as the integer Cell returns for flexcpBackColor.
        const qint64 required = 12640511;
        // one data row: not coloured
        QCOMPARE(grid->Rows(), 2);
        QVERIFY(grid->Cell(flexcpBackColor, 1, price).toLongLong() != required);
        // two rows: the price, quantity and location cells of each row
        form->OpenBill(saveBill(out, 2));
        QCOMPARE(grid->Rows(), 3);
        // Both data rows are coloured in price, quantity and location. The goods name stays
        // uncoloured, as the next check shows.
        for (int r = 1; r <= 2; ++r)
            for (int c : {price, qty, loc})
                QCOMPARE(grid->Cell(flexcpBackColor, r, c).toLongLong(), required);
        QVERIFY(grid->Cell(flexcpBackColor, 1, form->dgCol().col_goodsName).toLongLong() != required);
        // Reopening a one-row bill removes the colour again. The colouring follows the current row
        // count, not a row's history.
        form->OpenBill(saveBill(out, 1));
        QVERIFY(grid->Cell(flexcpBackColor, 1, price).toLongLong() != required);

        // the eight widths: base widths up to 12830 twips, then the shares of the rest
        const QList<int> base = {1710, 1530, 1170, 900, 900, 1080, 990, 900};
        // The eight base widths sum to 9180 twips. At 12830 twips and below, including 9000, they
        // are returned unchanged.
        QCOMPARE(frmBill::ResizedWidths(12830), base);
        QCOMPARE(frmBill::ResizedWidths(9000), base);
        // 1000 twips over 12830 are shared 10% to each column, except 20% to the second and
        // eighth. That gives +100 or +200: 1710 becomes 1810 and 1530 becomes 1730.
        QCOMPARE(frmBill::ResizedWidths(13830), QList<int>({1810, 1730, 1270, 1000, 1000, 1180, 1090, 1100}));
        // 5 extra twips give +0.5 or +1. Halves round to even, so 1710.5 stays 1710 while 1530 + 1
        // = 1531 and 900 + 1 = 901.
        QCOMPARE(frmBill::ResizedWidths(12835), QList<int>({1710, 1531, 1170, 900, 900, 1080, 990, 901}));  // halves to even
        // Sizes the window so its outer width is 13830 twips: the frame's twips are taken off, and
        // the rest is divided by 15 to get the pixel width passed to resize.
        form->resize(int((13830 - (form->OuterWidth() - VbUi::Twips(form->width()))) / 15), 600);
        QCOMPARE(form->OuterWidth(), 13830.0);
        // The resized columns in the order ResizedWidths returns them. The grid must carry the
        // same widths as the 13830 example above.
        const int cols[] = {form->dgCol().col_goodsCode, form->dgCol().col_goodsName, form->dgCol().col_goodsDesc,
                            price, form->dgCol().col_totalAmount, loc, form->dgCol().col_lotNo,
                            form->dgCol().col_remark};
        QList<int> widths;
        for (int c : cols)
            widths << grid->ColWidth(c);
        QCOMPARE(widths, QList<int>({1810, 1730, 1270, 1000, 1000, 1180, 1090, 1100}));
    }

    // Editing: the amounts follow the cells; read-only columns start no editor; a letter or a
    // pasted or composed full-width number in a numeric cell is refused with a beep.
    void editingAndAmounts_data() { directions(); }
    void editingAndAmounts()
    {
        QFETCH(bool, out);
        const Names& n = out ? kOut : kIn;
        auto form = newScreen(out);
        VSFlexGrid* grid = gridOf(form.get(), n);
        const frmBill::DgCol& c = form->dgCol();
        // Setting cells with SetTextMatrix fires no edit event, so set_totalAmount is called to
        // recompute row 1: 3 x 2.5 = 7.5.
        grid->SetTextMatrix(1, c.col_qty, QStringLiteral("3"));
        grid->SetTextMatrix(1, c.col_price, QStringLiteral("2.5"));
        form->set_totalAmount(1);
        QCOMPARE(grid->TextMatrix(1, c.col_totalAmount), QStringLiteral("7.5"));
        QCOMPARE(boxText(form.get(), "txt_BillAmount"), QStringLiteral("￥7.5"));
        // btn_addRow appends row 2 and moves the cursor onto it.
        Child<QPushButton>(form.get(), QStringLiteral("btn_addRow"))->click();
        QCOMPARE(grid->Rows(), 3);
        QCOMPARE(grid->Row(), 2);
        grid->SetTextMatrix(2, c.col_qty, QStringLiteral("1000"));
        grid->SetTextMatrix(2, c.col_price, QStringLiteral("1"));
        // Leaving row 2 and coming back makes the grid recompute row 2: 1000 x 1 = 1000. With 7.5
        // that shows ￥1,007.5 with a thousands separator.
        grid->Select(1, c.col_goodsName);  // the cursor's move recomputes the row it lands on
        grid->Select(2, c.col_goodsName);
        QCOMPARE(boxText(form.get(), "txt_BillAmount"), QStringLiteral("￥1,007.5"));
        // The recompute also rewrites the price as 1.0.
        QCOMPARE(grid->TextMatrix(2, c.col_price), QStringLiteral("1.0"));

        // a price typed as 1.23456 becomes 1.235
        grid->Select(2, c.col_price);
        // The edit is committed with Return, and QTRY waits for the editor to close before the
        // cell is read.
        grid->EditCell();
        QVERIFY(grid->EditWindow());
        grid->SetEditText(QStringLiteral("1.23456"));
        QTest::keyClick(grid->EditWindow(), Qt::Key_Return);
        QTRY_VERIFY(!grid->EditWindow());
        QCOMPARE(grid->TextMatrix(2, c.col_price), QStringLiteral("1.235"));
        // The stored price is rounded to 1.235 before the amount is computed, so 1000 x 1.235 =
        // 1235.0.
        QCOMPARE(grid->TextMatrix(2, c.col_totalAmount), QStringLiteral("1235.0"));

        // Unit, amount, goods code and location cells open no editor when EditCell is called. The
        // column number is printed if one does.
        for (int col : {c.col_unit, c.col_totalAmount, c.col_goodsCode, c.col_locationCode}) {
            grid->Select(1, col);
            grid->EditCell();
            QVERIFY2(!grid->EditWindow(), qPrintable(QString::number(col)));
        }

        // a letter in 数量
        grid->Select(1, c.col_qty);
        // The letter is refused with one beep. The editor still opens, holding the cell's current
        // 3.
        QTest::keyClick(grid, Qt::Key_A);
        QCOMPARE(beeps, 1);
        QVERIFY(grid->EditWindow());
        QCOMPARE(grid->EditText(), QStringLiteral("3"));
        QTest::keyClick(grid->EditWindow(), Qt::Key_Return);
        QTRY_VERIFY(!grid->EditWindow());
        QCOMPARE(grid->TextMatrix(1, c.col_qty), QStringLiteral("3"));
        // a minus sign and 2
        QTest::keyClicks(grid, QStringLiteral("-2"));
        QVERIFY(grid->EditWindow());
        QCOMPARE(grid->EditText(), QStringLiteral("-2"));
        QCOMPARE(beeps, 1);
        // pasted and composed full-width digits are refused whole
        QApplication::clipboard()->setText(QStringLiteral("１２"));
        // Shift+Insert pastes into the editor. The full-width digits are refused as a whole, and
        // the text stays -2.
        QTest::keyClick(grid->EditWindow(), Qt::Key_Insert, Qt::ShiftModifier);
        QCOMPARE(grid->EditText(), QStringLiteral("-2"));
        QCOMPARE(beeps, 2);
        // An input-method commit of the same full-width digits is refused the same way, with the
        // third beep.
        QInputMethodEvent composed;
        composed.setCommitString(QStringLiteral("１２"));
        QApplication::sendEvent(grid->EditWindow(), &composed);
        QCOMPARE(grid->EditText(), QStringLiteral("-2"));
        QCOMPARE(beeps, 3);
        // An ASCII digit pasted the same way is appended, giving -25.
        QApplication::clipboard()->setText(QStringLiteral("5"));
        QTest::keyClick(grid->EditWindow(), Qt::Key_Insert, Qt::ShiftModifier);
        QCOMPARE(grid->EditText(), QStringLiteral("-25"));
        QTest::keyClick(grid->EditWindow(), Qt::Key_Return);
        QTRY_VERIFY(!grid->EditWindow());
        // -25 x 2.5 = -62.5 once the edit is committed.
        QCOMPARE(grid->TextMatrix(1, c.col_totalAmount), QStringLiteral("-62.5"));
        // a text column takes every key
        grid->Select(1, c.col_goodsName);
        // The goods name is a text column. Letters open the editor with no beep, and Escape ends
        // the edit without committing.
        QTest::keyClicks(grid, QStringLiteral("ab"));
        QCOMPARE(grid->EditText(), QStringLiteral("ab"));
        QCOMPARE(beeps, 3);
        QTest::keyClick(grid->EditWindow(), Qt::Key_Escape);
    }

    // Enter on the goods code or the unit lands on the price; the remark keeps 30 characters.
    void enterLandsOnThePrice_data() { directions(); }
    void enterLandsOnThePrice()
    {
        QFETCH(bool, out);
        const Names& n = out ? kOut : kIn;
        auto form = newScreen(out);
        VSFlexGrid* grid = gridOf(form.get(), n);
        // Return on either column moves the cursor to the price column. Any editor opened there is
        // closed before the next column is tried.
        for (int col : {form->dgCol().col_goodsCode, form->dgCol().col_unit}) {
            grid->Select(1, col);
            QTest::keyClick(grid, Qt::Key_Return);
            QCOMPARE(grid->Col(), form->dgCol().col_price);
            if (grid->EditWindow())
                QTest::keyClick(grid->EditWindow(), Qt::Key_Return);
            QTRY_VERIFY(!grid->EditWindow());
        }
        auto* remark = Child<QPlainTextEdit>(form.get(), QStringLiteral("txt_remark"));
        remark->setFocus();
        // 28 characters typed, then a five-character paste of which only 12 fits: 28 + 2 = 30.
        QTest::keyClicks(remark, QString(28, QLatin1Char('a')));
        QApplication::clipboard()->setText(QStringLiteral("12345"));
        remark->paste();
        QCOMPARE(remark->toPlainText(), QString(28, QLatin1Char('a')) + QStringLiteral("12"));
        // At 30 characters a further key is dropped, and the length stays 30.
        QTest::keyClicks(remark, QStringLiteral("x"));
        QCOMPARE(remark->toPlainText().size(), 30);
    }

    // 批量设置库位 on rows 2 to 4 sets exactly those; "-" on every row leaves one blank row 1.
    void batchLocationAndDeleteRows_data() { directions(); }
    void batchLocationAndDeleteRows()
    {
        QFETCH(bool, out);
        const Names& n = out ? kOut : kIn;
        MessageRecorder msgs;
        auto form = newScreen(out);
        // Five loaded rows, all at A-01 (id 7), plus the header give 6 rows.
        form->OpenBill(saveBill(out, 5));
        VSFlexGrid* grid = gridOf(form.get(), n);
        const frmBill::DgCol& c = form->dgCol();
        QCOMPARE(grid->Rows(), 6);
        // Rows 2 to 4 are selected in the goods-name column. The batch action acts on the selected
        // rows whatever the column.
        grid->Select(2, c.col_goodsName, 4, c.col_goodsName);
        // The answer is queued before the menu action that opens the location lookup.
        answerLookup(QStringLiteral("B-01"));
        Trigger(form.get(), "menu_Batch_setLocation");
        QStringList codes, ids;
        for (int r = 1; r <= 5; ++r) {
            codes << grid->TextMatrix(r, c.col_locationCode);
            ids << grid->TextMatrix(r, c.col_locationId);
        }
        // Rows 1 and 5 keep A-01 and id 7. Rows 2 to 4 get B-01 and its id 8 from the tb_location
        // rows inserted in init.
        QCOMPARE(codes, QStringList({"A-01", "B-01", "B-01", "B-01", "A-01"}));
        QCOMPARE(ids, QStringList({"7", "8", "8", "8", "7"}));
        // the rows set here hold the location's code and name as chosen; the loaded rows nothing
        QStringList chosen;
        for (int r = 1; r <= 5; ++r)
            chosen << grid->TextMatrix(r, c.col_locationChosenCode) + QLatin1Char('/')
                          + grid->TextMatrix(r, c.col_locationChosenName);
        QCOMPARE(chosen, QStringList({"/", "B-01/二号", "B-01/二号", "B-01/二号", "/"}));
        // a cancelled picker changes nothing
        grid->Select(1, c.col_goodsName, 5, c.col_goodsName);
        answerLookup(QString());
        Trigger(form.get(), "menu_Batch_setLocation");
        QCOMPARE(grid->TextMatrix(1, c.col_locationCode), QStringLiteral("A-01"));

        // The selection runs from row 5 up to row 1, so deletion must handle a reversed range.
        grid->Select(5, c.col_goodsName, 1, c.col_goodsName);
        Child<QPushButton>(form.get(), QStringLiteral("btn_DeleteRow"))->click();
        // Deleting every row leaves one blank row numbered 1, and the total drops to ￥0.0 with no
        // message.
        QCOMPARE(grid->Rows(), 2);
        QCOMPARE(grid->TextMatrix(1, 0), QStringLiteral("1"));
        QCOMPARE(grid->TextMatrix(1, c.col_goodsCode), QString());
        QCOMPARE(boxText(form.get(), "txt_BillAmount"), QStringLiteral("￥0.0"));
        QVERIFY(msgs.messages.isEmpty());
    }

    // The right button anywhere on the grid opens the row menu with its four entries.
    void rowMenu()
    {
        // Run once, on the stock-in screen only, so this test has no _data function.
        auto form = newScreen(false);
        VSFlexGrid* grid = gridOf(form.get(), kIn);
        auto* menu = Child<QMenu>(form.get(), QStringLiteral("vs_pop_menu"));
        QStringList entries;
        for (QAction* a : menu->actions())
            entries << (a->isSeparator() ? QStringLiteral("-") : a->text());
        QCOMPARE(entries, QStringList({"增加行", "删除行", "-", "批量设置库位"}));
        QVERIFY(!menu->isVisible());
        // A right click inside the grid's viewport opens the menu. QTRY waits for it to show.
        QTest::mouseClick(grid->viewport(), Qt::RightButton, Qt::NoModifier, QPoint(40, 10));
        QTRY_VERIFY(menu->isVisible());
        menu->close();
        // The menu's add and delete actions behave like the buttons: add appends row 2 numbered
        // "2", delete takes it away again.
        Trigger(form.get(), "menu_addRow");
        QCOMPARE(grid->Rows(), 3);
        QCOMPARE(grid->TextMatrix(2, 0), QStringLiteral("2"));
        Trigger(form.get(), "menu_deleteRow");
        QCOMPARE(grid->Rows(), 2);
    }

    // A bill whose account type was disabled after it was saved, and a bill that is gone: the
    // message titled "System", then a new, empty bill, and the stored bill stays as it was.
    void billThatCannotBeLoaded_data() { directions(); }
    // The stale bill is saved under account 4, which its tb_dictionary row then disables. The good
    // bill under account 3 still loads.
    void billThatCannotBeLoaded()
    {
        QFETCH(bool, out);
        const Names& n = out ? kOut : kIn;
        MessageRecorder msgs;
        const int good = saveBill(out, 2);
        const int stale = saveBill(out, 3, 4);
        // Disabling happens after both saves, so the stale bill's rows are in the store when the
        // load fails.
        exec(QStringLiteral("update tb_dictionary set isstart=0 where id=4"));
        auto form = newScreen(out);
        VSFlexGrid* grid = gridOf(form.get(), n);
        form->OpenBill(good);
        QCOMPARE(grid->Rows(), 3);

        // The failed load raises exactly one message, titled System with an exclamation icon, and
        // clears the screen to a new bill.
        form->OpenBill(stale);
        QCOMPARE(msgs.messages.size(), 1);
        QCOMPARE(msgs.messages.last().title, QStringLiteral("System"));
        QCOMPARE(msgs.messages.last().icon, MsgBox::Exclamation);
        QVERIFY(msgs.lastText().contains(QStringLiteral("月结账")));
        QCOMPARE(boxText(form.get(), "txt_id"), QString());  // the other bill's id is gone too
        QCOMPARE(boxText(form.get(), n.partnerName), QString());
        QCOMPARE(grid->Rows(), 2);
        QCOMPARE(grid->TextMatrix(1, form->dgCol().col_goodsCode), QString());
        QVERIFY(Child<QDateEdit>(form.get(), QStringLiteral("dt_createDate"))->isEnabled());
        // Saving the blank new bill must not touch the stale bill, whose three detail rows are
        // counted straight from the table.
        Trigger(form.get(), "save");
        const QString stored = sqlHelper::GetFieldValue(QStringLiteral("count(*)"),
                                                        out ? QStringLiteral("tb_ck_detail") : QStringLiteral("tb_rk_detail"),
                                                        QStringLiteral(" and headId=@id"), {{QStringLiteral("@id"), stale}})
                                   .toString();
        QCOMPARE(stored, QStringLiteral("3"));

        msgs.clear();
        // An id 1000 past the good bill matches no stored bill, so the screen reports that the
        // record does not exist and keeps no id.
        form->OpenBill(good + 1000);
        QCOMPARE(msgs.lastText(), QStringLiteral("当前记录不存在!"));
        QCOMPARE(boxText(form.get(), "txt_id"), QString());
    }

    // Other screens open a bill or start one through the main window's one window per entry.
    void doorsForOtherScreens_data() { directions(); }
    // OpenBill and StartBillForPartner are the entries other screens use. Both go through
    // ScreenRegistry's show handler.
    void doorsForOtherScreens()
    {
        QFETCH(bool, out);
        const Names& n = out ? kOut : kIn;
        const int id = saveBill(out, 2);
        std::unique_ptr<QWidget> shown;
        // The handler creates the screen on the first request and hands back the same widget after
        // that, one window per entry. The unique_ptr frees it at the end.
        ScreenRegistry::SetShowHandler([&shown](const QString& entry) -> QWidget* {
            if (!shown)
                shown.reset(ScreenRegistry::Create(entry));
            return shown.get();
        });
        // BillKind picks the direction in place of the test's bool.
        const auto kind = out ? BillsScreens::BillKind::StockOut : BillsScreens::BillKind::StockIn;
        QWidget* screen = BillsScreens::OpenBill(kind, id);
        QVERIFY(screen);
        QCOMPARE(screen->objectName(), out ? QStringLiteral("frmExport") : QStringLiteral("frmImport"));
        QCOMPARE(boxText(screen, "txt_id"), QString::number(id));
        QCOMPARE(gridOf(screen, n)->Rows(), 3);
        // Starting a bill for partner 31 reuses the open screen. It clears the loaded bill to a
        // blank row and fills the partner's name and id.
        QCOMPARE(BillsScreens::StartBillForPartner(kind, 31, QStringLiteral("正常商行")), screen);
        QCOMPARE(boxText(screen, "txt_id"), QString());
        QCOMPARE(boxText(screen, n.partnerName), QStringLiteral("正常商行"));
        QCOMPARE(boxText(screen, n.partnerId), QStringLiteral("31"));
        QCOMPARE(gridOf(screen, n)->Rows(), 2);
    }
};

QTEST_MAIN(TstBillScreen)
#include "tst_bill_screen.moc"
