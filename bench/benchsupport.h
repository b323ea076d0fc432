#pragma once

// Measuring helpers shared by the bench programs: times as the best of several runs or as their
// median and worst, the floor of a system tool, resident memory, and one printed line per figure;
// processor and wall time of this process and of child processes, each child's figure read from the
// kernel (wait4), so no shell start-up is counted.

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <malloc.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

inline double milliseconds(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e6;
}

// Best of `runs`: the figure least disturbed by other work on the machine.
inline double best(int runs, const std::function<void()> &prepare,
                   const std::function<void()> &work)
{
    double fastest = 1e300;
    for (int i = 0; i < runs; ++i) {
        if (prepare)
            prepare();
        fastest = std::min(fastest, milliseconds(work));
    }
    return fastest;
}

inline double shell(const QString &command, int runs = 5)
{
    return best(runs, nullptr, [&] {
        QProcess p;
        p.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), command});
        p.waitForFinished(-1);
    });
}

// The time of a command minus the time of starting the shell: what the tool itself needs.
inline double floorOf(const QString &command)
{
    return std::max(0.0, shell(command) - shell(QStringLiteral("true")));
}

inline double residentMb()
{
    malloc_trim(0);
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return double(fields.value(1).toLongLong()) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

inline void line(const char *what, double ms, const char *floorName, double floorMs)
{
    if (floorMs > 0)
        std::printf("%-46s %9.1f ms   (%s %.1f ms, x%.1f)\n", what, ms, floorName, floorMs,
                    ms / floorMs);
    else
        std::printf("%-46s %9.1f ms\n", what, ms);
    std::fflush(stdout);
}

// Before the application object: the offscreen platform unless another one is chosen.
inline void useOffscreenUnlessChosen()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// A new folder for the bench's files, in memory (/dev/shm) where there is one.
inline QString makeBenchFolder()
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

extern char **environ;

namespace bench {

struct Cost
{
    double cpuMs = 0;
    double wallMs = 0;
};

inline double cpuMsOf(const rusage &u)
{
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 +
           double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

inline double selfCpuMs()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return cpuMsOf(u);
}

// Under `perf record --control fifo:FIFO -D -1` with BENCH_PERF_FIFO=FIFO, perf samples only
// while a figure is measured: `perf` is told "enable" before and "disable" after.
inline void tellPerf(const char *command)
{
    static const int fifo = [] {
        const QByteArray path = qgetenv("BENCH_PERF_FIFO");
        return path.isEmpty() ? -1 : ::open(path.constData(), O_WRONLY | O_CLOEXEC);
    }();
    if (fifo >= 0 && ::write(fifo, command, std::strlen(command)) < 0)
        std::perror("BENCH_PERF_FIFO");
}

// The cost of `work` in this process: processor time of all its threads, those that ended
// during it included, and wall time.
inline Cost measure(const std::function<void()> &work)
{
    QElapsedTimer timer;
    tellPerf("enable\n");
    const double cpu0 = selfCpuMs();
    timer.start();
    work();
    const Cost cost{selfCpuMs() - cpu0, double(timer.nsecsElapsed()) / 1e6};
    tellPerf("disable\n");
    return cost;
}

// Runs `argv` with its output sent to /dev/null; its own processor time as the kernel counted it.
inline Cost child(const QStringList &argv)
{
    QList<QByteArray> bytes;
    for (const QString &a : argv)
        bytes << a.toLocal8Bit();
    std::vector<char *> args;
    for (QByteArray &b : bytes)
        args.push_back(b.data());
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    QElapsedTimer timer;
    timer.start();
    pid_t pid = 0;
    Cost cost;
    if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) == 0) {
        int status = 0;
        rusage u{};
        wait4(pid, &status, 0, &u);
        cost = {cpuMsOf(u), double(timer.nsecsElapsed()) / 1e6};
    }
    posix_spawn_file_actions_destroy(&actions);
    return cost;
}

// The least of `runs` figures: the one least disturbed by other work on the machine.
inline Cost best(int runs, const std::function<Cost()> &once)
{
    Cost low{1e300, 1e300};
    for (int i = 0; i < runs; ++i) {
        const Cost c = once();
        low.cpuMs = std::min(low.cpuMs, c.cpuMs);
        low.wallMs = std::min(low.wallMs, c.wallMs);
    }
    return low;
}

// The middle and the greatest of `runs` figures (cpu and wall each on its own): what a user
// meets as a rule, and the slow case beside it.
struct Spread
{
    Cost median;
    Cost worst;
    int runs = 0;
};

inline Spread spreadOf(const std::vector<Cost> &costs)
{
    std::vector<double> cpu, wall;
    for (const Cost &c : costs) {
        cpu.push_back(c.cpuMs);
        wall.push_back(c.wallMs);
    }
    if (cpu.empty())
        return {};
    std::sort(cpu.begin(), cpu.end());
    std::sort(wall.begin(), wall.end());
    const size_t middle = cpu.size() / 2;
    return {{cpu[middle], wall[middle]}, {cpu.back(), wall.back()}, int(costs.size())};
}

// `once` run `runs` times.
inline Spread spread(int runs, const std::function<Cost()> &once)
{
    std::vector<Cost> costs;
    for (int i = 0; i < runs; ++i)
        costs.push_back(once());
    return spreadOf(costs);
}

// One line for a spread: the medians, the worst in brackets, and beside a floor the ratio of the
// medians and of the worst to the floor's median.
inline void row(const char *what, const Spread &s, const char *floorName = nullptr,
                const Cost &floor = {})
{
    std::printf("%-44s cpu %7.1f (%7.1f) ms  wall %7.1f (%7.1f) ms", what, s.median.cpuMs,
                s.worst.cpuMs, s.median.wallMs, s.worst.wallMs);
    if (floorName && floor.cpuMs > 0)
        std::printf("   %s cpu %.1f ms: x%.2f (x%.2f)", floorName, floor.cpuMs,
                    s.median.cpuMs / floor.cpuMs, s.worst.cpuMs / floor.cpuMs);
    std::printf("\n");
    std::fflush(stdout);
}

// What a tool spends on `file` beyond what it spends on `empty`, medians of `runs` each: its own
// work, without the cost of starting a process.
inline Cost toolFloor(const QStringList &tool, const QString &file, const QString &empty,
                      int runs = 5)
{
    const Cost full = spread(runs, [&] { return child(tool + QStringList{file}); }).median;
    const Cost none = spread(runs, [&] { return child(tool + QStringList{empty}); }).median;
    return {std::max(0.0, full.cpuMs - none.cpuMs), std::max(0.0, full.wallMs - none.wallMs)};
}

inline void row(const char *what, const Cost &c, const char *floorName = nullptr,
                const Cost &floor = {})
{
    std::printf("%-44s cpu %8.1f ms  wall %8.1f ms", what, c.cpuMs, c.wallMs);
    if (floorName && floor.cpuMs > 0)
        std::printf("   %s cpu %.1f ms: x%.2f", floorName, floor.cpuMs, c.cpuMs / floor.cpuMs);
    std::printf("\n");
    std::fflush(stdout);
}

} // namespace bench
