#pragma once
// The packing units of a goods item as the unit grid holds them, turned into the set "保存" stores:
// which rows are kept, the units written, the codes for the one namespace of goods codes and bar
// codes, and the refusals that come before anything is written.
#include "m_goods_detail.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace GoodsUnits {

// One grid row's texts, as typed.
struct Row {
    QString rowNo, id, isDefault, barCode, unit, packQty, weight, inPrice, salePrice;
};

enum class Verdict { Ok, TooMany, NoDefault };

struct Set {
    Verdict verdict = Verdict::Ok;
    QList<m_goods_detail> units;                 // the kept rows, in grid order
    QStringList candidates;                      // bar codes tested as new
    QList<QPair<QString, QString>> storedPairs;  // (stored id, bar code) of kept rows carrying an id
};

constexpr int kMaxUnits = 30;

// What a grid row stands for in the database: a stored unit's id and default mark, or 0 and 0 for
// a row added on screen. Ctrl+I inserts its copy above the row it copies, hidden id and mark
// included; a copy is a new row, so of the rows carrying one id only the lowest is the stored unit.
struct Stored {
    int id = 0;
    int isDefault = 0;
};
QList<Stored> StoredOf(const QList<Row>& rows);

// A row is kept when its unit is not blank and its pack quantity reads above 0; other rows are
// dropped without a word. Only the stored unit (StoredOf) keeps the default mark, never a copy of
// it. The bar codes go to the duplicate test so that a copy may take a new code, or the stored unit
// may while its copy keeps the old one, but one code is never stored twice. More than kMaxUnits
// kept rows, or no kept row carrying the default mark, refuse the set.
Set Prepare(int headId, const QList<Row>& rows);

}  // namespace GoodsUnits
