/*
 * Prints a filled workbook by converting it to PDF with a headless LibreOffice run in a temporary
 * folder. The PDF then goes to the default CUPS destination. Show opens the workbook on the
 * desktop instead. Both give way to a test handler when one is set, and each failure returns a
 * message in place of the empty text.
 */
#include "PrintRunner.h"

#include "PrintLauncher.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <cups/cups.h>

namespace PrintRunner {

namespace {
Handlers& handlers()
{
    static Handlers h;
    return h;
}
}  // namespace

void SetHandlers(Handlers h) { handlers() = std::move(h); }

QStringList ConvertArguments(const QString& workbook, const QString& outDir)
{
    // A private profile: a LibreOffice the user has open, or a first run, cannot get in the way.
    return {QStringLiteral("--headless"), QStringLiteral("--norestore"),
            QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(outDir + QStringLiteral("/profile")).toString(),
            QStringLiteral("--convert-to"), QStringLiteral("pdf"), QStringLiteral("--outdir"), outDir, workbook};
}

QString PdfOf(const QString& workbook, const QString& outDir)
{
    // completeBaseName drops only the last suffix: "bill.2.xlsx" with outDir "/tmp/x" gives
    // "/tmp/x/bill.2.pdf".
    return outDir + QLatin1Char('/') + QFileInfo(workbook).completeBaseName() + QStringLiteral(".pdf");
}

QString ConvertToPdf(const QString& workbook, const QString& outDir, int timeoutMs)
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        return QStringLiteral("未找到 LibreOffice (soffice),无法打印。工作簿已保存在: ") + workbook;
    QProcess run;
    run.start(soffice, ConvertArguments(workbook, outDir));
    if (!run.waitForStarted(30000))
        return QStringLiteral("LibreOffice 无法启动: ") + run.errorString();
    // On timeout the run is killed and waited on for up to 5 seconds before the message returns.
    if (!run.waitForFinished(timeoutMs)) {
        run.kill();
        run.waitForFinished(5000);
        return QStringLiteral("LibreOffice 转换超时,工作簿已保存在: ") + workbook;
    }
    // Success needs a normal exit, exit code 0 and the PDF actually on disk; otherwise stderr
    // gives the cause.
    if (run.exitStatus() != QProcess::NormalExit || run.exitCode() != 0 || !QFileInfo::exists(PdfOf(workbook, outDir)))
        return QStringLiteral("LibreOffice 转换失败: ") + QString::fromLocal8Bit(run.readAllStandardError()).trimmed();
    return QString();
}

QString Print(const QString& workbook)
{
    if (handlers().print)
        return handlers().print(workbook);
    // The temporary folder, with its PDF and profile, is removed when temp leaves scope at return.
    QTemporaryDir temp;
    if (!temp.isValid())
        return QStringLiteral("无法建立临时文件夹: ") + temp.errorString();
    const QString converted = ConvertToPdf(workbook, temp.path());
    if (!converted.isEmpty())
        return converted;
    cups_dest_t* dests = nullptr;
    const int count = cupsGetDests(&dests);
    // A null name and null instance select the default destination; the list is freed on both
    // paths below.
    cups_dest_t* dest = cupsGetDest(nullptr, nullptr, count, dests);
    QString result;
    if (!dest) {
        result = QStringLiteral("没有默认打印机,工作簿已保存在: ") + workbook;
    } else {
        const QByteArray pdf = QFile::encodeName(PdfOf(workbook, temp.path()));
        const QByteArray title = QFileInfo(workbook).fileName().toUtf8();
        const int job = cupsPrintFile(dest->name, pdf.constData(), title.constData(), dest->num_options, dest->options);
        // cupsPrintFile returns job id 0 when it fails.
        if (job == 0)
            result = QStringLiteral("打印出错: ") + QString::fromUtf8(cupsLastErrorString());
    }
    cupsFreeDests(count, dests);
    return result;
}

bool Show(const QString& workbook)
{
    if (handlers().show) {
        handlers().show(workbook);
        return true;
    }
    return PrintLauncher::Open(workbook);
}

}  // namespace PrintRunner
