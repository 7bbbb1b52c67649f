/*
 * Writes numbers and dates the way VB's Format does, and reads numbers the way Val does. A number
 * pattern is split at unquoted semicolons, and each section is parsed once into literals and digit
 * counts; the first three sections serve positive, negative and zero values.
 * NumberFormatter::Write picks a section, rounds the value as decimal text through roundDecimal,
 * then pads, trims and groups the digits. FormatNumber keeps recent formatters per thread. Format
 * sends a value to FormatDate when IsDatePattern holds and to FormatNumber otherwise.
 */
#include "VbFormat.h"

#include <QByteArray>
#include <QRegularExpression>
#include <QVarLengthArray>
#include <QStringList>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace VbFormat {
namespace {

// ---- numbers -------------------------------------------------------------------------------

// The decimal digits of |value| as VB sees them: 15 significant digits, then rounded half away
// from zero to `decimals` places. Returns integer digits (none for 0) and fraction digits apart.
void roundDecimal(double value, int decimals, std::string* intDigits, std::string* fracDigits)
{
    // Printing 15 significant digits fixes the digits VB sees: 9.995, stored just below itself,
    // prints as 9.99500000000000e+00, so two decimals give 10.00 and not 9.99.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.14e", std::fabs(value));  // d.dddddddddddddde±XX
    const char* e = std::strchr(buf, 'e');
    const char* end = e ? e : buf + std::strlen(buf);
    const int exp = e ? std::atoi(e + 1) : 0;
    // the digits represent digits[0].digits[1..] × 10^exp
    std::string digits;
    digits.reserve(32);
    for (const char* p = buf; p < end; ++p)
        if (*p != '.')
            digits += *p;
    int pointPos = exp + 1;  // number of digits before the decimal point
    // A value below 1 gets zeros in front so the point sits at index 0: 0.004 has exp -3, so its
    // digits become 00400... with pointPos 0.
    if (pointPos <= 0) {
        digits.insert(0, size_t(-pointPos), '0');
        pointPos = 0;
    }
    if (int(digits.size()) < pointPos)
        digits.append(size_t(pointPos) - digits.size(), '0');
    const int keep = pointPos + decimals;
    if (int(digits.size()) < keep)
        digits.append(size_t(keep) - digits.size(), '0');
    // The digit just past keep decides the rounding: 1234.5678 with 2 decimals has pointPos 4 and
    // keep 6, keeps 123456, and with 7 next rounds up to 123457, giving 1234 and 57. Since the
    // value is absolute, halves round away from zero.
    const bool roundUp = int(digits.size()) > keep && digits[size_t(keep)] >= '5';
    digits.resize(size_t(keep));
    if (roundUp) {
        int i = keep - 1;
        while (i >= 0) {
            if (digits[size_t(i)] == '9') {
                digits[size_t(i)] = '0';
                --i;
            } else {
                ++digits[size_t(i)];
                break;
            }
        }
        // A carry out of the first digit, as when 999 rounds up, adds a leading 1 and moves the
        // point one place right.
        if (i < 0) {
            digits.insert(digits.begin(), '1');
            ++pointPos;
        }
    }
    size_t lead = 0;
    while (int(lead) + 1 < pointPos && digits[lead] == '0')
        ++lead;
    intDigits->assign(digits, lead, size_t(pointPos) - lead);
    // A zero integer part comes back empty, so only the pattern's minInt decides whether a 0 is
    // written before the point.
    if (*intDigits == "0")
        intDigits->clear();
    fracDigits->assign(digits, size_t(pointPos), std::string::npos);
}

// Literals before the first digit placeholder go to prefix, and everything after it, including
// literals between placeholders, goes to suffix. For example, "#0.0##" gives minInt 1, maxDec 3
// and minDec 1.
struct NumberPattern {
    QString prefix, suffix;
    std::string prefixUtf8, suffixUtf8;
    bool empty = true;  // an empty section (";;" or a missing one) is not used
    int minInt = 0;
    int minDec = 0, maxDec = 0;
    bool hasPoint = false;
    bool grouping = false;
    bool percent = false;
};

// A backslash keeps itself and the next character, so an escaped semicolon stays in its section.
// The result always has at least one entry, even for an empty pattern.
QStringList splitSections(const QString& pattern)
{
    QStringList out;
    QString cur;
    bool quoted = false;
    for (int i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        if (c == QLatin1Char('\\') && i + 1 < pattern.size()) {
            cur += c;
            cur += pattern[++i];
            continue;
        }
        if (c == QLatin1Char(';') && !quoted) {
            out << cur;
            cur.clear();
            continue;
        }
        cur += c;
    }
    out << cur;
    return out;
}

NumberPattern parseNumber(const QString& section)
{
    NumberPattern p;
    bool seenDigit = false, afterPoint = false;
    QString* lit = &p.prefix;
    for (int i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
        // After the point, each 0 or # adds a decimal place, and a 0 raises minDec to that place.
        // Before the point, only a 0 counts toward minInt. A comma sets grouping only between a
        // placeholder and the point; elsewhere it is a literal. A % stays in the text and also
        // scales the value.
        if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            seenDigit = true;
            lit = &p.suffix;
            if (afterPoint) {
                ++p.maxDec;
                if (c == QLatin1Char('0'))
                    p.minDec = p.maxDec;
            } else if (c == QLatin1Char('0')) {
                ++p.minInt;
            }
        } else if (c == QLatin1Char('.') && !afterPoint) {
            afterPoint = true;
            p.hasPoint = true;
            lit = &p.suffix;
        } else if (c == QLatin1Char(',') && seenDigit && !afterPoint) {
            p.grouping = true;
        } else if (c == QLatin1Char('%')) {
            p.percent = true;
            *lit += c;
        } else if (c == QLatin1Char('\\') && i + 1 < section.size()) {
            *lit += section[++i];
        } else if (c == QLatin1Char('"')) {
            // A quoted run is copied without its quotes; with no closing quote it takes the rest
            // of the section.
            const int end = section.indexOf(QLatin1Char('"'), i + 1);
            const int stop = end < 0 ? int(section.size()) : end;
            *lit += section.mid(i + 1, stop - i - 1);
            i = stop;
        } else {
            *lit += c;
        }
    }
    p.prefixUtf8 = p.prefix.toStdString();
    p.suffixUtf8 = p.suffix.toStdString();
    // An empty section is still stored, so the positions keep meaning positive, negative and zero.
    p.empty = section.isEmpty();
    return p;
}

std::string groupThousands(const std::string& digits)
{
    std::string out;
    const int n = int(digits.size());
    for (int i = 0; i < n; ++i) {
        // A comma goes before each digit that has a multiple of three digits after it: 1234567
        // becomes 1,234,567.
        if (i > 0 && (n - i) % 3 == 0)
            out += ',';
        out += digits[size_t(i)];
    }
    return out;
}

// ---- dates ---------------------------------------------------------------------------------

int countRun(const QString& s, int i, QChar c)
{
    // Counts the run ignoring case; c must already be lower-case.
    int n = 0;
    while (i + n < s.size() && s[i + n].toLower() == c)
        ++n;
    return n;
}

QString pad(int v, int width) { return QString::number(v).rightJustified(width, QLatin1Char('0')); }

}  // namespace

struct NumberFormatter::Section : NumberPattern {
    explicit Section(const NumberPattern& p) : NumberPattern(p) {}
};

NumberFormatter::NumberFormatter(const QString& pattern)
{
    // Since splitSections never returns an empty list, m_sections[0] always exists for Write.
    for (const QString& section : splitSections(pattern))
        m_sections.emplace_back(parseNumber(section));
}

NumberFormatter::~NumberFormatter() = default;

void NumberFormatter::Write(double value, std::string* out) const
{
    const Section* section = &m_sections[0];
    bool negative = value < 0;
    // Negatives use the second section only when it is present and not empty. That section gets
    // the absolute value and no minus sign, so "0;(0)" writes -5 as (5). The third section serves
    // exact zero.
    if (negative && m_sections.size() > 1 && !m_sections[1].empty) {
        section = &m_sections[1];
        negative = false;  // the negative section writes its own sign
        value = -value;
    } else if (value == 0 && m_sections.size() > 2 && !m_sections[2].empty) {
        section = &m_sections[2];
    }
    const Section& p = *section;
    if (p.percent)
        value *= 100.0;

    std::string ip, fp;
    roundDecimal(value, p.maxDec, &ip, &fp);
    // Optional decimal zeros are dropped down to minDec. With "#0.0##", 2.5 rounds to fraction 500
    // and is written 2.5, while 2 is written 2.0.
    while (int(fp.size()) > p.minDec && fp.back() == '0')
        fp.pop_back();
    // Padding comes before grouping: "00000" writes 42 as 00042.
    if (int(ip.size()) < p.minInt)
        ip.insert(0, size_t(p.minInt) - ip.size(), '0');
    if (p.grouping)
        ip = groupThousands(ip);

    out->clear();
    if (negative)
        *out += '-';
    *out += p.prefixUtf8;
    *out += ip;
    // The point follows the pattern, not the digits: "#.##" writes 3 as "3.".
    if (p.hasPoint) {
        *out += '.';
        *out += fp;
    }
    *out += p.suffixUtf8;
}

QString NumberFormatter::Format(double value) const
{
    std::string out;
    Write(value, &out);
    return QString::fromStdString(out);
}

QString FormatNumber(double value, const QString& pattern)
{
    // The patterns in use are few (the system's number formats, a total's format): each is read
    // once on a thread and kept, for the screens format a cell or a total at every change.
    thread_local std::vector<std::pair<QString, std::unique_ptr<NumberFormatter>>> read;
    // Each thread has its own list, so no lock is taken; the lookup is a linear scan by pattern
    // text.
    for (const auto& [text, formatter] : read)
        if (text == pattern)
            return formatter->Format(value);
    // A hit does not reorder the list, so at 16 entries the earliest added entry is dropped,
    // however often it is used.
    if (read.size() >= 16)
        read.erase(read.begin());
    read.emplace_back(pattern, std::make_unique<NumberFormatter>(pattern));
    return read.back().second->Format(value);
}

QString FormatDate(const QDateTime& dt, const QString& pattern)
{
    const QDate d = dt.date();
    const QTime t = dt.time();
    QString out;
    bool lastWasHour = false;
    // Codes are matched case-insensitively and consumed as runs; quoted text, escaped characters
    // and every other character are copied. Copied characters do not reset lastWasHour, so in
    // "hh:mm" the mm after the colon means minutes.
    for (int i = 0; i < pattern.size();) {
        const QChar c = pattern[i].toLower();
        if (c == QLatin1Char('"')) {
            const int end = pattern.indexOf(QLatin1Char('"'), i + 1);
            const int stop = end < 0 ? int(pattern.size()) : end;
            out += pattern.mid(i + 1, stop - i - 1);
            i = stop + 1;
            continue;
        }
        if (c == QLatin1Char('\\') && i + 1 < pattern.size()) {
            out += pattern[i + 1];
            i += 2;
            continue;
        }
        const int n = countRun(pattern, i, c);
        // Four or more y's write the four-digit year and consume 4, and two or three write the
        // two-digit year and consume 2, so any y's left over start a new run. A single y writes
        // the day of the year.
        if (c == QLatin1Char('y')) {
            int take = 1;
            if (n >= 4) {
                out += pad(d.year(), 4);
                take = 4;
            } else if (n >= 2) {
                out += pad(d.year() % 100, 2);
                take = 2;
            } else {
                out += QString::number(d.dayOfYear());
            }
            lastWasHour = false;
            i += take;
            continue;
        }
        if (c == QLatin1Char('m')) {
            const int take = qMin(n, 4);
            // An m run of one or two right after an hour field means minutes: in "yyyyMMdd-HHMMSS"
            // the first MM is the month and the MM after HH is minutes. Three or four m's write
            // the month number.
            if (lastWasHour && take <= 2) {
                out += take == 2 ? pad(t.minute(), 2) : QString::number(t.minute());
            } else if (take >= 3) {
                out += QString::number(d.month());  // month names are not used by this system
            } else {
                out += take == 2 ? pad(d.month(), 2) : QString::number(d.month());
            }
            lastWasHour = false;
            i += take;
            continue;
        }
        if (c == QLatin1Char('d')) {
            const int take = qMin(n, 2);
            out += take == 2 ? pad(d.day(), 2) : QString::number(d.day());
            lastWasHour = false;
            i += take;
            continue;
        }
        if (c == QLatin1Char('h')) {
            const int take = qMin(n, 2);
            out += take == 2 ? pad(t.hour(), 2) : QString::number(t.hour());
            lastWasHour = true;
            i += take;
            continue;
        }
        if (c == QLatin1Char('n')) {
            const int take = qMin(n, 2);
            out += take == 2 ? pad(t.minute(), 2) : QString::number(t.minute());
            lastWasHour = false;
            i += take;
            continue;
        }
        if (c == QLatin1Char('s')) {
            const int take = qMin(n, 2);
            out += take == 2 ? pad(t.second(), 2) : QString::number(t.second());
            lastWasHour = false;
            i += take;
            continue;
        }
        if (c == QLatin1Char('q')) {
            out += QString::number((d.month() - 1) / 3 + 1);
            lastWasHour = false;
            ++i;
            continue;
        }
        out += pattern[i];
        ++i;
    }
    return out;
}

QString NumberText(double value)
{
    // Whole values below 1e15 go through qint64, so no exponent or fraction appears. Other values
    // use 15 significant digits, so 0.1 + 0.2 prints 0.3 and 1e16 prints 1E+16.
    if (value == 0)
        return QStringLiteral("0");  // also -0
    if (std::fabs(value) < 1e15 && std::trunc(value) == value)
        return QString::number(qint64(value));  // a whole number: its digits, as 'g' writes them
    QString text = QString::number(value, 'g', 15);
    text.replace(QLatin1Char('e'), QLatin1Char('E'));
    return text;
}

QString ValueText(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return QString();
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: return NumberText(value.toDouble());
    case QMetaType::Bool: return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default: return value.toString();
    }
}

bool IsDatePattern(const QString& pattern)
{
    // Any 0 or # ends the scan as a number pattern. Every character is checked, quoted literals
    // too, and q alone does not make a date pattern.
    bool date = false;
    for (const QChar ch : pattern) {
        const QChar c = ch.toLower();
        if (c == QLatin1Char('0') || c == QLatin1Char('#'))
            return false;
        if (c == QLatin1Char('y') || c == QLatin1Char('m') || c == QLatin1Char('d') || c == QLatin1Char('h')
            || c == QLatin1Char('n') || c == QLatin1Char('s'))
            date = true;
    }
    return date;
}

QDateTime ToDateTime(const QString& text)
{
    static const QRegularExpression re(QStringLiteral(
        R"(^\s*(\d{4})[-/.](\d{1,2})[-/.](\d{1,2})(?:[ T]+(\d{1,2}):(\d{1,2})(?::(\d{1,2}))?)?\s*$)"));
    static const QRegularExpression compact(QStringLiteral(R"(^\s*(\d{4})(\d{2})(\d{2})\s*$)"));
    // The separated form is tried first, then eight bare digits. The compact form has no time
    // captures; their empty texts read as 0, which gives midnight.
    QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch())
        m = compact.match(text);
    if (!m.hasMatch())
        return QDateTime();
    const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    // Impossible values such as 2024-02-30 or 25:00 give an invalid result, not a shifted date.
    if (!d.isValid())
        return QDateTime();
    const QTime t(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    if (!t.isValid())
        return QDateTime();
    return QDateTime(d, t);
}

QString Format(const QVariant& value, const QString& pattern)
{
    if (value.isNull() || !value.isValid())
        return QString();
    // A QDate is taken at midnight; a value that cannot be read as a date comes back as its own
    // text.
    if (IsDatePattern(pattern)) {
        QDateTime dt;
        if (value.typeId() == QMetaType::QDateTime)
            dt = value.toDateTime();
        else if (value.typeId() == QMetaType::QDate)
            dt = QDateTime(value.toDate(), QTime(0, 0));
        else
            dt = ToDateTime(value.toString());
        return dt.isValid() ? FormatDate(dt, pattern) : value.toString();
    }
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return FormatNumber(value.toDouble(), pattern);
    case QMetaType::Bool:
        // True formats as -1 and false as 0, VB's Boolean values.
        return FormatNumber(value.toBool() ? -1.0 : 0.0, pattern);
    default: break;
    }
    const QString text = value.toString();
    // Blank text is returned as it is. Other text is formatted only when the trimmed text reads
    // wholly as a number.
    if (text.trimmed().isEmpty())
        return text;
    bool ok = false;
    const double d = text.trimmed().toDouble(&ok);
    return ok ? FormatNumber(d, pattern) : text;
}

double Val(const QString& text)
{
    // The number's characters are gathered as bytes (every one is ASCII) and read once: the screens
    // read every cell of a bill at a save and every amount of the grid at each total.
    QVarLengthArray<char, 64> s;
    int i = 0;
    const int n = int(text.size());
    auto isBlank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r'); };
    auto isAsciiDigit = [](QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; };
    // Leading blanks are skipped and one sign is taken; after that, blanks among the digits are
    // ignored, so " - 1 234" reads -1234.
    while (i < n && isBlank(text[i]))
        ++i;
    if (i < n && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+')))
        s.append(char(text[i++].unicode()));
    bool point = false, exponent = false, digitSeen = false;
    for (; i < n; ++i) {
        const QChar c = text[i];
        if (isBlank(c))
            continue;
        if (isAsciiDigit(c)) {
            s.append(char(c.unicode()));
            digitSeen = true;
        } else if (c == QLatin1Char('.') && !point && !exponent) {
            s.append('.');
            point = true;
        } else if ((c == QLatin1Char('e') || c == QLatin1Char('E') || c == QLatin1Char('d') || c == QLatin1Char('D'))
                   && !exponent && digitSeen) {
            // only an exponent that is followed by digits counts
            int j = i + 1;
            char sign = 0;
            if (j < n && (text[j] == QLatin1Char('-') || text[j] == QLatin1Char('+')))
                sign = char(text[j++].unicode());
            // D counts like E and is passed on as e, so 1d3 gives 1000. Without a following digit,
            // as in 3e or 3ex, reading stops before the letter and gives 3.
            if (j < n && isAsciiDigit(text[j])) {
                s.append('e');
                if (sign)
                    s.append(sign);
                exponent = true;
                i = j - 1;
            } else {
                break;
            }
        } else {
            break;
        }
    }
    bool ok = false;
    // Text with no number, such as "", "-" or "abc", fails to parse and gives 0.
    const double v = QByteArray::fromRawData(s.constData(), s.size()).toDouble(&ok);
    return ok ? v : 0.0;
}

}  // namespace VbFormat
