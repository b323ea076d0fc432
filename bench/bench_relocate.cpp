// Figures for Find Missing Files: 100,000 missing entries looked for in a made tree of 200,000
// files in 10,000 folders. The listing and the matching against the processor time of
// `find TREE -type f` on the same tree in the same run; the memory the listing holds against the
// tree's path bytes plus 32 bytes a file; and the command run through the main window, with the
// longest time its thread went without a turn of its event loop (a 1 ms timer's largest gap).
#include "benchsupport.h"

#include "app/windowset.h"
#include "core/relocate.h"
#include "main/velloren.h"
#include "widgets/dialogs.h"
#include "widgets/listbox.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kArtists = 100;
constexpr int kAlbums = 99; // per artist: 100 + 9,900 folders
constexpr int kFiles = 200000;
constexpr int kMissing = 100000;

// Names as a library has them: most are a track's own, some come back in many albums.
QByteArray fileName(int i)
{
    static const char *const kCommon[] = {"01 Intro.mp3", "cover.jpg", "folder.jpg",
                                          "02 Interlude.mp3", "99 Outro.mp3"};
    if (i % 97 == 0)
        return kCommon[(i / 97) % 5];
    return QByteArray::number(i % 20 + 1).rightJustified(2, '0') + " Track number " +
           QByteArray::number(i) + ".mp3";
}

QByteArray albumOf(int i)
{
    const int album = i % (kArtists * kAlbums);
    return "Artist " + QByteArray::number(album / kAlbums) + "/Album " +
           QByteArray::number(album % kAlbums);
}

bool makeTree(const QByteArray &root)
{
    for (int a = 0; a < kArtists; ++a)
        for (int b = 0; b < kAlbums; ++b) {
            const QByteArray folder =
                root + "/Artist " + QByteArray::number(a) + "/Album " + QByteArray::number(b);
            if (!QDir().mkpath(QFile::decodeName(folder)))
                return false;
        }
    for (int i = 0; i < kFiles; ++i) {
        const QByteArray path = root + '/' + albumOf(i) + '/' + fileName(i);
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0)
            return false;
        ::close(fd);
    }
    return true;
}

// The playlist: every other file of the tree, as an old disk or a Windows machine had it.
QList<QByteArray> missingEntries()
{
    QList<QByteArray> entries;
    entries.reserve(kMissing);
    for (int i = 0; i < kMissing; ++i) {
        const int file = 2 * i + 1;
        QByteArray tail = albumOf(file) + '/' + fileName(file);
        if (i % 3 == 0) {
            tail.replace('/', '\\');
            entries << "C:\\Users\\Pat\\Music\\" + tail;
        } else {
            entries << "/media/olddisk/Music/" + tail;
        }
    }
    return entries;
}

} // namespace

int main(int argc, char **argv)
{
    useOffscreenUnlessChosen();
    QApplication app(argc, argv);
    dialogs::scriptAnswers(true);
    const QString folder = makeBenchFolder();
    const QByteArray root = QFile::encodeName(folder) + "/Music";
    if (!makeTree(root))
        return 1;
    std::printf("-- %d files in %d folders, %d missing entries\n", kFiles,
                kArtists * kAlbums + kArtists, kMissing);

    const bench::Cost find = bench::best(3, [&] {
        return bench::child({"find", QFile::decodeName(root), "-type", "f"});
    });
    bench::row("find TREE -type f", find);

    const QList<QByteArray> entries = missingEntries();
    QList<relocate::Wanted> wanted;
    for (const QByteArray &e : entries)
        wanted.append({e, -1});
    relocate::Tree tree;
    std::vector<relocate::Match> matches;
    bench::Cost listing{1e300, 1e300};
    bench::Cost both{1e300, 1e300};
    for (int run = 0; run < 3; ++run) {
        const bench::Cost l = bench::measure([&] { tree = relocate::Tree::list(root); });
        const bench::Cost m =
            bench::measure([&] { matches = relocate::match(tree, wanted, relocate::fileFacts()); });
        listing.cpuMs = std::min(listing.cpuMs, l.cpuMs);
        listing.wallMs = std::min(listing.wallMs, l.wallMs);
        both.cpuMs = std::min(both.cpuMs, l.cpuMs + m.cpuMs);
        both.wallMs = std::min(both.wallMs, l.wallMs + m.wallMs);
    }
    bench::row("listing the tree", listing, "find", find);
    bench::row("listing and matching", both, "find", find);
    int found = 0;
    int ambiguous = 0;
    for (const relocate::Match &m : matches) {
        found += m.outcome == relocate::Match::Found;
        ambiguous += m.outcome == relocate::Match::Ambiguous;
    }
    std::printf("%-44s %d found, %d ambiguous, %d not found\n", "matches", found, ambiguous,
                kMissing - found - ambiguous);
    const qsizetype limit = tree.pathBytes() + 32 * tree.fileCount();
    std::printf("%-44s %8.1f MB   (path bytes %.1f MB + 32 a file = %.1f MB: x%.2f; %.1f bytes "
                "a file, names included)\n",
                "memory of the listing", double(tree.memoryBytes()) / 1048576.0,
                double(tree.pathBytes()) / 1048576.0, double(limit) / 1048576.0,
                double(tree.memoryBytes()) / double(limit),
                double(tree.memoryBytes()) / double(tree.fileCount()));
    tree = relocate::Tree();
    matches.clear();

    // The command through the window: the folder given, the summary answered OK.
    if (!CreateWindowSet())
        return 1;
    TfrmVelloren *w = frmVelloren;
    static QString chosen;
    chosen = QFile::decodeName(root);
    TfrmVelloren::ChooseRepairFolder = [](QWidget *, const QString &, const QString &) {
        return chosen;
    };
    w->lstFiles->Assign(entries, 0);
    while (w->MissingCheckBusy())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    dialogs::answerNext(IDOK);
    QElapsedTimer gap;
    qint64 longest = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        longest = std::max(longest, gap.nsecsElapsed());
        gap.restart();
    });
    tick.start(1);
    gap.start();
    const bench::Cost command = bench::measure([&] { w->FindMissingFiles(); });
    longest = std::max(longest, gap.nsecsElapsed());
    tick.stop();
    int changed = 0;
    for (int i = 0; i < w->lstFiles->Count(); ++i)
        changed += w->lstFiles->Entries().at(i).startsWith(root);
    bench::row("Find Missing Files through the window", command, "find", find);
    std::printf("%-44s %8.1f ms   (%d entries changed)\n", "  longest wait of the event loop",
                double(longest) / 1e6, changed);
    const bench::Cost undo = bench::measure([&] { w->UndoPlaylist(); });
    bench::row("  its undo", undo);

    std::printf("%-44s %9.1f MB\n", "resident memory at the end", residentMb());
    DestroyWindowSet();
    QDir(folder).removeRecursively();
    return 0;
}
