#pragma once
// One goods item (tb_goods_head, read through v_goods_head). Its packing units are m_goods_detail;
// exactly one of them is its default unit, written together with the goods item.
#include <QString>

class m_goods_head {
public:
    int id = 0;               // 0: no such goods item
    int goodsTypeId = 0;      // a dictionary item of kind goodsType
    QString goodsTypeName;    // from the view
    QString goodsCode;        // unique, and shares one namespace with the bar codes of the units
    QString goodsName;
    QString goodsDesc;        // description: size, make and the like (exported as "规格")
    QString pinyin;           // initials of the name, searched with code and name
    double upqty = 0;         // upper stock limit: stored, shown, exported; nothing tests against it
    double downqty = 0;       // lower stock limit
    QString status;           // "启用", "替代" or "禁用"; only "启用" items are found by a typed code
    QString imageUrl;         // the goods screen always writes ""
    QString creator;          // written by Add only
    QString createTime;       // "yyyy-MM-dd hh:mm:ss", written by Add only
    QString updateLastUser;
    QString updateLastTime;
};
