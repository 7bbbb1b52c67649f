#pragma once
// The password digest: every password is stored and compared as 16 lower-case hexadecimal digits
// of an MD5 digest. Each character enters the message as its code in code page 936, a two-byte
// character as a sign-extended 16-bit value, so for Chinese text the digest is this system's own
// and not the MD5 of the text's bytes; for single-byte text it equals digits 9 to 24 of the usual MD5.
#include <QString>
#include <QVector>

namespace ToMd5 {

// The 16-digit digest of the text. Never fails; the empty text has a digest too.
QString MD5(const QString& text);

// The message words the digest compresses (padding and bit count included), 16 per block.
QVector<quint32> PrepareWords(const QString& text);

}  // namespace ToMd5
