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
    QStringList candidates;                      // bar codes of rows without a stored id
    QList<QPair<QString, QString>> storedPairs;  // (stored id, bar code) of kept stored rows
};

constexpr int kMaxUnits = 30;

// A row is kept when its unit is not blank and its pack quantity reads above 0; other rows are
// dropped without a word. A row whose id repeats an earlier row's id, kept or not (a copy made in
// the grid), is a new row: no id, no default mark. More than kMaxUnits kept rows, or no kept row carrying
// the default mark, refuse the set.
Set Prepare(int headId, const QList<Row>& rows);

}  // namespace GoodsUnits
