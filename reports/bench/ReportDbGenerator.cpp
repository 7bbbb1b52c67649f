/*
 * Fills a copy of the shipped database with generated reference data and bills, every value drawn
 * from one seeded generator so one Size gives one file. Generate clears the target and its -wal
 * and -shm files, copies the shipped file, points the data layer at the copy through PointedAt and
 * runs a Filler. Filler::run calls its steps in a fixed order, and later steps read what earlier
 * ones kept: bills use the shelves, suppliers, customers and goods with their units, and keep a
 * counter per bill kind and month. Every statement goes through Writer, which commits batches in
 * write transactions and throws DbError when one fails.
 */
#include "ReportDbGenerator.h"

#include "BillDirection.h"
#include "ProcessFuntion.h"
#include "TestSupport.h"
#include "ToPinyin.h"
#include "m_SysVar.h"
#include "sqlHelper.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QVector>
#include <algorithm>
#include <cmath>

namespace ReportDbGenerator {

namespace {

// Dictionary ids: the shipped rows hold 1-8; the generated ones follow.
const int kDepartments[] = {1, 2, 9, 10};
const int kAccountIds[] = {3, 4, 11, 12, 13, 14};
// The weights sum to 100 and pair with kAccountIds index by index; account() walks them with a
// draw below 100. For example, a draw of 72 passes 35 and 35 and lands at 2, below 10, so it picks
// id 11.
const int kAccountWeights[] = {35, 35, 10, 10, 5, 5};  // percent of the bills
const int kImportTypes[] = {5, 6, 15, 16};
const int kExportTypes[] = {7, 8, 17, 18};
const int kPartnerKinds[] = {19, 20, 21};
// Goods type ids run from 22 to 41. goods() turns a type's offset into the code's letter, so the
// types get A to T.
const int kFirstGoodsType = 22;
const int kGoodsTypes = 20;
const char* const kGoodsTypeNames[kGoodsTypes] = {"饮料", "零食", "乳品", "粮油", "调味品", "日化", "纸品",
                                                  "酒水", "冷冻食品", "生鲜", "文具", "小家电", "五金", "服装",
                                                  "鞋帽", "玩具", "母婴", "保健品", "茶叶", "厨具"};
// Index u is user id u + 1. Index 0 stands for the existing row id 1, and users() inserts the
// others. kUserDepartment gives each user's department at the same index.
const char* const kUsers[] = {"admin", "张伟", "王芳", "李娜", "刘洋", "陈静", "杨帆", "赵磊"};
const int kUserDepartment[] = {1, 1, 2, 2, 9, 9, 10, 10};
// name() draws characters from this text with repeats allowed, so names may repeat.
const QString kNameChars = QStringLiteral(
    "可乐雪碧芬达红茶绿茶奶茶咖啡果汁矿泉水饼干面包牛奶酸奶巧克力糖果薯片方便面火腿肠大米面粉食用油酱油醋盐鸡精"
    "洗发水沐浴露牙膏牙刷毛巾纸巾洗衣粉肥皂铅笔本子剪刀锤子螺丝袜子帽子积木奶粉尿布钙片蜂蜜锅铲");
const char* const kUnits[] = {"个", "瓶", "盒", "箱", "包", "袋", "桶", "件"};
// Entry 0 (pack 1) is kept for each goods' first unit. Later units draw from entries 1 to 7 only.
const double kPacks[] = {1, 6, 12, 24, 0.5, 10, 20, 48};
const char* const kDescs[] = {"500ml", "1.5L", "250g", "1kg", "10片装", "大号", "中号", "小号", "24入", "礼盒"};

// A packing unit's values are copied into every bill row that uses it. Both prices scale with
// packQty. For example, a base price of 2.50 at pack 6 gives inPrice 15 and salePrice round(1950)
// / 100 = 19.5, which is 1.3 times rounded to cents.
struct Unit {
    int id;
    QString code;  // the bar code
    QString unit;
    double packQty;
    double weight;
    double inPrice;
    double salePrice;
};

// Kept in m_goods at index id - 1, so bill() can copy a goods' code, name, description and units
// into its rows without reading the file.
struct Goods {
    QString code;
    QString name;
    QString desc;
    int typeId;
    QVector<Unit> units;
};

struct Partner {
    int id;
    QString name;
};

// The data layer on the generated file for the time of the fill, given back as it was.
class PointedAt {
public:
    // Closes the current connection before the switch, so the next statement opens the generated
    // file and not the one held before.
    explicit PointedAt(const QString& file)
        : m_folder(ProcessFuntion::AppFolder()), m_dbName(SysVar.Sys_dbName)
    {
        sqlHelper::CloseConnection();
        const QFileInfo info(file);
        ProcessFuntion::SetAppFolder(info.absolutePath() + QLatin1Char('/'));
        SysVar.Sys_dbName = info.fileName();
    }
    // Generate holds this as a local, so the folder and database name come back even when the fill
    // throws.
    ~PointedAt()
    {
        sqlHelper::CloseConnection();
        ProcessFuntion::SetAppFolder(m_folder);
        SysVar.Sys_dbName = m_dbName;
    }
    // A copy would restore the saved folder and name twice.
    PointedAt(const PointedAt&) = delete;
    PointedAt& operator=(const PointedAt&) = delete;

private:
    QString m_folder;
    QString m_dbName;
};

// Statements gathered into write transactions of about `limit` statements each.
class Writer {
public:
    // Each item gets a running number as its key, so no two items share one. A full batch is
    // committed at once.
    void add(const QString& sql, const Params& params)
    {
        m_batch.AddItem(QString::number(++m_tag), sql, params);
        if (m_batch.Count() >= kLimit)
            flush();
    }
    // The throw comes before Clear, so a failed batch is not emptied. A later flush would try the
    // same statements again.
    void flush()
    {
        if (m_batch.IsEmpty())
            return;
        const m_DBresult r = sqlHelper::ExecuteSqlTran(m_batch);
        if (!r.isResult)
            throw DbError(r.str_MsgBox);
        m_batch.Clear();
    }

private:
    static constexpr int kLimit = 400;  // the batch's own check of repeated items is quadratic
    KeyValue m_batch;
    qint64 m_tag = 0;
};

class Filler {
public:
    // m_size is taken by value, and the seed starts the only random source used by the fill.
    Filler(const Size& size) : m_size(size), m_rnd(size.seed) {}

    // The order matters: bills need shelves, partners and goods in memory, and the Null updates
    // run on rows written before them. The last flush commits the final partial batch, since
    // Writer has no flush of its own at its end.
    Summary run()
    {
        // The file is a throw-away copy: no need to wait for the disk at every commit.
        sqlHelper::ExecuteSql(QStringLiteral("PRAGMA synchronous=OFF"));
        // A negative cache_size is in KiB, so this asks for 262144 KiB (256 MiB) of page cache for
        // this connection.
        sqlHelper::ExecuteSql(QStringLiteral("PRAGMA cache_size=-262144"));
        dictionary();
        users();
        locations();
        partners();
        goods();
        bills();
        w.flush();
        nulls();
        w.flush();
        return m_summary;
    }

private:
    // Returns 0 to n - 1, so n must be at least 1. Each call moves the seeded sequence, so adding
    // or moving a draw changes every later value of the file.
    int pick(int n) { return int(m_rnd.bounded(n)); }
    // Both bounds are inclusive, in cents. For example, decimal(50, 50000) is 50 + pick(49951) /
    // 100, which is 0.50 to 500.00.
    double decimal(int lowCents, int highCents) { return double(lowCents + pick(highCents - lowCents + 1)) / 100.0; }
    QString name(int chars)
    {
        QString s;
        for (int i = 0; i < chars; ++i)
            s += kNameChars.at(pick(int(kNameChars.size())));
        return s;
    }
    // A street and house number, the number drawn first (the operands of a + are evaluated in
    // the compiler's order, so each draw is a statement of its own).
    QString address()
    {
        const int number = 1 + pick(300);
        return name(3) + QStringLiteral("路%1号").arg(number);
    }

    // Rows are inserted as started and not system-set. Parent 0 is the default for top-level
    // items.
    void dictItem(int id, const char* kind, const QString& name, int order, int parent = 0)
    {
        w.add(QStringLiteral("insert into tb_dictionary (id,utype,uname,parentId,orderBy,remark,isstart,isSystemSet)"
                             " values (@id,@utype,@uname,@parentId,@orderBy,@remark,1,0)"),
              {{QStringLiteral("@id"), id},
               {QStringLiteral("@utype"), QString::fromUtf8(kind)},
               {QStringLiteral("@uname"), name},
               {QStringLiteral("@parentId"), parent},
               {QStringLiteral("@orderBy"), order},
               {QStringLiteral("@remark"), QString()}});
    }

    // The ids written here are the same constants the arrays above name (9-10, 11-14, 15-18,
    // 19-21, 22-41), so the tables and the draws agree.
    void dictionary()
    {
        dictItem(9, "department", QStringLiteral("销售部"), 3);
        dictItem(10, "department", QStringLiteral("财务部"), 4);
        const char* const accounts[] = {"预付账", "代销账", "寄存账", "内部账"};
        for (int i = 0; i < 4; ++i)
            dictItem(11 + i, "accountType", QString::fromUtf8(accounts[i]), 3 + i);
        dictItem(15, "importType", QStringLiteral("调拨入库"), 3);
        dictItem(16, "importType", QStringLiteral("盘盈入库"), 4);
        dictItem(17, "exportType", QStringLiteral("调拨出库"), 3);
        dictItem(18, "exportType", QStringLiteral("盘亏出库"), 4);
        const char* const kinds[] = {"批发商", "零售商", "厂家"};
        for (int i = 0; i < 3; ++i)
            dictItem(kPartnerKinds[i], "customerType", QString::fromUtf8(kinds[i]), 1 + i);
        for (int i = 0; i < kGoodsTypes; ++i)
            dictItem(kFirstGoodsType + i, "goodsType", QString::fromUtf8(kGoodsTypeNames[i]), 1 + i);
        // every department may use every account type and every function
        for (const int department : kDepartments) {
            for (const int account : kAccountIds) {
                // The pairs of department 1 with accounts 3 and 4 are already in the shipped file.
                // Inserting them again would add duplicates.
                if (department == 1 && (account == 3 || account == 4))
                    continue;  // shipped
                w.add(QStringLiteral("insert into tb_account_fun (accountId,departmentId) values (@a,@d)"),
                      {{QStringLiteral("@a"), account}, {QStringLiteral("@d"), department}});
            }
            // Gives each other department a copy of department 1's function rows, kept in the
            // shipped rows' order.
            if (department != 1)
                w.add(QStringLiteral("insert into tb_user_group_fun (funCode,departmentId)"
                                     " select funCode,@d from tb_user_group_fun where departmentId=1 order by rowid"),
                      {{QStringLiteral("@d"), department}});
        }
    }

    // Adds users 2 to 8. Each copies the password of user 1, so they all share its login secret.
    void users()
    {
        for (int u = 1; u < 8; ++u)
            w.add(QStringLiteral("insert into tb_user (id,user,pw,usex,isStart,dictionaryId)"
                                 " select @id,@user,pw,@usex,1,@d from tb_user where id=1"),
                  {{QStringLiteral("@id"), u + 1},
                   {QStringLiteral("@user"), QString::fromUtf8(kUsers[u])},
                   {QStringLiteral("@usex"), u % 2 ? QStringLiteral("男") : QStringLiteral("女")},
                   {QStringLiteral("@d"), kUserDepartment[u]}});
    }

    // 4 warehouses, 9 areas in each, 10 shelves in each area: 400 locations; bills use the shelves.
    void locations()
    {
        // The lambda shares id, so ids follow insertion order. For example, warehouse A is 1, area
        // A01 is 2, its shelves A01-01 to A01-10 are 3 to 12, and area A02 is 13. Each warehouse
        // takes 1 + 9 × 11 = 100 ids.
        int id = 0;
        const auto add = [&](const QString& code, const QString& uname, int parent, int order, bool isVirtual) {
            ++id;
            w.add(QStringLiteral("insert into tb_location (id,locationCode,uname,capacity,parentId,orderby,isLock,isVirtual,state,remark)"
                                 " values (@id,@code,@uname,@capacity,@parentId,@orderby,0,@isVirtual,1,@remark)"),
                  {{QStringLiteral("@id"), id},
                   {QStringLiteral("@code"), code},
                   {QStringLiteral("@uname"), uname},
                   {QStringLiteral("@capacity"), double(100 + pick(9900))},
                   {QStringLiteral("@parentId"), parent},
                   {QStringLiteral("@orderby"), order},
                   {QStringLiteral("@isVirtual"), isVirtual ? 1 : 0},
                   {QStringLiteral("@remark"), QString()}});
            // Each location is granted to all four departments, which makes 1,600 rows.
            for (const int department : kDepartments)
                w.add(QStringLiteral("insert into tb_location_fun (locationId,departmentId) values (@l,@d)"),
                      {{QStringLiteral("@l"), id}, {QStringLiteral("@d"), department}});
            return id;
        };
        for (int wh = 0; wh < 4; ++wh) {
            const QString whCode = QString(QChar(u'A' + wh));
            const int whId = add(whCode, QStringLiteral("%1号仓库").arg(wh + 1), 0, wh + 1, false);
            for (int area = 1; area <= 9; ++area) {
                const QString areaCode = whCode + QStringLiteral("%1").arg(area, 2, 10, QLatin1Char('0'));
                // Area 9 of each warehouse is marked virtual. Its shelves are not, and they still
                // go into m_shelves for bills.
                const int areaId = add(areaCode, QStringLiteral("%1区").arg(areaCode), whId, area, area == 9);
                for (int shelf = 1; shelf <= 10; ++shelf) {
                    const QString code = areaCode + QStringLiteral("-%1").arg(shelf, 2, 10, QLatin1Char('0'));
                    m_shelves << add(code, QStringLiteral("%1货架").arg(code), areaId, shelf, false);
                }
            }
        }
        m_summary.locations = id;
    }

    void partners()
    {
        // For example, 10,000 goods give 1,500 partners, 2,000 goods give 300, and 200 goods give
        // 30, which rises to 50.
        const int count = qBound(50, m_size.goods * 15 / 100, 1500);
        for (int id = 1; id <= count; ++id) {
            // Ids ending 0-3 are suppliers, 4-7 customers and 8-9 both. With at least 50 partners,
            // both lists below get rows, as bill() needs.
            const int utype = id % 10 < 4 ? 0 : id % 10 < 8 ? 1 : 2;  // supplier, customer, both
            // The id at the end makes each name unique even when the drawn characters repeat.
            const QString uname = name(2) + (utype == 0 ? QStringLiteral("供应商") : QStringLiteral("商贸")) + QString::number(id);
            w.add(QStringLiteral("insert into tb_customer (id,utype,customType,customerCode,uname,pinyin,contact,companyName,"
                                 "taxNumber,bankName,bankAccount,address,tel,email,fax,status,imageUrl,creator,createTime,"
                                 "updateLastUser,updateLastTime,userId)"
                                 " values (@id,@utype,@customType,@code,@uname,@pinyin,@contact,@company,@tax,@bank,"
                                 "@account,@address,@tel,@email,@fax,@status,'',@creator,@time,@creator,@time,@userId)"),
                  {{QStringLiteral("@id"), id},
                   {QStringLiteral("@utype"), utype},
                   {QStringLiteral("@customType"), kPartnerKinds[pick(3)]},
                   {QStringLiteral("@code"), QStringLiteral("C%1").arg(id, 5, 10, QLatin1Char('0'))},
                   {QStringLiteral("@uname"), uname},
                   {QStringLiteral("@pinyin"), ToPinyin::GetPinyin(uname)},
                   {QStringLiteral("@contact"), name(2)},
                   {QStringLiteral("@company"), uname + QStringLiteral("有限公司")},
                   {QStringLiteral("@tax"), QStringLiteral("91%1").arg(100000000 + id * 7)},
                   {QStringLiteral("@bank"), QStringLiteral("工商银行")},
                   {QStringLiteral("@account"), QStringLiteral("6222%1").arg(10000000 + id)},
                   {QStringLiteral("@address"), address()},
                   {QStringLiteral("@tel"), QStringLiteral("0571-%1").arg(80000000 + pick(9999999))},
                   {QStringLiteral("@email"), QStringLiteral("p%1@example.com").arg(id)},
                   {QStringLiteral("@fax"), QString()},
                   {QStringLiteral("@status"), id % 50 == 0 ? 0 : 1},
                   {QStringLiteral("@creator"), QString::fromUtf8(kUsers[id % 8])},
                   {QStringLiteral("@time"), QStringLiteral("2022-12-01 09:00:00")},
                   {QStringLiteral("@userId"), 1 + id % 8}});
            // Partners of type 2 go into both lists, so they can appear on stock-in and stock-out
            // bills.
            if (utype != 1)
                m_suppliers << Partner{id, uname};
            if (utype != 0)
                m_customers << Partner{id, uname};
        }
        m_summary.partners = count;
    }

    void goods()
    {
        // Counts across all goods, so unit ids and the bar codes built from them (69 followed by
        // 10000000000 + 7 × id) never repeat.
        int unitId = 0;
        for (int g = 1; g <= m_size.goods; ++g) {
            Goods item;
            item.typeId = kFirstGoodsType + pick(kGoodsTypes);
            // For example, type 22 and goods 37 give "A00037": the type's letter, then the goods
            // id padded to 5 digits.
            item.code = QStringLiteral("%1%2").arg(QChar(u'A' + (item.typeId - kFirstGoodsType))).arg(g, 5, 10, QLatin1Char('0'));
            item.name = name(2 + pick(3));
            item.desc = QString::fromUtf8(kDescs[pick(10)]);
            w.add(QStringLiteral("insert into tb_goods_head (id,goodsTypeId,goodsCode,goodsName,goodsDesc,pinyin,upqty,downqty,"
                                 "status,imageUrl,creator,createTime,updateLastUser,updateLastTime)"
                                 " values (@id,@type,@code,@name,@desc,@pinyin,@up,@down,@status,'',@creator,@time,@creator,@time)"),
                  {{QStringLiteral("@id"), g},
                   {QStringLiteral("@type"), item.typeId},
                   {QStringLiteral("@code"), item.code},
                   {QStringLiteral("@name"), item.name},
                   {QStringLiteral("@desc"), item.desc},
                   {QStringLiteral("@pinyin"), ToPinyin::GetPinyin(item.name)},
                   {QStringLiteral("@up"), double(500 + pick(9500))},
                   {QStringLiteral("@down"), double(pick(100))},
                   {QStringLiteral("@status"), g % 40 == 0 ? QStringLiteral("停用") : QStringLiteral("启用")},
                   {QStringLiteral("@creator"), QString::fromUtf8(kUsers[g % 8])},
                   {QStringLiteral("@time"), QStringLiteral("2022-12-15 10:00:00")}});
            const int units = 1 + pick(4);
            // about one item in 500 has no default unit, about one in 500 has two
            const int defaults = g % 500 == 0 ? 0 : g % 500 == 250 && units > 1 ? 2 : 1;
            // This base price per single unit feeds every packing unit's inPrice and salePrice.
            const double price = decimal(50, 50000);
            for (int u = 0; u < units; ++u) {
                // The weight is 0 to 4.999 per base unit, times the pack.
                const double pack = u == 0 ? 1 : kPacks[1 + pick(7)];
                Unit unit{++unitId, QStringLiteral("69%1").arg(qint64(10000000000LL) + unitId * 7),
                          QString::fromUtf8(kUnits[pick(8)]), pack, double(pick(5000)) / 1000.0 * pack,
                          price * pack, std::round(price * pack * 130.0) / 100.0};
                w.add(QStringLiteral("insert into tb_goods_detail (id,headId,isDefault,rowNo,goodsDetailCode,unit,packQty,weight,inPrice,salePrice)"
                                     " values (@id,@headId,@isDefault,@rowNo,@code,@unit,@packQty,@weight,@inPrice,@salePrice)"),
                      {{QStringLiteral("@id"), unit.id},
                       {QStringLiteral("@headId"), g},
                       {QStringLiteral("@isDefault"), u < defaults ? 1 : 0},
                       {QStringLiteral("@rowNo"), u + 1},
                       {QStringLiteral("@code"), unit.code},
                       {QStringLiteral("@unit"), unit.unit},
                       {QStringLiteral("@packQty"), unit.packQty},
                       {QStringLiteral("@weight"), unit.weight},
                       {QStringLiteral("@inPrice"), unit.inPrice},
                       {QStringLiteral("@salePrice"), unit.salePrice}});
                item.units << unit;
            }
            m_goods << item;
        }
        m_summary.goods = m_size.goods;
        m_summary.units = unitId;
    }

    // A weighted choice over kAccountIds by kAccountWeights. The return after the loop is reached
    // only if the weights summed below 100.
    int account()
    {
        int p = pick(100);
        for (int i = 0; i < 6; ++i) {
            if (p < kAccountWeights[i])
                return kAccountIds[i];
            p -= kAccountWeights[i];
        }
        return kAccountIds[0];
    }

    // One bill through the bill screens' own statements: its head, then its rows in order.
    void bill(bool stockIn, int ispass, int rows)
    {
        // The direction supplies the head and row statements, the bill kind and the partner
        // columns bound below.
        const BillDirection& d = stockIn ? kStockInBills : kStockOutBills;
        // Day 0 to 730 after the start date.
        const QDate date = QDate(2023, 1, 1).addDays(pick(731));
        const int user = pick(8);
        // The hash adds 0 for a new kind and month, so numbers restart each month per kind. For
        // example, a kind's third bill in a month gets the suffix -00003.
        int& number = m_numbers[QString::fromUtf8(d.kind) + date.toString(QStringLiteral("yyMM"))];
        // Stock-in and stock-out heads count ids separately, each from 1.
        const int id = stockIn ? ++m_rkBills : ++m_ckBills;
        const QVector<Partner>& partners = stockIn ? m_suppliers : m_customers;
        const Partner& partner = partners.at(pick(int(partners.size())));
        // Hour 8 to 17 and minute 0 to 59, each padded to two digits.
        const QString when = date.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" %1:%2:00")
                                                                               .arg(8 + pick(10), 2, 10, QLatin1Char('0'))
                                                                               .arg(pick(60), 2, 10, QLatin1Char('0'));
        const QString userName = QString::fromUtf8(kUsers[user]);
        // The draws inside this braced list, account() and name() included, run left to right,
        // which the language fixes for braced initializers. So the file does not depend on the
        // compiler.
        w.add(QString::fromUtf8(d.insertHead),
              {{QStringLiteral("@id"), id},
               {QStringLiteral("@accountId"), account()},
               {QStringLiteral("@billNo"), QStringLiteral("%1-%2-%3").arg(QString::fromUtf8(d.kind), date.toString(QStringLiteral("yyMM")))
                                               .arg(++number, 5, 10, QLatin1Char('0'))},
               {QStringLiteral("@ubillNo"), pick(3) ? QStringLiteral("U%1").arg(100000 + pick(900000)) : QString()},
               {QStringLiteral("@utypeId"), (stockIn ? kImportTypes : kExportTypes)[pick(4)]},
               {QLatin1Char('@') + QString::fromUtf8(d.partnerIdColumn), partner.id},
               {QLatin1Char('@') + QString::fromUtf8(d.partnerNameColumn), partner.name},
               {QStringLiteral("@remark"), pick(4) ? QString() : name(4)},
               {QStringLiteral("@ispass"), ispass},
               {QStringLiteral("@creator"), userName},
               {QStringLiteral("@createTime"), date.toString(QStringLiteral("yyyy-MM-dd"))},
               {QStringLiteral("@updateLastUser"), userName},
               {QStringLiteral("@updateLastTime"), when},
               {QStringLiteral("@userId"), user + 1}});
        // With rows 0, only the head is written.
        for (int r = 1; r <= rows; ++r) {
            // Ids run from 1 to goods, matching m_goods index id - 1.
            const int goodsId = 1 + pick(m_size.goods);
            const Goods& item = m_goods.at(goodsId - 1);
            const Unit& unit = item.units.at(pick(int(item.units.size())));
            // a quantity in whole units most of the time, else with decimals
            const double qty = pick(4) ? double(1 + pick(200)) : decimal(1, 20000);
            // In half the rows, goodsCode holds the unit's bar code instead of the goods code.
            Params row{{QStringLiteral("@id"), stockIn ? ++m_rkRows : ++m_ckRows},
                       {QStringLiteral("@headId"), id},
                       {QStringLiteral("@rowNo"), r},
                       {QStringLiteral("@goodsTypeId"), item.typeId},
                       {QStringLiteral("@goodsTypeName"), QString::fromUtf8(kGoodsTypeNames[item.typeId - kFirstGoodsType])},
                       {QStringLiteral("@goodsId"), goodsId},
                       {QStringLiteral("@goodsCode"), pick(2) ? item.code : unit.code},
                       {QStringLiteral("@goodsDetailCode"), unit.code},
                       {QStringLiteral("@goodsName"), item.name},
                       {QStringLiteral("@goodsDesc"), item.desc},
                       {QStringLiteral("@unit"), unit.unit},
                       {QStringLiteral("@inPrice"), unit.inPrice},
                       {QStringLiteral("@packQty"), unit.packQty},
                       {QStringLiteral("@weight"), unit.weight},
                       {QStringLiteral("@qty"), qty},
                       {QStringLiteral("@locationId"), m_shelves.at(pick(int(m_shelves.size())))},
                       {QStringLiteral("@lotNo"), pick(2) ? date.toString(QStringLiteral("yyyyMMdd")) + QString::number(pick(10)) : QString()},
                       {QStringLiteral("@remark"), pick(10) ? QString() : name(3)}};
            // Only stock-out rows bind a sale price. Stock-in rows bind none.
            if (!stockIn)
                row.Add(QStringLiteral("@salePrice"), unit.salePrice);
            w.add(QString::fromUtf8(d.insertRow), row);
        }
        ++m_summary.bills;
    }

    void bills()
    {
        // The last bill is cut to the rows still needed. For example, at 999,990 of 1,000,000
        // written, a draw of 25 becomes 10, so approved rows end exactly at m_size.rows.
        for (int written = 0; written < m_size.rows;) {
            const int rows = std::min(1 + pick(30), m_size.rows - written);
            // About 55 % of the approved bills are stock-in.
            bill(pick(100) < 55, 1, rows);
            written += rows;
            // Two draws are never a call's arguments side by side: the order of those is the
            // compiler's choice, and one seed gives one file whichever compiler built this.
            if (pick(100) < 2) {
                const int unapprovedRows = 1 + pick(30);
                const bool stockIn = pick(100) < 55;
                bill(stockIn, 0, unapprovedRows);
                ++m_summary.unapprovedBills;
            }
            // About one time in 500, an empty head follows. It is approved or not with even odds
            // and counts in both bills and emptyBills.
            if (pick(500) == 0) {
                const int ispass = pick(2);
                const bool stockIn = pick(2) == 0;
                bill(stockIn, ispass, 0);
                ++m_summary.emptyBills;
            }
        }
        m_summary.approvedRows = m_size.rows;
    }

    // Older records and bills carry Null where newer ones carry an empty text.
    void nulls()
    {
        // Binds the divisor as @every, so each update reaches a fixed share of ids.
        const auto some = [&](const char* sql, int every) {
            w.add(QString::fromUtf8(sql), {{QStringLiteral("@every"), every}});
        };
        // For example, goods 3, 32 and 61 lose their pinyin.
        some("update tb_goods_head set pinyin=NULL where id % @every = 3", 29);
        some("update tb_goods_head set goodsDesc=NULL where id % @every = 5", 23);
        some("update tb_customer set pinyin=NULL where id % @every = 1", 31);
        some("update tb_location set remark=NULL where id % @every = 2", 7);
        // Only values that are empty text become Null, so drawn values stay. For lot numbers, 3 in
        // 4 of the empty ones change, since the test is id % 4 <> 0.
        for (const char* dir : {"rk", "ck"}) {
            const QString d = QString::fromUtf8(dir);
            w.add(QStringLiteral("update tb_%1_head set ubillNo=NULL where ubillNo='' and id % @every = 0").arg(d),
                  {{QStringLiteral("@every"), 2}});
            w.add(QStringLiteral("update tb_%1_head set remark=NULL where remark='' and id % @every = 0").arg(d),
                  {{QStringLiteral("@every"), 3}});
            w.add(QStringLiteral("update tb_%1_detail set lotNo=NULL where lotNo='' and id % @every <> 0").arg(d),
                  {{QStringLiteral("@every"), 4}});
            w.add(QStringLiteral("update tb_%1_detail set remark=NULL where remark='' and id % @every = 0").arg(d),
                  {{QStringLiteral("@every"), 2}});
        }
    }

    const Size m_size;
    QRandomGenerator m_rnd;
    Writer w;
    Summary m_summary;
    QVector<int> m_shelves;
    QVector<Partner> m_suppliers;
    QVector<Partner> m_customers;
    QVector<Goods> m_goods;
    QHash<QString, int> m_numbers;  // bill numbers drawn per kind and month
    // Each holds the last id written for its direction. The next head or row takes the next
    // number.
    int m_rkBills = 0;
    int m_ckBills = 0;
    int m_rkRows = 0;
    int m_ckRows = 0;
};

}  // namespace

// Gives "3,4,11,12,13,14,0": the account ids in array order, then 0.
QString AllAccounts()
{
    QStringList ids;
    for (const int id : kAccountIds)
        ids << QString::number(id);
    return ids.join(QLatin1Char(',')) + QStringLiteral(",0");
}

Summary Generate(const QString& file, const Size& size)
{
    // Removing the -wal and -shm files too keeps a journal left from an earlier file from being
    // read with the new copy. QFile::copy does not replace an existing file, so the file must go
    // first.
    QFile::remove(file);
    for (const char* suffix : {"-wal", "-shm"})
        QFile::remove(file + QString::fromUtf8(suffix));
    if (!QFile::copy(TestSupport::ShippedDir() + QStringLiteral("zdx.db"), file))
        throw DbError(QStringLiteral("cannot copy the shipped database to %1").arg(file));
    // Makes the copy writable by its owner whatever mode it got from the copy, so the fill can
    // write to it.
    QFile(file).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    // Must stay alive until filler.run returns. Its end closes the connection and points the data
    // layer back, even when run throws.
    const PointedAt pointed(file);
    Filler filler(size);
    return filler.run();
}

}  // namespace ReportDbGenerator
