// Measures the preview beside Debian's mpv player on the same 320 x 240 file: the time from the
// play command to the first frame shown, and the processor time of 10 s of playback. Also the
// start of the program to its first window, which must not include starting the media engine.
// Run it on an X server: tests/with-xserver.sh build/bench/bench_preview

#include "app/windowset.h"
#include "main/velloren.h"
#include "movie/movie.h"
#include "platform/dialogs.h"
#include "platform/listbox.h"
#include "platform/mediaplayer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

#include <sys/resource.h>

#include <clocale>
#include <cstdio>

namespace {

// Runs the event loop as the program does, blocking between events, until done() holds: a
// polling loop would charge its own spinning to the preview's processor time. done() is checked
// after every batch of events, so a frame is seen as soon as it is drawn.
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

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

bool run(const QString &program, const QStringList &args, QByteArray *err = nullptr)
{
    QProcess p;
    p.start(program, args);
    const bool ok = p.waitForFinished(120000) && p.exitCode() == 0;
    if (err)
        *err = p.readAllStandardError() + p.readAllStandardOutput();
    return ok;
}

// --gpu-sw: this machine's OpenGL is Mesa's software renderer, as the preview's is.
const QStringList kMpv = {"--no-config",        "--vo=gpu",   "--gpu-sw",       "--ao=null",
                          "--no-audio-display", "--hwdec=no", "--keepaspect=no"};

// mpv's own time from its start to its first frame shown, in ms (its log's clock).
double mpvFirstFrame(const QString &file)
{
    QByteArray log;
    if (!run(QStringLiteral("mpv"),
             kMpv + QStringList{"--msg-level=all=v", "--msg-time", "--frames=1",
                                "--geometry=354x279", file},
             &log))
        return -1;
    const QRegularExpression line(
        QStringLiteral(R"(\[\s*([0-9.]+)\] \[cplayer\] first video frame after restart shown)"));
    const auto m = line.match(QString::fromUtf8(log));
    return m.hasMatch() ? m.captured(1).toDouble() * 1000.0 : -1;
}

// Processor time mpv takes to play the whole file, in s.
double mpvCpu(const QString &file)
{
    QByteArray out;
    const QString cmd =
        QStringLiteral("TIMEFORMAT='%U %S'; { time mpv %1 '%2' >/dev/null 2>&1 ; } 2>&1")
            .arg(kMpv.join(' '), file);
    if (!run(QStringLiteral("bash"), {"-c", cmd}, &out))
        return -1;
    const QStringList parts = QString::fromUtf8(out).trimmed().split(' ');
    return parts.size() == 2 ? parts[0].toDouble() + parts[1].toDouble() : -1;
}

} // namespace

int main(int argc, char **argv)
{
    QElapsedTimer sinceStart;
    sinceStart.start();
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("clip.mp4"));
    const double setupMs = double(sinceStart.nsecsElapsed()) / 1e6;

    // Start-up: the window set up to the main window on the screen.
    QElapsedTimer clock;
    clock.start();
    if (!CreateWindowSet())
        return 1;
    if (!waitFor(
            [] { return frmVelloren->windowHandle() && frmVelloren->windowHandle()->isExposed(); },
            5000))
        return 1;
    const double startMs = double(clock.nsecsElapsed()) / 1e6;
    const bool engineAtStart = frmVelloren->Player->EngineStarted();

    if (!run(QStringLiteral("ffmpeg"),
             {"-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=duration=10:size=320x240:rate=25",
              "-c:v", "mpeg4", "-q:v", "4", file})) {
        std::fputs("ffmpeg failed\n", stderr);
        return 1;
    }
    TMediaPlayer::SetTestOptions({{"ao", "null"}}); // no sound device here; mpv gets the same
    dialogs::scriptAnswers(true);
    frmVelloren->lstFiles->Add(QFile::encodeName(file));
    frmVelloren->lstFiles->SetItemIndex(0);

    auto firstFrame = [] {
        QElapsedTimer t;
        const int before = frmVelloren->Player->FramesShown();
        t.start();
        frmVelloren->PlaySelected();
        std::printf("  (the play command itself returned after %.1f ms)\n",
                    double(t.nsecsElapsed()) / 1e6);
        if (!waitFor([before] { return frmVelloren->Player->FramesShown() > before; }, 10000))
            return -1.0;
        return double(t.nsecsElapsed()) / 1e6;
    };
    // First preview of the run (starts the engine), then a later one.
    const double firstMs = firstFrame();
    frmVelloren->StopPreview();
    waitFor([] { return frmVelloren->Player->DeviceID() == 0; }, 5000);
    const double laterMs = firstFrame();
    frmVelloren->StopPreview();
    waitFor([] { return frmVelloren->Player->DeviceID() == 0; }, 5000);

    // 10 s of preview: from play to the closing at the end of the medium.
    const double cpu0 = cpuSeconds();
    clock.restart();
    frmVelloren->PlaySelected();
    waitFor([] { return frmVelloren->Player->DeviceID() == 0; }, 30000);
    const double playS = double(clock.nsecsElapsed()) / 1e9;
    const double cpu = cpuSeconds() - cpu0;
    const int frames = frmVelloren->Player->FramesShown();
    DestroyWindowSet();

    const double mpvFrameMs = mpvFirstFrame(file);
    const double mpvCpuS = mpvCpu(file);

    std::printf("program start to first window:        %7.1f ms (engine started: %s; "
                "QApplication %0.1f ms before)\n",
                startMs, engineAtStart ? "yes" : "no", setupMs);
    std::printf("play to first frame, first preview:   %7.1f ms (includes starting the engine)\n",
                firstMs);
    std::printf("play to first frame, later preview:   %7.1f ms\n", laterMs);
    std::printf("mpv start to first frame (its log):   %7.1f ms   ratio first/mpv %.2f, "
                "later/mpv %.2f\n",
                mpvFrameMs, firstMs / mpvFrameMs, laterMs / mpvFrameMs);
    std::printf("CPU for the 10 s preview:             %7.2f s over %.1f s, %d frames drawn "
                "(all three previews)\n",
                cpu, playS, frames);
    std::printf("CPU for mpv playing the same file:    %7.2f s   ratio %.2f\n", mpvCpuS,
                cpu / mpvCpuS);
    return 0;
}
