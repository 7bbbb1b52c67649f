// Runs a fuzz entry point of qvPrint for a bounded time from its seeds, mutating inputs with a
// seeded random generator, so that a finding replays with the seed printed. A finding (a wrong
// ending, an input that needs more than 2 s of processor time or 30 s on the clock, or a
// sanitizer's report) is written to a file and fails the run. The limit counts the processor time
// of this thread, not the clock: on a loaded machine (a parallel ctest) the clock runs several
// times faster than the work, and a quick input would be reported as slow.
//   print_fuzz <command|datafile|labels|fill|groupfill> [--seconds N] [--seed S] [--templates folder] [--replay file]
#include "FuzzTargets.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <cstdio>
#include <ctime>
#include <random>

namespace {

// The processor time this thread has used, in milliseconds.
qint64 threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

QByteArray mutate(QByteArray input, std::mt19937_64& rng, const QList<QByteArray>& seeds,
                  const QList<QByteArray>& dictionary)
{
    const int steps = 1 + int(rng() % 8);
    for (int s = 0; s < steps; ++s) {
        const qsizetype size = input.size();
        const qsizetype at = size ? qsizetype(rng() % quint64(size + 1)) : 0;
        switch (rng() % 8) {
        case 0:
            if (size) input[at % size] = char(input[at % size] ^ char(1 << (rng() % 8)));
            break;
        case 1:
            if (size) input[at % size] = char(rng() % 256);
            break;
        case 2: input.insert(at, char(rng() % 256)); break;
        case 3:
            if (size) input.remove(at % size, qsizetype(1 + rng() % 16));
            break;
        case 4: {
            const QByteArray& word = dictionary[int(rng() % quint64(dictionary.size()))];
            input.insert(at, word);
            break;
        }
        case 5:
            if (size) {
                const qsizetype from = qsizetype(rng() % quint64(size));
                input.insert(at, input.mid(from, qsizetype(1 + rng() % 64)));
            }
            break;
        case 6: {
            const QByteArray& other = seeds[int(rng() % quint64(seeds.size()))];
            const qsizetype from = other.isEmpty() ? 0 : qsizetype(rng() % quint64(other.size()));
            input = input.left(at) + other.mid(from);
            break;
        }
        default:
            input.truncate(at);
            break;
        }
    }
    // Inputs stay small: the harness looks for wrong endings, not for slow large files.
    if (input.size() > 65536)
        input.truncate(65536);
    return input;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments().mid(1);
    const QStringList targets{QStringLiteral("command"), QStringLiteral("datafile"), QStringLiteral("labels"), QStringLiteral("fill"),
                              QStringLiteral("groupfill")};
    if (args.isEmpty() || !targets.contains(args[0])) {
        std::fprintf(stderr, "usage: print_fuzz <command|datafile|labels|fill|groupfill> [--seconds N] [--seed S] [--templates dir] [--workbook fixture.xlsx] [--replay file]\n");
        return 2;
    }
    const QString target = args.takeFirst();
    double seconds = 60;
    quint64 seed = std::random_device{}();
    QString templates;
    QString replay;
    for (int i = 0; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--seconds")) seconds = args[i + 1].toDouble();
        else if (args[i] == QLatin1String("--seed")) seed = args[i + 1].toULongLong();
        else if (args[i] == QLatin1String("--templates")) templates = args[i + 1];
        else if (args[i] == QLatin1String("--replay")) replay = args[i + 1];
        else if (args[i] == QLatin1String("--workbook")) {
            QFile t(args[i + 1]);
            if (t.open(QIODevice::ReadOnly))
                FuzzTargets::SetFillTemplate(t.readAll());
        }
    }
    // The environment overrides the time that ctest passes, for a short local run or a long one.
    if (qEnvironmentVariableIsSet("LINDARO_FUZZ_SECONDS"))
        seconds = qEnvironmentVariable("LINDARO_FUZZ_SECONDS").toDouble();
    auto run = [&](const QByteArray& input) {
        if (target == QLatin1String("command"))
            return FuzzTargets::Command(input);
        if (target == QLatin1String("fill"))
            return FuzzTargets::Fill(input);
        if (target == QLatin1String("groupfill"))
            return FuzzTargets::GroupFill(input);
        return target == QLatin1String("labels") ? FuzzTargets::Labels(input) : FuzzTargets::DataFile(input);
    };
    if (!replay.isEmpty()) {
        QFile f(replay);
        if (!f.open(QIODevice::ReadOnly))
            return 2;
        const QString finding = run(f.readAll());
        std::printf("replay %s: %s\n", qPrintable(replay), finding.isEmpty() ? "no finding" : qPrintable(finding));
        return finding.isEmpty() ? 0 : 1;
    }
    const QList<QByteArray> seeds = FuzzTargets::Seeds(target, templates);
    const QList<QByteArray> dictionary = FuzzTargets::Dictionary(target);
    if (seeds.isEmpty()) {
        std::fprintf(stderr, "no seeds for %s (templates: %s)\n", qPrintable(target), qPrintable(templates));
        return 2;
    }
    std::printf("print_fuzz %s: seed %llu, %.0f s (replay with --seed %llu --seconds %.0f)\n", qPrintable(target),
                static_cast<unsigned long long>(seed), seconds, static_cast<unsigned long long>(seed), seconds);
    std::fflush(stdout);
    std::mt19937_64 rng(seed);
    QElapsedTimer total;
    total.start();
    long runs = 0;
    qint64 slowest = -1;
    QByteArray slowestInput;
    for (;; ++runs) {
        const bool seedRun = runs < seeds.size();
        if (!seedRun && total.elapsed() >= qint64(seconds * 1000))
            break;
        const QByteArray input = seedRun ? seeds[int(runs)]
                                         : mutate(seeds[int(rng() % quint64(seeds.size()))], rng, seeds, dictionary);
        QElapsedTimer one;
        one.start();
        const qint64 cpuStart = threadCpuMs();
        QString finding = run(input);
        const qint64 cpu = threadCpuMs() - cpuStart;
        if (cpu > slowest) {
            slowest = cpu;
            slowestInput = input;
        }
        if (finding.isEmpty() && (cpu > 2000 || one.elapsed() > 30000))
            finding = QStringLiteral("input took %1 ms of processor time, %2 ms on the clock").arg(cpu).arg(one.elapsed());
        if (!finding.isEmpty()) {
            const QString file = QStringLiteral("finding-%1-%2-%3.bin").arg(target).arg(seed).arg(runs);
            QFile out(file);
            if (out.open(QIODevice::WriteOnly))
                out.write(input);
            std::printf("FINDING after %ld inputs: %s (input in %s)\n", runs, qPrintable(finding), qPrintable(file));
            return 1;
        }
    }
    std::printf("print_fuzz %s: %ld inputs in %.1f s, no finding; the slowest input took %lld ms of processor time\n", qPrintable(target), runs,
                total.elapsed() / 1000.0, static_cast<long long>(slowest));
    if (qEnvironmentVariableIsSet("LINDARO_FUZZ_KEEP_SLOWEST")) {
        QFile out(qEnvironmentVariable("LINDARO_FUZZ_KEEP_SLOWEST"));
        if (out.open(QIODevice::WriteOnly))
            out.write(slowestInput);
    }
    if (target == QLatin1String("fill") || target == QLatin1String("groupfill"))
        std::printf("%s\n", qPrintable(FuzzTargets::FillCounts()));
    return 0;
}
