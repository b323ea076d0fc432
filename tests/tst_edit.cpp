#include "core/edit.h"
#include "core/entrylist.h"
#include "core/folderlist.h"
#include "core/mask.h"
#include "core/sidebyside.h"

#include <QtTest>

#include <atomic>
#include <numeric>
#include <random>

using Entries = QList<QByteArray>;

class tst_Edit : public QObject
{
    Q_OBJECT
private slots:
    void sideBySide();
    void moveBlock_data();
    void moveBlock();
    void removeMarked_data();
    void removeMarked();
    void shuffle();
    void shuffleSmall();
    void shuffleSizes_data();
    void shuffleSizes();
    void shuffleNumbers_data();
    void shuffleNumbers();
    void shuffleSlots_data();
    void shuffleSlots();
    void browserEntry();
    void entryList_data();
    void entryList();
    void entryListRemovalRuns();
    void entryListGivesBackRemovedBytes();
    void entryListReplace();
    void entryListRoom_data();
    void entryListRoom();
    void entryListAppendFromBuffer_data();
    void entryListAppendFromBuffer();
    void entryListRewritesLongList();
    void entryListReordersLongListAgain();
    void entryListMoveAmongEqual();

    void matches_data();
    void matches();
    void filters();
    void folderOrderAndMasks();
    void localeOrder_data();
    void localeOrder();
    void filterShows_data();
    void filterShows();
};

namespace {

Entries letters(const char *s)
{
    Entries out;
    for (; *s; ++s)
        out << QByteArray(1, *s);
    return out;
}

edit::Marks marks(const Entries &list, const char *selected)
{
    edit::Marks m(size_t(list.size()), false);
    for (qsizetype i = 0; i < list.size(); ++i)
        m[size_t(i)] = std::strchr(selected, list[i][0]) != nullptr;
    return m;
}

} // namespace

void tst_Edit::moveBlock_data()
{
    QTest::addColumn<QByteArray>("selected");
    QTest::addColumn<int>("target");
    QTest::addColumn<QByteArray>("result");
    QTest::addColumn<int>("first");
    // All on [A, B, C, D, E]; target is the index under the drop point before the move.
    QTest::newRow("B onto D") << QByteArray("B") << 3 << QByteArray("ACDBE") << 3;
    QTest::newRow("D onto B") << QByteArray("D") << 1 << QByteArray("ADBCE") << 1;
    QTest::newRow("A onto E appends") << QByteArray("A") << 4 << QByteArray("BCDEA") << 4;
    QTest::newRow("B and C onto blank area") << QByteArray("BC") << -1 << QByteArray("ADEBC") << 3;
    QTest::newRow("B and D onto A") << QByteArray("BD") << 0 << QByteArray("BDACE") << 0;
    QTest::newRow("A and C onto E") << QByteArray("AC") << 4 << QByteArray("BDEAC") << 3;
    QTest::newRow("onto itself") << QByteArray("C") << 2 << QByteArray("ABCDE") << 2;
    // Three entries dropped where the block runs past the end: every entry stays in the list.
    QTest::newRow("A, B, C onto D") << QByteArray("ABC") << 3 << QByteArray("DEABC") << 2;
    QTest::newRow("all onto blank") << QByteArray("ABCDE") << -1 << QByteArray("ABCDE") << 0;
    QTest::newRow("nothing selected") << QByteArray() << 2 << QByteArray("ABCDE") << -1;
}

void tst_Edit::moveBlock()
{
    QFETCH(QByteArray, selected);
    QFETCH(int, target);
    QFETCH(QByteArray, result);
    QFETCH(int, first);
    Entries entries = letters("ABCDE");
    QCOMPARE(edit::moveBlock(entries, marks(entries, selected.constData()), target), first);
    QCOMPARE(entries, letters(result.constData()));
}

void tst_Edit::removeMarked_data()
{
    QTest::addColumn<QByteArray>("selected");
    QTest::addColumn<int>("current");
    QTest::addColumn<QByteArray>("result");
    QTest::addColumn<int>("newCurrent");
    QTest::newRow("none") << QByteArray() << 2 << QByteArray("ABCDE") << 2;
    QTest::newRow("current removed, next takes its place")
        << QByteArray("C") << 2 << QByteArray("ABDE") << 2;
    QTest::newRow("before the current") << QByteArray("AB") << 3 << QByteArray("CDE") << 1;
    QTest::newRow("after the current") << QByteArray("DE") << 1 << QByteArray("ABC") << 1;
    QTest::newRow("tail removed with the current")
        << QByteArray("DE") << 4 << QByteArray("ABC") << 2;
    QTest::newRow("alternate") << QByteArray("ACE") << 0 << QByteArray("BD") << 0;
    QTest::newRow("runs on both sides of the current")
        << QByteArray("ABDE") << 2 << QByteArray("C") << 0;
    QTest::newRow("current inside a run, another after it")
        << QByteArray("BCE") << 2 << QByteArray("AD") << 1;
    QTest::newRow("all") << QByteArray("ABCDE") << 1 << QByteArray() << -1;
    QTest::newRow("no current") << QByteArray("A") << -1 << QByteArray("BCDE") << -1;
}

void tst_Edit::removeMarked()
{
    QFETCH(QByteArray, selected);
    QFETCH(int, current);
    QFETCH(QByteArray, result);
    QFETCH(int, newCurrent);
    Entries entries = letters("ABCDE");
    const edit::Marks m = marks(entries, selected.constData());
    QCOMPARE(edit::indexAfterRemoval(edit::EntryList::markedRuns(m, entries.size()), current,
                                     entries.size()),
             newCurrent);
    QCOMPARE(edit::removeMarked(entries, m), selected.size());
    QCOMPARE(entries, letters(result.constData()));
}

void tst_Edit::shuffle()
{
    const qsizetype n = 1000;
    const auto order = edit::shuffle(n, 1234);
    QCOMPARE(edit::shuffle(n, 1234), order);
    QVERIFY(edit::shuffle(n, 1235) != order);
    // A permutation: every entry once.
    std::vector<qsizetype> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    for (qsizetype i = 0; i < n; ++i)
        QCOMPARE(sorted[size_t(i)], i);
    // Five passes of n exchanges with the same generator, written out plainly.
    std::mt19937 generator(1234);
    std::vector<qsizetype> expected(n);
    std::iota(expected.begin(), expected.end(), 0);
    for (int pass = 0; pass < 5; ++pass)
        for (qsizetype j = 0; j < n; ++j)
            std::swap(expected[size_t(j)], expected[size_t((generator() >> 1) % n)]);
    QCOMPARE(order, expected);

    Entries entries;
    for (qsizetype i = 0; i < n; ++i)
        entries << QByteArray::number(i);
    Entries shuffled = entries;
    edit::reorder(shuffled, order);
    for (qsizetype i = 0; i < n; ++i)
        QCOMPARE(shuffled[i], entries[order[size_t(i)]]);
    QCOMPARE(shuffled[edit::indexAfterReorder(order, 17)], QByteArray("17"));
}

void tst_Edit::shuffleSmall()
{
    QVERIFY(edit::shuffle(0, 1).empty());
    QCOMPARE(edit::shuffle(1, 99), std::vector<qsizetype>{0});
    QCOMPARE(edit::indexAfterReorder(edit::shuffle(3, 5), -1), -1);
}

void tst_Edit::shuffleSizes_data()
{
    QTest::addColumn<qsizetype>("count");
    QTest::addColumn<quint32>("seed");
    // The numbers are made 624 at a time (the generator's whole state), and passes end inside a
    // block or on its edge.
    QTest::newRow("two") << qsizetype(2) << 7u;
    QTest::newRow("three") << qsizetype(3) << 0u;
    QTest::newRow("one block less one") << qsizetype(623) << 1u;
    QTest::newRow("one block") << qsizetype(624) << 4294967295u;
    QTest::newRow("one block and one") << qsizetype(625) << 5489u;
    QTest::newRow("five passes on a block edge") << qsizetype(624 * 3) << 42u;
    QTest::newRow("a prime count") << qsizetype(100003) << 2026u;
    QTest::newRow("a million and three") << qsizetype(1000003) << 1765432109u;
}

void tst_Edit::shuffleSizes()
{
    QFETCH(qsizetype, count);
    QFETCH(quint32, seed);
    std::mt19937 generator(seed);
    std::vector<qsizetype> expected(static_cast<size_t>(count));
    std::iota(expected.begin(), expected.end(), 0);
    for (int pass = 0; pass < 5; ++pass)
        for (qsizetype j = 0; j < count; ++j)
            std::swap(expected[size_t(j)], expected[size_t((generator() >> 1) % count)]);
    QCOMPARE(edit::shuffle(count, seed), expected);
    const edit::Order order = edit::shuffleOrder(count, seed);
    QVERIFY(std::equal(order.begin(), order.end(), expected.begin(), expected.end()));
    QCOMPARE(edit::indexAfterReorder(order, expected[size_t(count / 2)]), count / 2);

    // Put in that order, a list of that many entries holds each where the order says.
    edit::EntryList list;
    for (qsizetype i = 0; i < count; ++i)
        list.append(QByteArray::number(i));
    list.reorder(order);
    QCOMPARE(list.size(), count);
    for (qsizetype i = 0; i < count; ++i)
        QCOMPARE(list.at(i), QByteArrayView(QByteArray::number(expected[size_t(i)])));
    list.append("new");
    QCOMPARE(list.at(count), QByteArrayView("new"));
}

void tst_Edit::shuffleNumbers_data()
{
    QTest::addColumn<bool>("byEight");
    QTest::newRow("four at a time") << false;
    QTest::newRow("eight at a time, where the processor can") << true;
}

// Each way of making the numbers gives the standard generator's numbers, over several whole
// states and into one more.
void tst_Edit::shuffleNumbers()
{
    QFETCH(bool, byEight);
    for (const quint32 seed : {0u, 1u, 5489u, 4294967295u}) {
        const std::vector<quint32> numbers = edit::shuffleNumbers(seed, 624 * 4 + 5, byEight);
        std::mt19937 generator(seed);
        for (size_t i = 0; i < numbers.size(); ++i)
            QCOMPARE(numbers[i], quint32(generator()));
    }
}

void tst_Edit::shuffleSlots_data()
{
    QTest::addColumn<quint32>("count");
    QTest::addColumn<bool>("byEight");
    // Counts whose quotients are found by multiplying: powers of two and their neighbours (where
    // the shift changes), primes, the largest counts a 31-bit number can name and beyond.
    const std::pair<const char *, quint32> counts[] = {
        {"1", 1u},
        {"2", 2u},
        {"3", 3u},
        {"7", 7u},
        {"624", 624u},
        {"2^16 - 1", 65535u},
        {"2^16", 65536u},
        {"2^16 + 1", 65537u},
        {"1000003", 1000003u},
        {"2^30 + 1", (1u << 30) + 1u},
        {"2^31 - 1", 2147483647u},
        {"2^31", 2147483648u},
        {"2^31 + 1", 2147483649u},
        {"2^32 - 1", 4294967295u},
    };
    for (const auto &[name, count] : counts) {
        QTest::addRow("%s, one at a time", name) << count << false;
        QTest::addRow("%s, eight at a time where the processor can", name) << count << true;
    }
}

// Each way of working out the slots gives (number >> 1) % count, for numbers at the edges of
// the range, at multiples of the count and just beside them, and at random; the last three
// numbers are past the last whole eight.
void tst_Edit::shuffleSlots()
{
    QFETCH(quint32, count);
    QFETCH(bool, byEight);
    std::vector<quint32> numbers = {0u,          1u,          2u,          3u,
                                    0x7fffffffu, 0x80000000u, 0xfffffffeu, 0xffffffffu};
    for (const quint64 multiple : {quint64(count), quint64(count) * 2, quint64(count) * 1000})
        for (const int beside : {-1, 0, 1}) {
            const quint64 half = multiple + quint64(qint64(beside));
            if (half <= 0x7fffffffu) {
                numbers.push_back(quint32(half << 1));
                numbers.push_back(quint32(half << 1) | 1u);
            }
        }
    std::mt19937 generator(count);
    while (numbers.size() % 8 != 3 || numbers.size() < 64)
        numbers.push_back(quint32(generator()));
    const std::vector<quint32> drawn = edit::shuffleSlots(numbers, count, byEight);
    QCOMPARE(drawn.size(), numbers.size());
    for (size_t i = 0; i < numbers.size(); ++i)
        QCOMPARE(drawn[i], (numbers[i] >> 1) % count);
}

void tst_Edit::browserEntry()
{
    QCOMPARE(edit::browserEntry("/home/u", "a b.mp3"), QByteArray("/home/u/a b.mp3"));
    QCOMPARE(edit::browserEntry("/", "a.mp3"), QByteArray("//a.mp3"));
    QCOMPARE(edit::browserEntry("/m", "\xff.wav"), QByteArray("/m/\xff.wav"));
}

// The block-stored list must give what the plain commands give on a list of byte arrays, for
// lists and selections of every shape: here random ones of a few sizes, each from its own seed.
void tst_Edit::entryList_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("percentMarked");
    QTest::addColumn<quint32>("seed");
    QTest::newRow("empty") << 0 << 50 << 1u;
    QTest::newRow("one, marked") << 1 << 100 << 2u;
    QTest::newRow("one, not marked") << 1 << 0 << 3u;
    QTest::newRow("few marked") << 40 << 10 << 4u;
    QTest::newRow("half marked") << 40 << 50 << 5u;
    QTest::newRow("most marked") << 40 << 90 << 6u;
    QTest::newRow("all marked") << 25 << 100 << 7u;
    QTest::newRow("longer list") << 500 << 30 << 8u;
}

void tst_Edit::entryList()
{
    QFETCH(int, size);
    QFETCH(int, percentMarked);
    QFETCH(quint32, seed);
    std::mt19937 random(seed);
    for (int round = 0; round < 20; ++round) {
        Entries plain;
        for (int i = 0; i < size; ++i)
            plain << QByteArray(int(random() % 12), char('a' + random() % 26)) + // empty too
                         QByteArray::number(i);
        edit::Marks marked(static_cast<size_t>(size));
        for (auto &&m : marked)
            m = int(random() % 100) < percentMarked;
        const auto target = qsizetype(random() % quint32(size + 3)) - 1; // -1 and past the end

        const edit::EntryList list = edit::EntryList::fromList(plain);
        QCOMPARE(list.size(), plain.size());
        QCOMPARE(list.toList(), plain);

        Entries moved = plain;
        edit::EntryList movedList = list;
        qsizetype changedFirst = 0;
        qsizetype changedLast = 0;
        const qsizetype first = edit::moveBlock(moved, marked, target);
        QCOMPARE(movedList.moveBlock(marked, target, &changedFirst, &changedLast), first);
        QCOMPARE(movedList.toList(), moved);
        // Rows outside the reported range are untouched.
        for (qsizetype i = 0; i < size; ++i)
            if (i < changedFirst || i > changedLast)
                QCOMPARE(moved[i], plain[i]);
        // Whether any row holds other bytes now: the same answer as comparing whole lists.
        edit::EntryList toldList = list;
        bool contentChanged = !(moved != plain);
        toldList.moveBlock(marked, target, &changedFirst, &changedLast, &contentChanged);
        QCOMPARE(contentChanged, moved != plain);

        Entries kept = plain;
        edit::EntryList keptList = list;
        QCOMPARE(keptList.removeMarked(marked), edit::removeMarked(kept, marked));
        QCOMPARE(keptList.toList(), kept);
        // Told as one span out and its kept entries back in: at each step the list reads as
        // the view is told it is.
        edit::EntryList spanList = list;
        qsizetype spanFirst = -1;
        qsizetype spanLast = -1;
        edit::EntryList::SpanCallbacks steps;
        steps.beforeRemove = [&](qsizetype first, qsizetype last) {
            QCOMPARE(spanList.toList(), plain);
            spanFirst = first;
            spanLast = last;
        };
        steps.afterRemove = [&] {
            QCOMPARE(spanList.toList(), plain.first(spanFirst) + plain.sliced(spanLast + 1));
        };
        steps.afterInsert = [&] { QCOMPARE(spanList.toList(), kept); };
        QCOMPARE(spanList.removeMarkedSpan(marked, steps), plain.size() - kept.size());
        QCOMPARE(spanList.toList(), kept);
        QCOMPARE(edit::EntryList::runs(marked, size) > 0, kept.size() < plain.size());
        keptList.append("new");
        QCOMPARE(keptList.at(keptList.size() - 1), QByteArrayView("new"));

        const auto order = edit::shuffle(size, seed + quint32(round));
        Entries shuffled = plain;
        edit::reorder(shuffled, order);
        edit::EntryList shuffledList = list;
        shuffledList.reorder(order);
        QCOMPARE(shuffledList.toList(), shuffled);

        const qsizetype at = qsizetype(random() % quint32(size + 1));
        Entries inserted = plain;
        const Entries block{"x", QByteArray(), "y"};
        for (qsizetype k = 0; k < block.size(); ++k)
            inserted.insert(at + k, block[k]);
        edit::EntryList insertedList = list;
        insertedList.insert(at, block);
        QCOMPARE(insertedList.toList(), inserted);
    }
}

// A view is told of each run of removed entries while the list is consistent: the run's entries
// are still there at the indices given, and after each run the size has gone down by its length.
void tst_Edit::entryListRemovalRuns()
{
    const Entries plain = letters("ABCDEFGHIJ");
    edit::EntryList list = edit::EntryList::fromList(plain);
    const edit::Marks marked = marks(plain, "ABDGHJ");
    QList<QByteArray> runs;
    qsizetype expectedSize = list.size();
    qsizetype runLength = 0;
    list.removeMarked(
        marked,
        [&](qsizetype first, qsizetype last) {
            QCOMPARE(list.size(), expectedSize);
            QByteArray run;
            for (qsizetype i = first; i <= last; ++i)
                run += list.at(i).toByteArray();
            runs << QByteArray::number(first) + ':' + run;
            runLength = last - first + 1;
            // The entries around the run are the ones that stay.
            if (first > 0)
                QVERIFY(!marks(plain, "ABDGHJ")[size_t(plain.indexOf(list.at(first - 1)))]);
        },
        [&] {
            expectedSize -= runLength;
            QCOMPARE(list.size(), expectedSize);
        });
    QCOMPARE(runs, QList<QByteArray>({"0:AB", "1:D", "3:GH", "4:J"}));
    QCOMPARE(list.toList(), letters("CEFI"));
}

void tst_Edit::entryListGivesBackRemovedBytes()
{
    // 4 MB of entries; removing three quarters rewrites the block to the live bytes.
    edit::EntryList list;
    const QByteArray entry(1000, 'e');
    for (int i = 0; i < 4000; ++i)
        list.append(entry + QByteArray::number(i));
    const qsizetype live = list.liveBytes();
    QCOMPARE(list.heldBytes(), live);
    edit::Marks marked(4000);
    for (size_t i = 0; i < marked.size(); ++i)
        marked[i] = i % 4 != 0;
    list.removeMarked(marked);
    QCOMPARE(list.size(), 1000);
    QVERIFY(list.liveBytes() < live / 3);
    QCOMPARE(list.heldBytes(), list.liveBytes());
    QCOMPARE(list.at(1), QByteArrayView(entry + "4"));
    list.clear();
    QCOMPARE(list.size(), 0);
    QCOMPARE(list.heldBytes(), 0);
}

void tst_Edit::entryListReplace()
{
    edit::EntryList list = edit::EntryList::fromList({"/a/1", "/b/22", "/c/333"});
    list.squeeze(); // no room left: the next bytes grow the block
    // A row given bytes of the list's own block, which moves as it grows.
    list.replace(0, list.at(2));
    list.replace(1, "");
    QCOMPARE(list.toList(), (Entries{"/c/333", "", "/c/333"}));
    QCOMPARE(list.liveBytes(), 12);
    // In the middle of a removal the rows after the gap are replaced where they stand now.
    list.removeMarked(
        {false, true, false}, [&](qsizetype, qsizetype) {}, [&] { list.replace(1, "/z"); });
    QCOMPARE(list.toList(), (Entries{"/c/333", "/z"}));
    // Replaced bytes are dead bytes: once they outweigh the live ones the block is rewritten.
    const QByteArray big(1000, 'x');
    for (int i = 0; i < 3000; ++i)
        list.replace(i % 2, big + QByteArray::number(i));
    QCOMPARE(list.at(0), QByteArrayView(big + "2998"));
    QCOMPARE(list.at(1), QByteArrayView(big + "2999"));
    QVERIFY(list.heldBytes() <= 2 * list.liveBytes() + (qsizetype(1) << 20) + 2000);

    // What an entry carries stays with it; its text as its file had it names the old path.
    edit::EntryMeta meta;
    meta.setTitle("So What");
    meta.setDurationMs(185000);
    meta.source = edit::MetaSource::M3u;
    meta.attributes = " tvg-id=\"x\"";
    meta.kept = "#EXTVLCOPT:http-user-agent=a\n";
    edit::EntryList carried;
    carried.append("/old/so what.mp3", meta);
    meta.original = "#EXTINF:185 tvg-id=\"x\",So What\n/old/so what.mp3\n";
    carried.append("/old/two.mp3", meta);
    carried.append("/old/bare.mp3");
    carried.replace(0, "/new/Miles Davis/so what.mp3");
    carried.replace(1, "/n/2.mp3");
    carried.replace(2, "/n/3.mp3");
    QCOMPARE(carried.toList(), (Entries{"/new/Miles Davis/so what.mp3", "/n/2.mp3", "/n/3.mp3"}));
    meta.original.clear();
    QCOMPARE(carried.meta(0), meta);
    QCOMPARE(carried.meta(1), meta);
    QVERIFY(!carried.hasMeta(2));
    // The live bytes counted are those a list of the same entries holds.
    edit::EntryList same;
    for (qsizetype i = 0; i < carried.size(); ++i)
        same.append(carried.at(i), carried.meta(i));
    QCOMPARE(carried.liveBytes(), same.liveBytes());
}

void tst_Edit::entryListAppendFromBuffer_data()
{
    QTest::addColumn<int>("length");   // -1: an empty entry with no bytes at all
    QTest::addColumn<int>("readable"); // bytes that may be read from the entry's start
    QTest::addColumn<int>("room");     // bytes of room in the list
    QTest::newRow("no bytes at all") << -1 << 0 << 1000;
    QTest::newRow("empty, text after it") << 0 << 500 << 1000;
    QTest::newRow("short, text after it") << 5 << 500 << 1000;
    QTest::newRow("64, text after it") << 64 << 500 << 1000;
    QTest::newRow("65, text after it") << 65 << 500 << 1000;
    QTest::newRow("short, at the text's end") << 5 << 5 << 1000;
    QTest::newRow("short, the list's room short") << 5 << 500 << 10;
}

// An entry appended from a buffer that may be read past it: only its own bytes count, and the
// entries before it stay as they were.
void tst_Edit::entryListAppendFromBuffer()
{
    QFETCH(int, length);
    QFETCH(int, readable);
    QFETCH(int, room);
    QByteArray text(std::max(readable, 1), 'x');
    for (int i = 0; i < text.size(); ++i)
        text[i] = char('a' + i % 26);
    edit::EntryList list;
    list.reserve(4, room);
    list.append(QByteArrayView("first"));
    const QByteArrayView entry = length < 0 ? QByteArrayView() : QByteArrayView(text).first(length);
    list.append(entry, text.constData() + readable);
    list.append(QByteArrayView("last"));
    QCOMPARE(list.toList(), (QList<QByteArray>{"first", entry.toByteArray(), "last"}));
    QCOMPARE(list.liveBytes(), qsizetype(5 + std::max(length, 0) + 4));
}

void tst_Edit::entryListRoom_data()
{
    QTest::addColumn<qsizetype>("roomEntries");
    QTest::addColumn<qsizetype>("roomBytes");
    QTest::addColumn<int>("first");  // entries appended into the room, then squeezed
    QTest::addColumn<int>("second"); // entries appended after the list is emptied, room kept
    // Blocks from 32 MiB on are mappings of their own; smaller ones come from malloc. Each row
    // takes the list's blocks across that line or along one side of it.
    QTest::newRow("small room grown into a mapped block")
        << qsizetype(10) << qsizetype(1000) << 400000 << 10;
    QTest::newRow("mapped room squeezed to a small block")
        << qsizetype(100000) << qsizetype(40 << 20) << 100 << 30000;
    QTest::newRow("mapped room emptied and grown")
        << qsizetype(400000) << qsizetype(40 << 20) << 400000 << 450000;
}

// The entries survive every growing and shrinking of the blocks, in their order, and a squeezed
// list holds just what it uses.
void tst_Edit::entryListRoom()
{
    QFETCH(qsizetype, roomEntries);
    QFETCH(qsizetype, roomBytes);
    QFETCH(int, first);
    QFETCH(int, second);
    const auto entry = [](int round, int i) {
        return QByteArray::number(round) + "/" + QByteArray(90, char('a' + i % 26)) +
               QByteArray::number(i);
    };
    const auto verify = [&](const edit::EntryList &list, int round, int count) {
        if (list.size() != count)
            return false;
        for (int i = 0; i < count; ++i)
            if (list.at(i) != QByteArrayView(entry(round, i)))
                return false;
        return true;
    };
    edit::EntryList list;
    list.reserve(roomEntries, roomBytes);
    for (int i = 0; i < first; ++i)
        list.append(entry(1, i));
    QVERIFY(verify(list, 1, first));
    list.squeeze();
    QVERIFY(verify(list, 1, first));
    QCOMPARE(list.memoryBytes(), list.heldBytes() + qsizetype(first) * 8);

    list.clearKeepingRoom();
    for (int i = 0; i < second; ++i)
        list.append(entry(2, i));
    QVERIFY(verify(list, 2, second));
    list.squeeze();
    QVERIFY(verify(list, 2, second));
    list.clear();
    QCOMPARE(list.memoryBytes(), 0);
}

// A whole list of half a million entries and more is gathered into a block of its own on a
// reorder, and the block it leaves is taken up again by the next one: through several reorders,
// with entries added and removed, the list copied and moved between them, every entry stands
// where the orders put it, and the spare block is counted but never shared.
void tst_Edit::entryListReordersLongListAgain()
{
    const qsizetype count = 700000;
    Entries plain;
    edit::EntryList list;
    for (qsizetype i = 0; i < count; ++i) {
        plain << QByteArray::number(i);
        list.append(plain.last());
    }
    const auto same = [](const edit::EntryList &list, const Entries &plain) {
        if (list.size() != plain.size())
            return false;
        for (qsizetype i = 0; i < plain.size(); ++i)
            if (list.at(i) != QByteArrayView(plain[i]))
                return false;
        return true;
    };
    const auto reorderBoth = [](edit::EntryList &list, Entries &plain, quint32 seed) {
        const edit::Order order = edit::shuffleOrder(list.size(), seed);
        edit::reorder(plain, std::vector<qsizetype>(order.begin(), order.end()));
        list.reorder(order);
    };
    for (quint32 round = 0; round < 7; ++round) {
        const qsizetype held = list.memoryBytes();
        reorderBoth(list, plain, round);
        QVERIFY2(same(list, plain), qPrintable(QString::number(round)));
        // At most the spare block's references come on top, 8 bytes an entry.
        QVERIFY(list.memoryBytes() <= held + 8 * list.size());
        switch (round) {
        case 0: // longer
            for (int i = 0; i < 1000; ++i) {
                plain << "added " + QByteArray::number(i);
                list.append(plain.last());
            }
            break;
        case 1: { // shorter
            std::vector<bool> marked(size_t(list.size()));
            for (size_t i = 0; i < marked.size(); i += 7)
                marked[i] = true;
            list.removeMarked(marked, {}, {});
            Entries kept;
            for (qsizetype i = 0; i < plain.size(); ++i)
                if (!marked[size_t(i)])
                    kept << plain[i];
            plain = kept;
            break;
        }
        case 2: { // a copy reorders on blocks of its own
            edit::EntryList copy = list;
            Entries copied = plain;
            reorderBoth(copy, copied, 100);
            reorderBoth(copy, copied, 101);
            QVERIFY(same(copy, copied));
            QVERIFY(same(list, plain));
            break;
        }
        case 3: { // moved away and back, the spare block along with it
            edit::EntryList moved = std::move(list);
            reorderBoth(moved, plain, 200);
            list = std::move(moved);
            break;
        }
        case 4: // the references copied to a block of their size, the spare block let go
            list.squeeze();
            break;
        }
        QVERIFY(same(list, plain));
    }
    // A list of other entries filled into the room, as an open does, keeps no spare block.
    list.clearKeepingRoom();
    for (int i = 0; i < 1000; ++i)
        list.append("new " + QByteArray::number(i));
    list.squeeze();
    QVERIFY2(list.memoryBytes() <= list.liveBytes() + 16 * list.size(),
             qPrintable(QString::number(list.memoryBytes())));
    QCOMPARE(list.at(999), QByteArrayView("new 999"));
    list.clear();
    QCOMPARE(list.memoryBytes(), 0);

    // More references than a spare block of the least size holds, and more with each reorder:
    // the spare block is too small for the next one, let go and replaced.
    edit::EntryList empties;
    qsizetype at = 4500000; // where the one entry with bytes stands
    empties.reserve(at + 1, 4);
    for (qsizetype i = 0; i < at; ++i)
        empties.append(QByteArrayView());
    empties.append("last");
    for (quint32 round = 0; round < 4; ++round) {
        const edit::Order order = edit::shuffleOrder(empties.size(), round);
        empties.reorder(order);
        at = edit::indexAfterReorder(order, at);
        bool onlyThere = true;
        for (qsizetype i = 0; i < empties.size(); ++i)
            onlyThere &= empties.at(i).isEmpty() == (i != at);
        QVERIFY2(onlyThere, qPrintable(QString::number(round)));
        QCOMPARE(empties.at(at), QByteArrayView("last"));
        for (int i = 0; i < 100000; ++i)
            empties.append(QByteArrayView());
    }
}

// A long list's block is rewritten in two halves side by side: every entry must come out whole
// and in its place, those about the halves' seam too, short, long and empty ones alike.
void tst_Edit::entryListRewritesLongList()
{
    constexpr int kCount = 600000; // 300,000 live entries after the removal
    edit::EntryList list;
    Entries kept;
    edit::Marks marked(size_t(kCount), false);
    for (int i = 0; i < kCount; ++i) {
        marked[size_t(i)] = i % 2 != 0;
        if (marked[size_t(i)]) {
            list.append(QByteArray(120, 'r')); // outweighs the live ones: the block is rewritten
            continue;
        }
        const QByteArray entry =
            i % 100 == 2 ? QByteArray()
                         : QByteArray(i % 97, char('a' + i % 26)) + QByteArray::number(i);
        list.append(entry);
        kept << entry;
    }
    list.removeMarked(marked);
    QCOMPARE(list.heldBytes(), list.liveBytes()); // rewritten
    QCOMPARE(list.toList(), kept);
}

// The folder listing's precomputed keys and extension lookup must give exactly the order of the
// case-insensitive comparison and the outcome of the wildcard matcher, for every filter and for
// names with capitals, accents, letters folding to ASCII, surrogate pairs, several dots and none.
void tst_Edit::entryListMoveAmongEqual()
{
    // A block moved among entries equal to it leaves every row with its old bytes: no change.
    edit::EntryList list = edit::EntryList::fromList({"a", "a", "b"});
    qsizetype first = -1;
    qsizetype last = -1;
    bool changed = true;
    QCOMPARE(list.moveBlock({true, false, false}, 1, &first, &last, &changed), 1);
    QVERIFY(!changed);
    QCOMPARE(list.toList(), QList<QByteArray>({"a", "a", "b"}));
    // Past the "b" it is a change.
    QCOMPARE(list.moveBlock({true, false, false}, -1, &first, &last, &changed), 2);
    QVERIFY(changed);
    QCOMPARE(list.toList(), QList<QByteArray>({"a", "b", "a"}));
}

void tst_Edit::localeOrder_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QStringList>("order");
    // Accented letters among their base letters, case ignored, names equal but for case by
    // their bytes (capitals first).
    QTest::newRow("English") << "en_US" << QStringList{"apple", "Ecole", "ecole", "École",
                                                       "Eden",  "émile", "Fa",    "zebra"};
    QTest::newRow("French") << "fr_FR" << QStringList{"École", "Ete", "été", "fête", "Fin"};
    QTest::newRow("German") << "de_DE" << QStringList{"Apfel", "Äpfel", "Birne", "Öl", "Zug"};
    // Where the language puts the letter after Z, so does the list.
    QTest::newRow("Swedish") << "sv_SE" << QStringList{"Apfel", "Birne", "Zug", "Äpfel"};
}

void tst_Edit::localeOrder()
{
    QFETCH(QString, locale);
    QFETCH(QStringList, order);
    const QLocale before;
    QLocale::setDefault(QLocale(locale));
    const auto restore = qScopeGuard([&before] { QLocale::setDefault(before); });
    std::vector<folderlist::Name> names;
    for (qsizetype i = order.size() - 1; i >= 0; --i) // reversed, then one swapped
        names.push_back({order[i].toUtf8(), order[i], folderlist::sortKey(order[i])});
    std::swap(names.front(), names[names.size() / 2]);
    folderlist::sortNames(names);
    QStringList sorted;
    for (const folderlist::Name &name : names)
        sorted << name.shown;
    QCOMPARE(sorted, order);
}

void tst_Edit::folderOrderAndMasks()
{
    const QStringList pieces = {
        "a",    "A",          "b",          "\u00e9",     "\u00c9", "\u212a", "k",      "\u00df",
        "ss",   ".",          "mp3",        "MP3",        "Mp3",    "mpe",    "mpeg",   "aif",
        "AIFC", "\U0001F3B5", "\U00010400", "\U00010428", "1",      "_",      "\u0130", "i",
        "I",    "\u03a3",     "\u03c2",     "\u03c3",     "*"};
    std::mt19937 random(42);
    std::vector<folderlist::Name> names;
    for (int i = 0; i < 3000; ++i) {
        QString name;
        const int parts = 1 + int(random() % 5);
        for (int k = 0; k < parts; ++k)
            name += pieces[int(random() % pieces.size())];
        names.push_back({name.toUtf8(), name, folderlist::sortKey(name)});
    }
    // In the C locale, the case-insensitive comparison; in a language's, the language's
    // comparison of whole names, taken one pair at a time, and then the case-insensitive one.
    // Names equal by both go by their bytes.
    const QLocale before;
    const auto restore = qScopeGuard([&before] { QLocale::setDefault(before); });
    for (const QLocale &locale : {QLocale::c(), QLocale(QStringLiteral("en_US"))}) {
        QLocale::setDefault(locale);
        std::vector<folderlist::Name> sorted = names;
        folderlist::sortNames(sorted);
        std::vector<folderlist::Name> expected = names;
        QCollator collator;
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        const bool c = locale.language() == QLocale::C;
        std::sort(expected.begin(), expected.end(),
                  [&](const folderlist::Name &a, const folderlist::Name &b) {
                      int order = c ? 0 : collator.compare(a.shown, b.shown);
                      if (order == 0)
                          order = a.shown.compare(b.shown, Qt::CaseInsensitive);
                      return order != 0 ? order < 0 : a.bytes < b.bytes;
                  });
        for (size_t i = 0; i < sorted.size(); ++i)
            QCOMPARE(sorted[i].bytes, expected[i].bytes);
    }

    QStringList masks;
    for (const mask::Filter &f : mask::filters())
        masks << f.mask;
    masks << "a?.wav;*.mp3"
          << "*.tar.gz;*.\u00c9T\u00c9"
          << "*\U0001F3B5;*.mpe" << QString();
    for (const QString &m : masks) {
        const QStringList patterns = mask::patterns(m);
        const folderlist::MaskMatcher matcher(patterns);
        for (const folderlist::Name &n : names)
            QVERIFY2(matcher.matches(n.shown, n.key) == mask::matchesMask(n.shown, patterns),
                     qPrintable(m + " / " + n.shown));
        for (const QString &name :
             {QStringLiteral("x.mp3"), QStringLiteral("x.MPE"), QStringLiteral("a.b.aif"),
              QStringLiteral("\u00e9t\u00e9.\u00c9T\u00c9"), QStringLiteral("a.tar.gz"),
              QStringLiteral("a1.wav")})
            QVERIFY2(matcher.matches(name, folderlist::sortKey(name)) ==
                         mask::matchesMask(name, patterns),
                     qPrintable(m + " / " + name));
    }
}

void tst_Edit::matches_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<bool>("match");
    QTest::newRow("extension") << "song.mp3"
                               << "*.mp3" << true;
    QTest::newRow("capitals") << "SONG.MP3"
                              << "*.mp3" << true;
    QTest::newRow("accented capitals") << "\u00c9T\u00c9.mp3"
                                       << "\u00e9t\u00e9.*" << true;
    QTest::newRow("longer extension") << "a.mpeg"
                                      << "*.mpe" << false;
    QTest::newRow("shorter extension") << "a.mp"
                                       << "*.mpe" << false;
    QTest::newRow("two dots") << "a.b.aif"
                              << "*.aif" << true;
    QTest::newRow("question mark") << "a1.wav"
                                   << "a?.wav" << true;
    QTest::newRow("question mark needs one") << "a.wav"
                                             << "a?.wav" << false;
    QTest::newRow("question mark, two units") << "a\U0001F3B5.wav"
                                              << "a?.wav" << true;
    QTest::newRow("star runs") << "abcabcx"
                               << "*abc*x" << true;
    QTest::newRow("star at the end") << "abc"
                                     << "a*" << true;
    QTest::newRow("no dot") << "README"
                            << "*.mp3" << false;
    QTest::newRow("empty star") << ".mp3"
                                << "*.mp3" << true;
}

void tst_Edit::matches()
{
    QFETCH(QString, name);
    QFETCH(QString, pattern);
    QFETCH(bool, match);
    QCOMPARE(mask::matches(name, pattern), match);
}

void tst_Edit::filters()
{
    const auto &list = mask::filters();
    QCOMPARE(list.size(), 12);
    QCOMPARE(list[0].label, QStringLiteral("Media Files (All Types)"));
    QCOMPARE(mask::patterns(list[0].mask).size(), 48);
    QCOMPARE(mask::patterns(list[7].mask),
             QStringList({"*.mlv", "*.mp2", "*.mpa", "*.mpe", "*.mpg", "*.mpeg", "*.m2v"}));
    QCOMPARE(list[11].label, QStringLiteral("All Files (*.*)"));
    QVERIFY(mask::filterText().startsWith(
        QStringLiteral("Media Files (All Types)|*.asf;*.mlv;*.mpa;")));
    QCOMPARE(mask::filterText().count(QLatin1Char('|')), 23);
    // Every pattern of the two kind-wide filters is also one of the all-media filter.
    for (int kind : {1, 2})
        for (const QString &p : mask::patterns(list[kind].mask))
            QVERIFY2(mask::patterns(list[0].mask).contains(p), qPrintable(p));
    // "All Files" lists every file, also one without a dot.
    QVERIFY(mask::matchesMask(u"README", mask::patterns(list[11].mask)));
    QVERIFY(!mask::matchesMask(u"README", mask::patterns(list[0].mask)));
    QVERIFY(mask::matchesMask(u"x.AIFF", mask::patterns(list[0].mask)));
}

void tst_Edit::filterShows_data()
{
    // Which filters of the filter box list a file name; "All Files" lists every name.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("shownBy");
    const QString media = QStringLiteral("Media Files (All Types)");
    const QString movie = QStringLiteral("All Movie Files (All Types)");
    const QString audio = QStringLiteral("All Audio Files (All Types)");
    const QString all = QStringLiteral("All Files (*.*)");
    for (const char *name :
         {"clip.mp4", "clip.m4v", "clip.mkv", "clip.webm", "clip.ogv", "phone.3gp", "CLIP.MKV"})
        QTest::newRow(name) << QString::fromLatin1(name) << QStringList{media, movie, all};
    for (const char *name : {"song.m4a", "song.mka", "song.ogg", "song.oga", "song.opus",
                             "song.flac", "song.aac", "Song.FLAC"})
        QTest::newRow(name) << QString::fromLatin1(name) << QStringList{media, audio, all};
    // The kinds that play and that Linux users keep: Windows Media, transport streams of
    // camcorders and broadcasts, DVD video, Flash video and the lossless and Musepack sounds.
    for (const char *name :
         {"clip.wmv", "clip.ts", "clip.m2ts", "CLIP.MTS", "vts_01_1.vob", "clip.flv"})
        QTest::newRow(name) << QString::fromLatin1(name) << QStringList{media, movie, all};
    for (const char *name : {"song.wma", "song.wv", "song.ape", "song.mpc", "SONG.WMA"})
        QTest::newRow(name) << QString::fromLatin1(name) << QStringList{media, audio, all};
    // The filters named after their extensions keep just those.
    const QString mpeg = QStringLiteral("Mpeg File (*.mlv, *.mp2, *.mpa, *.mpe, *.mpg, *.mpeg)");
    QTest::newRow("mpeg") << "old.mpeg" << QStringList{media, movie, mpeg, all};
    QTest::newRow("mp2") << "old.mp2" << QStringList{media, audio, mpeg, all};
    QTest::newRow("mp3") << "old.mp3"
                         << QStringList{media, audio, QStringLiteral("Mp3 (*.mp3, *.m3u)"), all};
    QTest::newRow("avi") << "old.avi"
                         << QStringList{media, movie, QStringLiteral("Audio Video (*.avi)"), all};
    // Near misses: a partial download, a backup copy, an extension that merely starts alike.
    QTest::newRow("partial download") << "clip.mp4.part" << QStringList{all};
    QTest::newRow("backup copy") << "song.flac~" << QStringList{all};
    QTest::newRow("longer extension") << "clip.mp4x" << QStringList{all};
    QTest::newRow("extension only in the stem") << "flac.txt" << QStringList{all};
}

void tst_Edit::filterShows()
{
    QFETCH(QString, name);
    QFETCH(QStringList, shownBy);
    QStringList shown;
    for (const mask::Filter &f : mask::filters())
        if (mask::matchesMask(name, mask::patterns(f.mask)))
            shown << f.label;
    QCOMPARE(shown, shownBy);
}

// Both halves run, the second beside the first; a failure of the first comes out only once the
// second is done, and a std::system_error of the work itself is not taken for a missing thread.
void tst_Edit::sideBySide()
{
    std::atomic<int> runs = 0;
    edit::sideBySide([&] { ++runs; }, [&] { ++runs; });
    QCOMPARE(runs.load(), 2);

    std::atomic<bool> secondDone = false;
    std::atomic<int> firstRuns = 0;
    bool thrown = false;
    try {
        edit::sideBySide(
            [&] {
                ++firstRuns;
                throw std::system_error(std::make_error_code(std::errc::io_error));
            },
            [&] {
                std::this_thread::yield();
                secondDone = true;
            });
    } catch (const std::system_error &) {
        thrown = true;
        QVERIFY(secondDone.load());
    }
    QVERIFY(thrown);
    QCOMPARE(firstRuns.load(), 1);
}

QTEST_GUILESS_MAIN(tst_Edit)
#include "tst_edit.moc"
