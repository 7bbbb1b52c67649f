#pragma once
// The fields a stock-in and a stock-out bill share. The head and row records of each direction
// (m_rk_head, m_ck_head, m_rk_detail, m_ck_detail) add their partner's fields, named like the
// partner's columns (supplier or customer), and the stock-out row its sale price.
//
// Records are plain values: a new one holds 0 in every number and "" in every text; nothing is
// checked or computed on access, and a record neither loads nor stores itself. Long fields are
// 32 bits, Integer fields 16 bits. Fields marked "view" come only from the bill views; writes
// send the stored fields alone.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>
#include <QtGlobal>
#include <vector>

// What a screen saw of a stored bill: a digest of its head and rows exactly as the tables hold
// them (BillHeadAccess::Fingerprint). Any write to the bill, from any program, changes it, so a
// re-save can tell that the stored bill is no longer the one the screen loaded. Empty: not known
// (a new bill, or a screen that loaded none).
using BillFingerprint = QByteArray;

// How a value a report list holds is compared with the one the stored bill computes.
enum class BillListedCompare {
    Text,    // as texts
    Number,  // as numbers (an id, the flag, a count)
    Sum,     // a sum of the rows' qty: as numbers, a difference in the last digits of a sum taken
             // in another order of the rows aside
    Amount,  // the list's formatted amount: as the numbers the texts read ("3.0" and "3", "0" and "0.0")
};

// One value of what a report list holds of a bill (BillListedHead, BillListedRow): its member,
// the name both reads give it (the partner's as partnerId and partnerName), and how it compares.
template <class Listed>
struct BillListedField {
    QVariant Listed::*value;
    const char* column;
    BillListedCompare how;
};

// What a bill list (入库单据, 出库单据) shows of a stored bill, as its last search computed it on
// the list's own connection: the head's own values and its rows' count and totals, each as the
// list holds it (Null where the bill has none). Names read from other tables (the account, the
// type) are no part of it: a rename elsewhere changes no bill. An approval, a withdrawal or a
// deletion told it computes the same values of the stored bill inside its write and is refused
// when one differs (BillHeadAccess.h).
class BillListedHead {
public:
    QVariant ispass;
    QVariant billNo;
    QVariant ubillNo;
    QVariant accountId;
    QVariant utypeId;
    QVariant partnerId;    // supplierId / customerId
    QVariant partnerName;  // supplierName / customerName
    QVariant remark;
    QVariant updateLastTime;
    QVariant rowsCount;
    QVariant totalQty;     // the sum of the rows' qty (Null without rows)
    QVariant totalAmount;  // the sum of qty x price as the list formats it ("#0.0#", 0 when worth zero)

    using Compare = BillListedCompare;
    using Field = BillListedField<BillListedHead>;
    // Every value, read from the list's private row and from the stored bill under these names.
    static const std::vector<Field>& Fields()
    {
        static const std::vector<Field> fields = {
            {&BillListedHead::ispass, "ispass", Compare::Number},
            {&BillListedHead::billNo, "billNo", Compare::Text},
            {&BillListedHead::ubillNo, "ubillNo", Compare::Text},
            {&BillListedHead::accountId, "accountId", Compare::Number},
            {&BillListedHead::utypeId, "utypeId", Compare::Number},
            {&BillListedHead::partnerId, "partnerId", Compare::Number},
            {&BillListedHead::partnerName, "partnerName", Compare::Text},
            {&BillListedHead::remark, "remark", Compare::Text},
            {&BillListedHead::updateLastTime, "updateLastTime", Compare::Text},
            {&BillListedHead::rowsCount, "rowsCount", Compare::Number},
            {&BillListedHead::totalQty, "totalQty", Compare::Sum},
            {&BillListedHead::totalAmount, "totalAmount", Compare::Amount},
        };
        return fields;
    }
};

// What a detail list (入库明细, 出库明细) shows on one line of a stored bill, as its last search
// computed it on the list's own connection: the row's own values (the prices as the list formats
// them, "#0.0##") and, beside them, the head's own values the line shows, each as the list holds
// it (Null where the bill has none). Names read from other tables (the account, the type, the
// location's code, the goods item's pinyin), the head's remark (a line shows the row's), the bill
// date (shown in the user's date format; the number carries its month) and the line's totals
// (made of the values here) are no part of it. A deletion told every line the list holds of the
// bill reads the same of the stored bill's rows inside its write, in one statement for the whole
// bill, and is refused unless the bill has exactly those rows, each with the values its line shows
// (BillHeadAccess.h): a bill deleted and entered anew takes the same id, number and row ids.
class BillListedRow {
public:
    QVariant id;  // the row's id: the stored row the line is compared with
    QVariant rowNo;
    QVariant goodsId;
    QVariant goodsTypeName;
    QVariant goodsCode;
    QVariant goodsDetailCode;
    QVariant goodsName;
    QVariant goodsDesc;
    QVariant unit;
    QVariant packQty;
    QVariant weight;
    QVariant qty;
    QVariant inPrice;    // formatted "#0.0##"
    QVariant salePrice;  // formatted "#0.0##"; stock-out only (a stock-in line reads Null on both sides)
    QVariant locationId;
    QVariant lotNo;
    QVariant remark;  // the row's
    QVariant ispass;
    QVariant billNo;
    QVariant ubillNo;
    QVariant accountId;
    QVariant utypeId;
    QVariant partnerId;    // supplierId / customerId
    QVariant partnerName;  // supplierName / customerName
    QVariant userId;
    QVariant creator;

    using Compare = BillListedCompare;
    using Field = BillListedField<BillListedRow>;
    // Every value, read from the list's private rows and from the stored bill under these names.
    // The formatted prices compare as the texts both reads make with the same format.
    static const std::vector<Field>& Fields()
    {
        static const std::vector<Field> fields = {
            {&BillListedRow::id, "id", Compare::Number},
            {&BillListedRow::rowNo, "rowNo", Compare::Number},
            {&BillListedRow::goodsId, "goodsId", Compare::Number},
            {&BillListedRow::goodsTypeName, "goodsTypeName", Compare::Text},
            {&BillListedRow::goodsCode, "goodsCode", Compare::Text},
            {&BillListedRow::goodsDetailCode, "goodsDetailCode", Compare::Text},
            {&BillListedRow::goodsName, "goodsName", Compare::Text},
            {&BillListedRow::goodsDesc, "goodsDesc", Compare::Text},
            {&BillListedRow::unit, "unit", Compare::Text},
            {&BillListedRow::packQty, "packQty", Compare::Number},
            {&BillListedRow::weight, "weight", Compare::Number},
            {&BillListedRow::qty, "qty", Compare::Number},
            {&BillListedRow::inPrice, "inPrice", Compare::Text},
            {&BillListedRow::salePrice, "salePrice", Compare::Text},
            {&BillListedRow::locationId, "locationId", Compare::Number},
            {&BillListedRow::lotNo, "lotNo", Compare::Text},
            {&BillListedRow::remark, "remark", Compare::Text},
            {&BillListedRow::ispass, "ispass", Compare::Number},
            {&BillListedRow::billNo, "billNo", Compare::Text},
            {&BillListedRow::ubillNo, "ubillNo", Compare::Text},
            {&BillListedRow::accountId, "accountId", Compare::Number},
            {&BillListedRow::utypeId, "utypeId", Compare::Number},
            {&BillListedRow::partnerId, "partnerId", Compare::Number},
            {&BillListedRow::partnerName, "partnerName", Compare::Text},
            {&BillListedRow::userId, "userId", Compare::Number},
            {&BillListedRow::creator, "creator", Compare::Text},
        };
        return fields;
    }
};

// Every line a detail list holds of one bill.
using BillListedRows = QList<BillListedRow>;

class BillHeadFields {
public:
    qint32 id = 0;           // bill id; 0 means no bill (a new bill gets its id at its first save)
    qint32 accountId = 0;    // the bill's account type (dictionary kind accountType)
    QString billNo;          // "rk-"/"ck-" + YYMM + "-" + five digits, given at the first save
    QString ubillNo;         // the user's own bill number
    qint32 utypeId = 0;      // the stock-in or stock-out type (importType / exportType)
    QString remark;
    QString creator;         // login name of the user who created the bill
    QString createTime;      // the bill date, "yyyy-MM-dd"
    QString updateLastUser;  // who last saved, approved or un-approved it
    QString updateLastTime;  // when, "yyyy-MM-dd hh:mm:ss"
    qint32 userId = 0;       // id of the user who created the bill
    qint16 ispass = 0;       // 0 not approved, 1 approved
    QString accountName;     // view: name of the account type
    QString totalItemRow;    // view: "1单" + rows + "项"
    QString utype;           // view: name of the bill type
    double totalQty = 0;     // view: sum of the rows' qty
    double totalAmount = 0;  // view: sum of qty x price
    qint32 rowsCount = 0;    // view: number of rows
    QString passName;        // view: "未审核" / "已审核" (GetModel leaves it empty)
};

class BillRowFields {
public:
    qint32 id = 0;              // row id, given afresh at every save
    qint32 headId = 0;          // the bill head's id
    qint32 rowNo = 0;           // row number within the bill ("序号")
    qint32 goodsTypeId = 0;
    QString goodsTypeName;      // "货品类别"
    qint32 goodsId = 0;         // the goods item (head), not its packing unit
    QString goodsCode;          // the code as entered: goods code or bar code
    QString goodsDetailCode;    // code of the packing unit
    QString goodsName;          // "货品名称"
    QString goodsDesc;          // "规格"
    QString unit;               // "单位"
    double inPrice = 0;         // purchase price ("进价")
    double packQty = 0;         // pieces per pack ("内装数")
    double weight = 0;          // "重量"
    double qty = 0;             // "数量"
    qint32 locationId = 0;      // storage location (stock-in) or pick location (stock-out)
    QString lotNo;              // "批次号"
    QString remark;             // "备注"
    qint32 accountId = 0;       // view: the head's account type
    QString accountName;        // view
    QString billNo;             // view: the head's number
    QString ubillNo;            // view
    QString utype;              // view: name of the bill type
    qint32 utypeId = 0;         // view
    qint32 userId = 0;          // view
    double totalQty = 0;        // view: qty x packQty, in pieces
    double totalDefaultQty = 0; // view: pieces in the goods item's default unit
    double totalWeight = 0;     // view: qty x weight
    double totalAmount = 0;     // view: qty x price
    QString locationCode;       // view
    qint16 ispass = 0;          // view: the head's approval flag
    QString passName;           // view: "未审核" / "已审核"
};
