// Figures for the playlist's cleaning commands at 100,000 entries, and for the check of missing
// files on its worker thread: how long until the marks are there, and the longest time the
// window's thread was held up meanwhile (a 1 ms timer's largest gap).
#include "benchsupport.h"

#include "app/windowset.h"
#include "main/velloren.h"
#include "widgets/dialogs.h"
#include "widgets/listbox.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

#include <cstdio>

namespace {

constexpr int kEntries = 100000;
constexpr int kFiles = 20000; // real files; every other entry names one, the rest are gone

QList<QByteArray> generated(const QString &folder)
{
    const QByteArray dir = QFile::encodeName(folder);
    QList<QByteArray> entries;
    entries.reserve(kEntries);
    for (int i = 0; i < kEntries; ++i)
        entries << (i % 2 ? dir + "/gone/Song " + QByteArray::number(i) + ".mp3"
                          : dir + "/Song " + QByteArray::number((i / 2) % kFiles) + ".mp3");
    return entries;
}

// Runs the event loop until the check is over; returns the time it took and the longest gap
// between two ticks of a 1 ms timer on the window's thread.
std::pair<double, double> untilChecked(TfrmVelloren *w, const std::function<void()> &start)
{
    QElapsedTimer total;
    QElapsedTimer gap;
    qint64 longest = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        longest = std::max(longest, gap.nsecsElapsed());
        gap.restart();
    });
    tick.start(1);
    total.start();
    gap.start();
    start();
    longest = std::max(longest, gap.nsecsElapsed());
    gap.restart();
    while (w->MissingCheckBusy())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    return {double(total.nsecsElapsed()) / 1e6, double(longest) / 1e6};
}

} // namespace

int main(int argc, char **argv)
{
    useOffscreenUnlessChosen();
    QApplication app(argc, argv);
    dialogs::scriptAnswers(true);
    const QString folder = makeBenchFolder();
    for (int i = 0; i < kFiles; ++i) {
        QFile f(folder + QStringLiteral("/Song %1.mp3").arg(i));
        if (!f.open(QIODevice::WriteOnly))
            return 1;
    }
    if (!CreateWindowSet())
        return 1;
    TfrmVelloren *w = frmVelloren;
    const QList<QByteArray> entries = generated(folder);
    std::printf("-- %d entries, half of them missing\n", kEntries);

    auto [loaded, loadStall] = untilChecked(w, [&] { w->lstFiles->Assign(entries, 0); });
    {
        QFile list(folder + QStringLiteral("/entries"));
        if (!list.open(QIODevice::WriteOnly))
            return 1;
        list.write(entries.join('\n'));
    }
    // The same files looked at by a system tool.
    const double floor = floorOf(QStringLiteral("xargs -d '\\n' stat -c %n -- <'%1/entries' "
                                                ">/dev/null 2>&1")
                                     .arg(folder));
    line("list filled until missing marks are in", loaded, "xargs stat", floor);
    line("  longest hold-up of the window's thread", loadStall, "", 0);
    int marked = 0;
    for (int i = 0; i < w->lstFiles->Count(); ++i)
        marked += w->EntryMissing(i);
    if (marked != kEntries / 2)
        std::printf("!! %d entries marked missing\n", marked);
    auto [again, againStall] = untilChecked(w, [&] { w->CheckMissingFiles(); });
    line("check again (window activated)", again, "", 0);
    line("  longest hold-up of the window's thread", againStall, "", 0);

    const auto command = [&](const char *what, void (TfrmVelloren::*run)()) {
        line(what,
             best(
                 3, [&] { w->lstFiles->Assign(entries, 0); },
                 [&] {
                     (w->*run)();
                     while (w->MissingCheckBusy())
                         QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
                 }),
             "", 0);
    };
    command("Remove Duplicates (with the check after)", &TfrmVelloren::RemoveDuplicates);
    command("Remove Missing Files (with the check after)", &TfrmVelloren::RemoveMissingFiles);
    command("Sort by Name (with the check after)", &TfrmVelloren::SortByName);
    command("Sort by Path (with the check after)", &TfrmVelloren::SortByPath);
    command("Reverse (with the check after)", &TfrmVelloren::ReversePlaylist);
    const auto held = [&](const char *what, void (TfrmVelloren::*run)()) {
        w->lstFiles->Assign(entries, 0);
        while (w->MissingCheckBusy())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        line(what, milliseconds([&] { (w->*run)(); }), "", 0);
    };
    held("Remove Missing Files alone (stat on a worker)", &TfrmVelloren::RemoveMissingFiles);
    held("Sort by Name alone", &TfrmVelloren::SortByName);

    std::printf("%-46s %9.1f MB\n", "resident memory at the end", residentMb());
    DestroyWindowSet();
    QDir(folder).removeRecursively();
    return 0;
}
