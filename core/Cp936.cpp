#include "Cp936.h"

#include <iconv.h>

#include <mutex>
#include <vector>

namespace Cp936 {
namespace {

// One entry per UTF-16 unit: the code page 936 code, or -1. Built once from iconv.
const std::vector<int>& table()
{
    static std::vector<int> codes;
    static std::once_flag once;
    std::call_once(once, [] {
        codes.assign(0x10000, -1);
        iconv_t cd = iconv_open("CP936", "UTF-16LE");
        if (cd == reinterpret_cast<iconv_t>(-1))
            return;
        for (int u = 0; u < 0x10000; ++u) {
            if (u >= 0xD800 && u <= 0xDFFF)
                continue;
            char in[2] = {char(u & 0xFF), char(u >> 8)};
            char out[8];
            char* pin = in;
            char* pout = out;
            size_t inLeft = 2, outLeft = sizeof out;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            if (iconv(cd, &pin, &inLeft, &pout, &outLeft) == size_t(-1))
                continue;
            const size_t len = sizeof out - outLeft;
            const auto b0 = static_cast<unsigned char>(out[0]);
            if (len == 1)
                codes[u] = b0;
            else if (len == 2)
                codes[u] = b0 * 256 + static_cast<unsigned char>(out[1]);
        }
        iconv_close(cd);
    });
    return codes;
}

}  // namespace

int CharCode(QChar c) { return table()[c.unicode()]; }

QByteArray FromUnicode(const QString& text)
{
    QByteArray out;
    out.reserve(text.size() * 2);
    for (const QChar c : text) {
        const int code = CharCode(c);
        if (code < 0)
            out += '?';
        else if (code < 256)
            out += char(code);
        else {
            out += char(code >> 8);
            out += char(code & 0xFF);
        }
    }
    return out;
}

QString ToUnicode(const QByteArray& bytes)
{
    iconv_t cd = iconv_open("UTF-16LE", "CP936");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return QString::fromLatin1(bytes);
    QByteArray in = bytes;
    QByteArray out(bytes.size() * 2 + 4, '\0');
    char* pin = in.data();
    char* pout = out.data();
    size_t inLeft = size_t(in.size()), outLeft = size_t(out.size());
    while (inLeft > 0) {
        if (iconv(cd, &pin, &inLeft, &pout, &outLeft) == size_t(-1)) {
            // skip a byte the code page cannot read
            ++pin;
            --inLeft;
            if (outLeft >= 2) {
                *pout++ = '?';
                *pout++ = 0;
                outLeft -= 2;
            }
        }
    }
    iconv_close(cd);
    const auto bytesOut = out.size() - qsizetype(outLeft);
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(out.constData()), bytesOut / 2);
}

namespace {

// One character's place in the order: a one-byte code as its byte, a two-byte code as lead and
// trail (every lead byte lies above the one-byte codes), a character the code page lacks after
// both. The ASCII capitals read as their small letters when the case is folded.
qint64 orderKey(const std::vector<int>& t, ushort u, bool foldCase)
{
    if (foldCase && u >= 'A' && u <= 'Z')
        u = ushort(u + ('a' - 'A'));
    const int c = t[u];
    if (c < 0)
        return 0x1000000LL + u;
    return c < 256 ? qint64(c) << 8 : qint64(c);
}

}  // namespace

int Compare(const QString& a, const QString& b)
{
    const std::vector<int>& t = table();
    const qsizetype n = qMin(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const ushort ua = a[i].unicode(), ub = b[i].unicode();
        if (ua == ub)
            continue;
        const qint64 ka = orderKey(t, ua, true), kb = orderKey(t, ub, true);
        if (ka != kb)
            return ka < kb ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

QByteArray SortKey(const QString& text, bool foldCase)
{
    const std::vector<int>& t = table();
    QByteArray out;
    out.reserve(text.size() * 2);
    for (const QChar ch : text) {
        const qint64 k = orderKey(t, ch.unicode(), foldCase);
        if (k >= 0x1000000LL) {
            out += char(0xFF);  // above every lead byte
            out += char((k >> 8) & 0xFF);
            out += char(k & 0xFF);
        } else if (k < 0x8100) {
            out += char(k >> 8);  // a one-byte code
        } else {
            out += char(k >> 8);
            out += char(k & 0xFF);
        }
    }
    return out;
}

}  // namespace Cp936
