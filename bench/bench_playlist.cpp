// Figures for the playlist at scale: opening (in a fresh process, up to the list painted),
// saving (to memory and to a real disk), the editing commands and listing a folder, each beside
// the system's own tool on the same data. A tool's floor is its processor time on the file minus
// its time on an empty file, so process start-up is not counted. Each figure is the median of
// kRuns fresh runs with the worst of them in brackets; a floor is the median of its runs.
//
//   bench_playlist [--quick]     --quick leaves out the million entries
//   bench_playlist --edits       only the editing commands, at a million entries
//   bench_playlist --shuffle R   the shuffle at a million entries in its parts, medians of R runs
//   bench_playlist --first-open FILE [again]
//                                one open of FILE in this fresh program (over the same list, opened
//                                before, with `again`): "cpu wall entries" and memory figures
//   bench_playlist --open N[,M...] R
//                                only the open figures at N (M...) entries, as ASX, M3U8 and XSPF,
//                                R times; M's figures also as a multiple of N's
#include "benchsupport.h"
#include "settle.h"

#include "app/windowset.h"
#include "core/edit.h"
#include "main/velloren.h"
#include "platform/playlistfile.h"
#include "widgets/bitbtn.h"
#include "widgets/browser.h"
#include "widgets/dialogs.h"
#include "widgets/listbox.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScrollBar>
#include <QStorageInfo>
#include <QTimer>
#include <QWindow>

#include <array>
#include <malloc.h>
#include <map>
#include <string>

using bench::Cost;
using bench::Spread;

namespace {

QString g_memory; // a folder in memory (tmpfs)
QString g_disk;   // a folder on a real disk
// Runs of each figure: enough for a median and a worst that is a real slow case.
constexpr int kRuns = 5;

QByteArray entryNumber(int i)
{
    return "/home/user/Music/Artist " + QByteArray::number(i % 997) + "/Song title " +
           QByteArray::number(i) + ".mp3";
}

QList<QByteArray> generated(int count)
{
    QList<QByteArray> entries;
    entries.reserve(count);
    for (int i = 0; i < count; ++i)
        entries << entryNumber(i);
    return entries;
}

// Runs the event loop until `done` holds, then paints what is pending: the cost of a command
// counts until the user sees its result.
void settle(TListBox *list)
{
    paintOnce(list->viewport());
}

bool waitFor(const std::function<bool()> &done, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    }
    return true;
}

void selectEvery(TListBox *list, int step, int count)
{
    QItemSelection selection;
    for (int row = 0, n = 0; row < list->Count() && n < count; row += step, ++n)
        selection.select(list->model()->index(row, 0), list->model()->index(row, 0));
    list->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

// Counts the paints of a widget.
class PaintCounter : public QObject
{
public:
    int paints = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

bool showMainWindow()
{
    if (!CreateWindowSet())
        return false;
    return waitFor(
        [] { return frmVelloren->windowHandle() && frmVelloren->windowHandle()->isExposed(); },
        10000);
}

// The process's resident memory and its peak since the last resetPeak(), in bytes.
struct Resident
{
    double now = 0;
    double peak = 0;
};

Resident resident()
{
    malloc_trim(0);
    QFile status(QStringLiteral("/proc/self/status"));
    Resident r;
    if (!status.open(QIODevice::ReadOnly))
        return r;
    for (const QByteArray &line : status.readAll().split('\n')) {
        const QList<QByteArray> f = line.simplified().split(' ');
        if (f.value(0) == "VmRSS:")
            r.now = f.value(1).toDouble() * 1024;
        else if (f.value(0) == "VmHWM:")
            r.peak = f.value(1).toDouble() * 1024;
    }
    return r;
}

void resetPeak()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

// Until the work a new list starts beside the window (the look for missing files, the reading of
// tags) is over: an open measured after it is not charged with the one before.
void waitQuiet()
{
    TfrmVelloren *w = frmVelloren;
    waitFor([w] { return !w->MissingCheckBusy() && !w->TagReadingBusy(); }, 600000);
}

// In a fresh process: the playlist `file` chosen in the open dialog (what Return there does),
// until the list with its first entry is painted (the whole list comes in at once). Prints "cpu
// wall entries", then the memory the list adds right then, the peak over the open, and the same
// two once the work the open started beside the window is over (bytes), and the entries' own
// bytes (what the list holds for them: locations and what they carry).
// With `again`, the list is opened once before, and the open measured is the next, over it.
int firstOpenChild(const QString &file, bool again = false)
{
    if (!showMainWindow())
        return 1;
    TListBox *list = frmVelloren->lstFiles;
    if (again) {
        frmVelloren->LoadPlaylist(file);
        waitQuiet();
    }
    settle(list);
    PaintCounter counter;
    list->viewport()->installEventFilter(&counter);
    const Resident empty = resident();
    resetPeak();
    const Cost c = bench::measure([&] {
        frmVelloren->LoadPlaylist(file);
        waitFor([&] { return counter.paints > 0 && list->Count() > 0; }, 60000);
    });
    const Resident opened = resident();
    waitQuiet();
    const Resident quiet = resident();
    std::printf("%f %f %d %.0f %.0f %.0f %.0f %lld %lld\n", c.cpuMs, c.wallMs, list->Count(),
                opened.now - empty.now, opened.peak - empty.now, quiet.now - empty.now,
                quiet.peak - empty.now, qlonglong(list->Entries().liveBytes()),
                qlonglong(list->Entries().memoryBytes()));
    return 0;
}

// Bytes per entry a fresh program's list takes: right after the open and its peak, then once the
// work beside it is over; and the entries' own bytes. Medians over the runs.
struct Memory
{
    double opened = 0;
    double openedPeak = 0;
    double quiet = 0;
    double quietPeak = 0;
    double entryBytes = 0;
    double listBytes = 0;
};

Spread firstOpen(const QString &file, int count, Memory *memory = nullptr)
{
    std::vector<std::array<double, 6>> sizes;
    const Spread s = bench::spread(kRuns, [&] {
        QProcess p;
        p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--first-open"), file});
        p.waitForFinished(-1);
        const QList<QByteArray> f = p.readAllStandardOutput().trimmed().split(' ');
        if (f.size() != 9 || f[2].toInt() != count) {
            std::printf("!! the fresh program opened %s entries\n", f.value(2).constData());
            return Cost{};
        }
        sizes.push_back({f[3].toDouble(), f[4].toDouble(), f[5].toDouble(), f[6].toDouble(),
                         f[7].toDouble(), f[8].toDouble()});
        return Cost{f[0].toDouble(), f[1].toDouble()};
    });
    if (memory && !sizes.empty()) {
        const auto median = [&](size_t k) {
            std::vector<double> v;
            for (const auto &one : sizes)
                v.push_back(one[k] / double(count));
            std::sort(v.begin(), v.end());
            return v[v.size() / 2];
        };
        *memory = {median(0), median(1), median(2), median(3), median(4), median(5)};
    }
    return s;
}

// The window's save to `folder`; the result is on disk once the save button is hidden again.
Spread saveTo(const QString &folder, int count, QString *file)
{
    TfrmVelloren *w = frmVelloren;
    *file = folder + QStringLiteral("/bench-%1.asx").arg(count);
    w->FileNamed = true;
    w->CurrentFile = *file;
    return bench::spread(kRuns, [&] {
        w->btnSave->SetVisible(true);
        return bench::measure([&] {
            w->SavePlaylist();
            waitFor([&] { return !w->btnSave->Visible(); }, 60000);
        });
    });
}

// The longest gap between two turns of the window's event loop from `start` until `done` holds.
double longestWait(const std::function<void()> &start, const std::function<bool()> &done)
{
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0;
    qint64 longest = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        longest = std::max(longest, clock.nsecsElapsed() - last);
        last = clock.nsecsElapsed();
    });
    tick.start(1);
    QTimer::singleShot(0, start);
    waitFor([&] { return clock.elapsed() > 5 && done(); }, 600000);
    return double(longest) / 1e6;
}

// How long the window's thread is held up at most while saving to `folder`.
double longestStall(const QString &folder, int count)
{
    TfrmVelloren *w = frmVelloren;
    w->FileNamed = true;
    w->CurrentFile = folder + QStringLiteral("/bench-%1.asx").arg(count);
    w->btnSave->SetVisible(true);
    return longestWait([w] { w->SavePlaylist(); }, [w] { return !w->btnSave->Visible(); });
}

// How long the window's thread is held up at most while the whole list is looked at again for
// missing files, as it is each time the window is activated; every entry of the bench's lists
// is missing.
double activationStall()
{
    TfrmVelloren *w = frmVelloren;
    waitFor([&] { return !w->MissingCheckBusy(); }, 600000);
    return longestWait(
        [w] {
            QEvent activate(QEvent::WindowActivate);
            QApplication::sendEvent(w, &activate);
        },
        [w] { return !w->MissingCheckBusy(); });
}

// The editing commands, each on the list of `count` entries opened from `memFile`, until the
// result is painted.
void editFigures(int count, const QString &memFile)
{
    TfrmVelloren *w = frmVelloren;
    TListBox *list = w->lstFiles;
    auto edit = [&](const char *what, const std::function<void()> &prepare,
                    const std::function<void()> &work, int expected) {
        const Spread c = bench::spread(kRuns, [&] {
            list->Clear();
            w->LoadPlaylist(memFile);
            list->SetItemIndex(0);
            list->scrollToTop();
            if (prepare)
                prepare();
            // The look for missing files and the reading of tags in the list just opened are
            // over first: they run beside the window and are not the command's cost.
            waitQuiet();
            settle(list);
            return bench::measure([&] {
                work();
                settle(list);
            });
        });
        bench::row(what, c);
        if (expected >= 0 && list->Count() != expected)
            std::printf("!! %d entries after it, %d expected\n", list->Count(), expected);
    };
    edit(
        "add one (double click in the file list)", [&] { w->FileListBox->SetItemIndex(0); },
        [&] { w->FileListBoxDblClick(); }, count + 1);
    edit(
        "remove one (double click in the middle)", [&] { list->SetItemIndex(count / 2); },
        [&] { w->lstFilesDblClick(); }, count - 1);
    edit(
        "remove 10,000 selected (Delete)", [&] { selectEvery(list, count / 10000, 10000); },
        [&] { w->lstFilesKeyDown(Qt::Key_Delete, {}); }, count - 10000);
    edit(
        "remove every other entry (Delete)", [&] { selectEvery(list, 2, count / 2); },
        [&] { w->lstFilesKeyDown(Qt::Key_Delete, {}); }, count - count / 2);
    edit(
        "move 10,000 selected to the top (drag)", [&] { selectEvery(list, 10, 10000); },
        [&] {
            const QPoint p = list->visualRect(list->model()->index(5, 0)).center();
            w->lstFilesDragDrop(list, p.x(), p.y());
        },
        count);
    edit(
        "shuffle", nullptr, [&] { w->btnRandomizeClick(); }, count);
    edit(
        "select all (Ctrl+A)", nullptr, [&] { list->selectAll(); }, count);
    edit(
        "clear", nullptr, [&] { w->btnClearClick(); }, 0);
    edit(
        "clear after a shuffle", [&] { w->btnRandomizeClick(); }, [&] { w->btnClearClick(); }, 0);
}

// Opening the file `memFile` of `count` entries: in a fresh program and in the running one, beside
// `wc -l` on it. The medians of the processor time of each, in `freshCpu` and `runningCpu`.
void openFigures(int count, const QString &memFile, const Cost &wc, double *freshCpu = nullptr,
                 double *runningCpu = nullptr)
{
    TfrmVelloren *w = frmVelloren;
    TListBox *list = w->lstFiles;
    Memory memory;
    const Spread fresh = firstOpen(memFile, count, &memory);
    bench::row("first open in a fresh program, to painted", fresh, "wc -l", wc);
    std::printf("%-44s %6.1f bytes per entry, peak %.1f (entries' own bytes %.1f: goal <= %.1f, "
                "peak <= %.1f)\n",
                "  memory the list adds, at the paint", memory.opened, memory.openedPeak,
                memory.entryBytes, memory.entryBytes + 16, 1.5 * (memory.entryBytes + 16));
    std::printf("%-44s %6.1f bytes per entry, peak %.1f\n", "  and once the work beside it is over",
                memory.quiet, memory.quietPeak);
    std::printf("%-44s %6.1f bytes per entry\n", "  of it the list's own blocks", memory.listBytes);
    // Over the list opened before, as a user opens one list after another: the old list's going
    // counts too. The work that list started beside the window is over first, as it is for a
    // user who looked at a list before opening the next: it is not this open's cost.
    w->OpenPlaylist(memFile);
    const Spread warm = bench::spread(kRuns, [&] {
        waitQuiet();
        settle(list);
        return bench::measure([&] {
            w->OpenPlaylist(memFile);
            settle(list);
        });
    });
    bench::row("open in a running program, to painted", warm, "wc -l", wc);
    if (list->Count() != count)
        std::printf("!! opened %d entries\n", list->Count());
    if (freshCpu)
        *freshCpu = fresh.median.cpuMs;
    if (runningCpu)
        *runningCpu = warm.median.cpuMs;
}

void playlistFigures(int count)
{
    TfrmVelloren *w = frmVelloren;
    TListBox *list = w->lstFiles;
    std::printf("\n-- %d entries\n", count);
    const QString empty = g_memory + QStringLiteral("/empty");
    QFile(empty).open(QIODevice::WriteOnly);

    list->Clear();
    qint64 entryBytes = 0;
    {
        const QList<QByteArray> all = generated(count);
        for (const QByteArray &e : all)
            entryBytes += e.size();
        list->Assign(all, 0);
    }
    // The look for missing files that a new list starts runs away from the window; it is
    // over before anything is measured, so its processor time is not counted as the save's.
    waitFor([&] { return !w->MissingCheckBusy(); }, 600000);

    QString memFile;
    QString diskFile;
    const Spread saveMem = saveTo(g_memory, count, &memFile);
    const Spread saveDisk = saveTo(g_disk, count, &diskFile);
    const Spread stall = bench::spread(kRuns, [&] { return Cost{0, longestStall(g_disk, count)}; });
    std::printf("file: %.1f MB\n", double(QFile(memFile).size()) / (1024.0 * 1024.0));
    const Cost wc = bench::toolFloor({QStringLiteral("wc"), QStringLiteral("-l")}, memFile, empty);
    const QString copy = g_memory + QStringLiteral("/copy");
    const Cost cp = bench::spread(kRuns, [&] {
                        QFile::remove(copy);
                        return bench::child({QStringLiteral("cp"), memFile, copy});
                    }).median;
    const QString diskCopy = g_disk + QStringLiteral("/copy");
    const Cost cpSync = bench::spread(kRuns, [&] {
                            QFile::remove(diskCopy);
                            const Cost a = bench::child({QStringLiteral("cp"), memFile, diskCopy});
                            const Cost b = bench::child({QStringLiteral("sync"), diskCopy});
                            return Cost{a.cpuMs + b.cpuMs, a.wallMs + b.wallMs};
                        }).median;
    bench::row("save to memory (tmpfs)", saveMem, "cp", cp);
    bench::row("save to disk, synced", saveDisk, "cp+sync", cpSync);
    std::printf("%-44s %8.1f (%.1f) ms   (cp+sync wall %.1f ms)\n",
                "  longest the window waits during it", stall.median.wallMs, stall.worst.wallMs,
                cpSync.wallMs);
    const Spread activation = bench::spread(kRuns, [] { return Cost{0, activationStall()}; });
    std::printf("%-44s %8.1f (%.1f) ms\n", "window activated, all entries missing: longest wait",
                activation.median.wallMs, activation.worst.wallMs);

    openFigures(count, memFile, wc);
    list->Clear();
    const double emptyMb = residentMb();
    w->LoadPlaylist(memFile);
    const double entriesMb = residentMb() - emptyMb;
    std::printf("%-44s %8.1f MB  %.1f bytes per entry (entries average %.1f bytes)\n",
                "resident memory the entries add", entriesMb,
                entriesMb * 1024 * 1024 / double(count), double(entryBytes) / double(count));

    editFigures(count, memFile);
    w->btnSave->SetVisible(false);
    w->Modified = false;

    for (const QString &f : {memFile, diskFile, copy, diskCopy, empty})
        QFile::remove(f);
}

void editsOnly(int count)
{
    TfrmVelloren *w = frmVelloren;
    std::printf("\n-- %d entries\n", count);
    w->lstFiles->Assign(generated(count), 0);
    waitFor([&] { return !w->MissingCheckBusy(); }, 600000);
    QString memFile;
    saveTo(g_memory, count, &memFile);
    editFigures(count, memFile);
    w->btnSave->SetVisible(false);
    w->Modified = false;
    QFile::remove(memFile);
}

// The shuffle of `count` entries in its parts, each run on the list just opened, after it was
// painted (as a click follows a paint): the new order made, the order applied (entries, undo
// step, selection, row signal, current entry), the paint; then the whole command from the button
// on the list opened again, and pressed once more right after. Medians of `runs`, the worst in
// brackets.
void shuffleParts(int count, int runs)
{
    TfrmVelloren *w = frmVelloren;
    TListBox *list = w->lstFiles;
    std::printf("\n-- %d entries, shuffle in parts, medians (worst) of %d runs\n", count, runs);
    list->Assign(generated(count), 0);
    waitQuiet();
    QString memFile;
    saveTo(g_memory, count, &memFile);
    // The list as an open gives it, as in the edits' figures.
    const auto open = [&] {
        w->LoadPlaylist(memFile);
        list->SetItemIndex(0);
        waitQuiet();
        settle(list);
    };
    std::vector<Cost> made, applied, painted, whole, again;
    for (int run = 0; run < runs; ++run) {
        open();
        edit::Order order;
        made.push_back(bench::measure([&] { order = edit::shuffleOrder(count, quint32(run)); }));
        applied.push_back(bench::measure([&] { list->Reorder(std::move(order)); }));
        painted.push_back(bench::measure([&] { settle(list); }));
        open();
        const auto press = [&] {
            return bench::measure([&] {
                w->btnRandomizeClick();
                settle(list);
            });
        };
        whole.push_back(press());
        again.push_back(press());
    }
    QFile::remove(memFile);
    bench::row("the order made (five passes of exchanges)", bench::spreadOf(made));
    bench::row("the order applied", bench::spreadOf(applied));
    bench::row("painted", bench::spreadOf(painted));
    bench::row("shuffle (button to painted)", bench::spreadOf(whole));
    bench::row("shuffle pressed again", bench::spreadOf(again));
    w->btnSave->SetVisible(false);
    w->Modified = false;
}

// Only the open figures, for each of `counts` entries and each form (ASX, M3U8, XSPF); each
// figure from kRuns runs, the whole set `runs` times. Every later count's processor time is also
// given as a multiple of the first's.
void openOnly(const QList<int> &counts, int runs)
{
    TfrmVelloren *w = frmVelloren;
    const QString empty = g_memory + QStringLiteral("/empty");
    QFile(empty).open(QIODevice::WriteOnly);
    struct Form
    {
        const char *name;
        playlistwrite::Format format;
        const char *extension;
    };
    const Form forms[] = {{"ASX", playlistwrite::Format::Asx, "asx"},
                          {"M3U8", playlistwrite::Format::M3u8, "m3u8"},
                          {"XSPF", playlistwrite::Format::Xspf, "xspf"}};
    for (int run = 0; run < runs; ++run) {
        // Per form, the fresh and the running medians of each count.
        std::map<std::string, std::vector<std::pair<double, double>>> cpu;
        for (const int count : counts) {
            for (const Form &form : forms) {
                std::printf("\n-- %d entries, %s, open only\n", count, form.name);
                const QString file =
                    g_memory + QStringLiteral("/open.") + QLatin1String(form.extension);
                {
                    const edit::EntryList entries = edit::EntryList::fromList(generated(count));
                    if (!playlistfile::save(file, entries, form.format)) {
                        std::printf("!! cannot write %s\n", qPrintable(file));
                        continue;
                    }
                }
                std::printf("file: %.1f MB\n", double(QFile(file).size()) / (1024.0 * 1024.0));
                w->lstFiles->Clear();
                w->btnSave->SetVisible(false);
                w->Modified = false;
                waitQuiet();
                const Cost wc =
                    bench::toolFloor({QStringLiteral("wc"), QStringLiteral("-l")}, file, empty);
                double fresh = 0;
                double running = 0;
                openFigures(count, file, wc, &fresh, &running);
                cpu[form.name].push_back({fresh, running});
                w->lstFiles->Clear();
                w->lstFiles->ForgetHistory();
                w->btnSave->SetVisible(false);
                w->Modified = false;
                QFile::remove(file);
            }
        }
        for (qsizetype k = 1; k < counts.size(); ++k)
            for (const Form &form : forms) {
                const auto &c = cpu[form.name];
                if (qsizetype(c.size()) <= k || c[0].first <= 0 || c[0].second <= 0)
                    continue;
                std::printf("%s: %d entries cost x%.2f of %d fresh, x%.2f running (linear: x%.1f)"
                            "\n",
                            form.name, counts[k], c[size_t(k)].first / c[0].first, counts[0],
                            c[size_t(k)].second / c[0].second, double(counts[k]) / counts[0]);
            }
    }
    QFile::remove(empty);
}

void folderFigures(int files)
{
    const QString dir = g_memory + QStringLiteral("/folder");
    const QString emptyDir = g_memory + QStringLiteral("/emptyfolder");
    QDir().mkpath(dir);
    QDir().mkpath(emptyDir);
    const char *extensions[] = {".mp3", ".avi", ".txt", ".wav", ".jpg", ".MOV", ".mpg", ".doc"};
    for (int i = 0; i < files; ++i) {
        QFile f(dir + QStringLiteral("/File %1%2").arg(i).arg(QLatin1String(extensions[i % 8])));
        f.open(QIODevice::WriteOnly);
    }
    std::printf("\n-- a folder of %d files\n", files);
    TfrmVelloren *w = frmVelloren;
    const Cost ls = bench::toolFloor({QStringLiteral("ls"), QStringLiteral("-f")}, dir, emptyDir);
    const Spread list = bench::spread(kRuns, [&] {
        w->DirectoryListBox->SetDirectory(emptyDir);
        settle(w->lstFiles);
        return bench::measure([&] {
            w->DirectoryListBox->SetDirectory(dir);
            w->FileListBox->repaint();
        });
    });
    bench::row("list the folder with the first filter", list, "ls -f", ls);
    std::printf("%-44s %9d\n", "files shown", w->FileListBox->Count());
    const Spread again = bench::spread(kRuns, [&] {
        return bench::measure([&] {
            w->FileListBox->Update();
            w->FileListBox->repaint();
        });
    });
    bench::row("list it again, unchanged (preview closed)", again, "ls -f", ls);
    const Spread all = bench::spread(kRuns, [&] {
        return bench::measure([&] {
            w->btnSelectAllClick();
            w->FileListBox->repaint();
        });
    });
    bench::row("select all files", all);
    w->DirectoryListBox->SetDirectory(g_memory);
    QDir(dir).removeRecursively();
    QDir(emptyDir).removeRecursively();
}

QString benchFolder(const QString &base)
{
    const QString folder =
        base + QStringLiteral("/velloren-bench-%1").arg(QCoreApplication::applicationPid());
    QDir().mkpath(folder);
    return folder;
}

} // namespace

int main(int argc, char **argv)
{
    useOffscreenUnlessChosen();
    QApplication app(argc, argv);
    dialogs::scriptAnswers(true);
    if ((argc == 3 || argc == 4) && QByteArray(argv[1]) == "--first-open")
        return firstOpenChild(QString::fromLocal8Bit(argv[2]),
                              argc == 4 && QByteArray(argv[3]) == "again");

    g_memory = benchFolder(QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm")
                                                                     : QDir::tempPath());
    g_disk = benchFolder(QStringLiteral("/var/tmp"));
    if (!showMainWindow())
        return 1;
    std::printf("in memory: %s (%s)\non disk:   %s (%s)\n", qPrintable(g_memory),
                QStorageInfo(g_memory).fileSystemType().constData(), qPrintable(g_disk),
                QStorageInfo(g_disk).fileSystemType().constData());
    std::printf("each figure: the median of %d runs, the worst of them in brackets\n", kRuns);
    // One file for the double click in the file list to add.
    QFile(g_memory + QStringLiteral("/a.mp3")).open(QIODevice::WriteOnly);
    frmVelloren->DirectoryListBox->SetDirectory(g_memory);

    const qsizetype open = app.arguments().indexOf(QStringLiteral("--open"));
    if (open > 0) {
        QList<int> counts;
        for (const QString &n : app.arguments().value(open + 1).split(QLatin1Char(',')))
            counts << n.toInt();
        openOnly(counts, std::max(1, app.arguments().value(open + 2).toInt()));
    } else if (const qsizetype parts = app.arguments().indexOf(QStringLiteral("--shuffle"));
               parts > 0) {
        shuffleParts(1000000, std::max(1, app.arguments().value(parts + 1).toInt()));
    } else if (app.arguments().contains(QStringLiteral("--edits"))) {
        editsOnly(1000000);
    } else {
        playlistFigures(100000);
        folderFigures(100000);
        if (!app.arguments().contains(QStringLiteral("--quick")))
            playlistFigures(1000000);
    }

    DestroyWindowSet();
    QDir(g_memory).removeRecursively();
    QDir(g_disk).removeRecursively();
    return 0;
}
