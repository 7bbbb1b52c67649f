// What the number of locations costs two screens whose statements bind a list of them: 权限设置's
// 保存权限 of a department's locations (its delete binds the locations its tree offered), and the
// 库位 list (the location lookup) of a session granted them (its read binds the session's list); and
// what the number of items costs 权限设置's trees of locations and of account types, filled when the
// kind is chosen. Each is measured on a file of n and one of 10 n locations and account types, all
// of them granted to the session's department, each figure the median of the runs after one warm-up
// of each (the two files alternate within the runs), and printed as the ratio of the two; work in
// proportion to the number gives a ratio near 10, the goal is 12. Each goal's line ends in its
// verdict ("met" or "NOT MET"), and the program exits non-zero when one is missed. The lines below
// the save and the list tell their parts, without a goal: the statement that binds the list, the
// same statement without the list, and the grid the list fills.
//   QT_QPA_PLATFORM=offscreen location_lists_bench [--runs N]
#include "ProcessFuntion.h"
#include "RecordsSelectKinds.h"
#include "TestSupport.h"
#include "TestSupportUi.h"
#include "TreeNodes.h"
#include "VSFlexGrid.h"
#include "dal_location.h"
#include "frm_department_fun.h"
#include "frm_select.h"
#include "m_SysVar.h"
#include "m_user.h"
#include "mod_public.h"
#include "sqlHelper.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QThread>
#include <QTreeWidget>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

using namespace TestSupport;

namespace {

constexpr double kGoal = 12.0;
constexpr int kDepartment = 1;  // 系统管理部: it holds the right to edit rights
constexpr int kLocationsKind = 1;  // the rights editor's second kind button
constexpr int kAccountsKind = 2;   // and its third
constexpr int kFirstAccount = 101;  // above the shipped dictionary items

// The lookup's own columns (RecordsSelectKinds).
const QString kListColumns =
    QStringLiteral("select id,0,locationCode,uname,capacity,parentName,lockName,VirtualName,stateName ");
const QString kOfferedDelete = QStringLiteral(
    "select count(*) from tb_location_fun where departmentId=@departmentId and locationId in (@offered)");
const QString kAllDelete = QStringLiteral("select count(*) from tb_location_fun where departmentId=@departmentId");

// One file of `count` locations, in stores of 50 (a store and its 49 shelves), and as many account
// types, in groups of 50 alike, every one granted to the department, with the screens opened on it.
struct File {
    int count = 0;
    std::unique_ptr<ProgramFolder> folder;
    QString sessionList;
    QList<qint64> ids;
    std::unique_ptr<frm_department_fun> rights;
    std::unique_ptr<frm_select> list;
};

void fill(File& f)
{
    KeyValue batch;
    for (int id = 1; id <= f.count; ++id) {
        const int store = id - (id - 1) % 50;
        batch.AddItem(QString::number(id),
                      QStringLiteral("insert into tb_location (id,locationCode,uname,capacity,parentId,orderby,isLock,"
                                     "isVirtual,state) values (@id,@code,@name,100,@parent,@id,0,0,1)"),
                      {{QStringLiteral("@id"), id},
                       {QStringLiteral("@code"), QStringLiteral("L%1").arg(id, 5, 10, QLatin1Char('0'))},
                       {QStringLiteral("@name"), QStringLiteral("库位") + QString::number(id)},
                       {QStringLiteral("@parent"), store == id ? 0 : store}});
        batch.AddItem(QString::number(id), QStringLiteral("insert into tb_location_fun values (@id,@departmentId)"),
                      {{QStringLiteral("@id"), id}, {QStringLiteral("@departmentId"), kDepartment}});
        f.ids << id;
        const int account = kFirstAccount + id - 1, group = kFirstAccount + store - 1;
        batch.AddItem(QString::number(id),
                      QStringLiteral("insert into tb_dictionary (id,utype,uname,parentId,orderBy) "
                                     "values (@id,'accountType',@name,@parent,@id)"),
                      {{QStringLiteral("@id"), account},
                       {QStringLiteral("@name"), QStringLiteral("账目") + QString::number(id)},
                       {QStringLiteral("@parent"), group == account ? 0 : group}});
        batch.AddItem(QString::number(id), QStringLiteral("insert into tb_account_fun values (@id,@departmentId)"),
                      {{QStringLiteral("@id"), account}, {QStringLiteral("@departmentId"), kDepartment}});
    }
    if (!sqlHelper::ExecuteSqlTran(batch).isResult) {
        std::fprintf(stderr, "the locations were not stored\n");
        std::exit(2);
    }
}

// Makes the file the one the program works on, as a login on it does.
void use(const File& f)
{
    sqlHelper::CloseConnection();
    ProcessFuntion::SetAppFolder(f.folder->path());
    ActAsDepartment(kDepartment, 1);
    if (SysVar.Sys_locationJoinId != f.sessionList) {
        std::fprintf(stderr, "the session does not hold the %d locations\n", f.count);
        std::exit(2);
    }
}

struct Measure {
    const char* name;
    bool hasGoal;
    std::function<void(File&)> once;
};

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

ConditionList listConditions(const File& f, bool withList)
{
    ConditionList conditions;
    conditions << m_condition(QStringLiteral("state"), QStringLiteral("="), 1);
    if (withList)
        conditions << mod_public::OfferedCondition(QStringLiteral("id"), QStringLiteral("l"), f.sessionList);
    return conditions;
}

void expectListed(const File& f, const m_recordSet& found)
{
    if (found.recordCount != f.count) {
        std::fprintf(stderr, "the list read %d locations, not %d\n", found.recordCount, f.count);
        std::exit(2);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int runs = 7;
    for (int i = 1; i < argc; ++i)
        if (QByteArray(argv[i]) == "--runs" && i + 1 < argc)
            runs = std::max(5, QByteArray(argv[++i]).toInt());

    RecordsSelectKinds::Register();
    MessageRecorder messages;  // answers 是否保存权限? with Yes

    File files[2];
    for (int i = 0; i < 2; ++i) {
        File& f = files[i];
        f.count = i == 0 ? 1000 : 10000;
        f.folder = std::make_unique<ProgramFolder>();  // the program works on its file from here
        if (!f.folder->isValid() || !QFile::exists(f.folder->dbPath())) {
            std::fprintf(stderr, "no shipped database at %s\n", qPrintable(ShippedDir()));
            return 1;
        }
        fill(f);
        f.sessionList = mod_public::GetJoinIds(kDepartment, QStringLiteral("l"));
        use(f);
        f.rights = std::make_unique<frm_department_fun>();
        f.rights->show();
        auto* departments = Child<QTreeWidget>(f.rights.get(), QStringLiteral("tv_department"));
        ClickItem(departments, TreeNodes::Find(departments, QStringLiteral("key_%1").arg(kDepartment)));
        f.list = std::make_unique<frm_select>();
        f.list->utbName = QStringLiteral("location");
        f.list->isHideCheckCol = true;
    }
    // The kind chosen, its tree filled: the stores (groups) at the top. The account types are the
    // file's and the two shipped ones.
    const auto chooseKind = [](File& f, int kind) {
        Child<QPushButton>(f.rights.get(), QStringLiteral("btn_utype_%1").arg(kind))->click();
        const int expected = f.count / 50 + (kind == kAccountsKind ? 2 : 0);
        if (Child<QTreeWidget>(f.rights.get(), QStringLiteral("tv_funTree"))->topLevelItemCount() != expected) {
            std::fprintf(stderr, "the rights tree does not show the %d items\n", f.count);
            std::exit(2);
        }
    };
    const auto chooseLocations = [&chooseKind](File& f) { chooseKind(f, kLocationsKind); };
    const auto chooseAccounts = [&chooseKind](File& f) { chooseKind(f, kAccountsKind); };
    // Every item a node, each checked (looked at once, untimed); the save starts with 库位 chosen.
    for (File& f : files) {
        use(f);
        for (const int kind : {kAccountsKind, kLocationsKind}) {
            chooseKind(f, kind);
            const QList<QTreeWidgetItem*> nodes =
                TreeNodes::AllNodes(Child<QTreeWidget>(f.rights.get(), QStringLiteral("tv_funTree")));
            if (nodes.size() != f.count + (kind == kAccountsKind ? 2 : 0)
                || !std::all_of(nodes.begin(), nodes.end(), [](QTreeWidgetItem* n) { return TreeNodes::Checked(n); })) {
                std::fprintf(stderr, "the rights tree does not show the %d items checked\n", f.count);
                std::exit(2);
            }
        }
    }

    const std::vector<Measure> measures = {
        {"保存权限 of n locations", true,
         [&messages](File& f) {
             Trigger(f.rights.get(), "save");
             if (messages.lastText() != QStringLiteral("权限保存成功!")) {
                 std::fprintf(stderr, "保存权限: %s\n", qPrintable(messages.lastText()));
                 std::exit(2);
             }
             messages.clear();
         }},
        {"  its delete's statement, binding the n locations offered", false,
         [](File& f) {
             sqlHelper::ExecuteSql(kOfferedDelete, {{QStringLiteral("@departmentId"), kDepartment},
                                                    {QStringLiteral("@offered"), SqlValue::Ids(f.ids)}});
         }},
        {"  the same without the list", false,
         [](File&) { sqlHelper::ExecuteSql(kAllDelete, {{QStringLiteral("@departmentId"), kDepartment}}); }},
        {"the 库位 list granted n locations", true,
         [](File& f) {
             f.list->RunSearch();
             auto* grid = Child<VSFlexGrid>(f.list.get(), QStringLiteral("vgInput"));
             if (grid->Rows() - grid->FixedRows() != f.count) {
                 std::fprintf(stderr, "the 库位 list shows %d rows\n", grid->Rows() - grid->FixedRows());
                 std::exit(2);
             }
         }},
        {"  its read, binding the session's n locations", false,
         [](File& f) { expectListed(f, dal_location().GetListForCondition(listConditions(f, true), kListColumns)); }},
        {"  the same read without the list", false,
         [](File& f) { expectListed(f, dal_location().GetListForCondition(listConditions(f, false), kListColumns)); }},
        {"权限设置's tree of n locations, filled when 库位选择权限 is chosen", true, chooseLocations},
        {"权限设置's tree of n account types, filled when 账目管理权限 is chosen", true, chooseAccounts},
    };

    std::printf("location_lists_bench: %d runs after a warm-up, %d cores; n = %d\n", runs, QThread::idealThreadCount(),
                files[0].count);
    std::printf("\n| measure | at n | at 10 n | ratio | goal |\n|---|---|---|---|---|\n");
    bool allMet = true;
    for (const Measure& m : measures) {
        std::vector<double> times[2];
        const auto timeOnce = [&m](File& f) {
            use(f);
            QElapsedTimer t;
            t.start();
            m.once(f);
            return double(t.nsecsElapsed()) / 1e6;
        };
        timeOnce(files[0]);
        timeOnce(files[1]);
        for (int run = 0; run < runs; ++run) {
            for (int half = 0; half < 2; ++half) {
                const int which = (run + half) % 2;  // which file goes first
                times[which].push_back(timeOnce(files[which]));
            }
        }
        const double small = median(times[0]), large = median(times[1]);
        const double ratio = large / small;
        const bool met = ratio <= kGoal;
        if (m.hasGoal)
            allMet = allMet && met;
        std::printf("| %s | %.2f ms | %.2f ms | %.2f | %s |\n", m.name, small, large, ratio,
                    m.hasGoal ? (met ? "≤ 12 met" : "≤ 12 NOT MET") : "-");
        std::fflush(stdout);
    }
    std::printf("\n%s\n", allMet ? "every goal met" : "SOME GOAL MISSED");
    for (File& f : files) {
        f.rights.reset();
        f.list.reset();
    }
    return allMet ? 0 : 1;
}
