// Measures the program beside the floors it is held to: the start of the program itself up to
// its main window painted, beside a minimal Qt Widgets program doing the same, with and without a
// line of text (fresh processes all, measured to their first paint by a module loaded into each),
// and the preview beside an mpv that is already running with the same options: loadfile to its
// first frame shown, and the processor time of playing the same 10 s file. The first preview of
// a session (its engine not started yet) is held against a cold mpv, a fresh process showing
// the same clip in a window of the same size, start to first frame shown, in alternating rounds:
// the preview is played as a user does, a click on the entry first (the transport strip comes
// up) and Play a moment later, or at once. The preview's engine
// runs in a process of its own: its memory and processor time are added to the program's while
// it runs. Run it on an X server:
// tests/with-xserver.sh build/bench/bench_preview
#include "benchsupport.h"

#include "app/windowset.h"
#include "main/velloren.h"
#include "movie/movie.h"
#include "platform/mediaplayer.h"
#include "widgets/dialogs.h"
#include "widgets/listbox.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

#include <clocale>
#include <cstdio>
#include <ctime>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>

using bench::Cost;

namespace {

// Runs the event loop as the program does, blocking between events, until done() holds: a
// polling loop would charge its own spinning to the preview's processor time.
template <typename Pred> bool waitFor(Pred done, int ms)
{
    QElapsedTimer t;
    t.start();
    QTimer tick; // wakes the loop now and then so the time limit is seen
    tick.start(100);
    while (!done()) {
        if (t.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

double realtimeMs()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// One start of `program` to its first paint, ended there by the module loaded into it. It starts
// in `folder`, with a runtime folder of its own, so that it is always the first instance and
// never hands over to another one. Processor time as the program counted it; wall time from
// the start.
Cost startToPaint(const QString &program, const QString &folder)
{
    QTemporaryDir runtime;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(FIRSTPAINT_MODULE));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    QProcess p;
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(folder);
    const double before = realtimeMs();
    p.start(program, {});
    p.waitForFinished(30000);
    const QList<QByteArray> f = p.readAllStandardOutput().trimmed().split(' ');
    if (f.size() != 2)
        return Cost{1e300, 1e300};
    return Cost{f[0].toDouble(), f[1].toDouble() - before};
}

// The least, median and greatest of a set of figures.
struct Spread
{
    double least = 0, median = 0, most = 0;
};

Spread spread(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return {v.front(), v[v.size() / 2], v.back()};
}

void printSpread(const char *what, const Spread &cpu, const Spread &wall)
{
    std::printf("%-37s cpu %7.1f ms (%.1f-%.1f)  wall %7.1f ms (%.1f-%.1f)\n", what, cpu.median,
                cpu.least, cpu.most, wall.median, wall.least, wall.most);
}

bool run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    return p.waitForFinished(120000) && p.exitCode() == 0;
}

// The options the preview gives its engine, for the mpv it is compared with. --vo=x11: the
// preview's picture is scaled and converted by the engine's software renderer and painted
// through shared memory, as mpv's x11 output does. VELLOREN_BENCH_MPV_VO names another output
// (gpu, say) for mpv; --gpu-sw lets that one run on Mesa's software renderer.
const QStringList kMpv = {"--no-config",
                          "--vo=" + (qEnvironmentVariableIsEmpty("VELLOREN_BENCH_MPV_VO")
                                         ? QStringLiteral("x11")
                                         : qEnvironmentVariable("VELLOREN_BENCH_MPV_VO")),
                          "--gpu-sw",
                          "--ao=null",
                          "--no-audio-display",
                          "--hwdec=no",
                          "--keepaspect=no",
                          "--load-scripts=no",
                          "--osc=no",
                          "--ytdl=no",
                          "--sub-auto=no",
                          "--audio-file-auto=no",
                          "--hr-seek=yes",
                          "--geometry=354x279",
                          "--input-default-bindings=no",
                          "--load-stats-overlay=no",
                          "--load-osd-console=no",
                          "--load-auto-profiles=no"};

double processCpuMs(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = stat.readAll();
    const QList<QByteArray> f = text.mid(text.lastIndexOf(')') + 2).split(' ');
    return (f.value(11).toDouble() + f.value(12).toDouble()) * 1000.0 /
           double(sysconf(_SC_CLK_TCK));
}

// An mpv started idle and left running, driven through its IPC socket.
class RunningMpv
{
public:
    explicit RunningMpv(const QString &socket)
        : m_socket(socket)
    {
        m_mpv.setProcessChannelMode(QProcess::MergedChannels);
        m_mpv.start(QStringLiteral("mpv"),
                    kMpv + QStringList{"--idle=yes", "--keep-open=no", "--force-window=no",
                                       "--msg-level=all=no,cplayer=v",
                                       "--input-ipc-server=" + socket});
        m_mpv.waitForStarted();
        QElapsedTimer t;
        t.start();
        while (m_fd < 0 && t.elapsed() < 10000) {
            m_mpv.waitForReadyRead(20);
            m_fd = connectTo(socket);
        }
    }
    ~RunningMpv()
    {
        if (m_fd >= 0) {
            send(R"({"command":["quit"]})");
            ::close(m_fd);
        }
        m_mpv.waitForFinished(5000);
    }
    bool ready() const { return m_fd >= 0; }
    qint64 pid() const { return m_mpv.processId(); }

    void send(const QByteArray &json)
    {
        const QByteArray line = json + '\n';
        if (::write(m_fd, line.constData(), size_t(line.size())) < 0)
            std::perror("mpv socket");
    }
    // Waits for a line of mpv's log holding `text`.
    bool waitLog(const QByteArray &text, int ms)
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) {
            while (m_mpv.canReadLine())
                if (m_mpv.readLine().contains(text))
                    return true;
            m_mpv.waitForReadyRead(5);
        }
        return false;
    }
    // Waits for an event named `name` on the socket.
    bool waitEvent(const QByteArray &name, int ms)
    {
        QElapsedTimer t;
        t.start();
        const QByteArray needle = "\"event\":\"" + name + '"';
        while (t.elapsed() < ms) {
            const qsizetype lf = m_pending.indexOf('\n');
            if (lf >= 0) {
                const QByteArray line = m_pending.left(lf);
                m_pending.remove(0, lf + 1);
                if (line.contains(needle))
                    return true;
                continue;
            }
            pollfd p{m_fd, POLLIN, 0};
            if (::poll(&p, 1, 50) > 0) {
                char buffer[4096];
                const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
                if (n <= 0)
                    return false;
                m_pending.append(buffer, n);
            }
            m_mpv.readAll(); // keeps the log pipe from filling up
        }
        return false;
    }

private:
    static int connectTo(const QString &path)
    {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        const QByteArray p = QFile::encodeName(path);
        std::memcpy(addr.sun_path, p.constData(), size_t(std::min<qsizetype>(p.size(), 100)));
        if (::connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0)
            return fd;
        ::close(fd);
        return -1;
    }

    QString m_socket;
    QProcess m_mpv;
    QByteArray m_pending;
    int m_fd = -1;
};

// A cold mpv: a fresh process showing `file` in a window of the preview's size, from its start
// to its first frame shown; -1 when it shows none.
double coldMpvMs(const QString &file)
{
    QProcess mpv;
    mpv.setProcessChannelMode(QProcess::MergedChannels);
    QElapsedTimer t;
    t.start();
    mpv.start(QStringLiteral("mpv"), kMpv + QStringList{"--idle=no", "--keep-open=no", "--pause=no",
                                                        "--msg-level=all=no,cplayer=v", file});
    double shownMs = -1;
    QByteArray log;
    while (t.elapsed() < 20000 && shownMs < 0) {
        if (!mpv.waitForReadyRead(50) && mpv.state() == QProcess::NotRunning)
            break;
        log += mpv.readAll();
        if (log.contains("first video frame after restart shown"))
            shownMs = double(t.nsecsElapsed()) / 1e6;
    }
    mpv.kill();
    mpv.waitForFinished(5000);
    return shownMs;
}

// The memory of the program and of its engine process while that runs, as each stands (the
// heap not trimmed first: what they give back themselves), in MB: resident, summed over both
// processes; proportional (shared pages split between the processes that map them, so the two
// add up without counting the frames they share, or the libraries both map, twice); and the
// processes' own (anonymous: heap and stacks, no shared code nor shared frames).
struct Memory
{
    double resident = 0, proportional = 0, own = 0;
};

Memory processMemory(const QString &pid)
{
    Memory memory;
    const auto field = [](const QByteArray &text, const char *name) {
        for (const QByteArray &line : text.split('\n'))
            if (line.startsWith(name))
                return line.mid(qstrlen(name)).trimmed().split(' ').value(0).toDouble() / 1024.0;
        return 0.0;
    };
    QFile rollup(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
    if (rollup.open(QIODevice::ReadOnly)) {
        const QByteArray text = rollup.readAll();
        memory.resident = field(text, "Rss:");
        memory.proportional = field(text, "Pss:");
        memory.own = field(text, "Anonymous:");
    }
    return memory;
}

Memory memoryAsIs()
{
    Memory memory = processMemory(QStringLiteral("self"));
    if (frmVelloren && frmVelloren->Player->EngineProcessId() > 0) {
        const Memory engine =
            processMemory(QString::number(frmVelloren->Player->EngineProcessId()));
        memory.resident += engine.resident;
        memory.proportional += engine.proportional;
        memory.own += engine.own;
    }
    return memory;
}

// The processor time of the engine process while it runs.
double engineCpuMs()
{
    const qint64 engine = frmVelloren->Player->EngineProcessId();
    return engine > 0 ? processCpuMs(engine) : 0;
}

// With VELLOREN_BENCH_SMAPS set to a folder, the process's memory map with the sizes of each
// mapping is copied there under `name`, to see what holds the memory.
void keepSmaps(const char *name)
{
    const QByteArray folder = qgetenv("VELLOREN_BENCH_SMAPS");
    if (folder.isEmpty())
        return;
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    QFile copy(QDir(QFile::decodeName(folder)).filePath(QLatin1String(name)));
    if (smaps.open(QIODevice::ReadOnly) && copy.open(QIODevice::WriteOnly | QIODevice::Truncate))
        copy.write(smaps.readAll());
}

constexpr int kStartRuns = 9;
constexpr int kAgainRuns = 5;
constexpr int kFirstRuns = 7;
// A user's move from the entry clicked to the strip's play button.
constexpr int kUserMoveMs = 300;

} // namespace

int main(int argc, char **argv)
{
    // Start-up, fresh processes both, measured to their first paint, taken in turns so that
    // other work on the machine weighs on both alike. VELLOREN_BENCH_PROGRAM names another
    // build of the program to measure.
    const QByteArray other = qgetenv("VELLOREN_BENCH_PROGRAM");
    const QString program =
        other.isEmpty() ? QStringLiteral(VELLOREN_PROGRAM) : QString::fromLocal8Bit(other);
    QTemporaryDir startFolder;
    std::vector<double> startCpu, startWall, floorCpu, floorWall, textCpu, textWall;
    for (int i = 0; i < kStartRuns; ++i) {
        const Cost start = startToPaint(program, startFolder.path());
        const Cost floor = startToPaint(QStringLiteral(FLOOR_PROGRAM), startFolder.path());
        const Cost text = startToPaint(QStringLiteral(FLOOR_TEXT_PROGRAM), startFolder.path());
        if (start.cpuMs > 1e299 || floor.cpuMs > 1e299 || text.cpuMs > 1e299) {
            std::fprintf(stderr, "a start did not reach its first paint\n");
            return 1;
        }
        startCpu.push_back(start.cpuMs);
        startWall.push_back(start.wallMs);
        floorCpu.push_back(floor.cpuMs);
        floorWall.push_back(floor.wallMs);
        textCpu.push_back(text.cpuMs);
        textWall.push_back(text.wallMs);
    }

    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("clip.mp4"));
    if (!run(QStringLiteral("ffmpeg"),
             {"-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=duration=10:size=320x240:rate=25",
              "-c:v", "mpeg4", "-q:v", "4", file})) {
        std::fputs("ffmpeg failed\n", stderr);
        return 1;
    }
    if (!CreateWindowSet())
        return 1;
    waitFor([] { return frmVelloren->windowHandle() && frmVelloren->windowHandle()->isExposed(); },
            5000);
    const bool engineAtStart = frmVelloren->Player->EngineStarted();
    TMediaPlayer::SetTestOptions({{"ao", "null"}}); // no sound device here; mpv gets the same
    dialogs::scriptAnswers(true);
    frmVelloren->lstFiles->Add(QFile::encodeName(file));
    frmVelloren->lstFiles->SetItemIndex(0);
    const Memory memoryBefore = memoryAsIs();
    keepSmaps("before");

    auto firstFrame = [] {
        QElapsedTimer t;
        const int before = frmVelloren->Player->FramesShown();
        t.start();
        frmVelloren->PlaySelected();
        if (!waitFor([before] { return frmVelloren->Player->FramesShown() > before; }, 10000))
            return -1.0;
        return double(t.nsecsElapsed()) / 1e6;
    };
    auto stop = [] {
        frmVelloren->StopPreview();
        waitFor([] { return frmVelloren->Player->DeviceID() == 0; }, 5000);
    };
    // The first preview of the run (starts the engine), then later ones.
    const double firstMs = firstFrame();
    const Memory memoryPreview = memoryAsIs();
    keepSmaps("during");
    stop();
    double laterMs = 1e300;
    for (int i = 0; i < 3; ++i) {
        laterMs = std::min(laterMs, firstFrame());
        stop();
    }
    // 10 s of preview: from play to the closing at the end of the medium, the engine process's
    // time counted too (it stays for a while after the preview has closed).
    const double engineBefore = engineCpuMs();
    Cost play = bench::measure([] {
        frmVelloren->PlaySelected();
        // Open once the engine has opened it, closed at the end.
        waitFor([] { return frmVelloren->Player->DeviceID() != 0; }, 10000);
        waitFor([] { return frmVelloren->Player->DeviceID() == 0; }, 30000);
    });
    play.cpuMs += engineCpuMs() - engineBefore;
    frmVelloren->ClosePreview();
    // The engine leaves once the preview has stayed closed for a while.
    waitFor([] { return !frmVelloren->Player->EngineStarted(); }, 30000);
    const Memory memoryAfter = memoryAsIs();
    keepSmaps("after");
    // More previews, each after the engine has left: the engine is started again every time, and
    // what stays behind after each must not grow.
    std::vector<double> againMs;
    for (int i = 0; i < kAgainRuns; ++i) {
        againMs.push_back(firstFrame());
        stop();
        frmVelloren->ClosePreview();
        frmVelloren->Player->ReleaseEngine();
    }
    const Memory memoryAgain = memoryAsIs();
    keepSmaps("again");

    // The first preview of a session, the engine not started, as a user plays it: a click on
    // the entry, then Play a moment later or at once; beside a cold mpv, in turns.
    std::vector<double> firstMoveMs, firstAtOnceMs, coldMs;
    auto firstOfSession = [&](int moveMs) {
        frmVelloren->ClosePreview();
        frmVelloren->Player->ReleaseEngine();
        frmVelloren->lstFiles->SetItemIndex(0);
        frmVelloren->lstFilesClick();
        if (moveMs > 0)
            waitFor([] { return false; }, moveMs);
        const double ms = firstFrame();
        stop();
        return ms;
    };
    for (int i = 0; i < kFirstRuns; ++i) {
        coldMs.push_back(coldMpvMs(file));
        firstMoveMs.push_back(firstOfSession(kUserMoveMs));
        firstAtOnceMs.push_back(firstOfSession(0));
    }
    frmVelloren->ClosePreview();
    frmVelloren->Player->ReleaseEngine();
    DestroyWindowSet();

    // The same with an mpv already running.
    double mpvFrameMs = 1e300;
    Cost mpvPlay{-1, -1};
    {
        RunningMpv mpv(dir.filePath(QStringLiteral("mpv.socket")));
        if (mpv.ready()) {
            const QByteArray load =
                R"({"command":["loadfile",")" + QFile::encodeName(file) + R"("]})";
            for (int i = 0; i < 3; ++i) {
                QElapsedTimer t;
                t.start();
                mpv.send(load);
                if (mpv.waitLog("first video frame after restart shown", 10000))
                    mpvFrameMs = std::min(mpvFrameMs, double(t.nsecsElapsed()) / 1e6);
                mpv.send(R"({"command":["stop"]})");
                mpv.waitEvent("idle", 5000);
            }
            const double cpu0 = processCpuMs(mpv.pid());
            QElapsedTimer t;
            t.start();
            mpv.send(load);
            if (mpv.waitEvent("end-file", 30000))
                mpvPlay = {processCpuMs(mpv.pid()) - cpu0, double(t.nsecsElapsed()) / 1e6};
        }
    }

    const Spread sc = spread(startCpu), sw = spread(startWall);
    const Spread fc = spread(floorCpu), fw = spread(floorWall);
    const Spread tc = spread(textCpu), tw = spread(textWall);
    std::printf("start to first paint, median (least-most) of %d starts each:\n", kStartRuns);
    printSpread("  the program:", sc, sw);
    printSpread("  minimal Qt Widgets program:", fc, fw);
    printSpread("  the same with a line of text:", tc, tw);
    std::printf("  ratio of the medians: cpu %.2f, wall %.2f; of the least: cpu %.2f, wall %.2f "
                "(engine started at start: %s)\n",
                sc.median / fc.median, sw.median / fw.median, sc.least / fc.least,
                sw.least / fw.least, engineAtStart ? "yes" : "no");
    std::printf("  to the floor with text, ratio of the medians: cpu %.2f, wall %.2f; of the "
                "least: cpu %.2f, wall %.2f\n",
                sc.median / tc.median, sw.median / tw.median, sc.least / tc.least,
                sw.least / tw.least);
    const Spread move = spread(firstMoveMs), atOnce = spread(firstAtOnceMs), cold = spread(coldMs);
    std::printf("first preview of a session (engine not started), to its first frame, median "
                "(least-most) of %d rounds:\n",
                kFirstRuns);
    std::printf("  play %d ms after the entry's click:   %7.1f ms (%.1f-%.1f)   ratio to cold mpv "
                "%.2f\n",
                kUserMoveMs, move.median, move.least, move.most, move.median / cold.median);
    std::printf("  play at the entry's click:            %7.1f ms (%.1f-%.1f)   ratio to cold mpv "
                "%.2f\n",
                atOnce.median, atOnce.least, atOnce.most, atOnce.median / cold.median);
    std::printf("  cold mpv, start to first frame shown: %7.1f ms (%.1f-%.1f)\n", cold.median,
                cold.least, cold.most);
    std::printf("play to first frame, first preview:   %7.1f ms (the run's first, Play without a "
                "click on the entry)\n",
                firstMs);
    std::printf("play to first frame, later preview:   %7.1f ms\n", laterMs);
    std::printf("running mpv, loadfile to first frame: %7.1f ms   ratio later/mpv %.2f\n",
                mpvFrameMs, laterMs / mpvFrameMs);
    std::printf("CPU for the 10 s preview:             %7.1f ms over %.1f s\n", play.cpuMs,
                play.wallMs / 1000);
    std::printf("CPU for the running mpv, same file:   %7.1f ms over %.1f s   ratio %.2f\n",
                mpvPlay.cpuMs, mpvPlay.wallMs / 1000, play.cpuMs / mpvPlay.cpuMs);
    std::printf("memory of the program and its engine process summed: before the first preview, "
                "during it, after the preview window closed\n");
    std::printf("  resident:                            %5.0f MB %5.0f MB %5.0f MB\n",
                memoryBefore.resident, memoryPreview.resident, memoryAfter.resident);
    std::printf("  proportional (shared pages once):    %5.0f MB %5.0f MB %5.0f MB\n",
                memoryBefore.proportional, memoryPreview.proportional, memoryAfter.proportional);
    std::printf("  own (anonymous, no shared code):     %5.0f MB %5.0f MB %5.0f MB\n",
                memoryBefore.own, memoryPreview.own, memoryAfter.own);
    const Spread again = spread(againMs);
    std::printf("%d more previews, the engine started again for each: play to first frame %.1f ms "
                "(%.1f-%.1f); afterwards resident %.0f MB, the program's own %.0f MB\n",
                kAgainRuns, again.median, again.least, again.most, memoryAgain.resident,
                memoryAgain.own);
    return 0;
}
