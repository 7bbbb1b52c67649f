#include "GoodsUnits.h"

#include "ProcessFuntion.h"
#include "VbFormat.h"

#include <QSet>

namespace GoodsUnits {

Set Prepare(int headId, const QList<Row>& rows)
{
    Set out;
    QSet<int> seenIds;
    bool hasDefault = false;
    for (const Row& row : rows) {
        int id = int(VbFormat::Val(row.id));
        int isDefault = int(VbFormat::Val(row.isDefault));
        // A copy of a stored row carries that row's id and mark; only the first row with the id,
        // kept or not, is the stored unit.
        if (id > 0 && seenIds.contains(id)) {
            id = 0;
            isDefault = 0;
        }
        if (id > 0)
            seenIds.insert(id);
        if (ProcessFuntion::IsBlank(row.unit) || !(VbFormat::Val(row.packQty) > 0))
            continue;
        m_goods_detail m;
        m.headId = headId;
        m.isDefault = isDefault;
        m.rowNo = int(VbFormat::Val(row.rowNo));
        m.goodsDetailCode = row.barCode;
        m.unit = row.unit;
        m.packQty = VbFormat::Val(row.packQty);
        m.weight = VbFormat::Val(row.weight);
        m.inPrice = VbFormat::Val(row.inPrice);
        m.salePrice = VbFormat::Val(row.salePrice);
        out.units << m;
        if (isDefault == 1)
            hasDefault = true;
        if (!ProcessFuntion::IsBlank(row.barCode)) {
            if (id > 0)
                out.storedPairs << qMakePair(QString::number(id), row.barCode);
            else
                out.candidates << row.barCode;
        }
    }
    if (out.units.size() > kMaxUnits)
        out.verdict = Verdict::TooMany;
    else if (!hasDefault)
        out.verdict = Verdict::NoDefault;
    return out;
}

}  // namespace GoodsUnits
