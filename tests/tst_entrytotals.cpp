/*
 * Checks what is worked out from a playlist's entries for display and sorting: summed lengths, the
 * texts that show them, an entry's title line and the new order of rows. Small lists come from
 * listOf, written as strings with bars between the fields. One rule runs through the cases: a
 * missing fact is kept apart, so entries without a length are counted separately from the sum, and
 * rows without the fact sorted by go last in their old order.
 */
#include "core/entrytotals.h"

#include <QTest>

using Rows = std::vector<qsizetype>;

class tst_EntryTotals : public QObject
{
    Q_OBJECT
private slots:
    void totals();
    void lengthText_data();
    void lengthText();
    void texts_data();
    void texts();
    void titleText_data();
    void titleText();
    void sortOrder_data();
    void sortOrder();
};

namespace {

// Entries as "location|title|artist|album|track|seconds" (empty fields: not known; "-" for a
// seconds field that is known but negative).
edit::EntryList listOf(const QList<QByteArray> &rows)
{
    edit::EntryList list;
    for (const QByteArray &row : rows) {
        const QList<QByteArray> f = row.split('|');
        edit::EntryMeta meta;
        // Fields missing at the end read as empty, so "/a" alone is a complete row.
        const auto field = [&](int i) { return f.size() > i ? f[i] : QByteArray(); };
        if (!field(1).isEmpty())
            meta.setTitle(field(1));
        if (!field(2).isEmpty())
            meta.setArtist(field(2));
        if (!field(3).isEmpty())
            meta.setAlbum(field(3));
        if (!field(4).isEmpty())
            meta.setTrack(field(4).toUInt());
        // A written 0 is not empty, so it is a known length of nothing; 0.5 becomes 500 ms.
        if (!field(5).isEmpty())
            meta.setDurationMs(qint64(field(5).toDouble() * 1000));
        list.append(f[0], meta);
    }
    return list;
}

} // namespace

// Counting in and out, over the whole list and a selection; unknown lengths apart.
void tst_EntryTotals::totals()
{
    const edit::EntryList list =
        listOf({"/a|||||60", "/b", "http://c", "/d|||||0.5", "/e|T||||", "/f|||||3600"});
    QCOMPARE(entrytotals::durationOf(list, 0), 60000);
    QCOMPARE(entrytotals::durationOf(list, 1), -1);
    QCOMPARE(entrytotals::durationOf(list, 4), -1); // a title but no length
    const entrytotals::Totals all = entrytotals::of(list);
    QCOMPARE(all.entries, 6);
    QCOMPARE(all.unknown, 3);
    QCOMPARE(all.knownMs, 60000 + 500 + 3600000);

    // Rows counted out and in again come back to the same totals.
    entrytotals::Totals t = all;
    // Both ends are included: rows 1 to 3 take out three entries, two of them unknown, and 500 ms.
    t.count(list, 1, 3, -1);
    QCOMPARE(t.entries, 3);
    QCOMPARE(t.unknown, 1);
    QCOMPARE(t.knownMs, 60000 + 3600000);
    // The last argument left out means adding, which must undo the subtraction exactly.
    t.count(list, 1, 3);
    QVERIFY(t == all);
    // Past the ends: only the rows there.
    entrytotals::Totals clamped;
    clamped.count(list, -5, 100);
    QVERIFY(clamped == all);

    edit::RowFlags selected;
    selected.reset(list.size());
    selected.set(0, 0, true);
    // Rows 0, 2 and 3 are selected now: 60000 + 500 ms known and row 2 unknown.
    selected.set(2, 3, true);
    const entrytotals::Totals sel = entrytotals::of(list, selected);
    QCOMPARE(sel.entries, 3);
    QCOMPARE(sel.unknown, 1);
    QCOMPARE(sel.knownMs, 60500);
    edit::RowFlags none;
    none.reset(list.size());
    QCOMPARE(entrytotals::of(list, none).entries, 0);
}

void tst_EntryTotals::lengthText_data()
{
    QTest::addColumn<qint64>("ms");
    QTest::addColumn<bool>("hours");
    QTest::addColumn<QString>("text");
    QTest::newRow("nothing") << qint64(0) << false << "0:00";
    // Rounding is to the nearest second, with the half going up: 59499 ms is 59 s, 59500 ms is 60
    // s and carries into the minutes.
    QTest::newRow("rounded down") << qint64(59499) << false << "0:59";
    QTest::newRow("rounded up") << qint64(59500) << false << "1:00";
    QTest::newRow("a song") << qint64(205400) << false << "3:25";
    QTest::newRow("just under an hour") << qint64(3599499) << false << "59:59";
    QTest::newRow("an hour") << qint64(3600000) << false << "1:00:00";
    // The flag forces the hours, and the minutes then get two digits: 3:25 turns into 0:03:25.
    QTest::newRow("hours asked for") << qint64(205000) << true << "0:03:25";
    QTest::newRow("a hundred hours") << qint64(360000000 + 61000) << false << "100:01:01";
    QTest::newRow("negative as nothing") << qint64(-5) << false << "0:00";
}

void tst_EntryTotals::lengthText()
{
    QFETCH(qint64, ms);
    QFETCH(bool, hours);
    QFETCH(QString, text);
    QCOMPARE(entrytotals::lengthText(ms, hours), text);
}

void tst_EntryTotals::texts_data()
{
    QTest::addColumn<qsizetype>("entries");
    QTest::addColumn<qsizetype>("unknown");
    QTest::addColumn<qint64>("ms");
    QTest::addColumn<QString>("all");
    QTest::addColumn<QString>("selected");
    QTest::newRow("empty") << qsizetype(0) << qsizetype(0) << qint64(0) << "0 entries"
                           << "0 selected";
    // The whole list's text shows hours even below one, the selection's only from an hour up: 205
    // s is 0:03:25 in one and 3:25 in the other.
    QTest::newRow("one") << qsizetype(1) << qsizetype(0) << qint64(205000) << "1 entry · 0:03:25"
                         << "1 selected · 3:25";
    QTest::newRow("some unknown") << qsizetype(12) << qsizetype(3) << qint64(2832000)
                                  << "12 entries · 0:47:12 + 3 unknown"
                                  << "12 selected · 47:12 + 3 unknown";
    // When no entry has a known length the texts say so instead of showing a sum of zero.
    QTest::newRow("all unknown") << qsizetype(2) << qsizetype(2) << qint64(0)
                                 << "2 entries · length unknown"
                                 << "2 selected · length unknown";
    // The qint64 comes first so that the product, 180,000,000,000, is reckoned in 64 bits; an int
    // would overflow.
    QTest::newRow("long") << qsizetype(1000000) << qsizetype(0) << qint64(3600000) * 50000
                          << "1,000,000 entries · 50000:00:00"
                          << "1,000,000 selected · 50000:00:00";
}

void tst_EntryTotals::texts()
{
    QFETCH(qsizetype, entries);
    QFETCH(qsizetype, unknown);
    QFETCH(qint64, ms);
    QFETCH(QString, all);
    QFETCH(QString, selected);
    entrytotals::Totals totals;
    totals.entries = entries;
    totals.unknown = unknown;
    totals.knownMs = ms;
    // A fixed locale, as the commas in 1,000,000 would otherwise follow the machine's settings.
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    QCOMPARE(entrytotals::entriesText(totals, english), all);
    QCOMPARE(entrytotals::selectedText(totals, english), selected);
}

void tst_EntryTotals::titleText_data()
{
    QTest::addColumn<QByteArray>("row");
    QTest::addColumn<QString>("text");
    QTest::newRow("artist and title") << QByteArray("/a|Halo|Beyonc\xc3\xa9") << "Beyoncé – Halo";
    QTest::newRow("title alone") << QByteArray("/a|Halo") << "Halo";
    // A title is what makes the line; the artist alone gives an empty text.
    QTest::newRow("artist alone: nothing") << QByteArray("/a||Beyonce") << "";
    QTest::newRow("nothing known") << QByteArray("/a") << "";
}

void tst_EntryTotals::titleText()
{
    QFETCH(QByteArray, row);
    QFETCH(QString, text);
    const edit::EntryList list = listOf({row});
    QCOMPARE(entrytotals::titleText(list.metaView(0)), text);
}

void tst_EntryTotals::sortOrder_data()
{
    using Key = entrytotals::SortKey;
    QTest::addColumn<int>("key");
    QTest::addColumn<QList<QByteArray>>("rows");
    // order lists old row numbers in their new sequence: its first number is the row that comes
    // first.
    QTest::addColumn<Rows>("order");
    QTest::newRow("title: case and accents aside, stable, unknown last in their order")
        << int(Key::Title) << QList<QByteArray>{"/0|beta",  "/1", "/2|\xc3\x89lan", "/3|Alpha",
                                                "/4|alpha", "/5", "/6|elan",        "/7|Beta"}
        << Rows{3, 4, 0, 7, 2, 6, 1, 5};
    QTest::newRow("title: blank is unknown")
        << int(Key::Title) << QList<QByteArray>{"/0|  ", "/1|b", "/2|a"} << Rows{2, 1, 0};
    QTest::newRow("artist") << int(Key::Artist)
                            << QList<QByteArray>{"/0|x|Zappa", "/1|y|ABBA", "/2", "/3|z|abba",
                                                 "/4|w|Björk"}
                            << Rows{1, 3, 4, 0, 2};
    // Album A holds rows 4 and 6 (track 2), 1 (track 10) and 2 (no number); tracks compare as
    // numbers, so 2 comes before 10.
    QTest::newRow("album then track, unnumbered after")
        << int(Key::Album) << QList<QByteArray>{"/0|||B|2", "/1|||A|10", "/2|||A|", "/3",
                                                "/4|||A|2", "/5|||B|1",  "/6|||A|2"}
        << Rows{4, 6, 1, 2, 5, 0, 3};
    // Row 4 is known to be 0 s long and so goes first, while rows 1 and 5, without a length, go
    // last; 30 and 30.5 s are told apart.
    QTest::newRow("duration: stable, unknown last")
        << int(Key::Duration)
        << QList<QByteArray>{"/0|||||200", "/1",       "/2|||||30",  "/3|||||200",
                             "/4|||||0",   "http://5", "/6|||||30.5"}
        << Rows{4, 2, 6, 0, 3, 1, 5};
    QTest::newRow("nothing known: as it was")
        << int(Key::Duration) << QList<QByteArray>{"/a", "/b", "/c"} << Rows{0, 1, 2};
    QTest::newRow("empty") << int(Key::Title) << QList<QByteArray>{} << Rows{};
}

void tst_EntryTotals::sortOrder()
{
    QFETCH(int, key);
    QFETCH(QList<QByteArray>, rows);
    QFETCH(Rows, order);
    QCOMPARE(entrytotals::sortOrder(listOf(rows), entrytotals::SortKey(key)), order);
}

// QTEST_APPLESS_MAIN makes a main without an application object, so code tested here must not need
// one.
QTEST_APPLESS_MAIN(tst_EntryTotals)
#include "tst_entrytotals.moc"
