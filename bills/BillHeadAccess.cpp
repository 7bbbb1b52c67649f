#include "BillHeadAccess.h"

#include "BillBinding.h"
#include "BillNo.h"
#include "KeyValue.h"
#include "TxContext.h"
#include "VbFormat.h"
#include "dal_dictionary.h"
#include "mod_public.h"
#include "sqlHelper.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

using BillBinding::Text;

namespace {

// The pick lists of the session's account types and locations: the offered ones
// (mod_public::OfferedCondition) follow the where, then the order.
const QString kLoadAccountType = QStringLiteral(
    "select id,uname "
    " from tb_dictionary"
    " where (utype='accountType')"
    " and (isstart=1)");
const QString kLoadLocation = QStringLiteral(
    "select id,locationCode "
    " from tb_location"
    " where (state=1)");
const QString kPickOrder = QStringLiteral(" order by id,orderby");

QStringList ReadOffered(const QString& select, const QString& kind, const QString& joinIds, const QString& field)
{
    const ConditionSql offered =
        sqlHelper::GetConditionSql({mod_public::OfferedCondition(QStringLiteral("id"), kind, joinIds)});
    return sqlHelper::ReadTexts(select + offered.sql + kPickOrder, offered.params, field);
}

// A bill screen's save (BillSaveChecks): the records its rows and head chose, read back by id, and
// the statement that runs the checks as it binds its one value, before anything of the bill is
// written.
const QString kChosenGoods = QStringLiteral("select id,goodsCode,goodsName from tb_goods_head where id in (@ids)");
const QString kChosenLocations = QStringLiteral("select id,locationCode,uname from tb_location where id in (@ids)");
const QString kChosenPartner = QStringLiteral("select customerCode,uname from tb_customer where id=@id");
const QString kRunSaveChecks = QStringLiteral("select @checked");

// What the stored bill must be for a write to go on.
enum class Needs {
    UnapprovedBill,    // a re-save: the bill exists and is not approved
    NotApproved,       // a deletion: a missing bill is fine, an approved one is not
    ExistingBill,      // an approval or its withdrawal
};

// What a write does inside its transaction once the stored bill was found fit, before the
// statement that binds the bill's id writes anything; a missing bill that is fit (a deletion's)
// has nothing to read.
using ThenRead = std::function<void(TxContext& tx)>;

// The bill's id, bound once the stored bill has been read inside the write transaction and found
// fit (and `then` has run); otherwise the batch fails with the bill screen's words and rolls back
// whole.
SqlValue CheckedBillId(const BillDirection& d, int id, Needs needs, const ThenRead& then = ThenRead())
{
    const QString passOfHead = Text(d.passOfHead);
    return SqlValue::Drawn(QString(), [passOfHead, id, needs, then](TxContext& tx) -> QVariant {
        const QVariant ispass = tx.QueryValue(passOfHead, {{QStringLiteral("@id"), id}});
        if (ispass.isNull()) {
            if (needs != Needs::NotApproved)
                throw DbError(BillRefusal::Missing());
        } else if (ispass.toLongLong() != 0) {
            if (needs == Needs::UnapprovedBill)
                throw DbError(BillRefusal::ApprovedSave());
            if (needs == Needs::NotApproved)
                throw DbError(BillRefusal::ApprovedDelete());
        }
        if (then && !ispass.isNull())
            then(tx);
        return QVariant(qint64(id));
    });
}

// The fingerprint of the stored bill: the digests of its head and of its rows, read through
// `digest` (the shared connection, or a write transaction).
template <class Digest>
BillFingerprint ReadFingerprint(const BillDirection& d, qint64 id, const Digest& digest)
{
    return digest(Text(d.storedHead), Params{{QStringLiteral("@id"), id}})
           + digest(Text(d.storedRows), Params{{QStringLiteral("@headId"), id}});
}

BillFingerprint FingerprintIn(TxContext& tx, const BillDirection& d, qint64 id)
{
    return ReadFingerprint(d, id,
                           [&tx](const QString& sql, const Params& params) { return tx.QueryDigest(sql, params); });
}

// The stored bill's fingerprint, read inside the write transaction; when the screen told what it
// loaded (`loaded` not empty) and the stored bill is no longer that one, the write is refused
// with `refusal`.
BillFingerprint CheckLoaded(TxContext& tx, const BillDirection& d, qint64 id, const BillFingerprint& loaded,
                            const QString& refusal)
{
    BillFingerprint stored = FingerprintIn(tx, d, id);
    if (!loaded.isEmpty() && stored != loaded)
        throw DbError(refusal);
    return stored;
}

using Compare = BillListedCompare;

bool SameListed(const QVariant& listed, const QVariant& stored, Compare how)
{
    if (listed.isNull() || stored.isNull())
        return listed.isNull() && stored.isNull();
    switch (how) {
    case Compare::Text:
        return listed.toString() == stored.toString();
    case Compare::Number:
        return listed.toDouble() == stored.toDouble();
    case Compare::Sum: {
        const double a = listed.toDouble();
        const double b = stored.toDouble();
        return std::abs(a - b) <= 1e-9 * std::max({1.0, std::abs(a), std::abs(b)});
    }
    case Compare::Amount:
        return VbFormat::Val(listed.toString()) == VbFormat::Val(stored.toString());
    }
    return false;
}

// Reads, inside the write transaction, what the bill lists show of the stored bill and refuses
// the write with `refusal` when a value differs from what the list holds.
ThenRead CheckListed(const BillDirection& d, qint64 id, const BillListedHead& listed, const QString& refusal)
{
    return [&d, id, listed, refusal](TxContext& tx) {
        const RecordsetPtr stored = tx.QueryRows(Text(d.listedHead), {{QStringLiteral("@id"), id}});
        for (const BillListedHead::Field& f : BillListedHead::Fields())
            if (stored->Eof() || !SameListed(listed.*f.value, stored->Fields(QLatin1String(f.column)), f.how))
                throw DbError(refusal);
    };
}

// Reads, inside the write transaction, what the detail lists show of the stored bill's rows (one
// statement for the whole bill) and refuses the deletion unless the list's lines are exactly the
// bill's rows: as many, each line's row id a row of the bill, and every value of BillListedRow the
// same. A list that holds no line of the bill is refused as well.
ThenRead CheckListedRows(const BillDirection& d, qint64 id, const BillListedRows& listed)
{
    return [&d, id, listed](TxContext& tx) {
        const RecordsetPtr stored = tx.QueryRows(Text(d.listedRows), {{QStringLiteral("@id"), id}});
        if (listed.isEmpty() || stored->RecordCount() != listed.size())
            throw DbError(BillRefusal::ListChangedDelete());
        const std::vector<BillListedRow::Field>& fields = BillListedRow::Fields();
        std::vector<int> columns;
        columns.reserve(fields.size());
        for (const BillListedRow::Field& f : fields)
            columns.push_back(stored->FieldIndex(QLatin1String(f.column)));
        // the stored rows by id; each pairs with one line at most
        const int idColumn = stored->FieldIndex(QStringLiteral("id"));
        QHash<qint64, int> rowOfId;
        for (int r = 0; r < stored->RecordCount(); ++r)
            rowOfId.insert(stored->Value(r, idColumn).toLongLong(), r);
        for (const BillListedRow& line : listed) {
            const auto row = rowOfId.find(line.id.toLongLong());
            if (line.id.isNull() || row == rowOfId.end())
                throw DbError(BillRefusal::ListChangedDelete());
            for (std::size_t i = 0; i < fields.size(); ++i)
                if (!SameListed(line.*fields[i].value, stored->Value(*row, columns[i]), fields[i].how))
                    throw DbError(BillRefusal::ListChangedDelete());
            rowOfId.erase(row);
        }
    };
}

// A row of a checked save: where it stands in the bill, the ids it stores and what the screen chose.
struct CheckedRow {
    qint64 rowNo;
    qint64 goodsId;
    qint64 locationId;
    BillSaveChecks::Row chosen;
};

// A code and a name as a table holds them, by the record's id.
using CodesAndNames = QHash<qint64, BillChosen>;

CodesAndNames ReadChosen(TxContext& tx, const QString& sql, const QList<qint64>& ids)
{
    CodesAndNames out;
    if (ids.isEmpty())
        return out;
    const RecordsetPtr rs = tx.QueryRows(sql, {{QStringLiteral("@ids"), SqlValue::Ids(ids)}});
    for (int r = 0; r < rs->RecordCount(); ++r)
        out.insert(rs->Value(r, 0).toLongLong(), BillChosen{rs->Value(r, 1).toString(), rs->Value(r, 2).toString()});
    return out;
}

// The record is still the one chosen: the same name and, where the choice read one, the same code.
bool StillChosen(const BillChosen& chosen, const std::optional<BillChosen>& stored)
{
    return stored && stored->name == chosen.name && (chosen.code.isEmpty() || stored->code == chosen.code);
}

// The ids a checked save resolves inside its write, for the head's values that bind them.
struct ResolvedIds {
    qint64 accountId = 0;
    qint64 utypeId = 0;
};

// The checks of a bill screen's save (BillSaveChecks), inside the write once the stored bill
// (`billId`, 0 for a new bill) passed its own guards; a refusal is thrown after `checks` was told it.
void RunSaveChecks(TxContext& tx, const BillDirection& d, qint64 billId, qint64 partnerId,
                   const QList<CheckedRow>& rows, BillSaveChecks& checks, ResolvedIds& resolved)
{
    using Refused = BillSaveChecks::Refused;
    checks.refused = Refused::Nothing;
    checks.refusedRow = -1;
    const auto refuse = [&checks](Refused what, int row, const QString& text) {
        checks.refused = what;
        checks.refusedRow = row;
        throw DbError(text);
    };
    const QVariant account = dal_dictionary::IdOfName(tx, QStringLiteral("accountType"), checks.accountName);
    if (account.isNull())
        refuse(Refused::Account, -1, BillRefusal::NoSuchName(QStringLiteral("账目标识"), checks.accountName));
    const QVariant type = dal_dictionary::IdOfName(tx, Text(d.billTypeKind), checks.billTypeName);
    if (type.isNull())
        refuse(Refused::BillType, -1, BillRefusal::NoSuchName(QString::fromUtf8(d.billTypeNoun), checks.billTypeName));
    resolved.accountId = account.toLongLong();
    resolved.utypeId = type.toLongLong();

    // what the stored bill holds
    qint64 storedPartner = -1;
    QSet<qint64> storedGoods, storedLocations;
    if (billId > 0) {
        const RecordsetPtr stored = tx.QueryRows(Text(d.storedRecords), {{QStringLiteral("@id"), billId}});
        for (int r = 0; r < stored->RecordCount(); ++r) {
            storedPartner = stored->Value(r, 0).toLongLong();
            if (!stored->Value(r, 1).isNull())
                storedGoods.insert(stored->Value(r, 1).toLongLong());
            if (!stored->Value(r, 2).isNull())
                storedLocations.insert(stored->Value(r, 2).toLongLong());
        }
    }

    if (!checks.partner.isEmpty() && partnerId != storedPartner) {
        const RecordsetPtr rs = tx.QueryRows(kChosenPartner, {{QStringLiteral("@id"), partnerId}});
        std::optional<BillChosen> partner;
        if (!rs->Eof())
            partner = BillChosen{rs->Value(0, 0).toString(), rs->Value(0, 1).toString()};
        if (!StillChosen(checks.partner, partner))
            refuse(Refused::Partner, -1, BillRefusal::PartnerChanged(QString::fromUtf8(d.partnerNoun), checks.partner.name));
    }

    // the rows: each distinct id read once, then compared top to bottom
    const auto compared = [](const BillChosen& chosen, qint64 id, const QSet<qint64>& stored) {
        return !chosen.isEmpty() && !stored.contains(id);
    };
    QList<qint64> goodsIds, locationIds;
    for (const CheckedRow& row : rows) {
        if (compared(row.chosen.goods, row.goodsId, storedGoods) && !goodsIds.contains(row.goodsId))
            goodsIds << row.goodsId;
        if (compared(row.chosen.location, row.locationId, storedLocations) && !locationIds.contains(row.locationId))
            locationIds << row.locationId;
    }
    const CodesAndNames goods = ReadChosen(tx, kChosenGoods, goodsIds);
    const CodesAndNames locations = ReadChosen(tx, kChosenLocations, locationIds);
    const auto find = [](const CodesAndNames& read, qint64 id) {
        const auto it = read.find(id);
        return it == read.end() ? std::optional<BillChosen>() : std::optional<BillChosen>(*it);
    };
    for (int i = 0; i < rows.size(); ++i) {
        const CheckedRow& row = rows.at(i);
        if (compared(row.chosen.goods, row.goodsId, storedGoods)
            && !StillChosen(row.chosen.goods, find(goods, row.goodsId)))
            refuse(Refused::Goods, i, BillRefusal::GoodsChanged(row.rowNo, row.chosen.goods.code, row.chosen.goods.name));
        if (compared(row.chosen.location, row.locationId, storedLocations)
            && !StillChosen(row.chosen.location, find(locations, row.locationId)))
            refuse(Refused::Location, i,
                   BillRefusal::LocationChanged(row.rowNo, QString::fromUtf8(d.locationNoun), row.chosen.location.code));
    }
}

// A checked save's rows beside what the screen chose of each.
template <class Row>
QList<CheckedRow> CheckedRows(const QList<Row>& rows, const BillSaveChecks& checks)
{
    QList<CheckedRow> out;
    out.reserve(rows.size());
    for (int i = 0; i < rows.size(); ++i) {
        const Row& r = rows.at(i);
        out << CheckedRow{r.rowNo, r.goodsId, r.locationId, checks.rows.value(i)};
    }
    return out;
}

// The head's account or type id of a checked save, as its checks resolved it; without checks, the
// head's own.
SqlValue ResolvedId(const std::shared_ptr<ResolvedIds>& resolved, qint64 ResolvedIds::*id, qint64 own)
{
    if (!resolved)
        return SqlValue(own);
    return SqlValue::Drawn(QString(), [resolved, id](TxContext&) -> QVariant { return QVariant(resolved.get()->*id); });
}

// The batch of a deletion: the rows, bound to the bill's id once the stored bill was found fit
// (unapproved or gone) and, when it is there, `check` passed; then the head.
m_DBresult DeleteChecked(const BillDirection& d, int id, const ThenRead& check)
{
    KeyValue batch;
    batch.AddItem(Text(d.deleteRows), {{QStringLiteral("@headId"), CheckedBillId(d, id, Needs::NotApproved, check)}});
    batch.AddItem(Text(d.deleteHead), {{QStringLiteral("@id"), id}});
    return sqlHelper::ExecuteSqlTran(batch);
}

// The values of an approval's or a withdrawal's update: the flag and the last-edit fields, the
// bill's id bound once the stored bill was found and `check` passed.
template <class Head>
Params PassParams(const BillDirection& d, const Head& h, const ThenRead& check)
{
    Params params;
    params.Add(QStringLiteral("@id"), CheckedBillId(d, h.id, Needs::ExistingBill, check));
    params.Add(QStringLiteral("@ispass"), h.ispass);
    params.Add(QStringLiteral("@updateLastUser"), h.updateLastUser);
    params.Add(QStringLiteral("@updateLastTime"), h.updateLastTime);
    return params;
}

// The id of the batch's row at `offset`: the first is the row table's max(id) + 1 read inside the
// transaction (by `first` when it is given, else as the row is stored), the others count on from
// it, so a bill of any size costs one read.
SqlValue DrawnRowId(const QString& rowTable, int offset, const std::shared_ptr<qint64>& first)
{
    if (offset == 0 && first)
        return SqlValue::Drawn(rowTable, [first](TxContext&) -> QVariant { return QVariant(*first); });
    if (offset == 0)
        return SqlValue::NewId(rowTable);
    return SqlValue::Drawn(QString(), [rowTable, offset](TxContext& tx) -> QVariant {
        return QVariant(tx.DrawnValue(rowTable).toLongLong() + offset);
    });
}

// One batch entry per row, each tagged with its place in the bill (the statement is the same).
// `firstId` carries the first row id when an earlier statement of the batch read it; null: the
// first row reads it itself.
template <class Direction>
void AddRows(KeyValue& batch, const QList<typename Direction::Row>& rows, bool drawIds, const SqlValue& headId,
             const std::shared_ptr<qint64>& firstId = nullptr)
{
    const BillDirection& d = Direction::direction();
    const QString insertRow = Text(d.insertRow);
    const QString rowTable = Text(d.detailTable);
    for (int i = 0; i < rows.size(); ++i) {
        const auto& row = rows.at(i);
        const SqlValue id = drawIds ? DrawnRowId(rowTable, i, firstId) : SqlValue(row.id);
        batch.AddItem(QString::number(i + 1), insertRow, BillBinding::RowParams<Direction>(row, id, headId));
    }
}

// Runs the batch; with `seen`, the bill's fingerprint as the batch left it is read before the
// commit, inside the same transaction.
m_DBresult RunSeen(const KeyValue& batch, const BillDirection& d, const std::function<qint64(TxContext&)>& billId,
                   BillFingerprints* seen)
{
    if (!seen)
        return sqlHelper::ExecuteSqlTran(batch);
    BillFingerprint after;
    m_DBresult result = sqlHelper::ExecuteSqlTran(
        batch, [&after, &d, &billId](TxContext& tx) { after = FingerprintIn(tx, d, billId(tx)); });
    if (result.isResult)
        seen->after = after;
    return result;
}

}  // namespace

template <class Direction>
QString BillHeadAccess<Direction>::GetSqlSearch(const QString& utype) const
{
    const BillDirection& d = Direction::direction();
    if (utype == QLatin1String("a"))
        return QStringLiteral("select ") + Text(d.headColumns) + Text(d.headFrom);
    if (utype == QLatin1String("f"))
        return Text(d.headColumns);
    return QString();
}

template <class Direction>
m_DBresult BillHeadAccess<Direction>::Add(const Head& objModel, const RowBatch& ilstSqlAndModel, BillFingerprints* seen,
                                          BillSaveChecks* checks)
{
    const BillDirection& d = Direction::direction();
    const bool isNew = objModel.id == 0;
    const SqlValue id = isNew ? SqlValue::NewId(Text(d.headTable)) : SqlValue(objModel.id);
    const SqlValue billNo =
        isNew ? ProcessFuntion::NewBillNoValue(Text(d.kind), objModel.createTime) : SqlValue(objModel.billNo);

    const auto resolved = checks ? std::make_shared<ResolvedIds>() : nullptr;
    Params head;
    head.Add(QStringLiteral("@id"), id);
    head.Add(QStringLiteral("@accountId"), ResolvedId(resolved, &ResolvedIds::accountId, objModel.accountId));
    head.Add(QStringLiteral("@billNo"), billNo);
    head.Add(QStringLiteral("@ubillNo"), objModel.ubillNo);
    head.Add(QStringLiteral("@utypeId"), ResolvedId(resolved, &ResolvedIds::utypeId, objModel.utypeId));
    head.Add(QLatin1Char('@') + Text(d.partnerIdColumn), objModel.*Direction::headPartnerId);
    head.Add(QLatin1Char('@') + Text(d.partnerNameColumn), objModel.*Direction::headPartnerName);
    head.Add(QStringLiteral("@remark"), objModel.remark);
    head.Add(QStringLiteral("@ispass"), objModel.ispass);
    head.Add(QStringLiteral("@creator"), objModel.creator);
    head.Add(QStringLiteral("@createTime"), objModel.createTime);
    head.Add(QStringLiteral("@updateLastUser"), objModel.updateLastUser);
    head.Add(QStringLiteral("@updateLastTime"), objModel.updateLastTime);
    head.Add(QStringLiteral("@userId"), objModel.userId);

    KeyValue batch;
    if (checks) {
        const qint64 partnerId = objModel.*Direction::headPartnerId;
        const QList<CheckedRow> rows = CheckedRows(ilstSqlAndModel, *checks);
        batch.AddItem(kRunSaveChecks, {{QStringLiteral("@checked"),
                                        SqlValue::Drawn(QString(), [&d, partnerId, rows, checks, resolved](TxContext& tx) {
                                            RunSaveChecks(tx, d, 0, partnerId, rows, *checks, *resolved);
                                            return QVariant(qint64(0));
                                        })}});
    }
    batch.AddItem(Text(d.insertHead), head);
    const SqlValue headId = isNew ? SqlValue::DrawnId(Text(d.headTable)) : SqlValue(objModel.id);
    AddRows<Direction>(batch, ilstSqlAndModel, isNew, headId);
    const qint64 givenId = objModel.id;
    return RunSeen(batch, d, [&d, isNew, givenId](TxContext& tx) {
        return isNew ? tx.DrawnValue(Text(d.headTable)).toLongLong() : givenId;
    }, seen);
}

template <class Direction>
BillFingerprint BillHeadAccess<Direction>::Fingerprint(int int_Id)
{
    return ReadFingerprint(Direction::direction(), int_Id, [](const QString& sql, const Params& params) {
        return sqlHelper::QueryDigest(sql, params);
    });
}

template <class Direction>
BillFingerprint BillHeadAccess<Direction>::Fingerprint(TxContext& tx, qint64 int_Id)
{
    return FingerprintIn(tx, Direction::direction(), int_Id);
}

template <class Direction>
BillAsRead BillHeadAccess<Direction>::ReadForPrint(qint64 int_Id)
{
    const BillDirection& d = Direction::direction();
    BillAsRead read;
    read.id = int_Id;
    sqlHelper::ReadTran([&read, &d, int_Id](TxContext& tx) {
        read.isStored = !tx.QueryValue(Text(d.passOfHead), {{QStringLiteral("@id"), int_Id}}).isNull();
        read.fingerprint = FingerprintIn(tx, d, int_Id);
    });
    return read;
}

template <class Direction>
typename BillHeadAccess<Direction>::Head BillHeadAccess<Direction>::GetModel(int int_Id)
{
    Head model;
    const auto read = [&](const Recordset& rs) {
        using namespace BillBinding;
        ReadBillFields<Direction>(rs, model, Direction::headPartnerId, Direction::headPartnerName);
        model.remark = ReadText(rs, QStringLiteral("remark"));
        model.ispass = qint16(ReadLong(rs, QStringLiteral("ispass")));
        model.creator = ReadText(rs, QStringLiteral("creator"));
        model.createTime = ReadText(rs, QStringLiteral("createTime"));
        model.updateLastUser = ReadText(rs, QStringLiteral("updateLastUser"));
        model.updateLastTime = ReadText(rs, QStringLiteral("updateLastTime"));
        model.userId = ReadLong(rs, QStringLiteral("userId"));
        model.totalItemRow = ReadText(rs, QStringLiteral("totalItemRow"));
        model.totalQty = ReadNumber(rs, QStringLiteral("totalQty"));
        model.totalAmount = ReadNumber(rs, QStringLiteral("totalAmount"));
        model.rowsCount = ReadLong(rs, QStringLiteral("rowsCount"));
        // passName is selected but the record keeps it empty.
    };
    sqlHelper::ReadFirst(GetSqlSearch(QStringLiteral("a")) + QStringLiteral(" where id=@id"),
                         {{QStringLiteral("@id"), int_Id}}, read);
    return model;
}

template <class Direction>
RecordsetPtr BillHeadAccess<Direction>::GetDataTable(const QString& str_condition, const Params& params)
{
    return sqlHelper::ExecuteSql(GetSqlSearch(QStringLiteral("a")) + QStringLiteral(" where 1=1 ") + str_condition,
                                 params);
}

template <class Direction>
m_recordSet BillHeadAccess<Direction>::GetListForCondition(const ConditionList& ilstPara, const QString& str_sql,
                                                           const QString& str_Criteria)
{
    const QString select =
        ProcessFuntion::IsBlank(str_sql) ? QStringLiteral("select ") + GetSqlSearch(QStringLiteral("f")) : str_sql;
    const QString from = Text(Direction::direction().headListFrom) + QStringLiteral(" where 1=1 ");
    return sqlHelper::GetListForConditions(select + from, ilstPara, str_Criteria);
}

template <class Direction>
m_DBresult BillHeadAccess<Direction>::Delete(int int_Id, const BillFingerprint& loaded)
{
    const BillDirection& d = Direction::direction();
    const qint64 id = int_Id;
    ThenRead checkLoaded;
    if (!loaded.isEmpty())
        checkLoaded = [&d, id, loaded](TxContext& tx) { CheckLoaded(tx, d, id, loaded, BillRefusal::ChangedDelete()); };
    return DeleteChecked(d, int_Id, checkLoaded);
}

template <class Direction>
m_DBresult BillHeadAccess<Direction>::Delete(int int_Id, const BillListedHead& listed)
{
    const BillDirection& d = Direction::direction();
    return DeleteChecked(d, int_Id, CheckListed(d, int_Id, listed, BillRefusal::ListChangedDelete()));
}

template <class Direction>
m_DBresult BillHeadAccess<Direction>::Delete(int int_Id, const BillListedRows& listed)
{
    const BillDirection& d = Direction::direction();
    return DeleteChecked(d, int_Id, CheckListedRows(d, int_Id, listed));
}

template <class Direction>
m_DBresult BillHeadAccess<Direction>::Update_pass(const Head& obj_Model, const BillFingerprint& loaded,
                                                  BillFingerprints* seen)
{
    const BillDirection& d = Direction::direction();
    const qint64 id = obj_Model.id;
    // the bill before the flag changes: whether it is still the one the screen loaded, and what
    // the caller wants to know
    auto before = std::make_shared<BillFingerprint>();
    const QString refusal = obj_Model.ispass != 0 ? BillRefusal::ChangedApprove() : BillRefusal::ChangedWithdraw();
    const ThenRead readBefore = [&d, id, loaded, refusal, before](TxContext& tx) {
        *before = CheckLoaded(tx, d, id, loaded, refusal);
    };
    const bool wantBefore = !loaded.isEmpty() || seen;
    KeyValue batch;
    batch.AddItem(Text(d.updatePass), PassParams(d, obj_Model, wantBefore ? readBefore : ThenRead()));
    const m_DBresult result = RunSeen(batch, d, [id](TxContext&) { return id; }, seen);
    if (result.isResult && seen)
        seen->before = *before;
    return result;
}

template <class Direction>
m_DBresult BillHeadAccess<Direction>::Update_pass(const Head& obj_Model, const BillListedHead& listed)
{
    const BillDirection& d = Direction::direction();
    const QString refusal =
        obj_Model.ispass != 0 ? BillRefusal::ListChangedApprove() : BillRefusal::ListChangedWithdraw();
    KeyValue batch;
    batch.AddItem(Text(d.updatePass), PassParams(d, obj_Model, CheckListed(d, obj_Model.id, listed, refusal)));
    return sqlHelper::ExecuteSqlTran(batch);
}

template <class Direction>
m_DBresult BillHeadAccess<Direction>::Update_All(const Head& objModel, const RowBatch& ilstSqlAndModel,
                                                 const BillFingerprint& loaded, BillFingerprints* seen,
                                                 BillSaveChecks* checks)
{
    const BillDirection& d = Direction::direction();
    const qint64 id = objModel.id;
    // Read as the bill's id is bound, before anything is written: whether the stored bill is still
    // the one the screen loaded, the row table's largest id with the old rows still in it, which the
    // new rows count on from, and a screen's checks. The id is bound by the head's update, or with
    // checks by a statement of their own ahead of it, so that they come after the bill's guards.
    auto before = std::make_shared<BillFingerprint>();
    auto firstRowId = std::make_shared<qint64>(0);
    const bool wantBefore = !loaded.isEmpty() || seen;
    const QString rowTable = Text(d.detailTable);
    const auto resolved = checks ? std::make_shared<ResolvedIds>() : nullptr;
    const qint64 partnerId = objModel.*Direction::headPartnerId;
    const QList<CheckedRow> rows = checks ? CheckedRows(ilstSqlAndModel, *checks) : QList<CheckedRow>();
    const ThenRead readStored = [&d, id, loaded, wantBefore, before, firstRowId, rowTable, partnerId, rows, checks,
                                 resolved](TxContext& tx) {
        if (wantBefore)
            *before = CheckLoaded(tx, d, id, loaded, BillRefusal::Changed());
        if (checks)
            RunSaveChecks(tx, d, id, partnerId, rows, *checks, *resolved);
        *firstRowId = tx.NextId(rowTable, QStringLiteral("id"));
    };
    const SqlValue checkedId = CheckedBillId(d, objModel.id, Needs::UnapprovedBill, readStored);
    KeyValue batch;
    if (checks)
        batch.AddItem(kRunSaveChecks, {{QStringLiteral("@checked"), checkedId}});
    Params head;
    head.Add(QStringLiteral("@id"), checks ? SqlValue(objModel.id) : checkedId);
    head.Add(QStringLiteral("@accountId"), ResolvedId(resolved, &ResolvedIds::accountId, objModel.accountId));
    head.Add(QStringLiteral("@ubillNo"), objModel.ubillNo);
    head.Add(QStringLiteral("@utypeId"), ResolvedId(resolved, &ResolvedIds::utypeId, objModel.utypeId));
    head.Add(QLatin1Char('@') + Text(d.partnerIdColumn), objModel.*Direction::headPartnerId);
    head.Add(QLatin1Char('@') + Text(d.partnerNameColumn), objModel.*Direction::headPartnerName);
    head.Add(QStringLiteral("@remark"), objModel.remark);
    head.Add(QStringLiteral("@updateLastUser"), objModel.updateLastUser);
    head.Add(QStringLiteral("@updateLastTime"), objModel.updateLastTime);

    batch.AddItem(Text(d.updateHead), head);
    batch.AddItem(Text(d.deleteRowsOfHead), {{QStringLiteral("@headId"), objModel.id}});
    AddRows<Direction>(batch, ilstSqlAndModel, true, SqlValue(objModel.id), firstRowId);
    const m_DBresult result = RunSeen(batch, d, [id](TxContext&) { return id; }, seen);
    if (result.isResult && seen)
        seen->before = *before;
    return result;
}

template <class Direction>
QStringList BillHeadAccess<Direction>::Load_AccountType(const QString& accountJoinId)
{
    return ReadOffered(kLoadAccountType, QStringLiteral("a"), accountJoinId, QStringLiteral("uname"));
}

template <class Direction>
QStringList BillHeadAccess<Direction>::Load_BillType()
{
    return sqlHelper::ReadTexts(Text(Direction::direction().loadBillType), Params(), QStringLiteral("uname"));
}

template <class Direction>
QStringList BillHeadAccess<Direction>::Load_Location(const QString& locationJoinId)
{
    return ReadOffered(kLoadLocation, QStringLiteral("l"), locationJoinId, QStringLiteral("locationCode"));
}

template class BillHeadAccess<StockIn>;
template class BillHeadAccess<StockOut>;
