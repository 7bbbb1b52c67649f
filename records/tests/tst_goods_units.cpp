// The packing-unit set a save stores, from the grid rows' texts: kept and dropped rows, the
// limit, the default unit and the codes handed to the duplicate test.
#include "GoodsUnits.h"

#include <QTest>

using GoodsUnits::Row;
Q_DECLARE_METATYPE(QList<GoodsUnits::Row>)
Q_DECLARE_METATYPE(QList<GoodsUnits::Stored>)
using GoodsUnits::Verdict;

namespace {

// Builds a grid row from the texts that vary between cases; the last three texts are fixed, and
// fieldsAsTyped reads them back as weight 1.5, inPrice 2 and salePrice 3.
Row row(const QString& no, const QString& id, const QString& mark, const QString& code, const QString& unit,
        const QString& packQty)
{
    return Row{no, id, mark, code, unit, packQty, QStringLiteral("1.5"), QStringLiteral("2"), QStringLiteral("3")};
}

}  // namespace

class TstGoodsUnits : public QObject {
    Q_OBJECT
private slots:
    // Row 1 is a kept default unit, so the verdict stays Ok whatever happens to row 2; the cases
    // show a row is kept only with a non-blank unit and a pack quantity that reads, after
    // trimming, as a number above zero.
    void keptRows_data()
    {
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("packQty");
        QTest::addColumn<bool>("kept");
        QTest::newRow("empty pack quantity") << "箱" << "" << false;
        QTest::newRow("zero") << "箱" << "0" << false;
        QTest::newRow("negative") << "箱" << "-3" << false;
        QTest::newRow("a letter") << "箱" << "x" << false;
        QTest::newRow("blank unit") << "   " << "2" << false;
        QTest::newRow("a fraction") << "箱" << "12.5" << true;
        QTest::newRow("leading blanks") << "箱" << "  4" << true;
    }
    void keptRows()
    {
        QFETCH(QString, unit);
        QFETCH(QString, packQty);
        QFETCH(bool, kept);
        // Head id 7 is put on every unit Prepare returns, as fieldsAsTyped checks.
        const auto set = GoodsUnits::Prepare(7, {row("1", "10", "1", "D", "个", "1"), row("2", "11", "0", "S", unit, packQty)});
        QCOMPARE(set.verdict, Verdict::Ok);
        QCOMPARE(set.units.size(), kept ? 2 : 1);
        // A dropped stored row takes no part in the duplicate test.
        QCOMPARE(set.storedPairs.size(), kept ? 2 : 1);
        // Only a kept row gives a second unit to read; its pack quantity is the trimmed text as a
        // double, so "  4" gives 4.
        if (kept)
            QCOMPARE(set.units[1].packQty, packQty.trimmed().toDouble());
    }

    // Codes and units go through as typed, with blanks, quotes and wildcard characters kept. A row
    // with an id hands its code to storedPairs, and a row without one hands it to candidates.
    void fieldsAsTyped()
    {
        const auto set = GoodsUnits::Prepare(7, {row("1", "10", "1", " it's ", "N:1) or (1=1", "2"),
                                                 row("4", "", "", "%_\\", "箱😀", "12.5")});
        QCOMPARE(set.units.size(), 2);
        const m_goods_detail& a = set.units[0];
        QCOMPARE(a.headId, 7);
        QCOMPARE(a.isDefault, 1);
        // rowNo is the row's number text read as an int, so the second unit keeps 4 rather than
        // taking its place in the list.
        QCOMPARE(a.rowNo, 1);
        QCOMPARE(a.goodsDetailCode, QStringLiteral(" it's "));
        QCOMPARE(a.unit, QStringLiteral("N:1) or (1=1"));
        QCOMPARE(a.weight, 1.5);
        QCOMPARE(a.inPrice, 2.0);
        QCOMPARE(a.salePrice, 3.0);
        const m_goods_detail& b = set.units[1];
        QCOMPARE(b.isDefault, 0);
        QCOMPARE(b.rowNo, 4);
        QCOMPARE(b.unit, QStringLiteral("箱😀"));
        QCOMPARE(b.packQty, 12.5);
        QCOMPARE(set.storedPairs, (QList<QPair<QString, QString>>{{"10", " it's "}}));
        QCOMPARE(set.candidates, QStringList{QStringLiteral("%_\\")});
    }

    // The limit counts kept rows only: 30 kept plus 5 dropped passes, and 31 kept returns TooMany.
    void limitOfThirty_data()
    {
        QTest::addColumn<int>("kept");
        QTest::addColumn<int>("dropped");
        QTest::addColumn<bool>("refused");
        QTest::newRow("30 kept and blank rows") << 30 << 5 << false;
        QTest::newRow("31 kept") << 31 << 0 << true;
    }
    void limitOfThirty()
    {
        QFETCH(int, kept);
        QFETCH(int, dropped);
        // Row 1 carries the default mark, so the limit is the only thing that can change the
        // verdict.
        QList<Row> rows{row("1", "10", "1", "", "个", "1")};
        for (int i = 1; i < kept; ++i)
            rows << row(QString::number(i + 1), "", "", "", "箱", "6");
        for (int i = 0; i < dropped; ++i)
            rows << row("x", "", "", "C", "", "");
        const auto set = GoodsUnits::Prepare(7, rows);
        QTEST(set.verdict == Verdict::TooMany, "refused");
        // Even a refused set holds every kept row.
        QCOMPARE(set.units.size(), kept);
        // The blank codes of the new rows are not candidates.
        QVERIFY(set.candidates.isEmpty());
    }

    void withoutTheDefaultUnit_data()
    {
        QTest::addColumn<QList<Row>>("rows");
        QTest::newRow("default row gone") << QList<Row>{row("2", "11", "0", "", "箱", "6")};
        QTest::newRow("default row dropped") << QList<Row>{row("1", "10", "1", "", "", "1"), row("2", "11", "0", "", "箱", "6")};
        // The only row is dropped for its zero pack quantity, so no default is left.
        QTest::newRow("every row dropped") << QList<Row>{row("1", "10", "1", "", "个", "0")};
        // Row 2 is the stored unit and is dropped for its zero pack quantity; row 1 is only a
        // copy, so it loses the mark and no default remains.
        QTest::newRow("only a copy of it left") << QList<Row>{row("1", "10", "1", "", "个", "1"), row("2", "10", "1", "", "个", "0")};
    }
    void withoutTheDefaultUnit()
    {
        QFETCH(QList<Row>, rows);
        QCOMPARE(GoodsUnits::Prepare(7, rows).verdict, Verdict::NoDefault);
    }

    // Ctrl+I inserts the copy above the row it copies, hidden id and mark included. The copy is a
    // new row: the stored unit is the lowest row carrying the id, and only it keeps the default
    // mark. Each of them hands its code with the id, so whichever keeps the stored code passes and
    // the other is tested as new; a code repeated among them is tested as new.
    void copyOfAStoredRow_data()
    {
        using Pairs = QList<QPair<QString, QString>>;
        QTest::addColumn<QList<Row>>("rows");
        QTest::addColumn<QList<int>>("marks");
        QTest::addColumn<QList<GoodsUnits::Stored>>("stored");
        QTest::addColumn<Pairs>("pairs");
        QTest::addColumn<QStringList>("candidates");
        // The stored row, which in each case but the last sits below its copy.
        const Row original = row("2", "10", "1", "B1", "个", "1");
        // With equal codes the pair is handed once and the code is also a candidate, so the repeat
        // fails the duplicate test.
        QTest::newRow("copy unchanged") << QList<Row>{row("1", "10", "1", "B1", "个", "1"), original} << QList<int>{0, 1}
                                        << QList<GoodsUnits::Stored>{{0, 0}, {10, 1}} << Pairs{{"10", "B1"}}
                                        << QStringList{"B1"};
        // With different codes both are handed as pairs with id 10, and neither is a candidate.
        QTest::newRow("new code in the copy") << QList<Row>{row("1", "10", "1", "B2", "个", "1"), original} << QList<int>{0, 1}
                                              << QList<GoodsUnits::Stored>{{0, 0}, {10, 1}}
                                              << Pairs{{"10", "B2"}, {"10", "B1"}} << QStringList{};
        QTest::newRow("new code in the stored row")
            << QList<Row>{row("1", "10", "1", "B1", "个", "1"), row("2", "10", "1", "B2", "个", "1")} << QList<int>{0, 1}
            << QList<GoodsUnits::Stored>{{0, 0}, {10, 1}} << Pairs{{"10", "B1"}, {"10", "B2"}} << QStringList{};
        // " b2" counts as a repeat of "B2", so only B2 is paired and " b2" goes to the candidates
        // as typed.
        QTest::newRow("one new code in both")
            << QList<Row>{row("1", "10", "1", "B2", "个", "1"), row("2", "10", "1", " b2", "个", "1")} << QList<int>{0, 1}
            << QList<GoodsUnits::Stored>{{0, 0}, {10, 1}} << Pairs{{"10", "B2"}} << QStringList{" b2"};
        // Rows 1 and 2 are copies of row 3 with id 11 and no default mark; row 3 pairs C, and the
        // C of each copy is a candidate, which gives two.
        QTest::newRow("a copy of the copy")
            << QList<Row>{row("1", "11", "0", "C", "箱", "6"), row("2", "11", "0", "C", "箱", "6"), row("3", "11", "0", "C", "箱", "6"),
                          original}
            << QList<int>{0, 0, 0, 1} << QList<GoodsUnits::Stored>{{0, 0}, {0, 0}, {11, 0}, {10, 1}}
            << Pairs{{"11", "C"}, {"10", "B1"}} << QStringList{"C", "C"};
        // StoredOf still marks the dropped row 2 as stored, so the copy in row 1 keeps no mark and
        // Prepare returns NoDefault. Only the copy's B2 pairs with id 10, and row 3's blank code
        // is in neither list.
        QTest::newRow("the stored row dropped")
            << QList<Row>{row("1", "10", "1", "B2", "个", "1"), row("2", "10", "1", "B1", "", "1"), row("3", "11", "0", "", "箱", "6")}
            << QList<int>{0, 0} << QList<GoodsUnits::Stored>{{0, 0}, {10, 1}, {11, 0}} << Pairs{{"10", "B2"}} << QStringList{};
    }
    void copyOfAStoredRow()
    {
        QFETCH(QList<Row>, rows);
        QFETCH(QList<int>, marks);
        QFETCH(QList<GoodsUnits::Stored>, stored);
        const auto set = GoodsUnits::Prepare(7, rows);
        QList<int> kept;
        for (const m_goods_detail& u : set.units)
            kept << u.isDefault;
        QCOMPARE(kept, marks);
        // The verdict follows the marks: any kept default gives Ok, and none gives NoDefault.
        QCOMPARE(set.verdict, marks.contains(1) ? Verdict::Ok : Verdict::NoDefault);
        // StoredOf reads every grid row, dropped ones included, and gives one entry per row, with
        // id 0 and isDefault 0 for a copy or a new row.
        QList<GoodsUnits::Stored> got = GoodsUnits::StoredOf(rows);
        QCOMPARE(got.size(), stored.size());
        for (int i = 0; i < got.size(); ++i) {
            QCOMPARE(got[i].id, stored[i].id);
            QCOMPARE(got[i].isDefault, stored[i].isDefault);
        }
        QTEST(set.storedPairs, "pairs");
        QTEST(set.candidates, "candidates");
    }
};

QTEST_GUILESS_MAIN(TstGoodsUnits)
#include "tst_goods_units.moc"
