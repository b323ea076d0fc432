// Figures for a long IPTV-style M3U8 whose entries carry what the file says of them: opening
// a million entries (each an #EXTINF with three attributes and a title, an #EXTVLCOPT line and a
// URL) beside `wc -l` on the same file, saving them again beside `cp`, in processor time, and
// the memory the list takes beside what the same entries take without their facts.
//
//   bench_meta [entries [open [file]]]   open: only opens (that file), ten times (for a profiler)
//   bench_meta [entries save]            save: opens once, saves ten times (for a profiler)
#include "benchsupport.h"

#include "core/entrylist.h"
#include "platform/playlistfile.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <ctime>

namespace {

constexpr int kRuns = 3;

// The processor time of the whole process: every thread's, those that ended included.
double processCpuMs()
{
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// The best processor time of `runs` runs of `work`.
double bestCpu(int runs, const std::function<void()> &prepare, const std::function<void()> &work)
{
    double fastest = 1e300;
    for (int i = 0; i < runs; ++i) {
        if (prepare)
            prepare();
        const double start = processCpuMs();
        work();
        fastest = std::min(fastest, processCpuMs() - start);
    }
    return fastest;
}

QByteArray iptv(int count)
{
    QByteArray text("#EXTM3U x-tvg-url=\"http://epg.example.com/guide.xml.gz\"\n");
    text.reserve(qsizetype(count) * 200);
    for (int i = 0; i < count; ++i) {
        const QByteArray n = QByteArray::number(i);
        text += "#EXTINF:-1 tvg-id=\"channel" + n +
                ".example\" tvg-logo=\"http://logo.example.com/" + n +
                ".png\" group-title=\"Group " + QByteArray::number(i % 40) + "\",Channel " + n +
                " HD\n#EXTVLCOPT:http-user-agent=Mozilla/5.0\nhttp://stream.example.com:8080/"
                "live/user/pass/" +
                n + ".ts\n";
    }
    return text;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? std::atoi(argv[1]) : 1000000;
    // In memory, so that the figures are of the work, not of a disk.
    QTemporaryDir dir(QStringLiteral("/dev/shm/velloren-bench-meta-XXXXXX"));
    const QString file = dir.path() + QStringLiteral("/iptv.m3u8");
    const QString copy = dir.path() + QStringLiteral("/saved.m3u8");
    const QByteArray text = iptv(count);
    {
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly) || out.write(text) != text.size())
            return 1;
    }
    std::printf("-- %d IPTV entries, %.1f MB\n", count, double(text.size()) / (1 << 20));

    if (argc > 2 && QByteArrayView(argv[2]) == "open") { // for a profiler: the opening alone
        const QString opened = argc > 3 ? QString::fromLocal8Bit(argv[3]) : file;
        edit::EntryList list;
        QFile stream;
        for (int i = 0; i < 10; ++i) {
            list.clear();
            playlistfile::load(stream, opened, list);
        }
        return 0;
    }
    if (argc > 2 && QByteArrayView(argv[2]) == "save") { // for a profiler: the save alone
        edit::EntryList list;
        QFile stream;
        playlistfile::load(stream, file, list);
        for (int i = 0; i < 10; ++i)
            playlistfile::save(copy, list, playlistwrite::Format::M3u8);
        return 0;
    }
    const double wc = floorOf(QStringLiteral("wc -l '%1' >/dev/null").arg(file));
    const double cp = floorOf(QStringLiteral("cp '%1' '%2.cp'").arg(file, copy));
    edit::EntryList list;
    QFile stream;
    const double open = bestCpu(
        kRuns, [&] { list.clear(); }, [&] { playlistfile::load(stream, file, list); });
    line("open (processor time)", open, "wc -l", wc);
    std::printf("%-46s %9s    %.2f x wc -l (goal <= 3)\n", "", "", open / wc);

    const double save = bestCpu(
        kRuns, nullptr, [&] { playlistfile::save(copy, list, playlistwrite::Format::M3u8); });
    line("save (processor time)", save, "cp", cp);
    std::printf("%-46s %9s    %.2f x cp (goal <= 2)\n", "", "", save / cp);
    QFile saved(copy);
    saved.open(QIODevice::ReadOnly);
    std::printf("%-46s %9s\n", "saved file the same byte for byte",
                saved.readAll() == text ? "yes" : "NO");

    // Memory: the list beside the same entries without their facts, and the facts' own text.
    qsizetype kept = 0;
    edit::EntryList bare;
    bare.reserve(list.size(), list.liveBytes());
    for (qsizetype i = 0; i < list.size(); ++i) {
        bare.append(list.at(i));
        const edit::EntryMetaView meta = list.metaView(i);
        kept += meta.title.size() + meta.artist.size() + meta.album.size() +
                meta.attributes.size() + meta.kept.size() + meta.original.size();
    }
    bare.squeeze();
    list.squeeze();
    const double n = double(list.size());
    std::printf("%-46s %9.1f bytes\n", "memory per entry", double(list.memoryBytes()) / n);
    std::printf("%-46s %9.1f bytes\n", "  the same entries without their facts",
                double(bare.memoryBytes()) / n);
    std::printf("%-46s %9.1f bytes\n", "  their kept text", double(kept) / n);
    std::printf("%-46s %9.1f bytes (goal <= 16)\n", "  beyond both",
                double(list.memoryBytes() - bare.memoryBytes() - kept) / n);
    if (list.size() != count)
        std::printf("!! opened %lld entries\n", qlonglong(list.size()));
    return 0;
}
