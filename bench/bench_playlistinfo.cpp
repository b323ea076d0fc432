// Figures for what the playlist shows of its entries at 1,000,000 entries: painting the rows with
// their lengths and the totals line (which must cost the same at any length), what a selection
// adds up to, lengths found by the reading, and a Find keystroke through the window (search,
// selection of what it found, scrolling to the first).
#include "benchsupport.h"

#include "app/windowset.h"
#include "main/velloren.h"
#include "widgets/dialogs.h"
#include "widgets/findbox.h"
#include "widgets/listbox.h"

#include <QApplication>
#include <QLineEdit>

#include <cstdio>

namespace {

constexpr int kEntries = 1000000;

edit::EntryList library(int count)
{
    edit::EntryList list;
    list.reserve(count, qsizetype(count) * 90);
    for (int i = 0; i < count; ++i) {
        const QByteArray path = "/nowhere/Music/Artist " + QByteArray::number(i % 500) + "/Album " +
                                QByteArray::number(i / 200) + "/Track " + QByteArray::number(i) +
                                ".flac";
        edit::EntryMeta meta;
        if (i % 10 != 0)
            meta.setDurationMs(120000 + (i % 300) * 1000);
        meta.setTitle("Song " + QByteArray::number(i));
        meta.setArtist("Artist " + QByteArray::number(i % 500));
        list.append(path, meta);
    }
    return list;
}

} // namespace

int main(int argc, char **argv)
{
    useOffscreenUnlessChosen();
    QApplication app(argc, argv);
    dialogs::scriptAnswers(true);
    if (!CreateWindowSet())
        return 1;
    TfrmVelloren *w = frmVelloren;
    w->show();
    QCoreApplication::processEvents();
    TListBox *list = w->lstFiles;
    std::printf("-- %d entries, nine in ten of known length\n", kEntries);
    edit::EntryList entries = library(kEntries);
    line("list filled (totals counted once)",
         milliseconds([&] { list->Assign(std::move(entries), 0); }), "", 0);
    const auto paint = [&](QWidget *widget) {
        return best(5, nullptr, [&] { widget->repaint(); });
    };
    const double rows = paint(list->viewport());
    line("paint the rows shown (lengths drawn)", rows, "", 0);
    line("paint the totals line", paint(w->TotalsLine), "", 0);
    std::printf("%-46s %s\n", "  it says", qPrintable(w->TotalsText()));
    list->SetAllSelected(true);
    line("select all, then paint the totals line", paint(w->TotalsLine), "", 0);
    std::vector<qsizetype> half;
    half.reserve(kEntries / 2);
    for (qsizetype i = 0; i < kEntries; i += 2)
        half.push_back(i);
    line("every other entry selected, totals painted",
         best(3, nullptr,
              [&] {
                  list->SelectRows(half);
                  w->TotalsLine->repaint();
              }),
         "", 0);
    std::printf("%-46s %s\n", "  it says", qPrintable(w->TotalsText()));
    // Lengths found for a batch of rows that had none: the totals follow without a count.
    std::vector<std::pair<qsizetype, edit::EntryMeta>> found;
    for (qsizetype i = 0; i < kEntries; i += 10) {
        edit::EntryMeta meta;
        meta.setDurationMs(60000);
        found.emplace_back(i, meta);
        if (found.size() == 1000)
            break;
    }
    line("1000 lengths found, totals painted", milliseconds([&] {
             list->FillIn(found);
             w->TotalsLine->repaint();
         }),
         "", 0);
    list->SetAllSelected(false);
    w->FindInPlaylist();
    QLineEdit *edit = w->FindBox->Edit();
    line("Find: the box opens, texts folded", milliseconds([&] { edit->setText("a"); }), "", 0);
    double slowest = 0;
    const QString word = QStringLiteral("artist 49");
    for (qsizetype n = 1; n <= word.size(); ++n)
        slowest = std::max(slowest, milliseconds([&] {
                               edit->setText(word.left(n));
                               list->viewport()->repaint();
                           }));
    line("Find: slowest keystroke, selection and paint", slowest, "", 0);
    std::printf("%-46s %s\n", "  the box says", qPrintable(w->FindBox->Count()));
    std::printf("%-46s %9.1f MB\n", "resident memory at the end", residentMb());
    DestroyWindowSet();
    return 0;
}
