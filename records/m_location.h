#pragma once
// One storage location (tb_location, read through v_location). Locations form a tree through
// parentId; a top-level location has parentId 0.
#include <QString>

class m_location {
public:
    int id = 0;                  // 0: no such location
    QString locationCode;        // unique among locations (the location screen sees to it)
    QString uname;
    double capacity = 0;         // stored and shown only
    int parentId = 0;            // 0 at the top level
    int orderby = 0;             // written once by Add, never by Update
    int isLock = 0;              // 1 locked
    int isVirtual = 0;           // 1 virtual location
    int state = 0;               // 1 in use, 0 disabled; the lookup offers only 1
    QString remark;
    QString parentlocationCode;  // from the view: "" at the top level
    QString parentName;          // from the view: "" at the top level
    QString lockName;            // from the view: display texts of the flags
    QString VirtualName;
    QString stateName;
    int iCount = 0;              // from the view: the number of child locations
};
