#pragma once
// Code page 936 (GBK) through iconv: the password digest, the pinyin initials, the label printer
// and the Chinese sort order all read text as these bytes.
#include <QByteArray>
#include <QString>

namespace Cp936 {

// The bytes of the text in code page 936; a character the code page lacks becomes "?".
QByteArray FromUnicode(const QString& text);

// The text of code page 936 bytes.
QString ToUnicode(const QByteArray& bytes);

// The code of one UTF-16 unit in code page 936: one byte (0..255), lead*256+trail for two bytes,
// or -1 when the code page has no such character.
int CharCode(QChar c);

// Compares two texts by their code page 936 bytes (the order a Chinese user expects: pinyin order
// for the common characters). Characters outside the code page sort after all others.
int Compare(const QString& a, const QString& b);

}  // namespace Cp936
