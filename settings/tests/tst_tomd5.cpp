// The password digest: the middle 16 digits of MD5 for single-byte text, this system's own
// message words for code page 936 characters.
#include "ToMd5.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <QTest>

class TstToMd5 : public QObject {
    Q_OBJECT

    static QString standardMiddle(const QByteArray& bytes)
    {
        // The hex of an MD5 is 32 digits; mid(8, 16) keeps digits 9 to 24, the middle 16.
        return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex().mid(8, 16));
    }

private slots:
    void singleByteTextIsTheMiddleOfMd5_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("words");
        QTest::newRow("empty") << QString() << 16;
        QTest::newRow("a") << "a" << 16;
        QTest::newRow("abc") << "abc" << 16;
        // Each 64-byte block is 16 words. 55 characters, the 0x80 byte and the 8-byte length make
        // exactly 64; one more character needs a second block.
        QTest::newRow("55 characters: one block") << QString(55, QLatin1Char('x')) << 16;
        QTest::newRow("56 characters: two blocks") << QString(56, QLatin1Char('x')) << 32;
        QTest::newRow("64 characters") << QString(64, QLatin1Char('7')) << 32;
        // 120 + 1 + 8 = 129 bytes, which rounds up to three blocks of 64, that is 48 words.
        QTest::newRow("120 characters: three blocks") << QString(120, QLatin1Char('q')) << 48;
        QTest::newRow("upper case") << "ABC" << 16;
        QTest::newRow("blanks at both ends") << " abc " << 16;
        QTest::newRow("password") << "846" << 16;
        QTest::newRow("apostrophe") << "O'Neil" << 16;
    }
    void singleByteTextIsTheMiddleOfMd5()
    {
        QFETCH(QString, text);
        QFETCH(int, words);
        // For Latin-1 text the result equals the middle of the standard MD5 of the Latin-1 bytes.
        QCOMPARE(ToMd5::MD5(text), standardMiddle(text.toLatin1()));
        QCOMPARE(ToMd5::PrepareWords(text).size(), words);
    }

    void statedValues()
    {
        QCOMPARE(ToMd5::MD5("abc"), QStringLiteral("3cd24fb0d6963f7d"));
        QCOMPARE(ToMd5::MD5(""), QStringLiteral("8f00b204e9800998"));
        QVERIFY(ToMd5::MD5("abc") != ToMd5::MD5("ABC"));
        QVERIFY(ToMd5::MD5("abc") != ToMd5::MD5("abc "));
        const QVector<quint32> a = ToMd5::PrepareWords("a");
        // Words are little-endian: 'a' (0x61) fills byte 0 and the 0x80 padding byte fills byte 1.
        QCOMPARE(a.at(0), quint32(0x00008061));
        // Word 14 holds the length in bits: one character gives 8.
        QCOMPARE(a.at(14), quint32(8));
        const QVector<quint32> empty = ToMd5::PrepareWords("");
        // For empty text only the padding byte is present, and the length is 0.
        QCOMPARE(empty.at(0), quint32(0x80));
        QCOMPARE(empty.at(14), quint32(0));
    }

    void doubleByteCharactersAreSignExtended()
    {
        const QVector<quint32> w = ToMd5::PrepareWords(QStringLiteral("中"));  // GBK D6 D0
        QCOMPARE(w.size(), 16);
        // The character's two bytes form one 16-bit value, D6D0, whose high bit is set, so sign
        // extension fills the upper half with FFFF. The character takes one byte position and
        // counts as 8 bits.
        QCOMPARE(w.at(0), quint32(0xFFFFD6D0));
        QCOMPARE(w.at(14), quint32(8));
        for (int i = 1; i < 16; ++i)
            if (i != 14)
                QCOMPARE(w.at(i), quint32(0));
        // a later character is OR-ed over the ones the sign extension set; nothing is cleared
        QCOMPARE(ToMd5::PrepareWords(QStringLiteral("a中b")).at(0), quint32(0xFFF6D061));
        // 0xFFFFD6D0 | 0x6100 gives D6 | 61 = F7, which gives 0xFFFFF7D0: 'a' cannot clear bits
        // the sign extension set.
        QCOMPARE(ToMd5::PrepareWords(QStringLiteral("中a")).at(0), quint32(0xFFFFF7D0));
        QCOMPARE(ToMd5::PrepareWords(QStringLiteral("管理员")).at(14), quint32(24));  // characters, not bytes

        // So for such text the digest differs from the standard MD5 of its code page bytes.
        QVERIFY(ToMd5::MD5(QStringLiteral("中")) != standardMiddle(QByteArray("\xD6\xD0")));
    }

    void doubleByteDigests_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("digest");
        // worked out apart from this program, word by word as the digest prepares its message
        QTest::newRow("中") << QStringLiteral("中") << "8d5f2b49971dbb43";
        QTest::newRow("管理员") << QStringLiteral("管理员") << "aadfd1a786cdc6bb";
        QTest::newRow("a中b") << QStringLiteral("a中b") << "16c72c2c4ec12f29";
    }
    void doubleByteDigests()
    {
        QFETCH(QString, text);
        QFETCH(QString, digest);
        QCOMPARE(ToMd5::MD5(text), digest);
    }

    void alwaysSixteenLowerCaseDigits()
    {
        // Exactly 16 lower-case hex digits, anchored at both ends.
        static const QRegularExpression hex16(QStringLiteral("^[0-9a-f]{16}$"));
        for (int n = 0; n < 300; ++n) {
            const QString digest = ToMd5::MD5(QString::number(n));
            QVERIFY2(hex16.match(digest).hasMatch(), qPrintable(digest));
        }
    }
};

QTEST_GUILESS_MAIN(TstToMd5)
#include "tst_tomd5.moc"
