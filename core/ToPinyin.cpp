#include "ToPinyin.h"

#include "Cp936.h"

#include <array>
#include <utility>

namespace ToPinyin {
namespace {

struct Boundary {
    int code;
    char letter;
};

// The first character of each initial in the code page 936 order, taken from the characters
// themselves. There is no I, U or V: no reading begins with them.
const std::array<Boundary, 23>& boundaries()
{
    static const std::array<Boundary, 23> table = [] {
        const QString chars = QStringLiteral("啊芭擦搭蛾发噶哈击喀垃妈拿哦啪期然撒塌挖昔压匝");
        const char letters[] = "ABCDEFGHJKLMNOPQRSTWXYZ";
        std::array<Boundary, 23> t{};
        for (int i = 0; i < 23; ++i)
            t[size_t(i)] = Boundary{Cp936::CharCode(chars.at(i)), letters[i]};
        return t;
    }();
    return table;
}

QString letterOf(QChar c)
{
    const int code = Cp936::CharCode(c);
    if (code > 0xFF) {
        const auto& table = boundaries();
        if (code < table.front().code)
            return QStringLiteral("   ");
        char letter = table.front().letter;
        for (const Boundary& b : table) {
            if (b.code > code)
                break;
            letter = b.letter;
        }
        return QString(QLatin1Char(letter));
    }
    // One byte, or a character the code page lacks (which becomes "?", no letter).
    if (code >= 0 && code < 0x80) {
        const char a = char(code);
        if (a >= 'a' && a <= 'z')
            return QString(QLatin1Char(char(a - 'a' + 'A')));
        if (a >= 'A' && a <= 'Z')
            return QString(QLatin1Char(a));
    }
    return QString();
}

}  // namespace

QString GetFirstLetter(const QString& ch)
{
    return ch.isEmpty() ? QString() : letterOf(ch.at(0));
}

QString GetFirstLetters(const QString& text)
{
    QString out;
    for (const QChar c : text)
        out += letterOf(c);
    return out;
}

QString GetPinyin(const QString& text)
{
    QString key = GetFirstLetters(text);
    key.remove(QLatin1Char(' '));
    return key;
}

}  // namespace ToPinyin
