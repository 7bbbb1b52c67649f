#include "ToMd5.h"

#include "Cp936.h"

namespace ToMd5 {
namespace {

// A character's value in the message: its byte for a one-byte character; for a two-byte one
// lead*256+trail as a signed 16-bit number widened to 32 bits (the lead byte is 0x81..0xFE, so
// the high half is all ones). A character the code page lacks counts as "?".
quint32 charValue(QChar c)
{
    int code = Cp936::CharCode(c);
    if (code < 0)
        code = '?';
    if (code < 256)
        return quint32(code);
    return quint32(qint32(qint16(quint16(code))));
}

inline quint32 rotl(quint32 x, int n) { return (x << n) | (x >> (32 - n)); }

// The sine-derived constants of the 64 steps.
constexpr quint32 K[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

// The rotation amounts, four per round.
constexpr int S[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

void compress(quint32 state[4], const quint32* x)
{
    quint32 a = state[0], b = state[1], c = state[2], d = state[3];
    for (int i = 0; i < 64; ++i) {
        quint32 f;
        int g;
        switch (i / 16) {
        case 0: f = (b & c) | (~b & d); g = i; break;
        case 1: f = (d & b) | (~d & c); g = (5 * i + 1) % 16; break;
        case 2: f = b ^ c ^ d; g = (3 * i + 5) % 16; break;
        default: f = c ^ (b | ~d); g = (7 * i) % 16; break;
        }
        const quint32 sum = a + f + K[i] + x[g];
        a = d;
        d = c;
        c = b;
        b = b + rotl(sum, S[i / 16][i % 4]);
    }
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
}

QString hexBytes(quint32 word)
{
    static const char digits[] = "0123456789abcdef";
    QString out;
    for (int i = 0; i < 4; ++i) {
        const quint32 byte = (word >> (8 * i)) & 0xFF;
        out += QLatin1Char(digits[byte >> 4]);
        out += QLatin1Char(digits[byte & 0x0F]);
    }
    return out;
}

}  // namespace

QVector<quint32> PrepareWords(const QString& text)
{
    const qint64 n = text.size();
    const qint64 wordCount = 16 * ((n + 8) / 64 + 1);
    QVector<quint32> words(wordCount, 0u);
    for (qint64 i = 0; i < n; ++i)
        words[i / 4] |= charValue(text.at(i)) << (8 * (i % 4));  // bits past the word are lost
    words[n / 4] |= quint32(0x80) << (8 * (n % 4));
    words[wordCount - 2] = quint32(quint64(n) * 8);
    words[wordCount - 1] = quint32(quint64(n) >> 29);
    return words;
}

QString MD5(const QString& text)
{
    const QVector<quint32> words = PrepareWords(text);
    quint32 state[4] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476};
    for (qint64 block = 0; block < words.size(); block += 16)
        compress(state, words.constData() + block);
    return hexBytes(state[1]) + hexBytes(state[2]);
}

}  // namespace ToMd5
