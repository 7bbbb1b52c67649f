#pragma once
// Raw label jobs to a printer queue. The printer list and the job sink sit behind one small
// interface: CUPS destinations through libcups in the program, a recording fake in tests.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace Raw_print {

class Sink {
public:
    enum Result { Sent, NoPrinter, WriteFailed };
    virtual ~Sink() = default;
    virtual QStringList Printers() = 0;         // device names, in the order the system lists them
    virtual QString DefaultPrinter() = 0;       // "" when there is none
    virtual Result Send(const QString& printer, const QByteArray& job) = 0;
};

// The sink in use (CUPS unless a test set another); SetSink(nullptr) goes back to CUPS.
Sink& CurrentSink();
void SetSink(Sink* sink);

// Makes the printer of that name the current one (nothing changes when none matches).
void SetCurrentPrinter(const QString& printerName);
QString CurrentPrinter();

// Sends the job, in code page 936, as one raw document "Barcode Printing..." to the printer.
// "未正确安装打印机!" or "打印出错!" (warning, title "system") and False on failure.
bool PrintRaw(const QString& printerName, const QString& job);

}  // namespace Raw_print
