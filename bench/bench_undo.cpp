// Figures for undo and redo of the playlist's commands at 100,000 entries, through the main
// window (the list's view repaints after each), beside the command itself; and the memory the
// history of a Clear of 1,000,000 entries holds, beside the list's own.
//
//   bench_undo [--quick] [--clear]   --quick leaves out the million entries, --clear all but
//                                    the Clear's figures
#include "benchsupport.h"
#include "settle.h"

#include "app/windowset.h"
#include "main/velloren.h"
#include "widgets/dialogs.h"
#include "widgets/listbox.h"

#include <QApplication>
#include <QDir>
#include <QMap>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <unistd.h>

using bench::Cost;

namespace {

// Also the base of the positions below: kEntries / 2 puts an addition or a removal in the middle
// of the list, and "remove duplicates" repeats its entries from there on.
constexpr int kEntries = 100000;
// Only a yardstick for the printed ratios: an undo of 50 ms wall prints as x0.50, and a slower one
// fails nothing.
constexpr double kTargetMs = 100;

// The number in the title keeps every entry distinct, while the folder repeats after 997: entry
// 1000 is "Artist 3/Song title 1000.mp3".
QByteArray entryNumber(int i)
{
    return "/home/user/Music/Artist " + QByteArray::number(i % 997) + "/Song title " +
           QByteArray::number(i) + ".mp3";
}

QList<QByteArray> generated(int count, const std::function<QByteArray(int)> &entry = entryNumber)
{
    QList<QByteArray> entries;
    entries.reserve(count);
    for (int i = 0; i < count; ++i)
        entries << entry(i);
    return entries;
}

// Paints the list's viewport at once. Inside timed() this charges the repaint to the command;
// before a measurement it keeps an earlier change's repaint out of the figure.
void settle()
{
    paintOnce(frmVelloren->lstFiles->viewport());
}

// Gathers one range per chosen row and hands them over in a single select(), so the selection
// model changes once and not row by row. Step 2 over 100,000 rows gives 50,000 ranges, step 100
// gives 1,000; ClearAndSelect drops whatever was selected before.
void selectEvery(TListBox *list, int step)
{
    QItemSelection selection;
    for (int row = 0; row < list->Count(); row += step)
        selection.select(list->model()->index(row, 0), list->model()->index(row, 0));
    list->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

struct Command
{
    const char *name;
    // Called once per command, outside the timing; the three rounds share the list it returns.
    std::function<QList<QByteArray>()> entries;
    std::function<void()> prepare; // selection and the like, not counted
    std::function<void()> run;
};

Cost timed(const std::function<void()> &work)
{
    return bench::measure([&] {
        work();
        settle();
    });
}

// The command, its undo and its redo, each the best of three rounds from the same start.
void figures(const Command &c)
{
    // So large that the first round's figures always replace it.
    Cost doing{1e300, 1e300}, undoing = doing, redoing = doing;
    // Processor and wall time are lowered separately, so the two figures printed side by side may
    // come from different rounds.
    const auto low = [](Cost &a, const Cost &b) {
        a.cpuMs = std::min(a.cpuMs, b.cpuMs);
        a.wallMs = std::min(a.wallMs, b.wallMs);
    };
    const QList<QByteArray> start = c.entries();
    // Counts the checks that held, two a round: undo must give back the starting list and redo the
    // command's result. Three rounds make the 6 tested below.
    int undone = 0;
    int steps = 0;
    for (int round = 0; round < 3; ++round) {
        frmVelloren->lstFiles->Assign(start, 0);
        frmVelloren->Modified = false;
        settle();
        // An empty function, given as nullptr in the table, means nothing to prepare.
        if (c.prepare)
            c.prepare();
        low(doing, timed(c.run));
        // Copied before the undo, since it is what the redo is compared with.
        const QList<QByteArray> after = frmVelloren->lstFiles->Items();
        // Must be read before the undo. The last round's value is the one tested: a command has to
        // leave exactly one step, however many entries it touched.
        steps = int(frmVelloren->lstFiles->History().undoSteps());
        low(undoing, timed([] { frmVelloren->UndoPlaylist(); }));
        undone += frmVelloren->lstFiles->Items() == start;
        low(redoing, timed([] { frmVelloren->RedoPlaylist(); }));
        undone += frmVelloren->lstFiles->Items() == after;
    }
    std::printf("%-22s do cpu %7.1f wall %7.1f | undo cpu %7.1f wall %7.1f (x%.2f of %.0f ms) | "
                "redo cpu %7.1f wall %7.1f (x%.2f)%s\n",
                c.name, doing.cpuMs, doing.wallMs, undoing.cpuMs, undoing.wallMs,
                undoing.wallMs / kTargetMs, kTargetMs, redoing.cpuMs, redoing.wallMs,
                redoing.wallMs / kTargetMs,
                undone == 6 && steps == 1 ? "" : "   WRONG: the list did not come back");
    std::fflush(stdout);
}

// The processor time of each running thread of this process by its id, with its name.
QMap<QByteArray, QPair<QByteArray, double>> threadCpu()
{
    QMap<QByteArray, QPair<QByteArray, double>> threads;
    const double tick = 1000.0 / double(sysconf(_SC_CLK_TCK));
    const QStringList ids =
        QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &id : ids) {
        QFile stat(QStringLiteral("/proc/self/task/%1/stat").arg(id));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = stat.readAll();
        const qsizetype open = text.indexOf('('), close = text.lastIndexOf(')');
        if (open < 0 || close < open)
            continue;
        // After the name: state, then fields 4 to 13; user and system time are 14 and 15.
        const QList<QByteArray> f = text.mid(close + 2).split(' ');
        if (f.size() < 13)
            continue;
        threads[id.toLatin1()] = {text.mid(open + 1, close - open - 1),
                                  double(f[11].toLongLong() + f[12].toLongLong()) * tick};
    }
    return threads;
}

// What the process spends in the `ms` after `work` while its window waits for input: all of
// it, and each thread's share (by the kernel's ticks), threads that ended in between as one.
// `rounds` times, each after `prepare` and once the files' reading is over; the medians.
void afterwards(const char *what, const std::function<void()> &prepare,
                const std::function<void()> &work, int ms, int rounds = 5)
{
    std::vector<double> totals;
    QMap<QByteArray, std::vector<double>> byName;
    int asked = 0;
    const auto settled = [] {
        while (frmVelloren->TagReadingBusy() || frmVelloren->MissingCheckBusy())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    };
    for (int round = 0; round < rounds; ++round) {
        settled();
        prepare();
        settled();
        work();
        const auto before = threadCpu();
        asked += frmVelloren->TagReadingBusy();
        const double cpu0 = bench::selfCpuMs();
        // The loop sleeps while nothing is to be done (processEvents with a time limit would
        // spin: it does not wait for events).
        QEventLoop idle;
        QTimer::singleShot(ms, &idle, &QEventLoop::quit);
        idle.exec();
        const double total = bench::selfCpuMs() - cpu0;
        const auto after = threadCpu();
        totals.push_back(total);
        QMap<QByteArray, double> spent;
        double listed = 0;
        for (auto t = after.cbegin(); t != after.cend(); ++t) {
            const double cpu = t.value().second - before.value(t.key()).second;
            listed += cpu;
            // The window's thread by its place, the others by name.
            const QByteArray name =
                t.key().toLongLong() == getpid() ? QByteArray("window") : t.value().first;
            spent[name] += cpu;
        }
        spent["ended threads"] += std::max(0.0, total - listed);
        for (auto t = spent.cbegin(); t != spent.cend(); ++t)
            byName[t.key()].push_back(t.value());
    }
    const auto median = [rounds](std::vector<double> v) {
        v.resize(size_t(rounds), 0.0); // a thread absent from a round spent nothing in it
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    std::printf("  in the %d ms after %s the process spends cpu %.1f ms (median of %d; files "
                "asked for again in %d)",
                ms, what, median(totals), rounds, asked);
    for (auto t = byName.cbegin(); t != byName.cend(); ++t) {
        const double m = median(t.value());
        if (m >= 2)
            std::printf("; \"%s\" %.0f ms", t.key().constData(), m);
    }
    std::printf("\n");
    std::fflush(stdout);
}

void clearMemory(int count)
{
    frmVelloren->lstFiles->Assign(generated(count), 0);
    settle();
    // The list as a user clears it: its files looked at (here all missing) and the reading over.
    while (frmVelloren->TagReadingBusy())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    malloc_trim(0);
    const double before = residentMb();
    const qsizetype list = frmVelloren->lstFiles->Entries().memoryBytes();
    const qsizetype live = frmVelloren->lstFiles->Entries().liveBytes();
    const Cost clear = timed([] { frmVelloren->btnClearClick(); });
    const qsizetype held = frmVelloren->lstFiles->History().bytes();
    const double after = residentMb();
    std::printf("Clear of %d entries: cpu %.1f ms wall %.1f ms; the list held %lld bytes (%lld of "
                "entries' bytes), the history holds %lld bytes: x%.3f of one copy; resident "
                "%.1f -> %.1f MB\n",
                count, clear.cpuMs, clear.wallMs, (long long)list, (long long)live, (long long)held,
                double(held) / double(list), before, after);
    const Cost undo = timed([] { frmVelloren->UndoPlaylist(); });
    const Cost redo = timed([] { frmVelloren->RedoPlaylist(); });
    std::printf("  its undo cpu %.1f ms wall %.1f ms, redo cpu %.1f ms wall %.1f ms\n", undo.cpuMs,
                undo.wallMs, redo.cpuMs, redo.wallMs);
    std::fflush(stdout);
    // Again after a redo: the undo brings the whole list back.
    afterwards(
        "the undo of Clear", [] { frmVelloren->RedoPlaylist(); },
        [] { frmVelloren->UndoPlaylist(); }, 300);
}

} // namespace

int main(int argc, char **argv)
{
    useOffscreenUnlessChosen();
    QApplication app(argc, argv);
    const bool quick = app.arguments().contains(QStringLiteral("--quick"));
    dialogs::scriptAnswers(true);
    if (!CreateWindowSet())
        return 1;
    frmVelloren->show();
    TListBox *list = frmVelloren->lstFiles;
    QTemporaryDir dir;
    const QByteArray present = QFile::encodeName(dir.filePath(QStringLiteral("here.mp3")));
    QFile(dir.filePath(QStringLiteral("here.mp3"))).open(QIODevice::WriteOnly);

    const auto plain = [] { return generated(kEntries); };
    const QList<Command> commands = {
        {"add one", plain, nullptr,
         [] { frmVelloren->AddToPlaylist(kEntries / 2, {"/home/user/Music/new.mp3"}); }},
        {"add 1,000", plain, nullptr, [] { frmVelloren->AddToPlaylist(10, generated(1000)); }},
        {"remove one", plain, [list] { list->SetItemIndex(kEntries / 2); },
         [] { frmVelloren->lstFilesDblClick(); }},
        {"remove every other", plain, [list] { selectEvery(list, 2); },
         [] { frmVelloren->lstFilesKeyDown(Qt::Key_Delete, Qt::NoModifier); }},
        {"move every 100th", plain, [list] { selectEvery(list, 100); },
         [list] { list->MoveSelected(10); }},
        {"shuffle", plain, nullptr, [] { frmVelloren->btnRandomizeClick(); }},
        {"clear", plain, nullptr, [] { frmVelloren->btnClearClick(); }},
        {"remove duplicates",
         [] { return generated(kEntries, [](int i) { return entryNumber(i % (kEntries / 2)); }); },
         nullptr, [] { frmVelloren->RemoveDuplicates(); }},
        {"remove missing files",
         [present] {
             return generated(kEntries,
                              [present](int i) { return i % 2 ? entryNumber(i) : present; });
         },
         nullptr, [] { frmVelloren->RemoveMissingFiles(); }},
        {"sort by name", plain, nullptr, [] { frmVelloren->SortByName(); }},
        {"sort by path", plain, nullptr, [] { frmVelloren->SortByPath(); }},
        {"reverse", plain, nullptr, [] { frmVelloren->ReversePlaylist(); }},
    };
    const bool clearOnly = app.arguments().contains(QStringLiteral("--clear"));
    std::printf("Undo and redo at %d entries (ms; best of 3; target %.0f ms)\n", kEntries,
                kTargetMs);
    for (const Command &c : commands)
        if (!clearOnly)
            figures(c);
    clearMemory(kEntries);
    if (!quick)
        clearMemory(1000000);
    return 0;
}
