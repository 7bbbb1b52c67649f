// Builds and sends the label jobs of 10,000 and 20,000 labels (printSpace 10,000) to a sink that
// only counts bytes; median of five runs each, and the ratio of the two (linear is 2.0), at most 2.5:
// its verdict ("met" or "NOT MET") ends the line, and the program exits non-zero when it is missed.
#include "LabelJobs.h"
#include "Raw_print.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

class CountingSink : public Raw_print::Sink {
public:
    qint64 bytes = 0;
    QStringList Printers() override { return {QStringLiteral("label")}; }
    QString DefaultPrinter() override { return QStringLiteral("label"); }
    Result Send(const QString&, const QByteArray& job) override
    {
        bytes += job.size();
        return Sent;
    }
};

QDomDocument labels(int n)
{
    QByteArray rows;
    rows.reserve(n * 80);
    for (int i = 0; i < n; ++i)
        rows += "<DataRow><code>C" + QByteArray::number(i) + "</code><name>货品" + QByteArray::number(i) + "</name></DataRow>";
    QDomDocument doc;
    doc.setContent("<Content><colhead><cols><code/></cols></colhead><printConfig><printSpace>10000</printSpace></printConfig>"
                   "<barcodeHead><template>^XA</template></barcodeHead><barcodeDetail><template>^FO50,50^BCN,100^FD{code}^FS"
                   "^FO50,200^FD{name}^FS^PF 1</template><params><code>{code}</code><name>{name}</name></params>"
                   "</barcodeDetail><barcodeFooter><template>^XZ</template></barcodeFooter><datatable>" + rows
                   + "</datatable></Content>");
    return doc;
}

double median(const QDomDocument& doc)
{
    std::vector<double> times;
    for (int run = 0; run < 5; ++run) {
        QElapsedTimer t;
        t.start();
        for (const LabelJob& job : LabelJobs::Build(doc, 3))
            Raw_print::PrintRaw(QStringLiteral("label"), job.text);
        times.push_back(t.nsecsElapsed() / 1e9);
    }
    std::sort(times.begin(), times.end());
    return times[2];
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    CountingSink sink;
    Raw_print::SetSink(&sink);
    const QDomDocument smallDoc = labels(10000);
    median(smallDoc);  // warm-up: the first run pays for allocations both sizes reuse
    const double small = median(smallDoc);
    const double large = median(labels(20000));
    std::printf("labels read: %d and %d; bytes sent: %lld\n", LabelJobs::CountLabels(smallDoc), LabelJobs::CountLabels(labels(20000)),
                static_cast<long long>(sink.bytes));
    std::printf("| labels | median of 5 (s) |\n|---|---|\n| 10,000 | %.4f |\n| 20,000 | %.4f |\n", small, large);
    const bool met = large / small <= 2.5;
    std::printf("| ratio 20,000 / 10,000 (at most 2.5) | %.2f %s |\n", large / small, met ? "met" : "NOT MET");
    return met ? 0 : 1;
}
