// Figures for reading media files' tags and lengths, on a library of 10,000 files made with
// ffmpeg (MP3, FLAC, Ogg, Opus, M4A, MP4, MKV, WebM, AVI; 1 s to 10 min; tagged):
//   - the reader pool (helper processes included) against a bare loop calling the same
//     libraries on as many threads, and against ffprobe run on each file with as many at once;
//   - every length within 0.1 s of ffprobe's and every title and artist equal to its tags, on the
//     files ffprobe read;
//   - the longest time the window's thread waits for a turn of its event loop while 100,000
//     entries of the playlist are read (a 1 ms timer's largest gap);
//   - the memory of what was read, per entry, besides the tags' text.
// The library is made once (hard links to a few made files) and kept in the temporary folder.
#include "benchsupport.h"

#include "app/windowset.h"
#include "core/entrylist.h"
#include "main/velloren.h"
#include "mediaread.h"
#include "platform/tagreaderpool.h"
#include "widgets/dialogs.h"
#include "widgets/listbox.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

// The processor time of the calling thread.
qint64 threadCpuNs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

constexpr int kFiles = 10000;
constexpr int kEntries = 100000;
const int kSeconds[] = {1, 2, 3, 5, 8, 13, 21, 34, 55, 89, 144, 233, 377, 600};

struct Kind
{
    const char *extension;
    const char *muxer;
    const char *arguments; // ffmpeg's, after the inputs
    bool video;
};
const Kind kKinds[] = {
    {"mp3", "mp3", "-ac 1 -ar 8000 -b:a 8k", false},
    {"flac", "flac", "-ac 1 -ar 8000", false},
    {"ogg", "ogg", "-ac 1 -ar 8000 -c:a libvorbis -q:a 0", false},
    {"opus", "opus", "-ac 1 -c:a libopus -b:a 6k", false},
    {"m4a", "ipod", "-ac 1 -ar 8000 -c:a aac -b:a 8k", false},
    {"mp4", "mp4", "-c:v libx264 -preset ultrafast -ac 1 -ar 8000 -c:a aac -b:a 8k", true},
    {"mkv", "matroska", "-c:v libx264 -preset ultrafast -ac 1 -ar 8000 -c:a libvorbis -q:a 0",
     true},
    {"webm", "webm", "-c:v libvpx -deadline realtime -ac 1 -c:a libopus -b:a 6k", true},
    {"avi", "avi", "-c:v mpeg4 -ac 1 -ar 8000 -c:a libmp3lame -b:a 8k", true},
};

QString libraryFolder()
{
    return QDir::tempPath() + QStringLiteral("/velloren-bench-tags-library");
}

// The made files, one per kind and length, and the library's names: hard links to them, the
// first kFiles for the figures against the libraries and ffprobe, all kEntries for the window.
bool makeLibrary(QStringList *templates, QList<QByteArray> *files)
{
    const QString folder = libraryFolder();
    const QString made = folder + QStringLiteral("/made");
    QDir().mkpath(made);
    QList<QStringList> jobs;
    for (const Kind &kind : kKinds) {
        for (int seconds : kSeconds) {
            const QString name = QStringLiteral("%1/%2s.%3")
                                     .arg(made)
                                     .arg(seconds)
                                     .arg(QLatin1String(kind.extension));
            templates->append(name);
            if (QFileInfo::exists(name))
                continue;
            QStringList argv = {QStringLiteral("-nostdin"), QStringLiteral("-v"),
                                QStringLiteral("error"), QStringLiteral("-y")};
            if (kind.video)
                argv << QStringLiteral("-f") << QStringLiteral("lavfi") << QStringLiteral("-i")
                     << QStringLiteral("testsrc=duration=%1:size=32x32:rate=1").arg(seconds);
            argv << QStringLiteral("-f") << QStringLiteral("lavfi") << QStringLiteral("-i")
                 << QStringLiteral("sine=frequency=440:duration=%1").arg(seconds);
            argv << QString::fromLatin1(kind.arguments).split(QLatin1Char(' '));
            argv << QStringLiteral("-metadata")
                 << QStringLiteral("title=Song of %1 s (%2)")
                        .arg(seconds)
                        .arg(QLatin1String(kind.extension))
                 << QStringLiteral("-metadata")
                 << QStringLiteral("artist=Ärtist %1").arg(seconds % 7) << QStringLiteral("-t")
                 << QString::number(seconds) << QStringLiteral("-f") << QLatin1String(kind.muxer)
                 << name + QStringLiteral(".part");
            jobs.append(argv);
        }
    }
    if (!jobs.isEmpty()) {
        std::printf("making %lld media files with ffmpeg (once)...\n", qlonglong(jobs.size()));
        std::fflush(stdout);
        QList<QProcess *> running;
        int next = 0;
        while (next < jobs.size() || !running.isEmpty()) {
            while (next < jobs.size() && running.size() < 6) {
                auto *p = new QProcess;
                p->start(QStringLiteral("ffmpeg"), jobs[next++]);
                running.append(p);
            }
            QProcess *p = running.takeFirst();
            p->waitForFinished(-1);
            const QString out = p->arguments().at(p->arguments().size() - 1);
            if (p->exitCode() != 0 || !QFile::rename(out, out.chopped(5))) {
                std::printf("!! ffmpeg could not make %s: %s\n", qPrintable(out),
                            p->readAllStandardError().constData());
                return false;
            }
            delete p;
        }
    }
    const QString links = folder + QStringLiteral("/files");
    QDir().mkpath(links);
    for (int i = 0; i < kEntries; ++i) {
        const QString source = templates->at(i % templates->size());
        const QString name = QStringLiteral("%1/%2 %3")
                                 .arg(links)
                                 .arg(i, 6, 10, QLatin1Char('0'))
                                 .arg(QFileInfo(source).fileName());
        const QByteArray path = QFile::encodeName(name);
        if (!QFileInfo::exists(name) &&
            ::link(QFile::encodeName(source).constData(), path.constData()) != 0) {
            std::printf("!! cannot link %s\n", path.constData());
            return false;
        }
        files->append(path);
    }
    return true;
}

// The bare loop: the same reading function on `threads` threads.
std::vector<mediaread::Result> bareLoop(const QList<QByteArray> &files, int threads)
{
    std::vector<mediaread::Result> results(size_t(files.size()));
    std::atomic<qsizetype> next = 0;
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([&] {
            for (qsizetype i; (i = next++) < files.size();)
                results[size_t(i)] = mediaread::read(files[i].constData());
        });
    for (auto &worker : workers)
        worker.join();
    return results;
}

// The reader pool: every file asked for, until every answer is back.
QHash<QByteArray, mediatags::FileTags> poolRead(const QList<QByteArray> &files, int helpers,
                                                TTagReaderPool::CacheFigures *figures)
{
    TTagReaderPool pool(nullptr, helpers);
    QHash<QByteArray, mediatags::FileTags> results;
    results.reserve(files.size());
    QObject::connect(&pool, &TTagReaderPool::tagsRead,
                     [&](const QList<TTagReaderPool::Result> &batch) {
                         for (const auto &result : batch)
                             results.insert(result.path, result.tags);
                     });
    std::vector<TTagReaderPool::Request> requests;
    for (qsizetype i = 0; i < files.size(); ++i)
        requests.push_back({files[i], i});
    pool.read(std::move(requests));
    while (pool.busy())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    if (figures)
        *figures = pool.cacheFigures();
    return results;
}

struct Probe
{
    double seconds = -1;
    QString title;
    QString artist;
};

Probe parseProbe(const QByteArray &json)
{
    const QJsonObject root = QJsonDocument::fromJson(json).object();
    const QJsonObject format = root.value(QStringLiteral("format")).toObject();
    Probe probe;
    probe.seconds =
        format.value(QStringLiteral("duration")).toString(QStringLiteral("-1")).toDouble();
    QList<QJsonObject> places{format.value(QStringLiteral("tags")).toObject()};
    for (const auto &stream : root.value(QStringLiteral("streams")).toArray())
        places.append(stream.toObject().value(QStringLiteral("tags")).toObject());
    const auto tag = [&](const QString &name) {
        for (const QJsonObject &tags : places)
            for (auto it = tags.begin(); it != tags.end(); ++it)
                if (it.key().compare(name, Qt::CaseInsensitive) == 0)
                    return it.value().toString();
        return QString();
    };
    probe.title = tag(QStringLiteral("title"));
    probe.artist = tag(QStringLiteral("artist"));
    return probe;
}

// ffprobe on each file, `parallel` at a time.
QList<Probe> ffprobeEach(const QList<QByteArray> &files, int parallel)
{
    QList<Probe> probes(files.size());
    QList<std::pair<QProcess *, qsizetype>> running;
    qsizetype next = 0;
    while (next < files.size() || !running.isEmpty()) {
        while (next < files.size() && running.size() < parallel) {
            auto *p = new QProcess;
            p->start(
                QStringLiteral("ffprobe"),
                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                 QStringLiteral("format=duration:format_tags:stream_tags"), QStringLiteral("-of"),
                 QStringLiteral("json"), QFile::decodeName(files[next])});
            running.append({p, next++});
        }
        auto [p, index] = running.takeFirst();
        p->waitForFinished(-1);
        probes[index] = parseProbe(p->readAllStandardOutput());
        delete p;
    }
    return probes;
}

// What the window's thread met while it read a playlist.
struct WindowRead
{
    double tookMs = 0;
    double fillMs = 0;          // putting the list in, before any reading
    double longestGapMs = 0;    // between two turns of its event loop
    double longestGapCpuMs = 0; // of the thread's own work between two turns
    int gapsOver16 = 0;
};

// Runs the event loop (sleeping while there is nothing to do, as the program's does) until the
// window has read every entry: the time it took and the longest gap between two ticks of a 1 ms
// timer on the window's thread, in time and in the thread's own processor time.
WindowRead untilRead(TfrmVelloren *w, const std::function<void()> &start)
{
    WindowRead out;
    QElapsedTimer total;
    QElapsedTimer gap;
    qint64 longest = 0, longestCpu = 0, cpuAt = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 took = gap.nsecsElapsed();
        const qint64 cpu = threadCpuNs();
        longest = std::max(longest, took);
        longestCpu = std::max(longestCpu, cpu - cpuAt);
        out.gapsOver16 += took > 16000000;
        gap.restart();
        cpuAt = cpu;
    });
    tick.start(1);
    total.start();
    gap.start();
    start();
    out.fillMs = double(gap.nsecsElapsed()) / 1e6;
    gap.restart();
    cpuAt = threadCpuNs();
    QEventLoop loop;
    QTimer done;
    QObject::connect(&done, &QTimer::timeout, [&] {
        if (!w->TagReadingBusy() && !w->MissingCheckBusy())
            loop.quit();
    });
    done.start(5);
    loop.exec();
    out.tookMs = double(total.nsecsElapsed()) / 1e6;
    out.longestGapMs = double(longest) / 1e6;
    out.longestGapCpuMs = double(longestCpu) / 1e6;
    return out;
}

} // namespace

// The application, timing each event the window's thread handles (the outermost ones): the
// longest is the longest the thread itself was busy at once, whatever else the machine runs.
class TimedApplication : public QApplication
{
public:
    using QApplication::QApplication;
    bool notify(QObject *receiver, QEvent *event) override
    {
        if (m_depth > 0 || QThread::currentThread() != thread())
            return QApplication::notify(receiver, event);
        QElapsedTimer timer;
        timer.start();
        const qint64 cpu0 = threadCpuNs();
        ++m_depth;
        const bool handled = QApplication::notify(receiver, event);
        --m_depth;
        const qint64 took = timer.nsecsElapsed();
        const qint64 cpu = threadCpuNs() - cpu0;
        longestEventCpu = std::max(longestEventCpu, cpu);
        if (took > longestEvent) {
            longestEvent = took;
            longestWhat = QByteArray(receiver->metaObject()->className()) + " event " +
                          QByteArray::number(int(event->type())) + " " +
                          receiver->objectName().toUtf8();
        }
        return handled;
    }
    qint64 longestEvent = 0;
    qint64 longestEventCpu = 0;
    QByteArray longestWhat;

private:
    int m_depth = 0;
};

int main(int argc, char **argv)
{
    useOffscreenUnlessChosen();
    TimedApplication app(argc, argv);
    dialogs::scriptAnswers(true);
    mediaread::quietLibraries();
    QStringList templates;
    QList<QByteArray> all;
    if (!makeLibrary(&templates, &all))
        return 1;
    const QList<QByteArray> library = all.mid(0, kFiles);
    const int threads = TTagReaderPool(nullptr).helperLimit();
    std::printf("-- %d files of %lld made ones (9 formats, 1 s to 10 min), %d readers/threads\n",
                kFiles, qlonglong(templates.size()), threads);
    // The files' pages in memory, for every contender alike.
    bareLoop(library, threads);

    // Rounds of each in turn; the medians, and the median of the rounds' own ratios. Processor
    // time counts the helpers' (ended child processes) with the program's.
    const int rounds = 7;
    std::vector<double> bareWall, poolWall, ratios, bareCpu, poolCpu, readersCpu, programCpu;
    std::vector<mediaread::Result> bareResults;
    QHash<QByteArray, mediatags::FileTags> poolResults;
    TTagReaderPool::CacheFigures figures;
    for (int run = 0; run < rounds; ++run) {
        rusage self0{}, self1{}, self2{}, kids1{}, kids2{};
        getrusage(RUSAGE_SELF, &self0);
        const double bare = milliseconds([&] { bareResults = bareLoop(library, threads); });
        getrusage(RUSAGE_SELF, &self1);
        getrusage(RUSAGE_CHILDREN, &kids1);
        const double pooled =
            milliseconds([&] { poolResults = poolRead(library, threads, &figures); });
        getrusage(RUSAGE_SELF, &self2);
        getrusage(RUSAGE_CHILDREN, &kids2);
        bareWall.push_back(bare);
        poolWall.push_back(pooled);
        ratios.push_back(pooled / bare);
        bareCpu.push_back(bench::cpuMsOf(self1) - bench::cpuMsOf(self0));
        readersCpu.push_back(bench::cpuMsOf(kids2) - bench::cpuMsOf(kids1));
        programCpu.push_back(bench::cpuMsOf(self2) - bench::cpuMsOf(self1));
        poolCpu.push_back(readersCpu.back() + programCpu.back());
    }
    const auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    const auto worst = [](const std::vector<double> &v) {
        return *std::max_element(v.begin(), v.end());
    };
    const double pooled = median(poolWall);
    std::printf("%-46s %9.1f ms   (bare loop %.1f ms; x%.2f, rounds' own x%.2f, worst x%.2f; "
                "median of %d)\n",
                "reader pool: all 10,000 known", pooled, median(bareWall),
                pooled / median(bareWall), median(ratios), worst(ratios), rounds);
    std::printf("%-46s %9.1f ms   (pool %.1f ms: readers %.1f, program %.1f; x%.2f)\n",
                "  processor time of the bare loop", median(bareCpu), median(poolCpu),
                median(readersCpu), median(programCpu), median(poolCpu) / median(bareCpu));
    if (argc > 1 && std::strcmp(argv[1], "--pool") == 0)
        return 0;
    const bool windowOnly = argc > 1 && std::strcmp(argv[1], "--window") == 0;

    if (!windowOnly) {
        // ffprobe on every 11th file (every made file among them), at the same parallelism.
        QList<QByteArray> sample;
        for (qsizetype i = 0; i < library.size(); i += 11)
            sample.append(library[i]);
        QList<Probe> probes;
        const double probed = milliseconds([&] { probes = ffprobeEach(sample, threads); });
        const double probePerFile = probed / double(sample.size());
        const double poolPerFile = pooled / double(library.size());
        std::printf("%-46s %9.3f ms   (pool %.3f ms, ffprobe x%.1f slower)\n",
                    "ffprobe per file (910 of them)", probePerFile, poolPerFile,
                    probePerFile / poolPerFile);

        int unread = 0, offLength = 0, offTitle = 0, offArtist = 0;
        double worst = 0;
        for (qsizetype i = 0; i < sample.size(); ++i) {
            const mediatags::FileTags tags = poolResults.value(sample[i]);
            if (tags.state != mediatags::FileTags::State::Read) {
                ++unread;
                continue;
            }
            const double off = std::abs(double(tags.durationMs) / 1000.0 - probes[i].seconds);
            worst = std::max(worst, off);
            if (off > 0.1) {
                ++offLength;
                std::printf("   length of %s: %lld ms, ffprobe %.3f s\n", sample[i].constData(),
                            qlonglong(tags.durationMs), probes[i].seconds);
            }
            offTitle += tags.title != probes[i].title;
            offArtist += tags.artist != probes[i].artist;
        }
        std::printf("%-46s %9d of %lld (worst %.3f s); titles off %d, artists off %d, unread %d\n",
                    "lengths off ffprobe's by > 0.1 s", offLength, qlonglong(sample.size()), worst,
                    offTitle, offArtist, unread);
        qsizetype unreadable = 0;
        for (const auto &tags : std::as_const(poolResults))
            unreadable += tags.state != mediatags::FileTags::State::Read;
        std::printf("%-46s %9lld\n", "files the pool could not read", qlonglong(unreadable));
    }
    std::printf("%-46s %9.1f bytes/file (+ %.1f of tag text)\n", "session cache besides the text",
                double(figures.memoryBytes - figures.textBytes) / double(figures.files),
                double(figures.textBytes) / double(figures.files));
    // The window reads a playlist of 100,000 entries, a fresh window (and session) each round.
    std::vector<double> took, fill, gaps, gapsCpu, events, eventsCpu, over;
    const int windowRounds = 5;
    for (int round = 0; round < windowRounds; ++round) {
        if (round > 0)
            DestroyWindowSet();
        if (!CreateWindowSet())
            return 1;
        frmVelloren->show();
        QCoreApplication::processEvents();
        app.longestEvent = 0;
        app.longestEventCpu = 0;
        const WindowRead read =
            untilRead(frmVelloren, [&] { frmVelloren->lstFiles->Assign(all, 0); });
        took.push_back(read.tookMs);
        fill.push_back(read.fillMs);
        gaps.push_back(read.longestGapMs);
        gapsCpu.push_back(read.longestGapCpuMs);
        over.push_back(read.gapsOver16);
        events.push_back(double(app.longestEvent) / 1e6);
        eventsCpu.push_back(double(app.longestEventCpu) / 1e6);
    }
    TfrmVelloren *w = frmVelloren;
    std::printf("%-46s %9.1f ms   (median of %d; worst %.1f)\n", "window: 100,000 entries read",
                median(took), windowRounds, worst(took));
    std::printf("%-46s %9.1f ms   (worst %.1f)\n", "  the list filled (its own cost, not reading)",
                median(fill), worst(fill));
    std::printf("%-46s %9.1f ms   (worst %.1f; of the thread's own work %.1f, worst %.1f)\n",
                "  longest wait for a turn of the event loop", median(gaps), worst(gaps),
                median(gapsCpu), worst(gapsCpu));
    std::printf("%-46s %9.0f      (worst %.0f)\n", "  waits over 16 ms", median(over), worst(over));
    std::printf("%-46s %9.1f ms   (worst %.1f; processor time %.1f, worst %.1f; last: %s)\n",
                "  longest single event on the window's thread", median(events), worst(events),
                median(eventsCpu), worst(eventsCpu), app.longestWhat.constData());
    double load[1] = {0};
    if (getloadavg(load, 1) == 1)
        std::printf("%-46s %9.1f (on %d processors)\n", "  the machine's load meanwhile", load[0],
                    QThread::idealThreadCount());
    const edit::EntryList &entries = w->lstFiles->Entries();
    qsizetype text = 0, known = 0, bareBytes = 0;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const edit::EntryMeta meta = entries.meta(i);
        text += meta.title.size() + meta.artist.size() + meta.album.size();
        known += meta.has(edit::EntryMetaView::Duration);
        bareBytes += entries.at(i).size();
    }
    std::printf("%-46s %9lld of %d\n", "entries with a length", qlonglong(known), kEntries);
    std::printf("%-46s %9.1f bytes/entry (+ %.1f of tag text)\n",
                "entries' facts in the list besides the text",
                double(entries.liveBytes() - bareBytes - text) / double(entries.size()),
                double(text) / double(entries.size()));
    const TTagReaderPool::CacheFigures windowCache = w->TagReader()->cacheFigures();
    std::printf("%-46s %9.1f bytes/file (+ %.1f of tag text)\n", "window's cache besides the text",
                double(windowCache.memoryBytes - windowCache.textBytes) / double(windowCache.files),
                double(windowCache.textBytes) / double(windowCache.files));
    DestroyWindowSet();
    return 0;
}
