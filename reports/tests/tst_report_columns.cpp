// The columns of the seven report screens, recorded whole: for each screen every value its columns
// decide, written out as text and compared line by line with the record kept in columns/ beside
// this test (and, for the reports that print, with the print data file kept there byte for byte).
//
// A record holds: the grid as set up (format string, header rows and their texts, alignments,
// hidden and check columns, merging, header colours, the current cell, the columns that keep their
// content whole), the rows of a small fixture as the page fill writes them with their pictures, the
// page's select and the keyed select of the first search, the sort before any click and the sort
// field of a click on each column, the widths at the width threshold and above it, the export's
// title, captions and every cell of its workbook, and the data class's table: its columns, its
// export's columns and every sort key with its expression (the keys no column shows included).
//
// A deliberate change of the columns records anew: LINDARO_RECORD_COLUMNS=1 writes the records
// into the source tree instead of comparing (then review the difference).
#include "ProcessFuntion.h"
#include "ReportFixture.h"
#include "ReportPrint.h"
#include "ReportScreenTest.h"
#include "TestSupport.h"
#include "TestSupportUi.h"
#include "VSFlexGrid.h"
#include "XlsxCells.h"
#include "dal_rpt_billHead.h"
#include "dal_rpt_detail.h"
#include "dal_rpt_stock.h"
#include "dal_rpt_sum.h"
#include "frm_rpt_billHead.h"
#include "frm_rpt_detail.h"
#include "frm_rpt_stock.h"
#include "frm_rpt_sum.h"
#include "m_SysVar.h"

#include <sqlite3.h>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QTest>
#include <algorithm>
#include <functional>

using namespace TestSupport;
using ReportFixture::exec;

namespace {

// Every statement the engine runs, as prepared (parameter names, not values).
QStringList g_statements;

int traced(unsigned, void*, void* statement, void*)
{
    g_statements << QString::fromUtf8(sqlite3_sql(static_cast<sqlite3_stmt*>(statement)));
    return 0;
}

int traceEveryConnection(sqlite3* db, const char**, const sqlite3_api_routines*)
{
    sqlite3_trace_v2(db, SQLITE_TRACE_STMT, &traced, nullptr);
    return SQLITE_OK;
}

// One screen: how it is made, the form widths (pixels) its widths are read at, whether it prints.
struct Screen {
    QString name;  // the screen's objectName, the record's file name
    std::function<std::unique_ptr<frmReportFrame>()> make;
    std::function<const ReportTable&()> table;
    QList<int> formWidths;
    bool prints;
};

template <class T>
std::unique_ptr<frmReportFrame> make()
{
    return std::make_unique<T>();
}

// The widths: at the threshold (base widths), 400 and 1000 pixels above it (6000 and 15000 twips
// shared out); the detail lists size no column.
const QList<Screen>& screens()
{
    static const QList<Screen> s{
        {"frm_rpt_rkHead",
         make<frm_rpt_rkHead>,
         []() -> const ReportTable& { return StockInBillList().report; },
         {910, 1310, 1910},
         false},
        {"frm_rpt_ckHead",
         make<frm_rpt_ckHead>,
         []() -> const ReportTable& { return StockOutBillList().report; },
         {910, 1310, 1910},
         false},
        {"frm_rpt_rkDetail",
         make<frm_rpt_rkDetail>,
         []() -> const ReportTable& { return dal_rpt_rkDetail::Detail().table; },
         {1400},
         false},
        {"frm_rpt_ckDetail",
         make<frm_rpt_ckDetail>,
         []() -> const ReportTable& { return dal_rpt_ckDetail::Detail().table; },
         {1400},
         false},
        {"frm_rpt_stock",
         make<frm_rpt_stock>,
         []() -> const ReportTable& { return dal_rpt_stock::Table(); },
         {1098, 1498, 2098},
         true},
        {"frm_rpt_rkSum",
         make<frm_rpt_rkSum>,
         []() -> const ReportTable& { return dal_rpt_sum::StockIn().table; },
         {908, 1308, 1908},
         true},
        {"frm_rpt_ckSum",
         make<frm_rpt_ckSum>,
         []() -> const ReportTable& { return dal_rpt_sum::StockOut().table; },
         {908, 1308, 1908},
         true},
    };
    return s;
}

// Goods of every status (one of them with a bill list's state text), a location, two types of
// either direction, and bills of both directions in March 2024: approved with two rows, unapproved
// with one, approved without rows; every field a value of its own, some of them empty, and the
// stock-out quantities other than the stock-in ones.
void fixture()
{
    exec(
        QStringLiteral("insert into tb_dictionary (id,utype,uname,parentId,orderBy,isstart) values "
                       "(31,'importType','采购',0,1,1),(41,'exportType','销售',0,1,1)"));
    ReportFixture::addType(20, QStringLiteral("饮料"));
    ReportFixture::addType(21, QStringLiteral("零食"));
    const QStringList goods{"1,20,AB12,可乐,500ml,kl,100,5,启用", "2,20,C2,雪碧,330ml,,80,4,替代",
                            "3,21,C3,薯片,大包,sp,60,3,禁用", "4,21,C4,饼干,,bg,40,2,",
                            "5,21,C5,面包,切片,mb,20,1,已审核"};
    for (const QString& g : goods) {
        const QStringList v = g.split(QLatin1Char(','));
        exec(QStringLiteral(
                 "insert into tb_goods_head (id,goodsTypeId,goodsCode,goodsName,goodsDesc,pinyin,upqty,downqty,status)"
                 " values (@id,@t,@c,@n,nullif(@d,''),nullif(@p,''),@u,@w,@s)"),
             {{QStringLiteral("@id"), v[0].toInt()},
              {QStringLiteral("@t"), v[1].toInt()},
              {QStringLiteral("@c"), v[2]},
              {QStringLiteral("@n"), v[3]},
              {QStringLiteral("@d"), v[4]},
              {QStringLiteral("@p"), v[5]},
              {QStringLiteral("@u"), v[6].toDouble()},
              {QStringLiteral("@w"), v[7].toDouble()},
              {QStringLiteral("@s"), v[8]}});
    }
    // Default units (packQty, weight) and one unit that is not the default.
    exec(
        QStringLiteral("insert into tb_goods_detail (id,headId,isDefault,goodsDetailCode,unit,packQty,weight) values "
                       "(11,1,1,'AB12-6','包',6,0.5),(12,1,0,'AB12-24','箱',24,2),(21,2,1,'C2-1','瓶',1,0.35),"
                       "(31,3,1,'C3-1','袋',1,0.2),(41,4,1,'C4-3','盒',3,0.3),(51,5,1,'C5-1','个',1,0.1)"));
    exec(QStringLiteral(
        "insert into tb_location (id,locationCode,uname) values (1,'A-01','一号架'),(2,'B-02','二号架')"));
    for (const QString& dir : {QStringLiteral("rk"), QStringLiteral("ck")}) {
        const bool out = dir == QLatin1String("ck");
        const QString partner = out ? QStringLiteral("customer") : QStringLiteral("supplier");
        const int type = out ? 41 : 31;
        exec(QStringLiteral(
                 "insert into tb_%1_head (id,accountId,billNo,ubillNo,utypeId,%2Id,%2Name,remark,ispass,creator,"
                 "createTime,updateLastUser,updateLastTime,userId) values "
                 "(1,3,'%1-2403-00001','U-1',@t,7,'甲公司','头备注',1,'张三','2024-03-05','李四','2024-03-06 "
                 "10:00:00',1),"
                 "(2,4,'%1-2403-00002',NULL,@t,8,'乙商行',NULL,0,'王五','2024-03-07',NULL,NULL,2),"
                 "(3,3,'%1-2403-00003','U-3',0,9,'丙号',NULL,1,'张三','2024-03-09',NULL,NULL,1)")
                 .arg(dir, partner),
             {{QStringLiteral("@t"), type}});
        const QString price = out ? QStringLiteral(",salePrice") : QString();
        exec(
            QStringLiteral(
                "insert into tb_%1_detail (id,headId,rowNo,goodsTypeId,goodsTypeName,goodsId,goodsCode,"
                "goodsDetailCode,goodsName,goodsDesc,unit,inPrice%2,packQty,weight,qty,locationId,lotNo,remark) values "
                "(1,1,1,20,'饮料',1,'AB12','AB12-24','可乐','500ml','箱',2.5%3,24,2,%6,1,'L-1','行一'),"
                "(2,1,2,21,'零食',3,'C3','C3-1','薯片','大包','袋',1.25%4,1,0.2,%7,2,NULL,NULL),"
                "(3,2,1,20,'饮料',2,'C2','C2-1','雪碧','330ml','瓶',0.8%5,1,0.35,12,1,'L-2','行三')")
                .arg(dir, price, out ? QStringLiteral(",3.5") : QString(), out ? QStringLiteral(",2") : QString(),
                     out ? QStringLiteral(",1.5") : QString(), out ? QStringLiteral("2") : QStringLiteral("3"),
                     out ? QStringLiteral("9") : QStringLiteral("7")));
    }
}

const QStringList kPictures{"flg.ico", "flg2.ico", "flg3.ico", "ok_01.gif"};

// The file in Ico/ whose picture the cell shows; "" for none, "?" for another.
QString pictureName(VSFlexGrid* g, int row, int col)
{
    const QPixmap shown = g->Cell(flexcpPicture, row, col).value<QPixmap>();
    if (shown.isNull())
        return QString();
    for (const QString& file : kPictures)
        if (VSFlexGrid::LoadPicture(ProcessFuntion::AppFolder() + QStringLiteral("Ico/") + file).toImage()
            == shown.toImage())
            return file;
    return QStringLiteral("?");
}

QString joined(const QList<int>& values)
{
    QStringList out;
    for (int v : values)
        out << QString::number(v);
    return out.join(QLatin1Char(','));
}

QString sortText(const m_PageInfor& info)
{
    return info.str_orderBy + (info.isDesc ? QStringLiteral(" desc") : QStringLiteral(" asc"));
}

// The statements of the engine since `from` that start with the text, each once, in order.
QStringList statements(qsizetype from, const QString& start)
{
    QStringList out;
    for (qsizetype i = from; i < g_statements.size(); ++i)
        if (g_statements[i].startsWith(start) && !out.contains(g_statements[i]))
            out << g_statements[i];
    return out;
}

// The cells of the one workbook exported, row by row, each row's cells left to right.
QStringList workbookCells()
{
    const QStringList files = ReportScreenTest::Exported();
    if (files.size() != 1)
        return {QStringLiteral("workbooks: %1").arg(files.size())};
    const QMap<QString, QString> cells = ReportScreenTest::ExportedCells(files.first());
    QFile::remove(ProcessFuntion::AppFolder() + QStringLiteral("qvPrint/generateXls/") + files.first());
    QList<std::pair<std::pair<int, int>, QString>> ordered;
    for (auto it = cells.cbegin(); it != cells.cend(); ++it) {
        const QString& ref = it.key();
        int letters = 0;
        while (letters < ref.size() && ref[letters].isLetter())
            ++letters;
        int col = 0;
        for (int i = 0; i < letters; ++i)
            col = col * 26 + (ref[i].unicode() - 'A' + 1);
        ordered.append({{ref.mid(letters).toInt(), col}, ref + QLatin1Char('=') + it.value()});
    }
    std::sort(ordered.begin(), ordered.end());
    QStringList out;
    for (const auto& cell : ordered)
        out << cell.second;
    return out;
}

QString recordPath(const QString& file) { return SourceDir() + QStringLiteral("reports/tests/columns/") + file; }

}  // namespace

class tst_report_columns : public QObject {
    Q_OBJECT

    std::unique_ptr<ProgramFolder> folder;
    std::unique_ptr<MessageRecorder> messages;
    QStringList started;

private slots:
    void initTestCase()
    {
        QCOMPARE(sqlite3_auto_extension(reinterpret_cast<void (*)()>(&traceEveryConnection)), SQLITE_OK);
    }
    void cleanupTestCase() { sqlite3_reset_auto_extension(); }

    void init()
    {
        folder = std::make_unique<ProgramFolder>();
        QVERIFY(folder->isValid());
        messages = std::make_unique<MessageRecorder>();
        ActAsDepartment(1, 1);
        SysVar.Sys_accountJoinId = QStringLiteral("3,4,0");
        fixture();
        for (const QString& file : kPictures)
            QVERIFY(CopyBuilt(BuiltProgramDir(), QStringLiteral("Ico/") + file));
        for (const char* t : {"qv_stock_bill", "qv_rpt_rkSum", "qv_rpt_ckSum"})
            QVERIFY(CopyBuilt(ShippedDir(),
                              QStringLiteral("qvPrint/templeteXml/") + QLatin1String(t) + QStringLiteral(".xml")));
        started.clear();
        ReportPrint::SetLauncher([this](const QString& command) { started << command; });
    }
    void cleanup()
    {
        ReportPrint::SetLauncher(nullptr);
        messages.reset();
        folder.reset();
    }

    void columns_data()
    {
        QTest::addColumn<int>("index");
        for (int i = 0; i < screens().size(); ++i)
            QTest::newRow(qPrintable(screens()[i].name)) << i;
    }
    void columns()
    {
        QFETCH(int, index);
        const Screen& s = screens()[index];
        QStringList rec;
        const qsizetype firstStatement = g_statements.size();

        std::unique_ptr<frmReportFrame> f = s.make();
        if (auto* from = f->findChild<QDateEdit*>(QStringLiteral("dt_createDateFrom"))) {
            from->setDate(QDate(2024, 3, 1));
            Child<QDateEdit>(f.get(), "dt_createDateTo")->setDate(QDate(2024, 3, 31));
        }
        f->resize(1400, 700);
        f->show();
        f->LoadData();
        QVERIFY2(messages->messages.isEmpty(), qPrintable(messages->lastText()));
        VSFlexGrid* g = ReportScreenTest::Grid(f.get());
        rec << QStringLiteral("screen: ") + f->objectName() + QLatin1Char(' ') + f->windowTitle();

        // ---- the grid as set up ----
        rec << QStringLiteral("format: ") + g->FormatString();
        rec << QStringLiteral("cols: %1, header rows: %2").arg(g->Cols()).arg(g->FixedRows());
        for (int r = 0; r < g->FixedRows(); ++r) {
            QStringList texts;
            for (int c = 0; c < g->Cols(); ++c)
                texts << g->TextMatrix(r, c);
            rec << QStringLiteral("header %1: ").arg(r) + texts.join(QLatin1Char('|'));
        }
        QList<int> alignments, hidden, types, mergeCols, mergeRows;
        for (int c = 0; c < g->Cols(); ++c) {
            alignments << g->ColAlignment(c);
            types << g->ColDataType(c);
            if (g->ColHidden(c))
                hidden << c;
            if (g->MergeCol(c))
                mergeCols << c;
        }
        for (int r = 0; r < g->FixedRows(); ++r)
            if (g->MergeRow(r))
                mergeRows << r;
        rec << QStringLiteral("alignments: ") + joined(alignments);
        rec << QStringLiteral("data types: ") + joined(types);
        rec << QStringLiteral("hidden: ") + joined(hidden);
        rec << QStringLiteral("merge: mode %1, columns %2, rows %3")
                   .arg(g->MergeCells())
                   .arg(joined(mergeCols), joined(mergeRows));
        // The header cells coloured otherwise than a grid's own header.
        VSFlexGrid plain;
        plain.setFont(g->font());
        plain.SetFormatString(g->FormatString());
        const QVariant ownBack = plain.Cell(flexcpBackColor, 0, 0);
        const QVariant ownFore = plain.Cell(flexcpForeColor, 0, 0);
        for (int r = 0; r < g->FixedRows(); ++r)
            for (int c = 0; c < g->Cols(); ++c) {
                const QVariant back = g->Cell(flexcpBackColor, r, c);
                const QVariant fore = g->Cell(flexcpForeColor, r, c);
                if (back != ownBack || fore != ownFore)
                    rec << QStringLiteral("header colour %1,%2: back %3 fore %4")
                               .arg(r)
                               .arg(c)
                               .arg(back.toLongLong())
                               .arg(fore.toLongLong());
            }
        rec << QStringLiteral("current cell: %1,%2").arg(g->Row()).arg(g->Col());

        // ---- the rows of the first search, their pictures, the selects that read them ----
        rec << QStringLiteral("sort: ") + sortText(f->PageInfo());
        for (int r = g->FixedRows(); r < g->Rows(); ++r) {
            QStringList cells, pictures;
            for (int c = 0; c < g->Cols(); ++c) {
                cells << g->TextMatrix(r, c);
                const QString picture = pictureName(g, r, c);
                if (!picture.isEmpty())
                    pictures << QStringLiteral("%1 %2").arg(c).arg(picture);
            }
            rec << QStringLiteral("row: ") + cells.join(QLatin1Char('|'));
            if (!pictures.isEmpty())
                rec << QStringLiteral("pictures: ") + pictures.join(QStringLiteral(", "));
        }
        for (const QString& sql : statements(firstStatement, QStringLiteral("select rowid from temp_")))
            rec << QStringLiteral("keys: ") + sql;
        for (const QString& sql : statements(firstStatement, QStringLiteral("select ")))
            if (sql.endsWith(QLatin1String(" where rowid=@key")))
                rec << QStringLiteral("page: ") + sql;

        // ---- the export ----
        Trigger(f.get(), "export");
        QCOMPARE(messages->texts(), QStringList{QStringLiteral("导出完成！")});
        messages->clear();
        for (const QString& cell : workbookCells())
            rec << QStringLiteral("export ") + cell;

        // ---- the print ----
        QByteArray printed;
        if (s.prints) {
            f->PrintList();
            QVERIFY2(messages->messages.isEmpty(), qPrintable(messages->lastText()));
            QCOMPARE(started.size(), 1);
            const QStringList files = QDir(ProcessFuntion::AppFolder() + QStringLiteral("qvPrint/generateXml"))
                                          .entryList(QDir::Files, QDir::Name);
            QCOMPARE(files.size(), 1);
            QVERIFY(started.first().endsWith(files.first()));
            rec << QStringLiteral("print: ") + started.first().chopped(files.first().size());
            QFile file(ProcessFuntion::AppFolder() + QStringLiteral("qvPrint/generateXml/") + files.first());
            QVERIFY(file.open(QIODevice::ReadOnly));
            printed = file.readAll();
        }

        // ---- the widths ----
        // Without the content samples a column is as wide as it is given: its base and share, or
        // the format string's width ("format": the width a grid gives the piece in the same face).
        for (int c = 0; c < g->Cols(); ++c)
            g->SetColSamples(c, {});
        for (int width : s.formWidths) {
            f->resize(width, 700);
            QCoreApplication::processEvents();
            QCOMPARE(f->width(), width);
            QStringList widths;
            for (int c = 0; c < g->Cols(); ++c)
                widths << (g->ColWidth(c) == plain.ColWidth(c) ? QStringLiteral("format")
                                                               : QString::number(g->ColWidth(c)));
            rec << QStringLiteral("widths at %1 twips: ").arg(width * 15) + widths.join(QLatin1Char(','));
        }
        // The columns whose content reads whole or not at all: never narrower than their samples.
        f->LoadData();
        QList<int> whole;
        for (int c = 0; c < g->Cols(); ++c) {
            g->SetColWidth(c, 15);
            if (g->ColWidth(c) > 15)
                whole << c;
        }
        rec << QStringLiteral("kept whole: ") + joined(whole);

        // ---- the sort field of a click on each column, in turn ----
        for (int c = 0; c < g->Cols(); ++c) {
            f->HeaderClick(c);
            rec << QStringLiteral("click %1: ").arg(c) + sortText(f->PageInfo());
        }
        QVERIFY2(messages->messages.isEmpty(), qPrintable(messages->lastText()));

        // ---- the data class's table ----
        const ReportTable& t = s.table();
        rec << QStringLiteral("table: ") + t.table;
        rec << QStringLiteral("columns: ") + t.fullColumns;
        rec << QStringLiteral("export columns: ") + t.exportColumns;
        QStringList keys = t.sort.keys();
        keys.sort();
        for (const QString& key : keys)
            rec << QStringLiteral("sort key %1: %2").arg(key, t.sort.value(key));

        // ---- against the record ----
        const QString textFile = s.name + QStringLiteral(".txt");
        const QString printFile = s.name + QStringLiteral(".xml");
        if (qEnvironmentVariableIsSet("LINDARO_RECORD_COLUMNS")) {
            QDir().mkpath(recordPath(QString()));
            QFile out(recordPath(textFile));
            QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
            out.write((rec.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
            if (s.prints) {
                QFile xml(recordPath(printFile));
                QVERIFY(xml.open(QIODevice::WriteOnly | QIODevice::Truncate));
                xml.write(printed);
            }
            QSKIP("recorded");
        }
        QFile in(recordPath(textFile));
        QVERIFY2(in.open(QIODevice::ReadOnly), qPrintable(in.fileName()));
        const QStringList kept = QString::fromUtf8(in.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        for (int i = 0; i < std::max(kept.size(), rec.size()); ++i)
            QVERIFY2(
                kept.value(i) == rec.value(i),
                qPrintable(
                    QStringLiteral("line %1\n   kept: %2\n    now: %3").arg(i + 1).arg(kept.value(i), rec.value(i))));
        if (s.prints) {
            QFile xml(recordPath(printFile));
            QVERIFY2(xml.open(QIODevice::ReadOnly), qPrintable(xml.fileName()));
            QCOMPARE(printed, xml.readAll());
        }
    }
};

QTEST_MAIN(tst_report_columns)
#include "tst_report_columns.moc"
