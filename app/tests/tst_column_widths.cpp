// The lists read whole where a cut text is a wrong one: in the bill lists and detail lists of both
// directions and in the goods and partner lists, drawn in the face Mostrel draws its texts in (the
// desktop's simplified-Chinese face), the bill-number, date and state columns are as wide as their
// usual content needs, the listed bills' own numbers, dates and states included.
#include "FontConfigPreload.h"
#include "PartnersScreens.h"
#include "ProcessFuntion.h"
#include "RecordsScreens.h"
#include "ReportFixture.h"
#include "ReportsScreens.h"
#include "ScreenRegistry.h"
#include "TestSupport.h"
#include "TestSupportUi.h"
#include "VSFlexGrid.h"
#include "VbUi.h"
#include "dal_rpt_billHead.h"
#include "dal_rpt_ckDetail.h"
#include "dal_rpt_rkDetail.h"
#include "frmGoods.h"
#include "frm_customer.h"
#include "m_SysVar.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QTest>
#include <memory>

using namespace TestSupport;

// A column and the contents it usually holds: texts, each beside its picture where it has one.
struct Usual {
    int col;
    QList<QPair<QString, QString>> contents;  // text, picture file in Ico/ ("" for none)
};
Q_DECLARE_METATYPE(Usual)

namespace {

const QList<QPair<QString, QString>> kBillNumbers{{QStringLiteral("rk-2612-00001"), QString()},
                                                   {QStringLiteral("ck-2612-00001"), QString()}};
const QList<QPair<QString, QString>> kDates{{QStringLiteral("2026-12-14"), QString()}};
const QList<QPair<QString, QString>> kBillStates{{QStringLiteral("未审核"), QStringLiteral("flg3.ico")},
                                                 {QStringLiteral("已审核"), QStringLiteral("ok_01.gif")}};
const QList<QPair<QString, QString>> kGoodsStates{{QStringLiteral("启用"), QStringLiteral("flg.ico")},
                                                  {QStringLiteral("替代"), QStringLiteral("flg2.ico")},
                                                  {QStringLiteral("禁用"), QStringLiteral("flg3.ico")}};
const QList<QPair<QString, QString>> kPartnerStates{{QStringLiteral("启用"), QStringLiteral("flg.ico")},
                                                    {QStringLiteral("禁用"), QStringLiteral("flg3.ico")}};

QPixmap picture(const QString& file)
{
    return file.isEmpty() ? QPixmap() : VSFlexGrid::LoadPicture(ProcessFuntion::AppFolder() + QStringLiteral("Ico/") + file);
}

// The pixels a cell needs to show the text whole beside its picture, as the grid draws a cell: 3 px
// inside either edge, the picture at the left and 3 px after it.
int needed(const QFontMetrics& fm, const QString& text, const QPixmap& pic)
{
    int w = fm.horizontalAdvance(text) + 6;
    if (!pic.isNull())
        w += pic.width() + 3;
    return w;
}

// A bill or detail list's state, bill-number and date columns, where its columns put them.
QList<Usual> billColumns(const ReportColumns& columns)
{
    return {{columns.GridIndex(QStringLiteral("passName")), kBillStates},
            {columns.GridIndex(QStringLiteral("billNo")), kBillNumbers},
            {columns.GridIndex(QStringLiteral("createTime")), kDates}};
}

void copyIcons(const QString& to)
{
    QDir().mkpath(to + QStringLiteral("Ico"));
    const QDir from(BuiltProgramDir() + QStringLiteral("Ico"));
    for (const QString& f : from.entryList(QDir::Files))
        QFile::copy(from.filePath(f), to + QStringLiteral("Ico/") + f);
}

}  // namespace

class TstColumnWidths : public QObject {
    Q_OBJECT

    std::unique_ptr<ProgramFolder> folder;
    std::unique_ptr<MessageRecorder> messages;
    QString family;

private slots:
    void initTestCase()
    {
        // Mostrel draws every text in the face the font library picks for simplified Chinese; the
        // widths are only known in that face, so a machine without one fails here.
        FontConfigPreload fonts;
        family = QString::fromStdString(fonts.ChineseFamily());
        QVERIFY2(!family.isEmpty(), "the font library offers no simplified-Chinese face (fonts-noto-cjk, scripts/setup-debian.sh)");
        QFont font = QApplication::font();
        font.setFamily(family);
        QApplication::setFont(font);
        QVERIFY2(QFontDatabase::families(QFontDatabase::SimplifiedChinese).contains(QFontInfo(font).family()),
                 qPrintable(QFontInfo(font).family()));
        RecordsScreens::Register();
        PartnersScreens::Register();
        ReportsScreens::Register();
    }
    void init()
    {
        folder = std::make_unique<ProgramFolder>();
        QVERIFY(folder->isValid());
        copyIcons(folder->path());
        messages = std::make_unique<MessageRecorder>();
        ActAsDepartment(1, 1);
        SysVar.Sys_accountJoinId = QStringLiteral("3,4,0");
        // Goods of each state, a partner of each state, and bills of either direction in both
        // states numbered the way the system numbers them, dated today.
        ReportFixture::addType(71, QStringLiteral("五金"));
        int goods = 700;
        for (const auto& s : kGoodsStates)
            ReportFixture::exec(QStringLiteral("insert into tb_goods_head (id,goodsTypeId,goodsCode,goodsName,status,createTime)"
                                               " values (@id,71,@c,'螺丝',@s,'2026-12-14 08:00:00')"),
                                {{QStringLiteral("@id"), ++goods}, {QStringLiteral("@c"), QStringLiteral("G%1").arg(goods)},
                                 {QStringLiteral("@s"), s.first}});
        ReportFixture::addUnit(701, true, 1);
        for (int status : {1, 0})
            ReportFixture::exec(QStringLiteral("insert into tb_customer (id,customerCode,uname,utype,status,createTime)"
                                               " values (@id,@c,@n,2,@s,'2026-12-14 08:00:00')"),
                                {{QStringLiteral("@id"), 801 + status},
                                 {QStringLiteral("@c"), QStringLiteral("ct-2612-%1").arg(801 + status, 5, 10, QLatin1Char('0'))},
                                 {QStringLiteral("@n"), QStringLiteral("伙伴%1").arg(status)}, {QStringLiteral("@s"), status}});
        const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        ReportFixture::g_billId = 0;
        ReportFixture::g_rowId = 0;
        for (const QString& dir : {QStringLiteral("rk"), QStringLiteral("ck")})
            for (int pass : {0, 1}) {
                const int id = ReportFixture::addBill(dir, 3, pass, {{701, 2, 1, 1}}, {0, QStringLiteral("伙伴"), today});
                ReportFixture::exec(QStringLiteral("update tb_%1_head set billNo=@no where id=@id").arg(dir),
                                    {{QStringLiteral("@no"), dir + QStringLiteral("-2612-%1").arg(id, 5, 10, QLatin1Char('0'))},
                                     {QStringLiteral("@id"), id}});
            }
    }
    void cleanup()
    {
        messages.reset();
        folder.reset();
    }

    void usualContentFits_data()
    {
        QTest::addColumn<QString>("screen");   // an entry of the main window
        QTest::addColumn<QString>("gridName");
        QTest::addColumn<QList<Usual>>("usual");
        QTest::newRow("入库单据") << "menu_rk_bill" << "dg_List" << billColumns(StockInBillList().columns);
        QTest::newRow("出库单据") << "menu_ck_bill" << "dg_List" << billColumns(StockOutBillList().columns);
        QTest::newRow("入库明细") << "menu_rk_detail_bill" << "dg_List"
                              << billColumns(dal_rpt_rkDetail::Detail().columns);
        QTest::newRow("出库明细") << "menu_ck_detail_bill" << "dg_List"
                              << billColumns(dal_rpt_ckDetail::Detail().columns);
        QTest::newRow("货品信息") << "frmGoods" << "vsGoodsList" << QList<Usual>{{3, kGoodsStates}, {11, kDates}};
        QTest::newRow("往来单位") << "frm_customer" << "vsCustomerList"
                              << QList<Usual>{{3, kPartnerStates}, {6, {{QStringLiteral("ct-2612-00001"), QString()}}}, {14, kDates}};
    }
    void usualContentFits()
    {
        QFETCH(QString, screen);
        QFETCH(QString, gridName);
        QFETCH(QList<Usual>, usual);
        std::unique_ptr<QWidget> form;
        if (screen == QLatin1String("frmGoods"))
            form = std::make_unique<frmGoods>();
        else if (screen == QLatin1String("frm_customer"))
            form = std::make_unique<frm_customer>();
        else
            form.reset(ScreenRegistry::Create(screen));
        QVERIFY(form);
        form->resize(1024, 700);
        form->show();
        ScreenRegistry::AfterShown(screen, form.get());
        QVERIFY2(messages->messages.isEmpty(), qPrintable(messages->texts().join(QLatin1Char('|'))));
        auto* grid = Child<VSFlexGrid>(form.get(), gridName);
        QVERIFY(grid);
        QCOMPARE(QFontInfo(grid->font()).family(), QFontInfo(QApplication::font()).family());
        const QFontMetrics fm(grid->font());
        for (const Usual& u : usual) {
            QVERIFY(u.col >= 0);
            const int width = VbUi::Px(grid->ColWidth(u.col));
            QVERIFY(!grid->ColHidden(u.col));
            // the usual content
            for (const auto& content : u.contents) {
                const int need = needed(fm, content.first, picture(content.second));
                QVERIFY2(need <= width, qPrintable(QStringLiteral("%1 column %2: \"%3\" needs %4 px, the column has %5")
                                                       .arg(screen).arg(u.col).arg(content.first).arg(need).arg(width)));
            }
            // what the list shows there
            int filled = 0;
            for (int r = grid->FixedRows(); r < grid->Rows(); ++r) {
                const QString text = grid->TextMatrix(r, u.col);
                if (text.isEmpty())
                    continue;
                ++filled;
                const int need = needed(fm, text, grid->Cell(flexcpPicture, r, u.col).value<QPixmap>());
                QVERIFY2(need <= width, qPrintable(QStringLiteral("%1 row %2 column %3: \"%4\" needs %5 px, the column has %6")
                                                       .arg(screen).arg(r).arg(u.col).arg(text).arg(need).arg(width)));
            }
            QVERIFY2(filled > 0, qPrintable(QStringLiteral("%1 column %2 shows nothing").arg(screen).arg(u.col)));
        }
    }
};

QTEST_MAIN(TstColumnWidths)
#include "tst_column_widths.moc"
