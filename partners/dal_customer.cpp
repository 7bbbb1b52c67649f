/*
 * Keeps trading partners in tb_customer and reads them through the view v_customer. readOne turns
 * the first row of a query into an m_customer; partnerParams and customTypeId build what Add and
 * Update both bind. Add inserts in a one-item transaction with a drawn id and partner number and
 * copies both back into the model. Seen takes a snapshot of the stored kWritten columns; Update
 * and Delete compare the record with that snapshot before writing, and Delete also carries guards
 * against bills that name the partner.
 */
#include "dal_customer.h"

#include "BillNo.h"
#include "GetvalueFunction.h"
#include "KeyValue.h"
#include "ProcessFuntion.h"
#include "RecordGone.h"
#include "dal_dictionary.h"
#include "sqlHelper.h"

#include <QDate>

namespace {

// Every column of v_customer that readOne reads; both the "a" select and the "f" column list use
// it.
const QString kColumns = QStringLiteral(
    " id,utype,utypeName,customType,customTypeName,customerCode,uname,pinyin,contact,companyName,taxNumber,"
    "bankName,bankAccount,address,tel,email,fax,status,statusName,imageUrl,creator,createTime,updateLastUser,"
    "updateLastTime,userId ");
const QString kSelect = QStringLiteral("select ");
const QString kFromView = QStringLiteral(" from v_customer");
const QString kWhereId = QStringLiteral(" where id=@id");
// Finds a partner with the same name other than the given id, so a record keeps its own name
// without matching itself.
const QString kWhereName = QStringLiteral(" where id<>@id" " and uname=@uname");
// Text columns only, with names in place of the type, category and status ids, for exporting.
const QString kExportColumns = QStringLiteral(
    "select "
    "utypeName,customTypeName,customerCode,uname,contact,companyName,taxNumber,bankName,bankAccount,address,tel,"
    "email,fax,statusName,creator,createTime "
    " from v_customer");
// The creation day is the date part of the stamp "yyyy-MM-dd hh:mm:ss" that every write stores.
const QString kSearchColumns = QStringLiteral(
    "select 0,id,statusName,utypeName,customTypeName,customerCode,uname,contact,tel,fax,address,companyName,creator,"
    "substr(createTime,1,10) ");
// ifnull turns each Null into '' first, because a Null anywhere in || makes the whole text Null
// and no keyword could match it.
const QString kSearchKeyword = QStringLiteral(
    "ifnull(customerCode,'')||ifnull(uname,'')||ifnull(pinyin,'')||ifnull(contact,'')||ifnull(companyName,'')");
// Enabled categories from the dictionary, in id order, then by orderby.
const QString kCustomTypes = QStringLiteral(
    "select id,uname " " from tb_dictionary" " where (utype='customerType')" " and (isstart=1)" " order by id,orderby");
// Delete's refusal texts with the from-clauses of their checks: a stock-in bill naming the partner
// as supplier, or a stock-out bill naming it as customer.
const QString kGuardImport = QStringLiteral("当前往来单位在入库表已经建账,不能删除!");
const QString kGuardImportFrom = QStringLiteral(" from tb_rk_head" " where supplierId=@supplierId");
const QString kGuardExport = QStringLiteral("当前往来单位在出库表已经建账,不能删除!");
const QString kGuardExportFrom = QStringLiteral(" from tb_ck_head" " where customerId=@customerId");
// Always true, so the condition text built from a ConditionList can follow it directly.
const QString kWhereAll = QStringLiteral(" where 1=1 ");
const QString kFromWhere = QStringLiteral(" from v_customer " " where 1=1 ");
// Only Add sets customerCode, creator, createTime and userId; kUpdate leaves them as first
// written.
const QString kInsert = QStringLiteral(
    "insert into tb_customer"
    "(id,utype,customType,customerCode,uname,pinyin,contact,companyName,taxNumber,bankName,bankAccount,address,"
    "tel,email,fax,status,imageUrl,creator,createTime,updateLastUser,updateLastTime,userId )"
    " values ("
    "@id,@utype,@customType,@customerCode,@uname,@pinyin,@contact,@companyName,@taxNumber,@bankName,"
    "@bankAccount,@address,@tel,@email,@fax,@status,@imageUrl,@creator,@createTime,@updateLastUser,"
    "@updateLastTime,@userId "
    ")");
const QString kUpdate = QStringLiteral(
    "update tb_customer"
    " set utype=@utype,"
    " customType=@customType,"
    " uname=@uname,"
    " pinyin=@pinyin,"
    " contact=@contact,"
    " companyName=@companyName,"
    " taxNumber=@taxNumber,"
    " bankName=@bankName,"
    " bankAccount=@bankAccount,"
    " address=@address,"
    " tel=@tel,"
    " email=@email,"
    " fax=@fax,"
    " status=@status,"
    " imageUrl=@imageUrl,"
    " updateLastUser=@updateLastUser,"
    " updateLastTime=@updateLastTime"
    " where id=@id");
const QString kDelete = QStringLiteral("Delete From tb_customer where id=@id");
// Exactly the stored columns Update writes, in the order it writes them: what a save compares with
// what its screen read.
const QString kWritten = QStringLiteral(
    "select utype,customType,uname,pinyin,contact,companyName,taxNumber,bankName,bankAccount,address,tel,email,fax,"
    "status,imageUrl,updateLastUser,updateLastTime"
    " from tb_customer"
    " where id=@id");
const QString kExists = QStringLiteral("select id from tb_customer where id=@id");
const QString kGone = QStringLiteral("当前往业单位信息不存在!");
const QString kChangedNoun = QStringLiteral("往业单位信息");

// kTable and kNumberKind serve both as what Add draws and as the keys its result hands the drawn
// values back under.
const QString kTable = QStringLiteral("tb_customer");
const QString kNumberKind = QStringLiteral("ct");
const QString kCustomType = QStringLiteral("customerType");
const QString kCustomTypeNoun = QStringLiteral("往来单位分类");

// m starts default-constructed; if the callback never runs, that default model is returned.
m_customer readOne(const QString& sql, const Params& params)
{
    m_customer m;
    sqlHelper::ReadFirst(sql, params, [&](const Recordset& rs) {
        // Nullable text columns go through NullToDefault so a Null reads as empty text; the rest
        // are read directly.
        const auto optional = [&rs](const char* column) {
            return ProcessFuntion::NullToDefault(rs.Fields(QLatin1String(column)), QString());
        };
        m.id = rs.Fields(QStringLiteral("id")).toInt();
        m.utype = rs.Fields(QStringLiteral("utype")).toInt();
        m.status = rs.Fields(QStringLiteral("status")).toInt();
        m.userId = rs.Fields(QStringLiteral("userId")).toInt();
        m.customType = rs.Fields(QStringLiteral("customType")).toInt();
        m.utypeName = rs.Text(QStringLiteral("utypeName"));
        m.customerCode = rs.Text(QStringLiteral("customerCode"));
        m.uname = rs.Text(QStringLiteral("uname"));
        m.pinyin = rs.Text(QStringLiteral("pinyin"));
        m.statusName = rs.Text(QStringLiteral("statusName"));
        m.creator = rs.Text(QStringLiteral("creator"));
        m.createTime = rs.Text(QStringLiteral("createTime"));
        m.customTypeName = rs.Text(QStringLiteral("customTypeName"));
        m.contact = optional("contact");
        m.companyName = optional("companyName");
        m.taxNumber = optional("taxNumber");
        m.bankName = optional("bankName");
        m.bankAccount = optional("bankAccount");
        m.address = optional("address");
        m.tel = optional("tel");
        m.email = optional("email");
        m.fax = optional("fax");
        m.imageUrl = optional("imageUrl");
        m.updateLastUser = optional("updateLastUser");
        m.updateLastTime = optional("updateLastTime");
    });
    return m;
}

// The partner category both writes store: the record's, or the one named as chosen, looked up
// inside the write.
SqlValue customTypeId(const m_customer& m, const std::optional<QString>& customTypeName)
{
    // Example: with no name given, the record's own customType is written; with a name, the id
    // that ChosenId finds for it under customerType.
    return customTypeName ? dal_dictionary::ChosenId(kCustomType, *customTypeName, kCustomTypeNoun)
                          : SqlValue(m.customType);
}

// The columns that both Add and Update write, from the record (the category aside).
Params partnerParams(const m_customer& m)
{
    // @id, @customType, @customerCode and the creation columns are left to each caller, since Add
    // and Update bind them differently.
    Params p;
    p.Add(QStringLiteral("@utype"), m.utype);
    p.Add(QStringLiteral("@uname"), m.uname);
    p.Add(QStringLiteral("@pinyin"), m.pinyin);
    p.Add(QStringLiteral("@contact"), m.contact);
    p.Add(QStringLiteral("@companyName"), m.companyName);
    p.Add(QStringLiteral("@taxNumber"), m.taxNumber);
    p.Add(QStringLiteral("@bankName"), m.bankName);
    p.Add(QStringLiteral("@bankAccount"), m.bankAccount);
    p.Add(QStringLiteral("@address"), m.address);
    p.Add(QStringLiteral("@tel"), m.tel);
    p.Add(QStringLiteral("@email"), m.email);
    p.Add(QStringLiteral("@fax"), m.fax);
    p.Add(QStringLiteral("@status"), m.status);
    p.Add(QStringLiteral("@imageUrl"), m.imageUrl);
    p.Add(QStringLiteral("@updateLastUser"), m.updateLastUser);
    p.Add(QStringLiteral("@updateLastTime"), m.updateLastTime);
    return p;
}

}  // namespace

// "a" gives the whole select from v_customer, "f" only the column list for a caller to put its own
// select before, and anything else the empty text.
QString dal_customer::GetSqlSearch(const QString& utype) const
{
    if (utype == QLatin1String("a"))
        return kSelect + kColumns + kFromView;
    if (utype == QLatin1String("f"))
        return kColumns;
    return QString();
}

int dal_customer::Add(m_customer& obj_Model, const std::optional<QString>& customTypeName)
{
    Params p = partnerParams(obj_Model);
    p.Add(QStringLiteral("@customType"), customTypeId(obj_Model, customTypeName));
    p.Add(QStringLiteral("@id"), SqlValue::NewId(kTable));
    // The partner number is of kind "ct", drawn for today's date formatted yyyy-MM-dd.
    p.Add(QStringLiteral("@customerCode"),
          ProcessFuntion::NewBillNoValue(kNumberKind, QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))));
    p.Add(QStringLiteral("@creator"), obj_Model.creator);
    p.Add(QStringLiteral("@createTime"), obj_Model.createTime);
    p.Add(QStringLiteral("@userId"), obj_Model.userId);
    KeyValue batch;
    batch.AddItem(kInsert, p);
    // The insert runs as a one-item transaction; a failure becomes a DbError carrying the message
    // for the user.
    const m_DBresult result = sqlHelper::ExecuteSqlTran(batch);
    if (!result.isResult)
        throw DbError(result.str_MsgBox);
    // The new id and number are read back from what the transaction drew, under the keys they were
    // drawn with, and written into the caller's model.
    obj_Model.id = result.drawn.value(kTable).toInt();
    obj_Model.customerCode = result.drawn.value(kNumberKind).toString();
    return obj_Model.id;
}

m_customer dal_customer::GetModel(int int_Id)
{
    return readOne(GetSqlSearch(QStringLiteral("a")) + kWhereId, {{QStringLiteral("@id"), int_Id}});
}

m_customer dal_customer::GetModelForCustomerName(int int_Id, const QString& str_customerName)
{
    return readOne(GetSqlSearch(QStringLiteral("a")) + kWhereName,
                   {{QStringLiteral("@id"), int_Id}, {QStringLiteral("@uname"), str_customerName}});
}

RecordsetPtr dal_customer::GetDataTable(const ConditionList& ilstPara, const QString& str_orderBy, bool isExportExcel)
{
    // The ordering argument is ignored; rows come in the order the query gives them.
    Q_UNUSED(str_orderBy)
    const ConditionSql condition = sqlHelper::GetConditionSql(ilstPara);
    // An export selects kExportColumns, otherwise the full column list; both read from v_customer
    // and take the conditions' parameters.
    return sqlHelper::ExecuteSql((isExportExcel ? kExportColumns : GetSqlSearch(QStringLiteral("a"))) + kWhereAll
                                     + condition.sql,
                                 condition.params);
}

m_recordSet dal_customer::GetListForCondition(const ConditionList& ilstPara, const QString& str_sql)
{
    // A blank select becomes "select" plus kColumns; a given one must be a whole select clause, as
    // kSearchColumns and the lookup dialog's column list are. kFromWhere then adds the view and
    // the always-true where.
    const QString select = ProcessFuntion::IsBlank(str_sql) ? kSelect + GetSqlSearch(QStringLiteral("f")) : str_sql;
    return sqlHelper::GetListForConditions(select + kFromWhere, ilstPara);
}

m_recordSet dal_customer::GetListForSearch(const ConditionList& ilstPara)
{
    return GetListForCondition(ilstPara, kSearchColumns);
}

m_condition dal_customer::TypeCondition(int utype)
{
    return m_condition(QStringLiteral("utype"), QStringLiteral("="), utype);
}

m_condition dal_customer::CategoryCondition(int customType)
{
    return GetvalueFunction::DictionaryBranchCondition(QStringLiteral("customType"), customType);
}

m_condition dal_customer::KeywordCondition(const QString& keyword)
{
    // Matches the partner number, name, initials, contact and company read as one text.
    return m_condition(kSearchKeyword, QStringLiteral("like"), keyword);
}

KeyValue dal_customer::DeleteGuards(int int_Id) const
{
    KeyValue guards;
    // A partner named on either kind of bill cannot be deleted; each guard carries its own refusal
    // text.
    sqlHelper::AddReferenceGuard(guards, kGuardImport, kGuardImportFrom, {{QStringLiteral("@supplierId"), int_Id}});
    sqlHelper::AddReferenceGuard(guards, kGuardExport, kGuardExportFrom, {{QStringLiteral("@customerId"), int_Id}});
    return guards;
}

QStringList dal_customer::GetCustomTypeNames() const
{
    return sqlHelper::ReadTexts(kCustomTypes, Params(), QStringLiteral("uname"));
}

m_DBresult dal_customer::Delete(int int_Id, const QByteArray& seen)
{
    const Params key{{QStringLiteral("@id"), int_Id}};
    const SqlValue unchanged = RecordGone::Unchanged(int_Id, kWritten, key, seen, ChangedDeleteText(), kExists, int_Id);
    KeyValue batch;
    // The delete's @id is the unchanged check wrapped with the reference guards, so these checks
    // are bound into the delete statement itself rather than run before it.
    batch.AddItem(kDelete, {{QStringLiteral("@id"), sqlHelper::Guarded(unchanged, DeleteGuards(int_Id))}});
    return sqlHelper::ExecuteSqlTran(batch);
}

QString dal_customer::GoneText() { return kGone; }

QString dal_customer::ChangedText() { return RecordGone::Changed(kChangedNoun); }

QString dal_customer::ChangedDeleteText() { return RecordGone::ChangedDelete(kChangedNoun); }

QString dal_customer::CustomTypeGone(const QString& customTypeName)
{
    return dal_dictionary::ChosenGone(kCustomTypeNoun, customTypeName);
}

// The stored kWritten columns of one partner as bytes; a screen keeps these and hands them back to
// Delete or Update.
QByteArray dal_customer::Seen(int int_Id) { return RecordGone::Seen(kWritten, {{QStringLiteral("@id"), int_Id}}); }

m_DBresult dal_customer::Update(const m_customer& obj_Model, QByteArray& seen,
                                const std::optional<QString>& customTypeName)
{
    const Params key{{QStringLiteral("@id"), obj_Model.id}};
    Params p = partnerParams(obj_Model);
    // The partner's own refusals, gone then changed, come before a category chosen by a name that
    // is gone: the category is looked up once the partner has been found as shown.
    const SqlValue unchanged =
        RecordGone::Unchanged(RecordGone::CheckedId(kExists, obj_Model.id, kGone), kWritten, key, seen, ChangedText());
    // CheckedId refuses with kGone when the id is no longer in tb_customer, Unchanged compares the
    // stored columns with seen, and After makes the category value depend on that result.
    p.Add(QStringLiteral("@customType"), RecordGone::After(unchanged, customTypeId(obj_Model, customTypeName)));
    p.Add(QStringLiteral("@id"), obj_Model.id);
    KeyValue batch;
    batch.AddItem(kUpdate, p);
    // seen is passed by address with its query and key, so RunRenewing can give the caller the
    // columns as now stored for a next save.
    return RecordGone::RunRenewing(batch, {{kWritten, key, &seen}});
}
