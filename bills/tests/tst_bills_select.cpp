// The bills' kinds of the lookup dialog: the bills of the user's account types, narrowed by the
// keyword, and the chosen bill's id handed back.
#include "BillsScreens.h"
#include "TestSupport.h"
#include "TestSupportUi.h"
#include "VSFlexGrid.h"
#include "dal_ck_head.h"
#include "dal_rk_head.h"
#include "frm_select.h"
#include "m_SysVar.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace TestSupport;

namespace {

// Builds an unsaved bill head with a fixed utypeId of 5, creator admin and user 1, putting the
// partner under the supplier for stock-in heads and under the customer otherwise.
template <class Head>
Head bill(int accountId, const QString& partner, const QString& ubillNo)
{
    Head h;
    h.accountId = accountId;
    h.ubillNo = ubillNo;
    h.utypeId = 5;
    h.creator = QStringLiteral("admin");
    h.createTime = QStringLiteral("2024-03-15");
    h.userId = 1;
    // if constexpr drops the untaken branch, so each head type needs only the partner field its
    // branch names.
    if constexpr (std::is_same_v<Head, m_rk_head>)
        h.supplierName = partner;
    else
        h.customerName = partner;
    return h;
}

// Saves the bill and hands back its drawn id and number.
template <class Dal, class Head>
std::pair<int, QString> save(const Head& h, const QString& kind)
{
    // The bill is added with no detail rows. The result's drawn map gives the id under the table
    // name and the number under the kind: for "rk", keys "tb_rk_head" and "rk".
    const m_DBresult r = Dal().Add(h, {});
    return {r.drawn.value(QStringLiteral("tb_") + kind + QStringLiteral("_head")).toInt(), r.drawn.value(kind).toString()};
}

// Reads one column from the data rows only, starting at FixedRows so header rows are left out.
QStringList column(VSFlexGrid* grid, int col)
{
    QStringList texts;
    for (int r = grid->FixedRows(); r < grid->Rows(); ++r)
        texts << grid->TextMatrix(r, col);
    return texts;
}

}  // namespace

class TstBillsSelect : public QObject {
    Q_OBJECT

    std::unique_ptr<ProgramFolder> folder;

private slots:
    // Registration runs once for the whole test case, before any dialog is built.
    void initTestCase() { BillsScreens::Register(); }
    void init()
    {
        // A fresh program folder for each data row keeps the bills saved by the stock-in row out
        // of the stock-out row's listing; cleanup drops it again.
        folder = std::make_unique<ProgramFolder>();
        QVERIFY(folder->isValid());
        // a department that may use the account type 月结账 (4) only
        ActAsDepartment(2);
        SetSessionList(QStringLiteral("a"), QStringLiteral("4,0"));
    }
    void cleanup() { folder.reset(); }

    void kinds_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("stock-in") << "rk_bill";
        QTest::newRow("stock-out") << "ck_bill";
    }
    void kinds()
    {
        QFETCH(QString, kind);
        // Chooses between the stock-in and stock-out heads and DALs. numberKind becomes the
        // drawn-map key passed to save.
        const bool in = kind == QLatin1String("rk_bill");
        const QString numberKind = in ? QStringLiteral("rk") : QStringLiteral("ck");
        auto saveOne = [&](int account, const QString& partner, const QString& ubillNo) {
            return in ? save<dal_rk_head>(bill<m_rk_head>(account, partner, ubillNo), numberKind)
                      : save<dal_ck_head>(bill<m_ck_head>(account, partner, ubillNo), numberKind);
        };
        const auto first = saveOne(4, QStringLiteral("华联商行"), QStringLiteral("A-1"));
        const auto second = saveOne(4, QStringLiteral("O'Brien"), QStringLiteral("B-2"));
        // This is the only bill outside the allowed list, so the count label must read 2, not 3.
        saveOne(3, QStringLiteral("华联商行"), QStringLiteral("A-3"));  // an account type the user may not use
        QVERIFY(first.first > 0 && second.first > 0);

        QStringList numbers, partners, listedAfterKeyword;
        QString countText, header;
        frm_select dialog;
        dialog.utbName = kind;
        dialog.isHideCheckCol = true;
        // The search runs before exec, so the grid can be read without entering the modal loop.
        dialog.RunSearch();
        auto* grid = Child<VSFlexGrid>(&dialog, "vgInput");
        numbers = column(grid, 3);
        partners = column(grid, 6);
        header = grid->TextMatrix(0, 3).trimmed() + QLatin1Char('/') + grid->TextMatrix(0, 6).trimmed();
        countText = Child<QLabel>(&dialog, "Lblinfor")->text();
        QCOMPARE(column(grid, 10), (QStringList{QStringLiteral("未审核"), QStringLiteral("未审核")}));
        QCOMPARE(column(grid, 8), (QStringList{QStringLiteral("1单0项"), QStringLiteral("1单0项")}));
        QVERIFY(grid->ColHidden(1) && grid->ColHidden(2));

        // the keyword finds the partner's name with its quote, then Enter takes the row
        OnNextModal([&](QWidget*) {
            // The leading quote checks that a keyword holding an apostrophe still matches the
            // partner's name.
            Child<QLineEdit>(&dialog, "utxtkeyword")->setText(QStringLiteral("'Bri"));
            listedAfterKeyword = column(grid, 4);
            grid->Select(1, 3);
            QTest::mouseClick(Child<QPushButton>(&dialog, "B_SelectInput"), Qt::LeftButton);
        });
        // exec blocks in the modal loop. The callback registered above runs once the dialog shows,
        // and the button click ends the loop.
        dialog.exec();

        // The listing order is not asserted, so both lists are sorted before comparing.
        numbers.sort();
        QCOMPARE(numbers, (QStringList{first.second, second.second}));
        partners.sort();
        // The sort compares UTF-16 code units, so 'O' (0x4F) comes before 华 (0x534E).
        QCOMPARE(partners, (QStringList{QStringLiteral("O'Brien"), QStringLiteral("华联商行")}));
        QCOMPARE(countText, QStringLiteral("当前找到[ 2 ]条记录"));
        QCOMPARE(header, in ? QStringLiteral("入库单号/供应商名称") : QStringLiteral("出库单号/客户名称"));
        QCOMPARE(listedAfterKeyword, QStringList{QStringLiteral("B-2")});
        QVERIFY(dialog.resultVal.isHasObject);
        QCOMPARE(dialog.resultVal.resultValue->size(), 1);
        const std::any& chosen = dialog.resultVal.resultValue->first();
        // std::any_cast throws std::bad_any_cast if the stored head is not of the requested type.
        QCOMPARE(in ? std::any_cast<m_rk_head>(chosen).id : std::any_cast<m_ck_head>(chosen).id, second.first);
    }
};

// QTEST_MAIN creates the QApplication that the dialogs and widgets need.
QTEST_MAIN(TstBillsSelect)
#include "tst_bills_select.moc"
