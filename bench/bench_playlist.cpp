// Figures for the playlist at scale: opening (in a fresh process, up to the list painted),
// saving (to memory and to a real disk), the editing commands and listing a folder, each beside
// the system's own tool on the same data. A tool's floor is its processor time on the file minus
// its time on an empty file, so process start-up is not counted. Each figure is the median of
// kRuns fresh runs with the worst of them in brackets; a floor is the median of its runs.
//
//   bench_playlist [--quick]     --quick leaves out the million entries
//   bench_playlist --edits       only the editing commands, at a million entries
//   bench_playlist --shuffle R   the shuffle at a million entries in its parts, medians of R runs
//   bench_playlist --open N R    only the open figures at N entries, R times
#include "benchsupport.h"
#include "settle.h"

#include "app/windowset.h"
#include "core/edit.h"
#include "main/velloren.h"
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

#include <malloc.h>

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

// In a fresh process: the playlist `file` chosen in the open dialog (what Return there does),
// until the list with its first entry is painted. Prints "cpu wall entries".
int firstOpenChild(const QString &file)
{
    if (!showMainWindow())
        return 1;
    TListBox *list = frmVelloren->lstFiles;
    settle(list);
    PaintCounter counter;
    list->viewport()->installEventFilter(&counter);
    const Cost c = bench::measure([&] {
        frmVelloren->LoadPlaylist(file);
        waitFor([&] { return counter.paints > 0 && list->Count() > 0; }, 60000);
    });
    std::printf("%f %f %d\n", c.cpuMs, c.wallMs, list->Count());
    return 0;
}

Spread firstOpen(const QString &file, int count)
{
    return bench::spread(kRuns, [&] {
        QProcess p;
        p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--first-open"), file});
        p.waitForFinished(-1);
        const QList<QByteArray> f = p.readAllStandardOutput().trimmed().split(' ');
        if (f.size() != 3 || f[2].toInt() != count) {
            std::printf("!! the fresh program opened %s entries\n", f.value(2).constData());
            return Cost{};
        }
        return Cost{f[0].toDouble(), f[1].toDouble()};
    });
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
            // The look for missing files in the list just opened is over first: it runs beside
            // the window and is not the command's cost.
            waitFor([&] { return !w->MissingCheckBusy(); }, 600000);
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
// `wc -l` on it.
void openFigures(int count, const QString &memFile, const Cost &wc)
{
    TfrmVelloren *w = frmVelloren;
    TListBox *list = w->lstFiles;
    const Spread fresh = firstOpen(memFile, count);
    bench::row("first open in a fresh program, to painted", fresh, "wc -l", wc);
    // Over the list opened before, as a user opens one list after another: the old list's going
    // counts too.
    w->OpenPlaylist(memFile);
    const Spread warm = bench::spread(kRuns, [&] {
        settle(list);
        return bench::measure([&] {
            w->OpenPlaylist(memFile);
            settle(list);
        });
    });
    bench::row("open in a running program, to painted", warm, "wc -l", wc);
    if (list->Count() != count)
        std::printf("!! opened %d entries\n", list->Count());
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

// The shuffle of `count` entries in its parts, each run after the list was painted (as a click
// follows a paint): the new order made, the order applied (entries, undo step, selection, row
// signal, current entry), the paint; then the whole command from the button. Medians of `runs`,
// the worst in brackets.
void shuffleParts(int count, int runs)
{
    TfrmVelloren *w = frmVelloren;
    TListBox *list = w->lstFiles;
    std::printf("\n-- %d entries, shuffle in parts, medians (worst) of %d runs\n", count, runs);
    list->Assign(generated(count), 0);
    waitFor([&] { return !w->MissingCheckBusy(); }, 600000);
    std::vector<Cost> made, applied, painted, whole;
    for (int run = 0; run < runs; ++run) {
        settle(list);
        edit::Order order;
        made.push_back(bench::measure([&] { order = edit::shuffleOrder(count, quint32(run)); }));
        applied.push_back(bench::measure([&] { list->Reorder(std::move(order)); }));
        painted.push_back(bench::measure([&] { settle(list); }));
        whole.push_back(bench::measure([&] {
            w->btnRandomizeClick();
            settle(list);
        }));
    }
    bench::row("the order made (five passes of exchanges)", bench::spreadOf(made));
    bench::row("the order applied", bench::spreadOf(applied));
    bench::row("painted", bench::spreadOf(painted));
    bench::row("shuffle (button to painted)", bench::spreadOf(whole));
    w->btnSave->SetVisible(false);
    w->Modified = false;
}

// Only the open figures, with as many runs of each as asked: each run's figures on a line.
void openOnly(int count, int runs)
{
    TfrmVelloren *w = frmVelloren;
    std::printf("\n-- %d entries, open only\n", count);
    const QString empty = g_memory + QStringLiteral("/empty");
    QFile(empty).open(QIODevice::WriteOnly);
    w->lstFiles->Assign(generated(count), 0);
    waitFor([&] { return !w->MissingCheckBusy(); }, 600000);
    QString memFile;
    saveTo(g_memory, count, &memFile);
    w->lstFiles->Clear();
    w->btnSave->SetVisible(false);
    w->Modified = false;
    for (int run = 0; run < runs; ++run) {
        const Cost wc =
            bench::toolFloor({QStringLiteral("wc"), QStringLiteral("-l")}, memFile, empty);
        openFigures(count, memFile, wc);
    }
    QFile::remove(memFile);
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
    if (argc == 3 && QByteArray(argv[1]) == "--first-open")
        return firstOpenChild(QString::fromLocal8Bit(argv[2]));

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
        openOnly(app.arguments().value(open + 1).toInt(), app.arguments().value(open + 2).toInt());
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
