// Figures for the playlist formats at 100,000 entries: saving as M3U8 and XSPF beside the ASX
// save, and importing M3U8, XSPF and XML-form ASX beside the ASX reader, each with `wc -l` on
// the same file (the floor); the memory the imported entries add; and how long the window goes
// without an event-loop turn while a 1,000,000-entry M3U8 opens.
#include "benchsupport.h"

#include "app/windowset.h"
#include "main/velloren.h"
#include "platform/playlistfile.h"
#include "widgets/dialogs.h"
#include "widgets/listbox.h"

#include <QApplication>
#include <QDir>
#include <QTimer>

#include <ctime>
#include <sys/resource.h>

using playlistwrite::Format;

namespace {

QString g_folder;
// Runs of each figure; the best is kept, as the one least disturbed by other work.
constexpr int kRuns = 7;

// Most entries below the playlist's folder (written relative), some elsewhere (absolute).
QList<QByteArray> generated(int count)
{
    const QByteArray inside = QFile::encodeName(g_folder);
    QList<QByteArray> entries;
    entries.reserve(count);
    for (int i = 0; i < count; ++i)
        entries << (i % 10 ? inside : QByteArray("/home/user/Other")) + "/Artist " +
                       QByteArray::number(i % 997) + "/Song title " + QByteArray::number(i) +
                       ".mp3";
    return entries;
}

// The processor time of the whole process: every thread's, those that ended included.
qint64 processCpuNs()
{
    timespec ts;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

double wc(const QString &file)
{
    return floorOf(QStringLiteral("wc -l '%1' >/dev/null").arg(file));
}

double fileMb(const QString &file)
{
    return double(QFile(file).size()) / (1024.0 * 1024.0);
}

void ratio(double ms, double baseMs, const char *baseName)
{
    std::printf("%-46s %9s    %.2f x the %s\n", "", "", ms / baseMs, baseName);
}

// Reads `file` kRuns times; the best time, the entries kept from the last reading.
double load(const QString &file, QList<QByteArray> &entries, bool &isPlaylist)
{
    QFile stream;
    return best(
        kRuns, [&] { entries = {}; },
        [&] { playlistfile::load(stream, file, entries, &isPlaylist); });
}

void formatFigures(int count)
{
    std::printf("\n-- %d entries\n", count);
    const QList<QByteArray> entries = generated(count);
    struct Saved
    {
        const char *what;
        Format format;
        QString file;
        double ms;
    };
    QList<Saved> saved = {{"save as ASX", Format::Asx, g_folder + "/bench.asx", 0},
                          {"save as M3U8", Format::M3u8, g_folder + "/bench.m3u8", 0},
                          {"save as XSPF", Format::Xspf, g_folder + "/bench.xspf", 0}};
    for (Saved &s : saved) {
        s.ms = best(kRuns, nullptr, [&] { playlistfile::save(s.file, entries, s.format); });
        std::printf("%-46s %9.1f MB\n", qPrintable(QFileInfo(s.file).fileName()), fileMb(s.file));
        line(s.what, s.ms, "wc -l", wc(s.file));
        if (s.format != Format::Asx)
            ratio(s.ms, saved[0].ms, "ASX save (goal <= 2)");
    }

    // The ASX text with another version on its first line goes to the importer.
    const QString xmlAsx = g_folder + "/bench-xml.asx";
    {
        QFile in(saved[0].file), out(xmlAsx);
        in.open(QIODevice::ReadOnly);
        out.open(QIODevice::WriteOnly);
        out.write(in.readAll().replace("<ASX VERSION=\"3\">", "<ASX VERSION=\"3.0\">"));
    }
    struct Read
    {
        const char *what;
        QString file;
    };
    const QList<Read> reads = {{"read ASX (the line scanner)", saved[0].file},
                               {"import M3U8", saved[1].file},
                               {"import XSPF", saved[2].file},
                               {"import ASX as XML", xmlAsx}};
    double base = 0;
    for (const Read &r : reads) {
        QList<QByteArray> read;
        bool isPlaylist = false;
        const double ms = load(r.file, read, isPlaylist);
        line(r.what, ms, "wc -l", wc(r.file));
        if (base == 0)
            base = ms;
        else
            ratio(ms, base, "ASX reader (goal <= 3)");
        if (!isPlaylist || read.size() != count || read.back() != entries.back())
            std::printf("!! read %lld entries\n", qlonglong(read.size()));
        // The memory the entries hold, and the reading's peak above what was in use before.
        read = {};
        const double before = residentMb();
        rusage usage;
        getrusage(RUSAGE_SELF, &usage);
        const double peakBefore = double(usage.ru_maxrss) / 1024.0;
        QFile stream;
        playlistfile::load(stream, r.file, read, &isPlaylist);
        getrusage(RUSAGE_SELF, &usage);
        std::printf("%-46s %9.1f MB   (peak of the process +%.1f MB)\n", "  memory the entries add",
                    residentMb() - before,
                    std::max(0.0, double(usage.ru_maxrss) / 1024.0 - peakBefore));
    }
    for (const Saved &s : saved)
        QFile::remove(s.file);
    QFile::remove(xmlAsx);
}

// Opens a long M3U8 in the window while a timer counts the event-loop turns: the longest time
// between two turns is how long the window could not paint.
void openFigures(int count)
{
    std::printf("\n-- opening %d entries in the window\n", count);
    const QString file = g_folder + "/long.m3u8";
    playlistfile::save(file, generated(count), Format::M3u8);
    std::printf("%-46s %9.1f MB\n", "long.m3u8", fileMb(file));
    TfrmVelloren *w = frmVelloren;
    // Wall time, and the processor time of the process (all its threads): on a busy machine the
    // first is longer by whatever the other programs took.
    QElapsedTimer clock;
    QList<qint64> turns, cpuTurns;
    QTimer ticker;
    ticker.setInterval(5);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        turns << clock.nsecsElapsed();
        cpuTurns << processCpuNs();
    });
    w->lstFiles->Clear();
    ticker.start();
    clock.start();
    turns << 0;
    cpuTurns << processCpuNs();
    w->LoadPlaylist(file);
    w->lstFiles->repaint();
    turns << clock.nsecsElapsed();
    cpuTurns << processCpuNs();
    ticker.stop();
    qint64 longest = 0, longestCpu = 0;
    for (qsizetype i = 1; i < turns.size(); ++i) {
        longest = std::max(longest, turns[i] - turns[i - 1]);
        longestCpu = std::max(longestCpu, cpuTurns[i] - cpuTurns[i - 1]);
    }
    line("open (file to visible list)", double(turns.back()) / 1e6, "wc -l", wc(file));
    line("  longest time without an event-loop turn", double(longest) / 1e6, "", 0);
    line("  the same in processor time of the process", double(longestCpu) / 1e6, "", 0);
    line("  processor time of the process for the open",
         double(cpuTurns.back() - cpuTurns[0]) / 1e6, "", 0);
    std::printf("%-46s %9lld\n", "  event-loop turns", qlonglong(turns.size() - 2));
    if (w->lstFiles->Count() != count)
        std::printf("!! opened %d entries\n", w->lstFiles->Count());
    // The parts: reading alone (with its longest piece) and filling the list alone.
    QList<QByteArray> entries;
    QFile stream;
    QElapsedTimer piece;
    qint64 longestPiece = 0;
    piece.start();
    const double reading = milliseconds([&] {
        playlistfile::load(stream, file, entries, nullptr, [&] {
            longestPiece = std::max(longestPiece, piece.nsecsElapsed());
            piece.restart();
        });
    });
    line("  reading the file", reading, "", 0);
    line("  longest piece of the reading", double(longestPiece) / 1e6, "", 0);
    w->lstFiles->Clear();
    line("  filling the list and painting it", milliseconds([&] {
             w->lstFiles->InsertItems(-1, entries);
             w->lstFiles->repaint();
         }),
         "", 0);
    w->lstFiles->Clear();
    QFile::remove(file);
}

} // namespace

int main(int argc, char **argv)
{
    useOffscreenUnlessChosen();
    QApplication app(argc, argv);
    dialogs::scriptAnswers(true);
    g_folder = makeBenchFolder();

    formatFigures(100000);
    if (!app.arguments().contains(QStringLiteral("--quick"))) {
        if (!CreateWindowSet())
            return 1;
        openFigures(1000000);
        DestroyWindowSet();
    }
    QDir(g_folder).removeRecursively();
    return 0;
}
