#pragma once
// One trading partner (tb_customer, read through v_customer): a supplier (utype 0), a customer (1)
// or both (2). The lookup dialog hands a partner back with only id, uname and customerCode set.
#include <QString>

class m_customer {
public:
    int id = 0;               // 0: no such partner
    int utype = 0;            // 0 supplier, 1 customer, 2 both
    QString customerCode;     // "ct-YYMM-nnnnn", given once when the partner is added
    QString uname;
    QString pinyin;           // initials of the name (search key)
    QString contact;
    QString companyName;
    QString taxNumber;
    QString bankName;
    QString bankAccount;
    QString address;
    QString tel;
    QString email;
    QString fax;
    int status = 0;           // 1 enabled, 0 disabled
    QString imageUrl;         // the partner screen always stores ""
    QString creator;          // written once, when the partner is added
    QString createTime;       // "yyyy-MM-dd hh:mm:ss", written once
    QString updateLastUser;
    QString updateLastTime;
    int userId = 0;           // the user who added the partner, written once
    int customType = 0;       // a dictionary item of kind customerType
    QString utypeName;        // from the view: "供应商", "客户", "两者都是"
    QString statusName;       // from the view: "启用", "禁用"
    QString customTypeName;   // from the view: the category's name
};
