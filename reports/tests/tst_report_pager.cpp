// The report frame's pager rules: the page box, what the pager shows, the column widths.
#include "ReportPager.h"

#include <QTest>

class TstReportPager : public QObject {
    Q_OBJECT

private slots:
    // Enter in the page box over 45 rows at 20 a page.
    void pageBox_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("shown");
        QTest::newRow("0") << "0" << 1;
        QTest::newRow("abc") << "abc" << 1;
        QTest::newRow("-4") << "-4" << 1;
        QTest::newRow("999") << "999" << 3;
        QTest::newRow("2.5 to even") << "2.5" << 2;
        QTest::newRow("1.5 to even") << "1.5" << 2;
        QTest::newRow("3abc") << "3abc" << 3;
        QTest::newRow("blank") << "  " << 1;
        QTest::newRow("beyond int") << "99999999999999999999" << 3;
    }
    void pageBox()
    {
        QFETCH(QString, typed);
        QFETCH(int, shown);
        const ReportPager::State s = ReportPager::Show(45, 20, ReportPager::PageFromText(typed));
        QCOMPARE(s.page, shown);
        QCOMPARE(s.pageText, QString::number(shown));
    }

    void pages_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("boxes");    // page "of" pages
        QTest::addColumn<QString>("buttons");  // first, prev, next, last: 1 enabled
        QTest::newRow("45 at 20, page 1") << 45 << 20 << 1 << "记录数:45 条" << "1/3" << "0011";
        QTest::newRow("45 at 20, page 2") << 45 << 20 << 2 << "记录数:45 条" << "2/3" << "1111";
        QTest::newRow("45 at 20, page 3") << 45 << 20 << 3 << "记录数:45 条" << "3/3" << "1100";
        QTest::newRow("one page") << 20 << 20 << 1 << "记录数:20 条" << "1/1" << "0000";
        QTest::newRow("size 50 on page 3") << 45 << 50 << 3 << "记录数:45 条" << "1/1" << "0000";
        QTest::newRow("25 rows left on page 3") << 25 << 20 << 3 << "记录数:25 条" << "2/2" << "1100";
        QTest::newRow("no rows") << 0 << 20 << 3 << "记录数: 0 条" << "0/0" << "0000";
    }
    void pages()
    {
        QFETCH(int, count);
        QFETCH(int, size);
        QFETCH(int, page);
        QFETCH(QString, caption);
        QFETCH(QString, boxes);
        QFETCH(QString, buttons);
        const ReportPager::State s = ReportPager::Show(count, size, page);
        QCOMPARE(s.countCaption, caption);
        QCOMPARE(s.pageText + QLatin1Char('/') + s.maxPageText, boxes);
        const auto bit = [](bool b) { return b ? QLatin1Char('1') : QLatin1Char('0'); };
        QCOMPARE(QString() + bit(s.firstEnabled) + bit(s.prevEnabled) + bit(s.nextEnabled) + bit(s.lastEnabled), buttons);
    }

    // The ledger loads sorted by goods code, descending: the first click ascends, a click on another
    // column then descends; the number and check columns search nothing and keep the order.
    void headerSort()
    {
        m_PageInfor info;
        info.str_orderBy = QStringLiteral("goodsCode");
        info.isDesc = true;
        QVERIFY(ReportPager::HeaderSort(info, QStringLiteral("goodsName")));
        QCOMPARE(info.str_orderBy, QStringLiteral("goodsName"));
        QVERIFY(!info.isDesc);
        QVERIFY(ReportPager::HeaderSort(info, QStringLiteral("totalBlanceQty")));
        QCOMPARE(info.str_orderBy, QStringLiteral("totalBlanceQty"));
        QVERIFY(info.isDesc);
        QVERIFY(!ReportPager::HeaderSort(info, QString()));
        QVERIFY(!ReportPager::HeaderSort(info, QStringLiteral(" ")));
        QCOMPARE(info.str_orderBy, QStringLiteral("totalBlanceQty"));
        QVERIFY(info.isDesc);
    }

    // The ledger's sized columns: below the threshold the base widths, above it each column its share.
    void columnWidths()
    {
        const QList<int> base{1260, 1260, 1440, 1350, 720, 720, 540, 810, 810, 810, 810, 810, 810, 810, 810, 810};
        const QList<double> shares{0.05, 0.05, 0.1, 0.1, 0.05, 0.05, 0.05, 0.05, 0.1, 0.1, 0.05, 0.05, 0.05, 0.05, 0.05, 0.05};
        QCOMPARE(ReportPager::ColumnWidths(base, shares, 16000, 16470), base);
        QCOMPARE(ReportPager::ColumnWidths(base, shares, 16470, 16470), base);
        const QList<int> wider = ReportPager::ColumnWidths(base, shares, 16480, 16470);  // 10 twips more
        QCOMPARE(wider.at(0), 1260);  // 0.5 rounds to even
        QCOMPARE(wider.at(2), 1441);
        const QList<int> wide = ReportPager::ColumnWidths(base, shares, 26470, 16470);
        int added = 0;
        for (int i = 0; i < base.size(); ++i)
            added += wide.at(i) - base.at(i);
        QCOMPARE(added, 10000);  // the shares add up to 1
        QCOMPARE(wide.at(2), 2440);
    }
};

QTEST_GUILESS_MAIN(TstReportPager)
#include "tst_report_pager.moc"
