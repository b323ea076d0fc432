#pragma once

// Measuring helpers shared by the bench programs: times as the best of several runs, the floor
// of a system tool, resident memory, and one printed line per figure.

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <malloc.h>
#include <unistd.h>

namespace {

double milliseconds(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e6;
}

// Best of `runs`: the figure least disturbed by other work on the machine.
double best(int runs, const std::function<void()> &prepare, const std::function<void()> &work)
{
    double fastest = 1e300;
    for (int i = 0; i < runs; ++i) {
        if (prepare)
            prepare();
        fastest = std::min(fastest, milliseconds(work));
    }
    return fastest;
}

double shell(const QString &command, int runs = 5)
{
    return best(runs, nullptr, [&] {
        QProcess p;
        p.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), command});
        p.waitForFinished(-1);
    });
}

// The time of a command minus the time of starting the shell: what the tool itself needs.
double floorOf(const QString &command)
{
    return std::max(0.0, shell(command) - shell(QStringLiteral("true")));
}

double residentMb()
{
    malloc_trim(0);
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return double(fields.value(1).toLongLong()) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

void line(const char *what, double ms, const char *floorName, double floorMs)
{
    if (floorMs > 0)
        std::printf("%-46s %9.1f ms   (%s %.1f ms, x%.1f)\n", what, ms, floorName, floorMs,
                    ms / floorMs);
    else
        std::printf("%-46s %9.1f ms\n", what, ms);
    std::fflush(stdout);
}

// Before the application object: the offscreen platform unless another one is chosen.
void useOffscreenUnlessChosen()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// A new folder for the bench's files, in memory (/dev/shm) where there is one.
QString makeBenchFolder()
{
    const QString base =
        QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
    const QString folder =
        base + QStringLiteral("/velloren-bench-%1").arg(QCoreApplication::applicationPid());
    QDir().mkpath(folder);
    std::printf("folder: %s\n", qPrintable(folder));
    return folder;
}

} // namespace
