#pragma once
// One item of the data dictionary (tb_dictionary, read through v_dictionary): goods categories,
// departments, stock-in and stock-out kinds, account types and partner categories, each kind a
// tree through parentId (0 at the top).
#include <QString>

class m_dictionary {
public:
    int id = 0;           // unique over the whole table: all kinds share one id sequence
    QString utype;        // goodsType, department, importType, exportType, accountType, customerType
    QString uname;        // unique within its kind (the screens see to it)
    int parentId = 0;     // the parent item; 0 = top of its kind's tree
    QString parentName;   // from the view: the parent's name, "" at the top
    int orderby = 0;      // sort number; new items get 0 and updates never change it
    QString remark;
    int isSystemSet = 0;  // 1: shipped with the database, neither changed nor deleted by the screens
    int isstart = 0;      // 1 enabled, 0 disabled
    int iCount = 0;       // from the view: the number of child items
    QString startName;    // from the view: display text of isstart
};
