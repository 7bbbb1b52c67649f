// Goods items, their packing units and the goods-code lookup, on a copy of the shipped database.
#include "TestSupport.h"
#include "dal_dictionary.h"
#include "dal_goods_detail.h"
#include "dal_goods_head.h"
#include "sqlHelper.h"

#include <QTest>

using namespace TestSupport;

namespace {

// The status text the goods-code lookup accepts: head() gives it to each goods item by default,
// and lookup() expects it on every row the lookup finds.
const QString kEnabled = QStringLiteral("启用");

// Finds the 五金 goods type and adds it only when it is missing, so every call within one test
// returns the same id, and goods items made by several helpers share one type.
int goodsType()
{
    const m_dictionary found = dal_dictionary().GetModelForName(QStringLiteral("goodsType"), QStringLiteral("五金"));
    if (found.id > 0)
        return found.id;
    m_dictionary type;
    type.utype = QStringLiteral("goodsType");
    type.uname = QStringLiteral("五金");
    type.isstart = 1;
    return dal_dictionary().Add(type);
}

// The name is "名称" followed by the code, so lookup() can derive the expected goodsName from the
// goodsCode it found. upqty 100 and the fixed creation stamps are compared later against what was
// stored.
m_goods_head head(const QString& code, const QString& status = kEnabled)
{
    m_goods_head h;
    h.goodsTypeId = goodsType();
    h.goodsCode = code;
    h.goodsName = QStringLiteral("名称") + code;
    h.goodsDesc = QStringLiteral("规格");
    h.pinyin = QStringLiteral("MC");
    h.upqty = 100;
    h.downqty = 5;
    h.status = status;
    h.creator = QStringLiteral("admin");
    h.createTime = QStringLiteral("2024-03-05 08:09:10");
    h.updateLastUser = QStringLiteral("admin");
    h.updateLastTime = QStringLiteral("2024-03-05 08:09:10");
    return h;
}

// isDefault defaults to 1, so the unit handed to Add together with a goods item becomes its
// default unit. The fixed prices 3.25 and 4.5 are what lookup() compares.
m_goods_detail unit(const QString& barCode, const QString& name = QStringLiteral("箱"), int isDefault = 1)
{
    m_goods_detail d;
    d.isDefault = isDefault;
    d.goodsDetailCode = barCode;
    d.unit = name;
    d.packQty = 12;
    d.weight = 1.5;
    d.inPrice = 3.25;
    d.salePrice = 4.5;
    return d;
}

// Adds a goods item with its default unit; returns the goods id.
int addGoods(const QString& code, const QString& barCode, const QString& status = kEnabled)
{
    // qFatal ends the whole run instead of failing one check, because every caller needs the
    // returned id to go on.
    const m_DBresult r = dal_goods_head().Add(head(code, status), unit(barCode));
    if (!r.isResult)
        qFatal("goods not added: %s", qPrintable(r.str_MsgBox));
    // Add reports the drawn id of each written table under the table's name.
    return r.drawn.value(QStringLiteral("tb_goods_head")).toInt();
}

// Gives 0 for a goods item that has no default unit, as getModelOfNoRowIsEmpty shows.
int defaultUnitOf(int goodsId) { return dal_goods_detail().GetModelForDefault(goodsId).id; }

// A condition starts with " and ", for example " and goodsCode=@c", and its parameters are bound
// by name.
int count(const QString& table, const QString& condition = QString(), const Params& params = Params())
{
    return int(sqlHelper::GetCount(QStringLiteral("*"), table, condition, params));
}

// The units of a goods item as "id:isDefault:rowNo:unit", by id.
QStringList unitsOf(int goodsId)
{
    // ifnull turns a Null rowNo into an empty field. A default unit with id 12 and rowNo 0 reads
    // "12:1:0:箱".
    return FirstColumn(QStringLiteral("select id||':'||isDefault||':'||ifnull(rowNo,'')||':'||unit from tb_goods_detail"
                                      " where headId=@h order by id"),
                       {{QStringLiteral("@h"), goodsId}});
}

void refuseUnits(const QString& when)
{
    // The trigger aborts each insert into tb_goods_detail for which the condition holds, and its
    // text is what str_MsgBox must carry. init makes a new ProgramFolder for each test function,
    // so a trigger never reaches the next test.
    sqlHelper::ExecuteSql(QStringLiteral("create trigger refuse_unit before insert on tb_goods_detail when ") + when
                          + QStringLiteral(" begin select raise(abort,'包装单位被拒绝'); end"));
}

}  // namespace

// Each private slot is a test. init and cleanup run around each one, and a slot named with _data
// supplies the rows of the slot with the same name.
class TstGoodsDal : public QObject {
    Q_OBJECT

    std::unique_ptr<ProgramFolder> folder;

private slots:
    void init()
    {
        // A fresh folder per test keeps one test's rows and triggers away from the next. If the
        // folder is not valid, the test stops here.
        folder = std::make_unique<ProgramFolder>();
        QVERIFY(folder->isValid());
    }
    void cleanup() { folder.reset(); }

    // ---- the goods-code lookup -----------------------------------------------------------------

    void lookup_data()
    {
        QTest::addColumn<QString>("code");
        // restrictTo is a goods code, not an id. Its default unit's id is what gets passed to the
        // lookup.
        QTest::addColumn<QString>("restrictTo");  // the goods code whose default unit narrows the match
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("goodsCode");   // of the goods item found first
        QTest::addColumn<QString>("utype");
        // The apostrophe has to reach the query as a value. A code spliced into the SQL text would
        // break here.
        QTest::newRow("apostrophe") << "O'K-1" << "" << 1 << "O'K-1" << "goodsCode";
        // The match ignores letter case: o'k-1 finds O'K-1.
        QTest::newRow("other letter case") << "o'k-1" << "" << 1 << "O'K-1" << "goodsCode";
        QTest::newRow("bar code") << "6901" << "" << 1 << "O'K-1" << "barCode";
        // The typed code is not trimmed, so a blank at either end matches nothing.
        QTest::newRow("leading blank") << " O'K-1" << "" << 0 << "" << "";
        QTest::newRow("trailing blank") << "O'K-1 " << "" << 0 << "" << "";
        // Items marked 替代 or 禁用 are not found, neither by goods code nor by bar code.
        QTest::newRow("superseded") << "RP-1" << "" << 0 << "" << "";
        QTest::newRow("superseded bar code") << "6903" << "" << 0 << "" << "";
        QTest::newRow("disabled") << "DIS-1" << "" << 0 << "" << "";
        // G-2 has two packing units, and its goods code matches the row of each one, so the answer
        // is ambiguous: 2 rows.
        QTest::newRow("two units by the goods code") << "G-2" << "" << 2 << "G-2" << "goodsCode";
        // 6902 is the bar code of G-2's second unit only, so it gives one row.
        QTest::newRow("second unit's bar code") << "6902" << "" << 1 << "G-2" << "barCode";
        // SAME is the goods code of item SAME and also the bar code of F-1's default unit. Which
        // row comes first is not fixed, so no goods code is checked.
        QTest::newRow("code shared by two rows") << "SAME" << "" << 2 << "" << "";
        QTest::newRow("shared, narrowed to the goods code's row") << "SAME" << "SAME" << 1 << "SAME" << "goodsCode";
        QTest::newRow("shared, narrowed to the bar code's row") << "SAME" << "F-1" << 1 << "F-1" << "barCode";
        // A unit id that belongs to neither matching row narrows the result to nothing.
        QTest::newRow("shared, foreign id") << "SAME" << "O'K-1" << 0 << "" << "";
        QTest::newRow("injection") << "N:1) or (1=1" << "" << 0 << "" << "";
        QTest::newRow("quote injection") << "x' or '1'='1" << "" << 0 << "" << "";
        // % is compared as a plain character, not as a like pattern.
        QTest::newRow("wildcard is no wildcard") << "%" << "" << 0 << "" << "";
        // An empty code matches nothing, even though G-2, DIS-1 and SAME have empty bar codes.
        QTest::newRow("empty") << "" << "" << 0 << "" << "";
    }
    void lookup()
    {
        QFETCH(QString, code);
        QFETCH(QString, restrictTo);
        QFETCH(int, rows);
        QFETCH(QString, goodsCode);
        QFETCH(QString, utype);
        QMap<QString, int> ids;
        ids["O'K-1"] = addGoods("O'K-1", "6901");
        ids["G-2"] = addGoods("G-2", "");
        ids["RP-1"] = addGoods("RP-1", "6903", QStringLiteral("替代"));
        ids["DIS-1"] = addGoods("DIS-1", "", QStringLiteral("禁用"));
        ids["SAME"] = addGoods("SAME", "");
        ids["F-1"] = addGoods("F-1", "SAME");
        // G-2 gets a second unit: not default, rowNo 2. This is what makes its goods code match
        // two rows.
        m_goods_detail second = unit("6902", "个", 0);
        second.headId = ids["G-2"];
        second.rowNo = 2;
        QVERIFY(dal_goods_detail().Add(second) > 0);

        // The value passed to the lookup is a unit id, the default unit of restrictTo's goods
        // item. 0 means no narrowing.
        const int goodsId = restrictTo.isEmpty() ? 0 : defaultUnitOf(ids[restrictTo]);
        const m_goods_detail m = dal_goods_detail().GetModelForInput(code, goodsId);
        QCOMPARE(m.irowsCount, rows);
        // inputGoodsCode repeats the typed code only when something matched. On a miss it stays
        // empty.
        QCOMPARE(m.inputGoodsCode, rows > 0 ? code : QString());
        // On a miss the whole record keeps its defaults: 0 and empty texts.
        if (rows == 0) {
            QCOMPARE(m.id, 0);
            QCOMPARE(m.headId, 0);
            QCOMPARE(m.goodsCode, QString());
            QCOMPARE(m.unit, QString());
            QCOMPARE(m.packQty, 0.0);
            return;
        }
        // When the data row leaves goodsCode empty, the row found first is not pinned down, so
        // only the fields that any matching row shares are checked.
        if (!goodsCode.isEmpty()) {
            QCOMPARE(m.goodsCode, goodsCode);
            QCOMPARE(m.headId, ids[goodsCode]);
            QCOMPARE(m.utype, utype);
        }
        // A narrowed lookup has to return exactly the unit it was narrowed to.
        if (goodsId > 0)
            QCOMPARE(m.id, goodsId);
        QCOMPARE(m.status, kEnabled);
        QCOMPARE(m.goodsTypeName, QStringLiteral("五金"));
        QCOMPARE(m.goodsName, QStringLiteral("名称") + m.goodsCode);
        QCOMPARE(m.inPrice, 3.25);
        QCOMPARE(m.salePrice, 4.5);
        QCOMPARE(m.upqty, 100.0);
    }

    // The keyword list of the bill screens and the lookup dialog adds no status of its own.
    void listForInput()
    {
        addGoods("K-1", "");
        addGoods("K-2", "", QStringLiteral("禁用"));
        // The condition searches the joined code, name and pinyin. The second argument is only
        // blanks and still lists both items.
        const m_recordSet all = dal_goods_detail().GetListForInputAndCondition(
            {m_condition("ifnull(inputGoodsCode,'')||ifnull(goodsName,'')||ifnull(pinyin,'')", "like", "K-")}, "   ");
        // K-2 is disabled and is listed anyway, unlike in GetModelForInput.
        QCOMPARE(all.recordCount, 2);
        // The 21 columns start with utype, the matched kind of code.
        QCOMPARE(all.recordSet->FieldCount(), 21);
        QCOMPARE(all.recordSet->FieldName(0), QStringLiteral("utype"));
        // An empty condition list builds an empty condition text and lists every row, here the two
        // units added above.
        const m_recordSet none = dal_goods_detail().GetListForInputAndCondition({});
        QCOMPARE(none.str_condition, QString());
        QCOMPARE(none.recordCount, 2);
    }

    // ---- the goods item ------------------------------------------------------------------------

    void addWritesBothRowsOrNeither()
    {
        // The count is taken relative to before, so rows shipped in the database do not matter.
        const int before = count("tb_goods_head");
        const int id = addGoods("A-1", "6911");
        QCOMPARE(count("tb_goods_head"), before + 1);
        // Add gives the default unit rowNo 0.
        QCOMPARE(unitsOf(id), QStringList{QStringLiteral("%1:1:0:箱").arg(defaultUnitOf(id))});
        QCOMPARE(dal_goods_detail().GetModelForDefault(id).goodsDetailCode, QStringLiteral("6911"));

        // The condition 1=1 refuses every unit insert. The goods item's own insert comes before it
        // and must be undone with it.
        refuseUnits("1=1");
        const int heads = count("tb_goods_head");
        const m_DBresult r = dal_goods_head().Add(head("A-2"), unit("6912"));
        QVERIFY(!r.isResult);
        QCOMPARE(r.str_MsgBox, QStringLiteral("包装单位被拒绝"));
        QCOMPARE(count("tb_goods_head"), heads);
        // No row with the goodsCode A-2 is left behind.
        QCOMPARE(count("tb_goods_head", " and goodsCode=@c", {{"@c", "A-2"}}), 0);
    }

    void getModelOfNoRowIsEmpty()
    {
        // rs1 is shared state. It gets a live recordset first, so that the check below shows that
        // GetModel leaves it empty even when no row matches.
        sqlHelper::rs1 = sqlHelper::ExecuteSql("select 1");
        const m_goods_head m = dal_goods_head().GetModel(9999);
        QCOMPARE(m.id, 0);
        QCOMPARE(m.goodsCode, QString());
        QCOMPARE(m.upqty, 0.0);
        QVERIFY(!sqlHelper::rs1);
        QCOMPARE(dal_goods_detail().GetModelForDefault(9999).id, 0);
    }

    // A row written by other means with Nulls reads as 0 and "".
    void nullsReadAsEmpty()
    {
        // These rows are written directly, so every column not named here is Null.
        sqlHelper::ExecuteNonQuery("insert into tb_goods_head (id,goodsCode) values (77,'NUL')");
        sqlHelper::ExecuteNonQuery("insert into tb_goods_detail (id,headId,isDefault) values (78,77,1)");
        const m_goods_head h = dal_goods_head().GetModel(77);
        QCOMPARE(h.goodsCode, QStringLiteral("NUL"));
        QCOMPARE(h.goodsName, QString());
        QCOMPARE(h.upqty, 0.0);
        const m_goods_detail d = dal_goods_detail().GetModelForDefault(77);
        QCOMPARE(d.id, 78);
        QCOMPARE(d.unit, QString());
        QCOMPARE(d.inPrice, 0.0);
    }

    void updateKeepsStampsAndRowNo()
    {
        const int id = addGoods("U-1", "6921");
        const int unitId = defaultUnitOf(id);
        // rowNo is set outside the DAL, so the check below shows that Update keeps a rowNo it was
        // not given.
        sqlHelper::ExecuteNonQuery("update tb_goods_detail set rowNo=5 where id=@id", {{"@id", unitId}});
        m_goods_head h = head("U-1b");
        h.id = id;
        // The creator and createTime passed in here differ from the stored ones. Update has to
        // keep the stored ones, which Add wrote.
        h.creator = QStringLiteral("someone else");
        h.createTime = QStringLiteral("2030-01-01 00:00:00");
        h.updateLastUser = QStringLiteral("li");
        h.updateLastTime = QStringLiteral("2024-04-01 10:00:00");
        m_goods_detail d = unit("6922", "盒");
        d.id = unitId;
        d.headId = id;
        // The state of the goods item is taken before the write and handed to Update.
        // updateOfDeletedGoodsFails shows an Update refused when the item went away after its
        // Seen.
        GoodsSeen seen = dal_goods_head::Seen(id);
        const m_DBresult r = dal_goods_head().Update(h, d, seen);
        QVERIFY2(r.isResult, qPrintable(r.str_MsgBox));
        const m_goods_head stored = dal_goods_head().GetModel(id);
        QCOMPARE(stored.goodsCode, QStringLiteral("U-1b"));
        QCOMPARE(stored.creator, QStringLiteral("admin"));
        QCOMPARE(stored.createTime, QStringLiteral("2024-03-05 08:09:10"));
        QCOMPARE(stored.updateLastUser, QStringLiteral("li"));
        // The same unit id with its new unit name and the old rowNo 5: the unit was rewritten in
        // place.
        QCOMPARE(unitsOf(id), QStringList{QStringLiteral("%1:1:5:盒").arg(unitId)});
        QCOMPARE(dal_goods_detail().GetModel(unitId).goodsDetailCode, QStringLiteral("6922"));
    }

    // A goods item that lost its default unit gets exactly one, also when the unit id the screen
    // passes names no row.
    void updateGivesMissingDefaultUnit()
    {
        const int id = addGoods("M-1", "");
        const int other = addGoods("M-2", "");
        // All of M-1's units are removed, so the goods item no longer has a default unit.
        sqlHelper::ExecuteNonQuery("delete from tb_goods_detail where headId=@h", {{"@h", id}});
        const int maxBefore = sqlHelper::GetMaxValue("id", "tb_goods_detail").toInt();
        m_goods_head h = head("M-1");
        h.id = id;
        m_goods_detail d = unit("6931", "袋");
        // maxBefore + 50 is a unit id that names no row.
        d.id = maxBefore + 50;
        d.headId = id;
        GoodsSeen seen = dal_goods_head::Seen(id);
        // Running the same Update twice checks that the second round finds the unit the first one
        // added, and adds no second default.
        for (int round = 0; round < 2; ++round) {
            const m_DBresult r = dal_goods_head().Update(h, d, seen);
            QVERIFY2(r.isResult, qPrintable(r.str_MsgBox));
        }
        const QStringList units = unitsOf(id);
        QCOMPARE(units.size(), 1);
        QVERIFY(units.first().endsWith(":1:0:袋"));
        // The unit was inserted as a new row.
        QVERIFY(units.first().section(':', 0, 0).toInt() > maxBefore);
        QCOMPARE(unitsOf(other).size(), 1);  // another item's unit is not touched
    }

    void updateOfDeletedGoodsFails()
    {
        const int id = addGoods("D-1", "6941");
        // This Seen is taken while the item still exists. It is then used after the delete.
        GoodsSeen seen = dal_goods_head::Seen(id);
        const m_goods_head h0 = dal_goods_head().GetModel(id);
        QVERIFY(dal_goods_head().Delete(id, dal_goods_head::Seen(id)).isResult);
        m_goods_head h = h0;
        h.goodsName = QStringLiteral("新名称");
        m_goods_detail d = unit("6941");
        d.headId = id;
        const int units = count("tb_goods_detail");
        const m_DBresult r = dal_goods_head().Update(h, d, seen);
        QVERIFY(!r.isResult);
        QCOMPARE(r.str_MsgBox, QStringLiteral("当前货品信息不存在!"));
        // A refused Update adds no unit for a goods item that is gone.
        QCOMPARE(count("tb_goods_detail"), units);  // no orphan unit
        QCOMPARE(dal_goods_head().GetModel(id).id, 0);

        // nor does a save of its packing units, which a goods item made later under its id
        // would inherit
        const m_DBresult unitsSaved = dal_goods_detail().Batch_Update(id, {d}, seen);
        QVERIFY(!unitsSaved.isResult);
        QCOMPARE(unitsSaved.str_MsgBox, QStringLiteral("当前货品信息不存在!"));
        QCOMPARE(count("tb_goods_detail"), units);
    }

    void deleteRemovesEveryUnit()
    {
        const int id = addGoods("X-1", "6951");
        const int keep = addGoods("X-2", "6952");
        m_goods_detail second = unit("6953", "个", 0);
        second.headId = id;
        // A second, non-default unit, so the delete has more than the default unit to remove.
        dal_goods_detail().Add(second);
        QCOMPARE(unitsOf(id).size(), 2);
        const m_DBresult r = dal_goods_head().Delete(id, dal_goods_head::Seen(id));
        QVERIFY(r.isResult);
        QCOMPARE(unitsOf(id).size(), 0);
        QCOMPARE(dal_goods_head().GetModel(id).id, 0);
        QCOMPARE(unitsOf(keep).size(), 1);
        // Deleting an id that is already gone touches no row and still reports success.
        QVERIFY(dal_goods_head().Delete(id, dal_goods_head::Seen(id)).isResult);  // nothing left: nothing happens
    }

    // A refused delete reaches the caller.
    void refusedDeleteIsReported()
    {
        const int id = addGoods("R-1", "");
        // The trigger aborts the delete of the goods head row. Its text is expected to come back
        // unchanged.
        sqlHelper::ExecuteSql("create trigger keep_goods before delete on tb_goods_head"
                              " begin select raise(abort,'货品被引用'); end");
        // The refusal comes from the head row, and the units that were removed in the same write
        // are restored by the rollback.
        const m_DBresult r = dal_goods_head().Delete(id, dal_goods_head::Seen(id));
        QVERIFY(!r.isResult);
        QCOMPARE(r.str_MsgBox, QStringLiteral("货品被引用"));
        QCOMPARE(unitsOf(id).size(), 1);  // the units came back with the rollback
    }

    void lists()
    {
        addGoods("L-1", "");
        addGoods("L-2", "");
        const QString type = QString::number(goodsType());
        const m_recordSet all = dal_goods_head().GetListForCondition({});
        QCOMPARE(all.str_condition, QString());
        QCOMPARE(all.recordCount, count("tb_goods_head"));
        // The unfiltered list has 15 columns.
        QCOMPARE(all.recordSet->FieldCount(), 15);
        const m_recordSet dup = dal_goods_head().GetListForCondition(
            {m_condition("goodsCode", "=", "l-1"), m_condition("id", "<>", 0)});
        QCOMPARE(dup.recordCount, 1);
        // The text value is quoted, while the number 0 is written without quotes.
        QCOMPARE(dup.str_condition, QStringLiteral(" and (goodsCode = 'l-1') and (id <> 0)"));
        const m_recordSet quote = dal_goods_head().GetListForCondition(
            {m_condition("ifnull(goodsCode,'')||ifnull(goodsName,'')||ifnull(pinyin,'')", "like", "it's")});
        QCOMPARE(quote.recordCount, 0);

        // With true, the table has exactly the nine export columns in their captioned order.
        const RecordsetPtr exported = dal_goods_head().GetDataTable({m_condition("goodsCode", "like", "L-")}, true);
        QCOMPARE(exported->Columns(), QStringList({"goodsTypeName", "goodsCode", "goodsName", "goodsDesc", "upqty",
                                                   "downqty", "status", "creator", "createTime"}));
        QCOMPARE(exported->RecordCount(), 2);
        // With false, the table has 14 columns and no imageUrl.
        const RecordsetPtr full = dal_goods_head().GetDataTable({}, false);
        QVERIFY(!full->Columns().contains("imageUrl"));
        QCOMPARE(full->FieldCount(), 14);
    }

    // ---- the packing units ---------------------------------------------------------------------

    void unitListPutsTheDefaultFirst()
    {
        const int id = addGoods("P-1", "");
        // The units are added in the row order 3, 1, 2, so their ids do not follow rowNo. The list
        // still has to come out by rowNo.
        for (int row : {3, 1, 2}) {
            m_goods_detail d = unit(QStringLiteral("69%1").arg(row), QStringLiteral("u%1").arg(row), 0);
            d.headId = id;
            d.rowNo = row;
            dal_goods_detail().Add(d);
        }
        const m_recordSet list = dal_goods_detail().GetListForCondition({m_condition("headId", "=", id)});
        QCOMPARE(list.recordCount, 4);
        QStringList order;
        for (int r = 0; r < list.recordCount; ++r)
            order << list.recordSet->Value(r, list.recordSet->FieldIndex("unit")).toString();
        QCOMPARE(order, QStringList({"箱", "u1", "u2", "u3"}));
    }

    // Two units flagged default (written by other means): the first by rowNo, then by id, every time.
    void defaultChoiceIsStable()
    {
        const int id = addGoods("S-1", "");
        const int first = defaultUnitOf(id);
        QList<int> units;
        // Both new units are flagged default: units[0] has rowNo 1, units[1] has rowNo 0.
        for (int row : {1, 0}) {
            m_goods_detail d = unit(QStringLiteral("698%1").arg(row), QStringLiteral("u%1").arg(row), 1);
            d.headId = id;
            d.rowNo = row;
            units << dal_goods_detail().Add(d);
        }
        // first and units[1] both have rowNo 0, and first has the lower id, so first wins.
        QCOMPARE(defaultUnitOf(id), first);  // rowNo 0 (the column's default), the lower id
        sqlHelper::ExecuteNonQuery("update tb_goods_detail set rowNo=3 where id=@id", {{"@id", first}});
        // With first moved to rowNo 3, units[1] is the only unit left at rowNo 0.
        QCOMPARE(defaultUnitOf(id), units[1]);
        sqlHelper::ExecuteNonQuery("update tb_goods_detail set rowNo=1 where id=@id", {{"@id", units[1]}});
        // Now units[0] and units[1] both have rowNo 1, and units[0] has the lower id.
        QCOMPARE(defaultUnitOf(id), units[0]);
    }

    void updateDefault()
    {
        const int id = addGoods("Y-1", "");
        const int other = addGoods("Y-2", "");
        m_goods_detail d = unit("6961", "个", 0);
        d.headId = id;
        d.rowNo = 1;
        const int second = dal_goods_detail().Add(d);
        const int first = defaultUnitOf(id);
        GoodsSeen seen = dal_goods_head::Seen(id);

        // The flag moves from the old default to the given unit, and afterwards one row holds it.
        QVERIFY(dal_goods_detail().Update_Default(second, id, seen).isResult);
        QCOMPARE(defaultUnitOf(id), second);
        QCOMPARE(unitsOf(id).filter(":1:").size(), 1);
        // Setting the unit that is already the default succeeds and changes nothing.
        QVERIFY(dal_goods_detail().Update_Default(second, id, seen).isResult);  // already the default
        QCOMPARE(defaultUnitOf(id), second);

        // another goods item's unit: refused, no flag changed
        const QStringList before = unitsOf(id);
        // A unit id that belongs to another goods item is refused. Neither item's flags change.
        const m_DBresult r = dal_goods_detail().Update_Default(defaultUnitOf(other), id, seen);
        QVERIFY(!r.isResult);
        QCOMPARE(r.str_MsgBox, QStringLiteral("当前包装单位不存在,不能设置默认单位!"));
        QCOMPARE(unitsOf(id), before);
        QCOMPARE(unitsOf(other).filter(":1:").size(), 1);
        Q_UNUSED(first)
    }

    void batchUpdate()
    {
        const int other = addGoods("B-0", "");
        // Added last, so its default unit has the largest unit id, as the next check confirms.
        const int id = addGoods("B-1", "6971");  // holds the largest unit id
        const int maxBefore = sqlHelper::GetMaxValue("id", "tb_goods_detail").toInt();
        QCOMPARE(defaultUnitOf(id), maxBefore);
        GoodsSeen seen = dal_goods_head::Seen(id);

        QList<m_goods_detail> units;
        for (int i = 1; i <= 3; ++i) {
            // The bar codes are 6972 to 6974, and only the second of the three units is the
            // default.
            m_goods_detail d = unit(QStringLiteral("697%1").arg(i + 1), QStringLiteral("u%1").arg(i), i == 2 ? 1 : 0);
            // The id the units carry is ignored: each unit is written as a new row.
            d.id = 1;  // a stale id: not used
            d.headId = id;
            d.rowNo = i;
            units << d;
        }
        const m_DBresult r = dal_goods_detail().Batch_Update(id, units, seen);
        QVERIFY2(r.isResult, qPrintable(r.str_MsgBox));
        const QStringList stored = unitsOf(id);
        // All old units are replaced. The new ids follow maxBefore in list order, and each keeps
        // its flag and rowNo.
        QCOMPARE(stored, QStringList({QStringLiteral("%1:0:1:u1").arg(maxBefore + 1),
                                      QStringLiteral("%1:1:2:u2").arg(maxBefore + 2),
                                      QStringLiteral("%1:0:3:u3").arg(maxBefore + 3)}));
        // Each unit insert is reported under tb_goods_detail#index, counted from 0, so #2 is the
        // third unit.
        QCOMPARE(r.drawn.value("tb_goods_detail#2").toInt(), maxBefore + 3);
        QCOMPARE(unitsOf(other).size(), 1);

        // the third insert fails: the old units stay
        refuseUnits("new.unit='bad'");
        units[2].unit = QStringLiteral("bad");
        const m_DBresult failed = dal_goods_detail().Batch_Update(id, units, seen);
        QVERIFY(!failed.isResult);
        QCOMPARE(failed.str_MsgBox, QStringLiteral("包装单位被拒绝"));
        QCOMPARE(unitsOf(id), stored);

        // no units at all: the goods item is left without one
        QVERIFY(dal_goods_detail().Batch_Update(id, {}, seen).isResult);
        QCOMPARE(unitsOf(id).size(), 0);
    }

    void unitUpdateAndDelete()
    {
        const int id = addGoods("W-1", "");
        m_goods_detail d = dal_goods_detail().GetModelForDefault(id);
        d.unit = QStringLiteral("桶");
        d.rowNo = 4;
        // Update of a unit reports success as a bool and rewrites rowNo along with the other
        // fields.
        QVERIFY(dal_goods_detail().Update(d));
        QCOMPARE(dal_goods_detail().GetModel(d.id).unit, QStringLiteral("桶"));
        QCOMPARE(dal_goods_detail().GetModel(d.id).rowNo, 4);
        GoodsSeen seen = dal_goods_head::Seen(id);
        QVERIFY(dal_goods_detail().Delete(d.id, id, seen).isResult);
        QCOMPARE(dal_goods_detail().GetModel(d.id).id, 0);
        // Update gives false when the row no longer exists.
        QVERIFY(!dal_goods_detail().Update(d));  // gone
        // Deleting an id that is already gone still reports success.
        QVERIFY(dal_goods_detail().Delete(d.id, id, seen).isResult);  // as the delete left the units: nothing happens
    }

    // ---- texts come back as typed --------------------------------------------------------------

    void textsComeBackExactly_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("apostrophe") << "it's";
        QTest::newRow("raw marker") << "N:1) or (1=1";
        QTest::newRow("parameter name") << "A@tel";
        // %, _ and a backslash must be stored as themselves, not treated as a pattern or an
        // escape.
        QTest::newRow("wildcards") << "%_\\";
        // 300 copies of one CJK character: the DAL cuts no length.
        QTest::newRow("300 characters") << QString(300, QChar(0x8D27));
        QTest::newRow("emoji") << "螺丝😀";
    }
    void textsComeBackExactly()
    {
        QFETCH(QString, text);
        m_goods_head h = head(text);
        // Every text field of the goods item gets the same text, so each field is checked on its
        // own.
        h.goodsName = h.goodsDesc = h.pinyin = h.imageUrl = text;
        h.creator = h.createTime = h.updateLastUser = h.updateLastTime = text;
        // The bar code equals the goods code, so the lookup below matches the same unit twice.
        m_goods_detail d = unit(text, text);
        const m_DBresult added = dal_goods_head().Add(h, d);
        QVERIFY2(added.isResult, qPrintable(added.str_MsgBox));
        const int id = added.drawn.value("tb_goods_head").toInt();

        const auto check = [&](const m_goods_head& g) {
            QCOMPARE(g.goodsCode, text);
            QCOMPARE(g.goodsName, text);
            QCOMPARE(g.goodsDesc, text);
            QCOMPARE(g.pinyin, text);
            QCOMPARE(g.imageUrl, text);
            QCOMPARE(g.creator, text);
            QCOMPARE(g.createTime, text);
            QCOMPARE(g.updateLastUser, text);
            QCOMPARE(g.updateLastTime, text);
        };
        check(dal_goods_head().GetModel(id));
        const m_goods_detail found = dal_goods_detail().GetModelForInput(text, 0);
        QCOMPARE(found.irowsCount, 2);  // by its goods code and by its bar code
        QCOMPARE(found.inputGoodsCode, text);
        QCOMPARE(found.goodsCode, text);
        QCOMPARE(found.goodsDetailCode, text);
        QCOMPARE(found.unit, text);
        QCOMPARE(found.goodsName, text);

        h.id = id;
        // The status text also passes through Update unchanged, even when it is not one of the
        // three known status texts.
        h.status = text;
        d.unit = text + QStringLiteral("2");
        GoodsSeen seen = dal_goods_head::Seen(id);
        QVERIFY(dal_goods_head().Update(h, d, seen).isResult);
        const m_goods_head updated = dal_goods_head().GetModel(id);
        check(updated);
        QCOMPARE(updated.status, text);
        QCOMPARE(dal_goods_detail().GetModelForDefault(id).unit, text + QStringLiteral("2"));
    }
};

// A test main without a GUI application, since only data access runs.
QTEST_GUILESS_MAIN(TstGoodsDal)
#include "tst_goods_dal.moc"
