/*
 * Sends raw label jobs through a Sink: a CUPS implementation held in a static, or a test sink set
 * by pointer and not owned here. The current printer name is kept apart and only takes names the
 * sink lists; changing the sink clears it. PrintRaw converts the job to code page 936, sends it
 * and shows a warning box on failure.
 */
#include "Raw_print.h"

#include "LabelJobs.h"
#include "MsgBox.h"

#include <cups/cups.h>

namespace Raw_print {

namespace {

// CUPS destinations; the label printer is a raw queue, so the bytes reach it as they are.
class CupsSink : public Sink {
public:
    QStringList Printers() override
    {
        QStringList names;
        cups_dest_t* dests = nullptr;
        const int n = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
        for (int i = 0; i < n; ++i)
            if (!dests[i].instance && !names.contains(QString::fromUtf8(dests[i].name)))
                names << QString::fromUtf8(dests[i].name);
        cupsFreeDests(n, dests);
        return names;
    }
    QString DefaultPrinter() override
    {
        cups_dest_t* dests = nullptr;
        const int n = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
        const cups_dest_t* d = cupsGetDest(nullptr, nullptr, n, dests);
        const QString name = d ? QString::fromUtf8(d->name) : QString();
        cupsFreeDests(n, dests);
        return name;
    }
    Result Send(const QString& printer, const QByteArray& job) override
    {
        const QByteArray name = printer.toUtf8();
        const char* title = "Barcode Printing...";
        cups_dest_t* dests = nullptr;
        const int n = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
        const bool known = cupsGetDest(name.constData(), nullptr, n, dests) != nullptr;
        cupsFreeDests(n, dests);
        if (!known)
            return NoPrinter;
        // Job id 0 means CUPS refused the job, which is reported as NoPrinter.
        const int id = cupsCreateJob(CUPS_HTTP_DEFAULT, name.constData(), title, 0, nullptr);
        if (id == 0)
            return NoPrinter;
        // Sends one raw document marked as the last of the job, so CUPS passes the bytes on
        // unfiltered and closes the job after it.
        if (cupsStartDocument(CUPS_HTTP_DEFAULT, name.constData(), id, title, CUPS_FORMAT_RAW, 1) != HTTP_STATUS_CONTINUE)
            return WriteFailed;
        const bool written = cupsWriteRequestData(CUPS_HTTP_DEFAULT, job.constData(), size_t(job.size())) == HTTP_STATUS_CONTINUE;
        // The document is finished even after a failed write; Sent needs both steps to succeed.
        const bool finished = cupsFinishDocument(CUPS_HTTP_DEFAULT, name.constData()) == IPP_STATUS_OK;
        return written && finished ? Sent : WriteFailed;
    }
};

Sink*& testSink()
{
    static Sink* s = nullptr;
    return s;
}

QString& current()
{
    static QString name;
    return name;
}

}  // namespace

Sink& CurrentSink()
{
    static CupsSink cups;
    return testSink() ? *testSink() : cups;
}

void SetSink(Sink* sink)
{
    testSink() = sink;
    current().clear();
}

void SetCurrentPrinter(const QString& printerName)
{
    if (CurrentSink().Printers().contains(printerName))
        current() = printerName;
}

QString CurrentPrinter() { return current(); }

bool PrintRaw(const QString& printerName, const QString& job)
{
    // The job goes to printerName even when the sink does not list it; only the current name stays
    // unchanged then.
    SetCurrentPrinter(printerName);
    switch (CurrentSink().Send(printerName, LabelJobs::JobBytes(job))) {
    case Sink::Sent:
        return true;
    case Sink::NoPrinter:
        MsgBox::Show(QStringLiteral("未正确安装打印机!"), MsgBox::Exclamation, MsgBox::Ok, QStringLiteral("system"));
        return false;
    case Sink::WriteFailed:
        MsgBox::Show(QStringLiteral("打印出错!"), MsgBox::Exclamation, MsgBox::Ok, QStringLiteral("system"));
        return false;
    }
    return false;
}

}  // namespace Raw_print
