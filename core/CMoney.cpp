#include "CMoney.h"

#include "VbFormat.h"

#include <QRegularExpression>
#include <cmath>

namespace CMoney {
namespace {

const QString kZero = QStringLiteral("零");
const QString kNegative = QStringLiteral("负");
const QString kYuan = QStringLiteral("元");
const QString kJiao = QStringLiteral("角");
const QString kFen = QStringLiteral("分");
const QString kWhole = QStringLiteral("整");
const QString kWan = QStringLiteral("万");
const QString kYi = QStringLiteral("亿");
const QString kBlank = QStringLiteral(" ");

QString digitWord(QChar c) { return ToChineseDigit(QVariant(c.digitValue())); }

// A number as the amount's text: no exponent, the digits the number shows (15 significant, the
// way the print builders' formatter reads a double), no trailing zeros after the point.
QString numberText(double value)
{
    QString s = VbFormat::FormatNumber(value, QStringLiteral("0.###############"));
    if (s.endsWith(QLatin1Char('.')))
        s.chop(1);
    return s;
}

// One group of at most four digits, lowest digit last. A run of zeros gives one 零; the 零 that
// trailing zeros leave at the end is dropped by the caller.
QString groupWords(const QString& digits)
{
    static const QString positions[] = {QString(), QStringLiteral("拾"), QStringLiteral("佰"), QStringLiteral("仟")};
    const qsizetype n = digits.size();
    QString w = digitWord(digits.at(n - 1));
    for (qsizetype k = 1; k < n; ++k) {
        const QChar c = digits.at(n - 1 - k);
        if (c != QLatin1Char('0'))
            w = digitWord(c) + positions[k] + w;
        else if (!w.startsWith(kZero))
            w = kZero + w;
    }
    return w;
}

QString dropTrailingZero(QString w)
{
    if (w.endsWith(kZero))
        w.chop(kZero.size());
    return w;
}

// The integer digits (no leading zeros) in words, without 元: the lowest group, the 万 group and
// the 亿 group. What stands above the 亿 group is itself read as a number and closed by 亿.
QString integerWords(const QString& digits)
{
    if (digits.isEmpty())
        return QString();
    const qsizetype n = digits.size();
    const QString w1 = dropTrailingZero(groupWords(digits.right(qMin<qsizetype>(4, n))));
    QString w2;
    if (n > 4) {
        w2 = dropTrailingZero(groupWords(digits.mid(qMax<qsizetype>(0, n - 8), qMin<qsizetype>(4, n - 4))));
        if (!w2.isEmpty())
            w2 += kWan;
    }
    QString w3;
    if (n > 8) {
        const QString high = digits.left(n - 8);
        w3 = high.size() <= 4 ? dropTrailingZero(groupWords(high)) : integerWords(high);
        if (!w3.isEmpty())
            w3 += kYi;
    }
    return w3 + w2 + w1;
}

// The capitals of a plain non-negative decimal text: digits, at most one point, digits.
QString decimalTextWords(const QString& s)
{
    const qsizetype point = s.indexOf(QLatin1Char('.'));
    QString intPart = point < 0 ? s : s.left(point);
    while (intPart.startsWith(QLatin1Char('0')))
        intPart.remove(0, 1);
    const QString frac = point < 0 ? QString() : s.mid(point + 1);

    // Only two decimals count; an amount that is nothing once cut there is written as none.
    if (intPart.isEmpty() && !frac.left(2).contains(QRegularExpression(QStringLiteral("[1-9]"))))
        return kBlank;

    QString ending;
    if (point < 0) {
        ending = kWhole;
    } else if (!frac.isEmpty()) {
        const QChar j = frac.at(0);
        // A second decimal 0 (10.50) reads as if it were not there.
        const bool hasF = frac.size() > 1 && frac.at(1) != QLatin1Char('0');
        if (j != QLatin1Char('0'))
            ending = hasF ? digitWord(j) + kJiao + digitWord(frac.at(1)) + kFen : digitWord(j) + kJiao + kWhole;
        else
            ending = hasF ? kZero + digitWord(frac.at(1)) + kFen : kWhole;
    }

    const QString words = integerWords(intPart);
    return words.isEmpty() ? ending : words + kYuan + ending;
}

QString numberWords(double value)
{
    if (!std::isfinite(value) || value == 0)
        return kBlank;
    if (value < 0)
        return kNegative + numberWords(std::fabs(value));
    return decimalTextWords(numberText(value));
}

bool isIntegerType(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar: return true;
    default: return false;
    }
}

}  // namespace

QString ToChineseMoney(const QVariant& amount)
{
    if (!amount.isValid() || amount.isNull())
        return kBlank;
    if (amount.typeId() == QMetaType::Bool)  // True is -1, as the amount's own language has it
        return numberWords(amount.toBool() ? -1.0 : 0.0);
    if (isIntegerType(amount)) {
        if (amount.typeId() == QMetaType::ULongLong)
            return amount.toULongLong() == 0 ? kBlank : decimalTextWords(QString::number(amount.toULongLong()));
        const qlonglong v = amount.toLongLong();
        if (v == 0)
            return kBlank;
        if (v < 0)
            return kNegative + decimalTextWords(QString::number(-(v + 1) + 1ULL));
        return decimalTextWords(QString::number(v));
    }
    if (amount.typeId() == QMetaType::Double || amount.typeId() == QMetaType::Float)
        return numberWords(amount.toDouble());

    const QString text = amount.toString().trimmed();
    if (text.isEmpty())
        return kBlank;
    static const QRegularExpression plain(QStringLiteral("^\\+?(\\d*\\.?\\d*)$"));
    const QRegularExpressionMatch m = plain.match(text);
    if (m.hasMatch() && m.capturedLength(1) > 0 && m.captured(1) != QLatin1String("."))
        return decimalTextWords(m.captured(1));
    // A negative amount, or a number in another form (1e5): read as a number.
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok ? numberWords(value) : kBlank;
}

QString ToChineseDigit(const QVariant& d)
{
    static const QString words[] = {QStringLiteral("零"), QStringLiteral("壹"), QStringLiteral("贰"),
                                    QStringLiteral("叁"), QStringLiteral("肆"), QStringLiteral("伍"),
                                    QStringLiteral("陆"), QStringLiteral("柒"), QStringLiteral("捌"),
                                    QStringLiteral("玖")};
    if (!d.isValid() || d.isNull() || d.typeId() == QMetaType::Bool)
        return QString();
    bool ok = false;
    const double v = d.typeId() == QMetaType::QString ? d.toString().trimmed().toDouble(&ok) : d.toDouble(&ok);
    if (!ok || v < 0 || v > 9 || v != std::floor(v))
        return QString();
    return words[int(v)];
}

}  // namespace CMoney
