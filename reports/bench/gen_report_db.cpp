// Writes a generated report database: a copy of the shipped zdx.db filled with goods, partners,
// locations and two years of bills (see ReportDbGenerator.h); the same seed gives the same file.
//   gen_report_db [--goods N] [--rows N] [--seed N] --out FILE
#include "ReportDbGenerator.h"
#include "SqlValue.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ReportDbGenerator::Size size;
    QString out;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        const QString value = i + 1 < args.size() ? args[i + 1] : QString();
        if (args[i] == QLatin1String("--goods"))
            size.goods = value.toInt();
        else if (args[i] == QLatin1String("--rows"))
            size.rows = value.toInt();
        else if (args[i] == QLatin1String("--seed"))
            size.seed = value.toUInt();
        else if (args[i] == QLatin1String("--out"))
            out = value;
        else
            continue;
        ++i;
    }
    if (out.isEmpty() || size.goods < 1 || size.rows < 0) {
        std::fprintf(stderr, "usage: gen_report_db [--goods N] [--rows N] [--seed N] --out FILE\n");
        return 2;
    }
    QElapsedTimer t;
    t.start();
    try {
        const ReportDbGenerator::Summary s = ReportDbGenerator::Generate(out, size);
        std::printf("%s: %d goods (%d units), %d partners, %d locations, %d bills (%d unapproved, %d without rows),"
                    " %d approved rows; seed %u, %.1f s\n",
                    qPrintable(out), s.goods, s.units, s.partners, s.locations, s.bills, s.unapprovedBills, s.emptyBills,
                    s.approvedRows, size.seed, double(t.elapsed()) / 1000.0);
    } catch (const DbError& e) {
        std::fprintf(stderr, "gen_report_db: %s\n", qPrintable(e.description()));
        return 1;
    }
    return 0;
}
