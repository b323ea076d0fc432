// Figures for Find in the playlist at 1,000,000 entries: folding the entries' texts once when
// the find box opens, then each keystroke's search while a word is typed, for words that match
// many entries, few and none. A keystroke's search should take at most 50 ms.
#include "benchsupport.h"

#include "core/entrysearch.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kEntries = 1000000;

// Paths of a music library: artist folders, album folders, numbered tracks; every other entry
// carries a title and an artist, some with accents.
edit::EntryList library()
{
    static const char *const kArtists[] = {
        "ABBA",        "Beyonc\xc3\xa9",  "Bj\xc3\xb6rk",      "Norah Jones", "Sigur R\xc3\xb3s",
        "The Beatles", "Ennio Morricone", "Caf\xc3\xa9 Tacvba"};
    edit::EntryList list;
    list.reserve(kEntries, qsizetype(kEntries) * 90);
    for (int i = 0; i < kEntries; ++i) {
        const QByteArray artist = kArtists[i % 8];
        const QByteArray path = "/home/user/Music/" + artist + "/Album " +
                                QByteArray::number(i / 200) + "/" +
                                QByteArray::number(i % 200).rightJustified(3, '0') + " Track " +
                                QByteArray::number(i) + ".flac";
        if (i % 2) {
            list.append(path);
            continue;
        }
        edit::EntryMeta meta;
        meta.setTitle("Song number " + QByteArray::number(i));
        meta.setArtist(artist);
        meta.setDurationMs(180000 + i % 1000);
        list.append(path, meta);
    }
    return list;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const edit::EntryList list = library();
    std::printf("-- Find over %d entries (half with title and artist)\n", kEntries);
    entrysearch::Index index;
    line("fold the texts (when the find box opens)",
         best(
             3, [&] { index.clear(); }, [&] { index.build(list); }),
         "", 0);
    std::printf("%-46s %9.1f MB\n", "  memory of the folded texts",
                double(index.memoryBytes()) / (1 << 20));

    // Each word typed letter by letter: the slowest keystroke, and how many entries matched at
    // the first and the last letter.
    for (const char *word : {"beyonce", "/home/user/music", "track 999999", "song number 4",
                             "sigur ros", "zzzz", "e"}) {
        const QString typed = QString::fromUtf8(word);
        double slowest = 0;
        size_t first = 0;
        size_t last = 0;
        for (qsizetype n = 1; n <= typed.size(); ++n) {
            std::vector<qsizetype> rows;
            const double ms = best(3, nullptr, [&] { rows = index.find(typed.left(n)); });
            slowest = std::max(slowest, ms);
            if (n == 1)
                first = rows.size();
            last = rows.size();
        }
        std::printf("%-46s %9.1f ms   (%zu matches at the first letter, %zu at the last)\n",
                    qPrintable(QStringLiteral("  slowest keystroke typing \"%1\"").arg(typed)),
                    slowest, first, last);
    }

    // Tags arrive while the box is open: a batch of 512 rows (spread over the list) gains titles
    // and artists, then a keystroke searches. Folding the whole list again (as each batch used
    // to make the next keystroke do) against folding those rows on their own; medians of 7, each
    // on a list with batches of its own.
    {
        edit::EntryList changing = list;
        entrysearch::Index kept;
        kept.build(changing);
        std::vector<double> whole, rows;
        qsizetype batchAt = 0;
        for (int round = 0; round < 7; ++round) {
            const qsizetype first = (batchAt * 7919) % (kEntries - 512);
            ++batchAt;
            for (qsizetype row = first; row < first + 512; ++row) {
                edit::EntryMeta meta;
                meta.setTitle("Arrived title " + QByteArray::number(row));
                meta.setArtist("Arriving Artist");
                changing.fillIn(row, meta);
            }
            std::vector<qsizetype> found, again;
            rows.push_back(milliseconds([&] {
                kept.refold(changing, first, first + 511);
                found = kept.find(QStringLiteral("arriving"));
            }));
            whole.push_back(milliseconds([&] {
                entrysearch::Index fresh;
                fresh.build(changing);
                again = fresh.find(QStringLiteral("arriving"));
            }));
            if (found != again)
                std::printf("!! the rows folded again found %zu, a fresh fold %zu\n", found.size(),
                            again.size());
        }
        const auto median = [](std::vector<double> v) {
            std::sort(v.begin(), v.end());
            return v[v.size() / 2];
        };
        std::printf("%-46s %9.1f ms   (folding all again: %.1f ms; medians of 7)\n",
                    "keystroke after 512 rows' tags arrived", median(rows), median(whole));
    }
    return 0;
}
