#pragma once
// Data access of the trading partners: writes tb_customer, reads v_customer. Every value is bound,
// so a partner's texts reach the table as typed; codes and names compare without regard to letter
// case. Reads and single writes throw DbError; Delete and Update report in their m_DBresult.
#include "KeyValue.h"
#include "Recordset.h"
#include "ResultRecords.h"
#include "m_condition.h"
#include "m_customer.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

class dal_customer {
public:
    // "a": the whole select of every column from v_customer; "f": the column list alone (it begins
    // and ends with a blank); anything else ("A" and "F" included): "".
    QString GetSqlSearch(const QString& utype) const;

    // Inserts the partner. Its id and its number ("ct-YYMM-nnnnn" of today's month) are drawn
    // inside the insert, so two programs adding partners at once get two of each; both are
    // written into obj_Model and the id is returned. With `customTypeName` (the partner screen's
    // choice), the partner's category is the partner category of that name, looked up inside the
    // insert in place of obj_Model.customType; none of that name throws CustomTypeGone(...) and
    // nothing is written. A database error is thrown (DbError).
    int Add(m_customer& obj_Model, const std::optional<QString>& customTypeName = std::nullopt);

    // The partner with that id, or an empty model (id 0). The twelve optional texts read "" when
    // Null, and so does any other Null.
    m_customer GetModel(int int_Id);

    // The first partner with that name (as passed) and another id, or an empty model.
    m_customer GetModelForCustomerName(int int_Id, const QString& str_customerName);

    // The partners for the export: with isExportExcel the sixteen columns of the export captions,
    // else every column. str_orderBy is not used: the rows come in the view's order.
    RecordsetPtr GetDataTable(const ConditionList& ilstPara, const QString& str_orderBy, bool isExportExcel);

    // The partners that meet every condition; str_sql is the caller's select list or blank for
    // every column.
    m_recordSet GetListForCondition(const ConditionList& ilstPara, const QString& str_sql = QString());

    // The partner screen's list: its fifteen columns (a 0 for the check column, id, status, type,
    // category, number, name, contact, telephone, fax, address, company, creator and the creation
    // day) under the conditions.
    m_recordSet GetListForSearch(const ConditionList& ilstPara);
    // The partner screen's conditions: exactly one fixed type; the partners of a category and of
    // every category below it; the keyword anywhere in number, name, initials, contact or company
    // (a Null counts as empty).
    static m_condition TypeCondition(int utype);
    static m_condition CategoryCondition(int customType);
    static m_condition KeywordCondition(const QString& keyword);

    // The delete guards of the partner: its stock-in bills (as supplier), then its stock-out bills
    // (as customer); Delete counts them inside its own transaction.
    KeyValue DeleteGuards(int int_Id) const;
    // The names of the enabled partner categories of every level, by id and then orderby.
    QStringList GetCustomTypeNames() const;

    // Deletes the partner; a refused delete comes back in the result. A partner whose columns Update
    // writes no longer read as `seen` (what the screen holds for its next save) fails with
    // ChangedDeleteText() and nothing is deleted, so that a partner deleted elsewhere and made anew
    // under its id is never deleted unseen; then, inside the same transaction, the first of
    // DeleteGuards that holds refuses (isGuardRefusal, its text). One that is gone, and not made
    // anew, is no refusal: nothing is there to delete.
    m_DBresult Delete(int int_Id, const QByteArray& seen);

    // What a save of the stored partner compares with the table: the digest of the columns Update
    // writes, opaque to the screen. Read it before the partner's values (GetModel), so that a write
    // elsewhere in between can only refuse the next save. Throws DbError.
    QByteArray Seen(int int_Id);
    // Rewrites the 17 changeable columns (never id, customerCode, creator, createTime, userId) in
    // one batch, once they still read as `seen` (what Seen gave when the screen loaded the partner,
    // or this save left). Refused, with nothing written: GoneText() when no partner has that id,
    // ChangedText() when another user changed those columns since; any other failure comes back
    // with the engine's text. With `customTypeName`, the category is looked up by that name as Add
    // does, after those two refusals. A successful save renews `seen` to what it wrote.
    m_DBresult Update(const m_customer& obj_Model, QByteArray& seen,
                      const std::optional<QString>& customTypeName = std::nullopt);
    // "当前往业单位信息不存在!", "当前往业单位信息已被其他用户修改,请重新打开后再保存!" and
    // "当前往业单位信息已被其他用户修改,请重新打开后再删除!".
    static QString GoneText();
    static QString ChangedText();
    static QString ChangedDeleteText();
    // "往来单位分类[<name>]不存在,请重新选择!": a partner category chosen by a name no partner category
    // has any longer.
    static QString CustomTypeGone(const QString& customTypeName);
};
