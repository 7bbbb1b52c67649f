#pragma once
// One packing unit of a goods item joined with its goods item (tb_goods_detail with v_goods_detail
// or v_goods_detail_input). The same record carries a typed or scanned code from the goods-code
// lookup to a bill line: utype, inputGoodsCode and irowsCount come from the lookup, qty and the
// location from the bill screen.
#include <QString>

class m_goods_detail {
public:
    int id = 0;               // the packing unit
    int headId = 0;           // the goods item; a bill line keeps it as its goods id
    int rowNo = 0;            // position in the goods item's unit list
    int isDefault = 0;        // 1: the goods item's default unit
    QString goodsDetailCode;  // bar code, may be empty
    QString unit;
    double packQty = 0;       // pieces per pack
    double weight = 0;
    double inPrice = 0;
    double salePrice = 0;
    int goodsTypeId = 0;
    QString goodsTypeName;
    QString goodsCode;        // the goods item's own code
    QString goodsName;
    QString goodsDesc;
    QString pinyin;
    QString status;           // the goods item's status text
    double upqty = 0;
    double downqty = 0;
    QString utype;            // which code of the unit the lookup matched; carried, never read
    QString inputGoodsCode;   // the code as typed or scanned; a bill line keeps it as its goods code
    int irowsCount = 0;       // rows that matched the code: 0 none, 1 unique, 2 or more ambiguous
    double qty = 0;           // set by the bill screens
    QString locationCode;     // set by the bill screens
    int locationId = 0;       // set by the bill screens
};
