#include "XlsxText.h"

namespace XlsxText {

namespace {

bool isHex(char16_t c) { return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f'); }

int hexValue(char16_t c) { return c <= u'9' ? c - u'0' : (c | 0x20) - u'a' + 10; }

// True where "_xHHHH_" begins at p (left characters from p to the end of the text).
bool escapeAt(const QChar* p, qsizetype left)
{
    return left >= 7 && p[0] == u'_' && p[1] == u'x' && isHex(p[2].unicode()) && isHex(p[3].unicode())
           && isHex(p[4].unicode()) && isHex(p[5].unicode()) && p[6] == u'_';
}

// True where a literal "_x" with a hexadecimal digit begins at p: a reader takes it for the start
// of an escape ("_x", one to four digits, "_"; LibreOffice reads the shorter forms too, "_x4_" as
// U+0004) whenever a "_" follows its digits in the written text, and that "_" may be the first
// character of the next character's own escape (U+0001 is written "_x0001_", and libxlsxwriter
// writes a carriage return as "_x000D_"). Its "_" is therefore always written escaped.
bool escapeLikeAt(const QChar* p, qsizetype left)
{
    return left >= 3 && p[0] == u'_' && p[1] == u'x' && isHex(p[2].unicode());
}

enum Kind { Plain, Pair, Escaped, Underscore };

// How the character at p is written.
Kind kindAt(const QChar* p, qsizetype left)
{
    const char16_t c = p->unicode();
    if (c >= 0x20 && c < 0xD800)
        return c == u'_' && escapeLikeAt(p, left) ? Underscore : Plain;
    if (c < 0x20)
        return c == u'\t' || c == u'\n' || c == u'\r' ? Plain : Escaped;
    if (c <= 0xDBFF)
        return left >= 2 && p[1].isLowSurrogate() ? Pair : Escaped;
    if (c <= 0xDFFF)
        return Escaped;  // a low surrogate without its high one
    return c >= 0xFFFE ? Escaped : Plain;
}

void appendEscape(QString& out, char16_t code)
{
    static const char16_t digits[] = u"0123456789ABCDEF";
    const char16_t escape[7] = {
        u'_', u'x', digits[(code >> 12) & 15], digits[(code >> 8) & 15], digits[(code >> 4) & 15], digits[code & 15],
        u'_'};
    out.append(reinterpret_cast<const QChar*>(escape), 7);
}

// The characters of a written text as libxlsxwriter counts them: a pair of surrogates is one (a
// written text holds no surrogate alone).
qsizetype characters(const QString& written)
{
    qsizetype pairs = 0;
    for (const QChar c : written)
        pairs += c.isHighSurrogate() ? 1 : 0;
    return written.size() - pairs;
}

// The length of the prefix of at most n units that ends on a whole character.
qsizetype wholePrefix(const QString& text, qsizetype n)
{
    return n > 0 && n < text.size() && text.at(n - 1).isHighSurrogate() && text.at(n).isLowSurrogate() ? n - 1 : n;
}

}  // namespace

QString Escape(const QString& text)
{
    const QChar* p = text.constData();
    const qsizetype n = text.size();
    qsizetype i = 0;
    // Most texts need nothing: they go on without a copy. Only these characters may need care.
    while (i < n && p[i].unicode() >= 0x20 && p[i].unicode() < 0xD800 && p[i] != u'_')
        ++i;
    for (; i < n; ++i) {
        const Kind k = kindAt(p + i, n - i);
        if (k == Pair)
            ++i;
        else if (k != Plain)
            break;
    }
    if (i == n)
        return text;
    QString out;
    out.reserve(n + 14);
    out.append(p, i);
    while (i < n) {
        switch (kindAt(p + i, n - i)) {
        case Plain:
            out.append(p[i]);
            ++i;
            break;
        case Pair:
            out.append(p + i, 2);
            i += 2;
            break;
        case Escaped:
            appendEscape(out, p[i].unicode());
            ++i;
            break;
        case Underscore:
            appendEscape(out, u'_');
            ++i;
            break;
        }
    }
    return out;
}

QString Unescape(const QString& written)
{
    qsizetype i = written.indexOf(QLatin1String("_x"));
    if (i < 0)
        return written;
    const QChar* p = written.constData();
    const qsizetype n = written.size();
    QString out;
    out.reserve(n);
    out.append(p, i);
    while (i < n) {
        if (escapeAt(p + i, n - i)) {
            out.append(QChar(char16_t((hexValue(p[i + 2].unicode()) << 12) | (hexValue(p[i + 3].unicode()) << 8)
                                      | (hexValue(p[i + 4].unicode()) << 4) | hexValue(p[i + 5].unicode()))));
            i += 7;
        } else {
            out.append(p[i]);
            ++i;
        }
    }
    return out;
}

QString ForCell(const QString& text, bool writtenLimit, bool* cut)
{
    const qsizetype n = text.size() > kCellLimit ? wholePrefix(text, kCellLimit) : text.size();
    *cut = n < text.size();
    const QString written = Escape(*cut ? text.left(n) : text);
    if (!writtenLimit || written.size() <= kCellLimit || characters(written) <= kCellLimit)
        return written;
    // The escapes take more room than the cut left: the longest prefix whose written form fits. The
    // written length never shrinks as the prefix grows.
    *cut = true;
    qsizetype fits = 0, tooLong = n;
    while (tooLong - fits > 1) {
        const qsizetype middle = fits + (tooLong - fits) / 2;
        if (characters(Escape(text.left(wholePrefix(text, middle)))) <= kCellLimit)
            fits = middle;
        else
            tooLong = middle;
    }
    return Escape(text.left(wholePrefix(text, fits)));
}

QString ColumnLetters(int column)
{
    QString letters;
    for (; column > 0; column = (column - 1) / 26)
        letters.prepend(QChar(u'A' + (column - 1) % 26));
    return letters;
}

QString CutCellName(int row, int column, const QString& caption)
{
    const QString name = caption.trimmed().isEmpty() ? ColumnLetters(column) + QStringLiteral("列") : caption;
    return QStringLiteral("第%1行[%2]").arg(row).arg(name);
}

QString CutMessage(const QStringList& names, int total)
{
    constexpr int kNamed = 10;
    QString text = names.mid(0, kNamed).join(QStringLiteral("、"));
    if (total > kNamed)
        text += QStringLiteral("等%1个单元格").arg(total);
    return text + QStringLiteral("的内容超过32767个字符,已截断!");
}

}  // namespace XlsxText
