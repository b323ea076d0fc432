// From the Return that chooses a playlist in the open dialog to its first entry painted, and on
// until the whole list is in and its last row is shown, in the real program driven as a user
// would (xdotool), timed inside it by the openprobe module. All along the pointer moves over the
// main window, and the probe reports the longest time no move reached the program: the longest
// the window did not handle input. Each run starts the program afresh and opens the playlist
// twice: the first open in a fresh program, then the same file again over the list it holds
// (open in a running program).
//
//   tests/with-xserver.sh build/bench/bench_return [--entries N] [--runs R] [--trace]
//
// --trace prints what the program did between the Return and the paint (see openprobe.cpp).
// --write FILE only writes the playlist of N entries that the runs open, for other measurements
// (perf, bench_playlist --first-open FILE), in the form its name tells (.m3u8, .xspf; else ASX).
#include "benchsupport.h"

#include "platform/playlistfile.h"

#include <QProcess>
#include <QThread>

#include <cmath>

namespace {

QByteArray entryNumber(int i)
{
    return "/home/user/Music/Artist " + QByteArray::number(i % 997) + "/Song title " +
           QByteArray::number(i) + ".mp3";
}

// Runs xdotool with `args`; its output, trimmed.
QByteArray xdotool(const QStringList &args, int timeoutMs = 20000)
{
    QProcess p;
    p.start(QStringLiteral("xdotool"), args);
    if (!p.waitForFinished(timeoutMs))
        p.kill();
    return p.readAllStandardOutput().trimmed();
}

// Waits up to 20 s for a visible window named `name` that the window manager manages (the tray
// icon bears the program's name too); its id, or nothing.
QByteArray waitWindow(const QString &name)
{
    QElapsedTimer t;
    t.start();
    do {
        QProcess xprop;
        xprop.start(QStringLiteral("xprop"), {QStringLiteral("-root"), "_NET_CLIENT_LIST"});
        xprop.waitForFinished(10000);
        const QByteArray clients = xprop.readAllStandardOutput().trimmed() + ',';
        const QList<QByteArray> found =
            xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                     QStringLiteral("--name"), name})
                .split('\n');
        for (const QByteArray &window : found)
            if (!window.isEmpty() &&
                clients.contains(
                    ' ' + QByteArray::number(window.toULongLong(), 16).prepend("0x").append(',')))
                return window;
        QThread::msleep(50);
    } while (t.elapsed() < 20000);
    return {};
}

// Reads the probe's lines from the program until one starts with `word`; its figure, or NaN.
double waitLine(QProcess &program, const QByteArray &word, bool trace, double since)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 30000) {
        while (program.canReadLine()) {
            const QByteArray line = program.readLine().trimmed();
            const QList<QByteArray> f = line.split(' ');
            if (trace && f.value(0) == "mark")
                std::printf("    +%7.2f ms  %s\n", f.value(1).toDouble() - since,
                            line.mid(line.indexOf(' ', 5) + 1).constData());
            if (f.value(0) == word)
                return f.value(1).toDouble();
        }
        program.waitForReadyRead(100);
    }
    return NAN;
}

// Moves the pointer to and fro by a pixel over the main window's skin, every 4 ms, for a minute
// or until the process is ended.
void startMoving(QProcess &mover, const QByteArray &window)
{
    QStringList args;
    for (int step = 0; step < 15000; ++step)
        args << QStringLiteral("mousemove") << QStringLiteral("--window")
             << QString::fromLatin1(window) << QString::number(600 + step % 2)
             << QStringLiteral("590") << QStringLiteral("sleep") << QStringLiteral("0.004");
    mover.start(QStringLiteral("xdotool"), args);
    mover.waitForStarted();
}

// Milliseconds of one open: from the Return to the first entry painted and to the whole list in
// with its last row shown, and the longest time in between that the window handled no input.
struct Open
{
    double painted = NAN;
    double whole = NAN;
    double stall = NAN;
};

// One open through the dialog: Ctrl+O, the name typed, a quiet moment, Return.
Open openOnce(QProcess &program, const QByteArray &window, const QString &file, bool trace)
{
    xdotool(
        {QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::fromLatin1(window)});
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+o")});
    const QByteArray dialog = waitWindow(QStringLiteral("^Open"));
    if (dialog.isEmpty())
        return {};
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+a")});
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("5"), file});
    // The quiet moment of a user who reads the name before confirming it: whatever the typing
    // started (the name completer, the folder's listing) is over.
    QThread::msleep(700);
    program.readAll();
    QProcess mover;
    startMoving(mover, window);
    QThread::msleep(50); // the moves flow
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    Open open;
    const double pressed = waitLine(program, "return", false, 0);
    open.painted = waitLine(program, "painted", trace, pressed) - pressed;
    open.whole = waitLine(program, "whole", trace, pressed) - pressed;
    open.stall = waitLine(program, "stall", false, 0);
    mover.kill();
    mover.waitForFinished();
    return open;
}

void summary(const char *what, std::vector<double> v)
{
    std::erase_if(v, [](double x) { return std::isnan(x); });
    if (v.empty()) {
        std::printf("%-44s no figure\n", what);
        return;
    }
    std::sort(v.begin(), v.end());
    std::printf("%-44s median %6.1f ms  (%.1f-%.1f, %zu runs):", what, v[v.size() / 2], v.front(),
                v.back(), v.size());
    for (double x : v)
        std::printf(" %.1f", x);
    std::printf("\n");
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const auto option = [&](const QString &name, int fallback) {
        const qsizetype i = args.indexOf(name);
        return i >= 0 && i + 1 < args.size() ? args[i + 1].toInt() : fallback;
    };
    const int entries = option(QStringLiteral("--entries"), 100000);
    const int runs = option(QStringLiteral("--runs"), 7);
    const bool trace = args.contains(QStringLiteral("--trace"));
    const qsizetype write = args.indexOf(QStringLiteral("--write"));
    if (qEnvironmentVariableIsEmpty("DISPLAY") && write < 0) {
        std::printf("needs an X server: tests/with-xserver.sh %s\n", argv[0]);
        return 1;
    }

    const QString folder = write < 0 ? makeBenchFolder() : QString();
    const QString file = write < 0 ? folder + QStringLiteral("/list.asx") : args.value(write + 1);
    {
        QList<QByteArray> all;
        all.reserve(entries);
        for (int i = 0; i < entries; ++i)
            all << entryNumber(i);
        // The form of the file's name: ASX unless it is another that Velloren writes.
        const playlistwrite::Format form =
            playlistwrite::formatOfName(file).value_or(playlistwrite::Format::Asx);
        if (!playlistfile::save(file, all, form)) {
            std::printf("cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    std::printf("%d entries, %.1f MB\n", entries, double(QFile(file).size()) / (1024.0 * 1024.0));
    if (write >= 0)
        return 0;

    std::vector<Open> fresh;
    std::vector<Open> running;
    for (int run = 0; run < runs; ++run) {
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(OPENPROBE_MODULE));
        env.insert(QStringLiteral("OPENPROBE_ROWS"), QString::number(entries));
        if (trace)
            env.insert(QStringLiteral("OPENPROBE_TRACE"),
                       qEnvironmentVariable("OPENPROBE_TRACE", QStringLiteral("1")));
        program.setProcessEnvironment(env);
        program.setWorkingDirectory(folder);
        program.setProcessChannelMode(QProcess::SeparateChannels);
        program.start(QStringLiteral(VELLOREN_PROGRAM), {});
        const QByteArray window = waitWindow(QStringLiteral("^Velloren$"));
        if (window.isEmpty()) {
            std::printf("no main window\n");
            return 1;
        }
        if (trace)
            std::printf("  run %d, fresh:\n", run + 1);
        fresh.push_back(openOnce(program, window, file, trace));
        if (trace)
            std::printf("  run %d, running:\n", run + 1);
        running.push_back(openOnce(program, window, file, trace));
        program.kill();
        program.waitForFinished();
    }
    const auto of = [](const std::vector<Open> &opens, double Open::*figure) {
        std::vector<double> v;
        for (const Open &o : opens)
            v.push_back(o.*figure);
        return v;
    };
    summary("Return to first entry painted, fresh program", of(fresh, &Open::painted));
    summary("Return to whole list, last row shown, fresh", of(fresh, &Open::whole));
    summary("  longest without input in between, fresh", of(fresh, &Open::stall));
    summary("Return to first entry painted, running", of(running, &Open::painted));
    summary("Return to whole list, last row shown, running", of(running, &Open::whole));
    summary("  longest without input in between, running", of(running, &Open::stall));
    QDir(folder).removeRecursively();
    return 0;
}
