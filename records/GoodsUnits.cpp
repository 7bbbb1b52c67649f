#include "GoodsUnits.h"

#include "ProcessFuntion.h"
#include "VbFormat.h"

#include <QHash>
#include <QSet>

namespace GoodsUnits {

QList<Stored> StoredOf(const QList<Row>& rows)
{
    QList<Stored> out(rows.size());
    QSet<int> seenIds;
    // From the bottom up: the first row met with an id, kept or not, is the stored unit.
    for (qsizetype i = rows.size() - 1; i >= 0; --i) {
        const int id = int(VbFormat::Val(rows[i].id));
        if (id > 0 && !seenIds.contains(id)) {
            seenIds.insert(id);
            out[i] = Stored{id, int(VbFormat::Val(rows[i].isDefault))};
        }
    }
    return out;
}

Set Prepare(int headId, const QList<Row>& rows)
{
    Set out;
    bool hasDefault = false;
    const QList<Stored> stored = StoredOf(rows);
    // The codes each stored id has handed to the duplicate test, compared as the test compares them.
    QHash<int, QSet<QString>> handed;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const Row& row = rows[i];
        if (ProcessFuntion::IsBlank(row.unit) || !(VbFormat::Val(row.packQty) > 0))
            continue;
        m_goods_detail m;
        m.headId = headId;
        m.isDefault = stored[i].isDefault;
        m.rowNo = int(VbFormat::Val(row.rowNo));
        m.goodsDetailCode = row.barCode;
        m.unit = row.unit;
        m.packQty = VbFormat::Val(row.packQty);
        m.weight = VbFormat::Val(row.weight);
        m.inPrice = VbFormat::Val(row.inPrice);
        m.salePrice = VbFormat::Val(row.salePrice);
        out.units << m;
        if (m.isDefault == 1)
            hasDefault = true;
        if (ProcessFuntion::IsBlank(row.barCode))
            continue;
        // The stored unit and its copies each hand their code with the stored id: the test passes
        // only the one code still stored under that id, so whichever of them keeps it, the others
        // are tested as new. A code that one of them has handed already goes as a candidate, so a
        // copy left unchanged is counted against the stored code.
        const int id = int(VbFormat::Val(row.id));
        const QString code = row.barCode.trimmed().toCaseFolded();
        if (id > 0 && !handed[id].contains(code)) {
            handed[id].insert(code);
            out.storedPairs << qMakePair(QString::number(id), row.barCode);
        } else {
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
