// Figures for undo and redo of the playlist's commands at 100,000 entries, through the main
// window (the list's view repaints after each), beside the command itself; and the memory the
// history of a Clear of 1,000,000 entries holds, beside the list's own.
//
//   bench_undo [--quick]     --quick leaves out the million entries
#include "benchsupport.h"
#include "settle.h"

#include "app/windowset.h"
#include "main/velloren.h"
#include "widgets/dialogs.h"
#include "widgets/listbox.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QWindow>

#include <cstdio>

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

void clearMemory(int count)
{
    frmVelloren->lstFiles->Assign(generated(count), 0);
    settle();
    // Hands free heap pages back to the system, so that memory freed by earlier work does not blur
    // the resident figure taken next.
    malloc_trim(0);
    const double before = residentMb();
    // Both sizes are read before the Clear, while the list still holds its entries; x1.000 in the
    // output means the history holds as many bytes as the list did.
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
    // Undone only after the history and resident figures are taken, as they describe the state
    // right after the Clear.
    const Cost undo = timed([] { frmVelloren->UndoPlaylist(); });
    const Cost redo = timed([] { frmVelloren->RedoPlaylist(); });
    std::printf("  its undo cpu %.1f ms wall %.1f ms, redo cpu %.1f ms wall %.1f ms\n", undo.cpuMs,
                undo.wallMs, redo.cpuMs, redo.wallMs);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    // Comes before QApplication, whose constructor settles which platform plugin Qt uses.
    useOffscreenUnlessChosen();
    QApplication app(argc, argv);
    const bool quick = app.arguments().contains(QStringLiteral("--quick"));
    dialogs::scriptAnswers(true);
    if (!CreateWindowSet())
        return 1;
    frmVelloren->show();
    TListBox *list = frmVelloren->lstFiles;
    QTemporaryDir dir;
    // The one path that exists on disk, made as an empty file on the next line.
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
             // Even rows all name the existing file and odd rows a made-up path, 50,000 of each.
             return generated(kEntries,
                              [present](int i) { return i % 2 ? entryNumber(i) : present; });
         },
         nullptr, [] { frmVelloren->RemoveMissingFiles(); }},
        {"sort by name", plain, nullptr, [] { frmVelloren->SortByName(); }},
        {"sort by path", plain, nullptr, [] { frmVelloren->SortByPath(); }},
        {"reverse", plain, nullptr, [] { frmVelloren->ReversePlaylist(); }},
    };
    std::printf("Undo and redo at %d entries (ms; best of 3; target %.0f ms)\n", kEntries,
                kTargetMs);
    // Each command assigns its own starting list, so the order of the table does not matter.
    for (const Command &c : commands)
        figures(c);
    clearMemory(kEntries);
    if (!quick)
        clearMemory(1000000);
    return 0;
}
