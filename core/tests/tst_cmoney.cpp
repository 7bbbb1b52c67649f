// Amounts in Chinese capitals, as the print data builders hand them over.
#include "CMoney.h"

#include <QTest>

// Data-driven checks of CMoney::ToChineseMoney, on texts and on numbers held in a QVariant, and of
// ToChineseDigit on single digits.
class TstCMoney : public QObject {
    Q_OBJECT
private slots:
    // Zero, empty, blank or unreadable amounts give a single space, not the empty text. An amount
    // that ends at jiao or yuan ends in 整, and one with fen does not; "10." shows that a point
    // with nothing after it leaves 整 off.
    void texts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // the texts of the pattern "#0.0#"
        QTest::newRow("fen only") << "0.05" << "零伍分";
        QTest::newRow("jiao only") << "0.5" << "伍角整";
        QTest::newRow("yuan jiao fen") << "1.25" << "壹元贰角伍分";
        QTest::newRow("ten, tens keep their digit") << "10.0" << "壹拾元整";
        QTest::newRow("110") << "110.0" << "壹佰壹拾元整";
        QTest::newRow("zero inside a group") << "1010.0" << "壹仟零壹拾元整";
        QTest::newRow("zero run inside a group") << "1005.3" << "壹仟零伍元叁角整";
        QTest::newRow("zero at the front of the lowest group") << "10100.0" << "壹万零壹佰元整";
        // A zero jiao before a fen is written 零: 20305.07 gives …零伍元零柒分.
        QTest::newRow("zero jiao") << "20305.07" << "贰万零叁佰零伍元零柒分";
        QTest::newRow("trailing zeros of wan group") << "100000.0" << "壹拾万元整";
        QTest::newRow("100010") << "100010.0" << "壹拾万零壹拾元整";
        QTest::newRow("million") << "1000000.0" << "壹佰万元整";
        QTest::newRow("all positions") << "12345678.9" << "壹仟贰佰叁拾肆万伍仟陆佰柒拾捌元玖角整";
        // The empty wan group of 100000005 adds no 万, and one 零 stands for the whole run of zeros
        // down to 伍.
        QTest::newRow("empty wan group leaves nothing") << "100000005.0" << "壹亿零伍元整";
        QTest::newRow("empty wan group, no zero") << "100001000.0" << "壹亿壹仟元整";
        QTest::newRow("zeros in front of a lower group") << "100050000.0" << "壹亿零伍万元整";
        QTest::newRow("ten yi") << "1000000000.0" << "壹拾亿元整";
        QTest::newRow("twelve digits")
            << "999999999999.99" << "玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分";
        QTest::newRow("negative") << "-10.5" << "负壹拾元伍角整";
        QTest::newRow("negative whole") << "-10.0" << "负壹拾元整";
        QTest::newRow("zero") << "0.0" << " ";
        QTest::newRow("empty") << "" << " ";
        // further texts
        QTest::newRow("no point") << "10" << "壹拾元整";
        // Digits past the second decimal are cut: 1.239 reads as 1.23, 0.999 as 0.99, and 0.001 as
        // zero, which gives the space.
        QTest::newRow("further decimals cut, not rounded") << "1.239" << "壹元贰角叁分";
        QTest::newRow("further decimals cut below one") << "0.999" << "玖角玖分";
        QTest::newRow("zero once cut") << "0.001" << " ";
        QTest::newRow("negative zero") << "-0.0" << " ";
        QTest::newRow("blank") << "   " << " ";
        QTest::newRow("no number") << "abc" << " ";
        QTest::newRow("blanks around") << " 1.25 " << "壹元贰角伍分";
        QTest::newRow("nothing after the point") << "10." << "壹拾元";
        QTest::newRow("second decimal zero") << "10.50" << "壹拾元伍角整";
        QTest::newRow("two zero decimals") << "10.00" << "壹拾元整";
        QTest::newRow("leading zeros") << "007.5" << "柒元伍角整";
        // Below one yuan a negative amount keeps both 负 and the leading 零: -0.05 gives 负零伍分.
        QTest::newRow("negative fen") << "-0.05" << "负零伍分";
        QTest::newRow("wan group only") << "50000.0" << "伍万元整";
        QTest::newRow("yi and units") << "200000001.0" << "贰亿零壹元整";
        QTest::newRow("zero between wan and units") << "10001.0" << "壹万零壹元整";
        // as 100001000 shows, a group that begins with its thousands digit gets no 零 in front
        QTest::newRow("yi thousands and wan") << "300020000000.0" << "叁仟亿贰仟万元整";
        // Past twelve digits the yi group takes 万 again: 1000000000000 is 壹万亿.
        QTest::newRow("thirteen digits continue the yi group") << "1000000000000.0" << "壹万亿元整";
        QTest::newRow("thirteen digits with zero") << "1000500000000.0" << "壹万零伍亿元整";
        QTest::newRow("sixteen digits") << "1234567890123456" << "壹仟贰佰叁拾肆万伍仟陆佰柒拾捌亿玖仟零壹拾贰万叁仟肆佰伍拾陆元整";
    }
    void texts()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(CMoney::ToChineseMoney(QVariant(text)), expected);
    }

    // Numbers give the same words as the matching texts. 0.05 gives 零伍分, 1.239 is cut to 壹元贰角叁分,
    // and null or an empty text gives the space.
    void numbers_data()
    {
        QTest::addColumn<QVariant>("amount");
        QTest::addColumn<QString>("expected");
        QTest::newRow("int 10") << QVariant(10) << "壹拾元整";
        QTest::newRow("double 10") << QVariant(10.0) << "壹拾元整";
        QTest::newRow("double 12.5") << QVariant(12.5) << "壹拾贰元伍角整";
        QTest::newRow("double 0.05") << QVariant(0.05) << "零伍分";
        QTest::newRow("double cut") << QVariant(1.239) << "壹元贰角叁分";
        QTest::newRow("double negative") << QVariant(-12.5) << "负壹拾贰元伍角整";
        QTest::newRow("int zero") << QVariant(0) << " ";
        QTest::newRow("double zero") << QVariant(0.0) << " ";
        QTest::newRow("int negative") << QVariant(-1005) << "负壹仟零伍元整";
        QTest::newRow("long long") << QVariant(qlonglong(100050000)) << "壹亿零伍万元整";
        QTest::newRow("large double") << QVariant(999999999999.99) << "玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分";
        QTest::newRow("null") << QVariant() << " ";
        QTest::newRow("null text") << QVariant(QString()) << " ";
    }
    void numbers()
    {
        QFETCH(QVariant, amount);
        QFETCH(QString, expected);
        QCOMPARE(CMoney::ToChineseMoney(amount), expected);
    }

    // Only a single digit from 0 to 9, as an int, a whole double or a one-character text, maps to
    // its capital. Ten, negatives, fractions, letters, empty text and null give the empty text,
    // not the space that ToChineseMoney gives.
    void digits_data()
    {
        QTest::addColumn<QVariant>("d");
        QTest::addColumn<QString>("expected");
        // The capitals are in digit order, so mid(i, 1) is the capital of digit i.
        const QString words = QStringLiteral("零壹贰叁肆伍陆柒捌玖");
        for (int i = 0; i < 10; ++i)
            QTest::newRow(qPrintable(QString::number(i))) << QVariant(i) << words.mid(i, 1);
        QTest::newRow("text digit") << QVariant(QStringLiteral("7")) << "柒";
        QTest::newRow("whole double") << QVariant(3.0) << "叁";
        QTest::newRow("ten") << QVariant(10) << "";
        QTest::newRow("negative") << QVariant(-1) << "";
        QTest::newRow("fraction") << QVariant(2.5) << "";
        QTest::newRow("letter") << QVariant(QStringLiteral("a")) << "";
        QTest::newRow("empty text") << QVariant(QString("")) << "";
        QTest::newRow("null") << QVariant() << "";
    }
    void digits()
    {
        QFETCH(QVariant, d);
        QFETCH(QString, expected);
        QCOMPARE(CMoney::ToChineseDigit(d), expected);
    }
};

// QTEST_APPLESS_MAIN runs the tests without creating a QCoreApplication.
QTEST_APPLESS_MAIN(TstCMoney)
#include "tst_cmoney.moc"
