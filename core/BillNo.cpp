#include "BillNo.h"

#include "TxContext.h"
#include "VbFormat.h"
#include "sqlHelper.h"

#include <functional>

namespace ProcessFuntion {
namespace {

struct NumberKind {
    const char* kind;
    const char* table;
    const char* column;
    const char* prefix;
};

const NumberKind kKinds[] = {
    {"rk", "tb_rk_head", "billNo", "rk-"},
    {"ck", "tb_ck_head", "billNo", "ck-"},
    {"ct", "tb_customer", "customerCode", "ct-"},
};

const NumberKind* findKind(const QString& kind)
{
    const QString k = kind.toLower();
    for (const NumberKind& n : kKinds)
        if (k == QLatin1String(n.kind))
            return &n;
    return nullptr;
}

constexpr int kLastRunningNumber = 99999;

// Reads the month's highest stored number with `maxOf` (column, table, condition, parameters) and
// returns the next one. Both forms, the plain read and the drawn value, go through here.
using MaxReader = std::function<QVariant(const QString&, const QString&, const QString&, const Params&)>;

QString nextNumber(const NumberKind& k, const QString& date, const MaxReader& maxOf)
{
    if (!VbFormat::ToDateTime(date.trimmed()).isValid())
        throw DbError(QStringLiteral("日期格式错误,无法生成编号: %1").arg(date));
    const QString yymm = VbFormat::Format(QVariant(date.trimmed()), QStringLiteral("YYMM"));
    const QString column = QLatin1String(k.column);
    const QString prefix = QLatin1String(k.prefix) + yymm + QLatin1Char('-');
    // Only the month's numbers of the kind's own form count (prefix in any case, five digits):
    // their text maximum is their numerically highest one, and the number made from it can
    // equal none of the stored numbers.
    const QString condition = QStringLiteral(" and substr(%1,4,4)=@yymm and %1 like @form"
                                             " and substr(%1,9,5) glob '[0-9][0-9][0-9][0-9][0-9]'")
                                  .arg(column);
    const QVariant max = maxOf(column, QLatin1String(k.table), condition,
                               Params{{QStringLiteral("@yymm"), yymm}, {QStringLiteral("@form"), prefix + QStringLiteral("_____")}});
    const QString highest = max.isNull() ? QString() : max.toString();
    const int next = int(VbFormat::Val(highest.mid(8))) + 1;
    if (next > kLastRunningNumber)
        throw DbError(QStringLiteral("%1 的流水号已到 %2,本月不能再生成新编号!").arg(prefix).arg(kLastRunningNumber));
    return prefix + QStringLiteral("%1").arg(next, 5, 10, QLatin1Char('0'));
}

}  // namespace

QString NewBillNo(const QString& kind, const QString& date)
{
    const NumberKind* k = findKind(kind);
    if (!k)
        return QString();
    return nextNumber(*k, date, [](const QString& column, const QString& table, const QString& condition,
                                   const Params& params) {
        return sqlHelper::GetMaxValue(column, table, condition, params);
    });
}

SqlValue NewBillNoValue(const QString& kind, const QString& date)
{
    return SqlValue::Drawn(kind.toLower(), [kind, date](TxContext& tx) -> QVariant {
        const NumberKind* k = findKind(kind);
        if (!k)
            throw DbError(QStringLiteral("无法生成编号: 未知的编号类别 %1").arg(kind));
        return nextNumber(*k, date, [&tx](const QString& column, const QString& table, const QString& condition,
                                          const Params& params) {
            return tx.QueryValue(QStringLiteral("select max(") + column + QStringLiteral(") from ") + table
                                     + QStringLiteral(" where 1=1") + condition,
                                 params);
        });
    });
}

}  // namespace ProcessFuntion
