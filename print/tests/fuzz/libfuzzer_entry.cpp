// The same entry points as libFuzzer targets (clang, -DLINDARO_LIBFUZZER=ON). FUZZ_TARGET names
// the entry point: 0 the command line, 1 the data file, 2 the label data file, 3 the paged fill,
// 4 the grouped fill (their template from FUZZ_WORKBOOK).
#include "FuzzTargets.h"

#include <QCoreApplication>
#include <QFile>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static int argc = 1;
    static char name[] = "print_libfuzzer";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    static const bool templateRead = [] {
        QFile t(qEnvironmentVariable("FUZZ_WORKBOOK"));
        if (t.open(QIODevice::ReadOnly))
            FuzzTargets::SetFillTemplate(t.readAll());
        return true;
    }();
    Q_UNUSED(templateRead);
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString finding = FUZZ_TARGET == 0   ? FuzzTargets::Command(input)
                            : FUZZ_TARGET == 1 ? FuzzTargets::DataFile(input)
                            : FUZZ_TARGET == 2 ? FuzzTargets::Labels(input)
                            : FUZZ_TARGET == 3 ? FuzzTargets::Fill(input)
                                               : FuzzTargets::GroupFill(input);
    if (!finding.isEmpty()) {
        std::fprintf(stderr, "FINDING: %s\n", qPrintable(finding));
        std::abort();
    }
    return 0;
}
