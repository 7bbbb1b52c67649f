#pragma once
// Storage of bill heads with their rows, written once for both directions (see BillDirection.h);
// dal_rk_head and dal_ck_head are its names. A save stores the head and all its rows in one write
// transaction or nothing; reads go through the bill view.
//
// New ids and numbers are drawn inside the saving transaction, so two programs on one database
// file never take the same one: Add of a head whose id is 0 draws the head id (max + 1), the bill
// number (the kind's next number of the month of createTime) and the row ids (one max read, then
// one after the other), and binds the rows' headId to the drawn id. What was drawn comes back in
// m_DBresult::drawn: the head id under the head table's name ("tb_rk_head"), the number under the
// kind ("rk"), the first row id under the row table's name ("tb_rk_detail"). Ids and numbers stay
// max + 1, so deleting the highest bill frees them again.
//
// The stored bill decides, read inside the same write transaction: a re-save needs the head to
// exist and be unapproved, a deletion needs it unapproved, an approval needs it to exist. A
// re-save, an approval or a withdrawal, and the deletion of a bill that is still there, told what
// the screen loaded (its fingerprint), also need the stored bill to be still that one: two
// workstations editing one bill never lose the first one's save to the second's, and nobody
// approves or deletes a bill that is not the one on the screen. A report list's approval,
// withdrawal and deletion, told what the list shows of the bill (BillListedHead, BillListedRows in
// BillRecords.h), need the stored bill to be still that: nobody approves or deletes from a list a
// bill changed since its search. These refusals come after the ones above. A refusal rolls back
// and comes back as isResult false with the screen's own words (BillRefusal).
#include "BillDirection.h"
#include "MsgBox.h"
#include "PrintHandoff.h"
#include "Recordset.h"
#include "ResultRecords.h"
#include "m_condition.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <iterator>

class TxContext;

// The refusals of the stored bill, in the words of the screen that writes (the bill screen, a
// report list).
namespace BillRefusal {
inline QString Missing() { return QStringLiteral("当前记录不存在!"); }
inline QString ApprovedSave() { return QStringLiteral("当前单据已审核,不能保存!"); }
inline QString ApprovedDelete() { return QStringLiteral("当前单据已审核,不能删除!"); }
// The stored bill is no longer the one the screen loaded or last wrote: the refusal of each write.
inline QString Changed() { return QStringLiteral("当前单据已被其他用户修改,请重新打开后再保存!"); }
inline QString ChangedApprove() { return QStringLiteral("当前单据已被其他用户修改,请重新打开后再审核!"); }
inline QString ChangedWithdraw() { return QStringLiteral("当前单据已被其他用户修改,请重新打开后再反审!"); }
inline QString ChangedDelete() { return QStringLiteral("当前单据已被其他用户修改,请重新打开后再删除!"); }
// The same for a print, which writes no bill: the stored bill is no longer the one the screen shows.
inline QString ChangedPrint() { return QStringLiteral("当前单据已被其他用户修改,请重新打开后再打印!"); }
// The stored bill is no longer what a report list shows of it (its last search): the refusal of
// each of the list's writes.
inline QString ListChangedApprove() { return QStringLiteral("当前单据已被其他用户修改,请重新查询后再审核!"); }
inline QString ListChangedWithdraw() { return QStringLiteral("当前单据已被其他用户修改,请重新查询后再反审!"); }
inline QString ListChangedDelete() { return QStringLiteral("当前单据已被其他用户修改,请重新查询后再删除!"); }
// A bill screen's save names an item of the dictionary that is gone or renamed (the account 账目标识,
// the bill type 入库类别 / 出库类别): `noun` the screen's word for it, `name` the name it shows.
inline QString NoSuchName(const QString& noun, const QString& name)
{
    return noun + QLatin1Char('[') + name + QStringLiteral("]不存在,请重新打开后再保存!");
}
// A record chosen on a bill screen was deleted, made anew under its id or renamed since: the head's
// partner (`noun` 供应商 / 客户) by the name the head shows, a row's goods item (N its 序号) by the
// code and name it was entered with, a row's location (`noun` as the grid's column names it) by its code.
inline QString PartnerChanged(const QString& noun, const QString& name)
{
    return noun + QLatin1Char('[') + name + QStringLiteral("]已被其他用户修改或删除,请重新选择!");
}
inline QString GoodsChanged(qint64 rowNo, const QString& code, const QString& name)
{
    return QStringLiteral("第%1行货品[%2 %3]已被其他用户修改或删除,请重新录入!").arg(rowNo).arg(code, name);
}
inline QString LocationChanged(qint64 rowNo, const QString& noun, const QString& code)
{
    return QStringLiteral("第%1行").arg(rowNo) + noun + QLatin1Char('[') + code
           + QStringLiteral("]已被其他用户修改或删除,请重新选择!");
}
// Tells a failed write: a refusal of the stored bill titled as the screen, any other text (the
// engine's) as an error of the system.
inline void ShowFailure(const m_DBresult& result, const QString& title)
{
    const QString& text = result.str_MsgBox;
    const QString refusals[] = {Missing(),           ApprovedSave(),        ApprovedDelete(),
                                Changed(),           ChangedApprove(),      ChangedWithdraw(),
                                ChangedDelete(),     ListChangedApprove(),  ListChangedWithdraw(),
                                ListChangedDelete()};
    if (std::find(std::begin(refusals), std::end(refusals), text) != std::end(refusals))
        MsgBox::Warn(text, title);
    else
        MsgBox::Warn(text);
}
}  // namespace BillRefusal

// A record a bill screen chose for the bill (a goods item, a location, the partner) as it read it
// then: its code and name. Empty: not chosen on the screen since the bill was loaded or last saved.
struct BillChosen {
    QString code;  // empty where the choice gave none (a bill started from the partner list)
    QString name;
    bool isEmpty() const { return code.isEmpty() && name.isEmpty(); }
};

// What a bill screen's save has its write check beside the stored bill's own guards, read inside
// the write after them and in this order; the first that fails refuses the save, nothing written:
// - the account and the bill type by the names the screen shows, among the items of their kinds
//   (enabled or not; the lowest id of a name repeated): the head stores their ids, and a name no
//   item has any more is refused (BillRefusal::NoSuchName);
// - the partner, when the screen chose it: the stored partner of the head's id must still have the
//   name read then and, where the choice gave one, the code (BillRefusal::PartnerChanged);
// - the rows top to bottom, each its goods item, then its location, where the screen chose them:
//   the goods item of the row's goods id must still have the code and name read then, the location
//   of its location id the same (BillRefusal::GoodsChanged, LocationChanged). Each distinct id is
//   read once.
// A record the stored bill holds (its partner, a goods item or location on any of its rows) is not
// compared: it could not be deleted while the bill held it, and a rename since refuses nothing.
struct BillSaveChecks {
    enum class Refused { Nothing, Account, BillType, Partner, Goods, Location };
    struct Row {
        BillChosen goods;
        BillChosen location;
    };
    QString accountName;
    QString billTypeName;
    BillChosen partner;
    QList<Row> rows;  // beside the batch's rows, in their order; a row beyond the list is not compared
    // Set by the write: what refused it (Nothing: no check did), and for a goods item or a location
    // the row's place in the batch.
    Refused refused = Refused::Nothing;
    int refusedRow = -1;
};

// A stored bill's fingerprints around one write, both read inside the write's transaction:
// before it (empty for a new bill) and as the write left it.
struct BillFingerprints {
    BillFingerprint before;
    BillFingerprint after;
};

// A stored bill as a print read it (BillHeadAccess::ReadForPrint): its id, whether its head was
// there, and its fingerprint then.
struct BillAsRead {
    qint64 id = 0;
    bool isStored = false;
    BillFingerprint fingerprint;
};

template <class Direction>
class BillHeadAccess {
public:
    using Head = typename Direction::Head;
    using Row = typename Direction::Row;
    // The rows of a save, in their order; each is stored by the row statement of this class.
    using RowBatch = QList<Row>;

    // "a": the whole select of the view's columns; "f": the column list alone; any other text
    // (an upper-case letter too): "".
    QString GetSqlSearch(const QString& utype) const;

    // Stores the head and then its rows in one transaction. A head whose id is 0 is a new bill
    // and gets its id, number and row ids drawn (see above); a head that carries an id is stored
    // with the id, number and row ids it carries. `seen`, when given, gets the stored bill's
    // fingerprint after the write. With `checks` (a bill screen's save), the head's account and
    // type are the ids of the names they give, and what they name is checked first (BillSaveChecks).
    m_DBresult Add(const Head& objModel, const RowBatch& ilstSqlAndModel, BillFingerprints* seen = nullptr,
                   BillSaveChecks* checks = nullptr);

    // The stored bill's fingerprint: a digest of its head and rows exactly as the tables hold
    // them, every column, the rows in id order. It reads the same as long as nothing writes the
    // bill; a save, an approval or a withdrawal, by this program or another, changes it. A missing
    // bill has one too (of nothing). A database error is thrown (DbError).
    BillFingerprint Fingerprint(int int_Id);
    // The same, read inside a transaction: a write's, or a read's (sqlHelper::ReadTran).
    static BillFingerprint Fingerprint(TxContext& tx, qint64 int_Id);
    // The stored bill as a print reads it: whether its head is there, and its fingerprint (head and
    // rows), in one read transaction, which never takes the write lock. Throws DbError.
    BillAsRead ReadForPrint(qint64 int_Id);

    // The bill with that id from the view, every field but passName; a missing bill gives the
    // empty record. Null reads as "" or 0. A database error is thrown (DbError).
    Head GetModel(int int_Id);

    // The view's rows " where 1=1 " + str_condition (which names the view's columns and binds its
    // values through params).
    RecordsetPtr GetDataTable(const QString& str_condition, const Params& params = Params());

    // The view's rows that meet every condition: str_sql is the caller's own select list (blank:
    // every column), str_Criteria an order text or "". str_condition holds the conditions as text.
    m_recordSet GetListForCondition(const ConditionList& ilstPara, const QString& str_sql,
                                    const QString& str_Criteria);

    // Deletes the bill's rows, then its head, in one transaction. An approved bill is refused; a
    // missing one deletes nothing and succeeds. With `loaded` (the fingerprint the screen holds of
    // the bill), a stored bill that is no longer that one is refused with
    // BillRefusal::ChangedDelete; empty: not checked.
    m_DBresult Delete(int int_Id, const BillFingerprint& loaded = BillFingerprint());
    // The same for a report list: the bill list's values of the bill (refused with
    // BillRefusal::ListChangedDelete when the stored bill, still there and unapproved, computes
    // other values), or every line the detail list holds of the bill (refused the same way unless
    // the stored bill's rows are exactly those lines, each with the values it shows; no line at
    // all is refused too).
    m_DBresult Delete(int int_Id, const BillListedHead& listed);
    m_DBresult Delete(int int_Id, const BillListedRows& listed);

    // Writes ispass, updateLastUser and updateLastTime of the bill with the record's id; a missing
    // bill is refused. With `loaded`, a stored bill that is no longer that one is refused with
    // BillRefusal::ChangedApprove (ispass 1) or ChangedWithdraw (ispass 0); empty: not checked.
    // `seen`, when given, gets the bill's fingerprints before and after the write.
    m_DBresult Update_pass(const Head& obj_Model, const BillFingerprint& loaded = BillFingerprint(),
                           BillFingerprints* seen = nullptr);
    // The same for a bill list: a stored bill whose values are no longer `listed` is refused
    // with BillRefusal::ListChangedApprove (ispass 1) or ListChangedWithdraw (ispass 0).
    m_DBresult Update_pass(const Head& obj_Model, const BillListedHead& listed);

    // Re-saves an unapproved bill: its changeable head columns (accountId, ubillNo, utypeId, the
    // partner, remark, updateLastUser, updateLastTime; never billNo, ispass, creator, createTime or
    // userId), then its old rows deleted and the batch's rows stored, in one transaction. The
    // rows' ids count on from the row table's largest id + 1 read before the old rows go, so a
    // re-saved row never takes an id an old row had. With `loaded` (the fingerprint the screen
    // took of the bill), a stored bill that is no longer that one is refused with
    // BillRefusal::Changed and nothing is written; empty: not checked. `seen`, when given, gets
    // the fingerprints before and after the write. `checks` as for Add, after the stored bill's
    // own refusals.
    m_DBresult Update_All(const Head& objModel, const RowBatch& ilstSqlAndModel,
                          const BillFingerprint& loaded = BillFingerprint(), BillFingerprints* seen = nullptr,
                          BillSaveChecks* checks = nullptr);

    // The bill screen's pick lists: the names in the list's order (a Null name as ""), no ids
    // beside them. The account types enabled and offered from the session's list (accountJoinId,
    // "3,7,0": those the file still grants to the session's department, mod_public::OfferedCondition);
    // the enabled bill types of the direction (importType / exportType); the locations in use
    // offered from the session's list (locationJoinId).
    QStringList Load_AccountType(const QString& accountJoinId);
    QStringList Load_BillType();
    QStringList Load_Location(const QString& locationJoinId);

    // The print copy (BillPrintCopy.cpp): the head scratch table (temp_rk_head / temp_ck_head)
    // emptied and refilled from the view with the heads that meet the conditions, in one
    // transaction. The scratch table is shared by every user of the file and keeps the last print.
    m_DBresult insert_Temp_head(const ConditionList& ilstPara);
    // The DataRecord of the heads for the template's DataGroupHead: the scratch table refilled as
    // above and read back by id inside the same transaction, so that another program's print in
    // between can never put its bill into this one. No head: no node. A failed fill throws
    // DbError; a missing or broken template, or a field naming no column, throws PrintError. With
    // `asRead`, the copy is kept only when the stored bill is still the one read then (its
    // fingerprint, read inside the fill's transaction); else the fill is rolled back and
    // DbError(BillRefusal::ChangedPrint()) thrown.
    DataRecordNode GetGroupHeadRowNode(const ConditionList& ilstPara, const QString& templateName,
                                       const BillAsRead* asRead = nullptr);
};

// Storage of single bill rows, written once for both directions; dal_rk_detail and dal_ck_detail
// are its names. A save writes its rows through BillHeadAccess; these serve reading a bill's rows,
// the partner's last price and single-row maintenance.
template <class Direction>
class BillRowAccess {
public:
    using Row = typename Direction::Row;

    QString GetSqlSearch(const QString& utype) const;

    // The view's rows that meet every condition, str_sql the caller's select list (blank: every
    // column), str_Criteria an order text; without one, rows come in the order they were saved.
    m_recordSet GetListForCondition(const ConditionList& ilstPara, const QString& str_sql = QString(),
                                    const QString& str_Criteria = QString());

    // Stores one row with the id and headId it carries (a single write, no transaction).
    void Add(const Row& obj_Model);
    // The row with that id, or the empty record; Null reads as "" or 0.
    Row GetModel(int int_Id);
    RecordsetPtr GetDataTable(const QString& str_condition, const Params& params = Params());
    // Deletes the row with that id in a one-statement batch.
    m_DBresult Delete(int int_Id);
    // Writes every stored column of the row with the record's id.
    void Update(const Row& obj_Model);

    // The print copy of rows (BillPrintCopy.cpp), as the head's: the row scratch table
    // (temp_rk_detail / temp_ck_detail) refilled from the view, and the DataRecord of the
    // template's DataDetail read back by headId and rowNo inside the fill's transaction; with
    // `asRead`, kept only for the bill as read then, as the head's.
    m_DBresult insert_Temp_detail(const ConditionList& ilstPara);
    DataRecordNode GetDetailRowNode(const ConditionList& ilstPara, const QString& templateName,
                                    const BillAsRead* asRead = nullptr);
};

extern template class BillHeadAccess<StockIn>;
extern template class BillHeadAccess<StockOut>;
extern template class BillRowAccess<StockIn>;
extern template class BillRowAccess<StockOut>;
