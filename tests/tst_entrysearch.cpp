/*
 * Checks the search over a playlist's entries: folding text so that case and accents no longer
 * matter, the index that turns a typed text into row numbers, and the step from one match to the
 * next. Entry lists are made from short strings by listOf, and an index is built from such a list.
 * In these tests a changed list reaches the index through another build or a refold before find is
 * asked again. Slots with a partner ending in _data run once for each row of that partner's table.
 */
#include "core/entrysearch.h"

#include <QTest>

#include <numeric>

using Rows = std::vector<qsizetype>;

class tst_EntrySearch : public QObject
{
    Q_OBJECT
private slots:
    void folded_data();
    void folded();
    void find_data();
    void find();
    void findAfterChange();
    void refold_data();
    void refold();
    void refoldOutweighed();
    void step_data();
    void step();
};

void tst_EntrySearch::folded_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("folded");
    QTest::newRow("ASCII capitals")
        << QByteArray("/Music/ABBA - SOS.mp3") << QByteArray("/music/abba - sos.mp3");
    QTest::newRow("acute accent") << QByteArray("Beyonc\xc3\xa9") << QByteArray("beyonce");
    QTest::newRow("capital with ring and umlaut")
        << QByteArray("\xc3\x85NGSTR\xc3\x96M") << QByteArray("angstrom");
    // Here the accent is a combining mark of its own (U+0301) after a plain e, and it has to
    // vanish just as the one inside a single é does.
    QTest::newRow("decomposed accent already") << QByteArray("Cafe\xcc\x81") << QByteArray("cafe");
    QTest::newRow("cedilla, tilde")
        << QByteArray("Fran\xc3\xa7ois Ni\xc3\xb1o") << QByteArray("francois nino");
    // U+FB01 is one character for the letters f and i; folding must split it, or a typed "file"
    // would miss it.
    QTest::newRow("ligature decomposed") << QByteArray("\xef\xac\x81le") << QByteArray("file");
    QTest::newRow("Greek capitals") << QByteArray("\xce\x91\xce\x98\xce\x97\xce\x9d\xce\x91")
                                    << QByteArray("\xce\xb1\xce\xb8\xce\xb7\xce\xbd\xce\xb1");
    QTest::newRow("Cyrillic with breve") << QByteArray("\xd0\x99")  // Й
                                         << QByteArray("\xd0\xb8"); // и
    QTest::newRow("CJK unchanged")
        << QByteArray("\xe6\x9d\xb1\xe4\xba\xac") << QByteArray("\xe6\x9d\xb1\xe4\xba\xac");
    QTest::newRow("control characters as blanks")
        << QByteArray("a\tb\nc\x7f") << QByteArray("a b c ");
    // In UTF-8 the byte E9 needs two continuation bytes after it, and l is none, so it passes
    // through unchanged while the M before it is still folded.
    QTest::newRow("bytes that are not UTF-8 kept")
        << QByteArray("M\xe9lodie\xff") << QByteArray("m\xe9lodie\xff");
    QTest::newRow("cut sequence kept") << QByteArray("ab\xc3") << QByteArray("ab\xc3");
    // C0 AF is a slash written in too many bytes, which UTF-8 forbids; it must not come out as
    // one.
    QTest::newRow("overlong form kept") << QByteArray("\xc0\xaf") << QByteArray("\xc0\xaf");
}

void tst_EntrySearch::folded()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, folded);
    QCOMPARE(entrysearch::folded(text), folded);
}

namespace {

// Entries as "location|title|artist" (fields left out when empty).
edit::EntryList listOf(const QList<QByteArray> &rows)
{
    edit::EntryList list;
    for (const QByteArray &row : rows) {
        const QList<QByteArray> fields = row.split('|');
        edit::EntryMeta meta;
        if (fields.size() > 1 && !fields[1].isEmpty())
            meta.setTitle(fields[1]);
        if (fields.size() > 2 && !fields[2].isEmpty())
            meta.setArtist(fields[2]);
        // Given to each entry so that the search for "never" in find_data can show that album text
        // is left out.
        meta.setAlbum("Album Never Searched");
        list.append(fields[0], meta);
    }
    return list;
}

// find_data expects these positions as its row numbers, and "/" is expected to hit each one, so a
// new entry here changes expectations there.
const QList<QByteArray> kRows = {
    "/music/Abba/Waterloo.mp3|Waterloo|ABBA",
    "/music/b/track01.flac|Halo|Beyonc\xc3\xa9",
    "http://radio.example/live",
    "/music/c/Caf\xc3\xa9 del Mar.ogg",
    "/music/d/x.opus|Sunrise|Norah Jones",
    "/music/e/y.opus|Crazy in Love|BEYONCE",
};

} // namespace

void tst_EntrySearch::find_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Rows>("rows");
    QTest::newRow("path, any case") << QStringLiteral("ABBA/water") << Rows{0};
    QTest::newRow("title") << QStringLiteral("halo") << Rows{1};
    QTest::newRow("artist, accents either way") << QStringLiteral("beyonce") << Rows{1, 5};
    QTest::newRow("typed with the accent") << QStringLiteral("BEYONCÉ") << Rows{1, 5};
    QTest::newRow("accent in the path") << QStringLiteral("cafe del") << Rows{3};
    QTest::newRow("every row") << QStringLiteral("/") << Rows{0, 1, 2, 3, 4, 5};
    QTest::newRow("one letter") << QStringLiteral("z") << Rows{5};
    QTest::newRow("URL") << QStringLiteral("radio.example") << Rows{2};
    // Row 0's path ends in mp3 and its title begins with Waterloo, so only a match running over
    // the join could find this.
    QTest::newRow("not across fields") << QStringLiteral("mp3waterloo") << Rows{};
    QTest::newRow("not across rows") << QStringLiteral("abba/music") << Rows{};
    QTest::newRow("the album is not searched") << QStringLiteral("never") << Rows{};
    QTest::newRow("nothing typed") << QString() << Rows{};
    QTest::newRow("no match") << QStringLiteral("zzz") << Rows{};
    QTest::newRow("blank inside") << QStringLiteral("in love") << Rows{5};
}

void tst_EntrySearch::find()
{
    QFETCH(QString, text);
    QFETCH(Rows, rows);
    entrysearch::Index index;
    index.build(listOf(kRows));
    QCOMPARE(index.size(), kRows.size());
    QCOMPARE(index.find(text), rows);
}

// Hits far apart in a long list, and a list built again after it changed.
void tst_EntrySearch::findAfterChange()
{
    QList<QByteArray> rows;
    for (int i = 0; i < 5000; ++i)
        rows.append("/m/" + QByteArray::number(i) + ".mp3");
    rows[7] = "/m/needle-a.mp3";
    // The path loses its number, so row 4000 matches the needle only by its title, written in
    // capitals, and drops out of the /m/4 count below.
    rows[4000] = "/m/x.mp3|The NEEDLE|";
    rows[4999] = "/m/needle-z.mp3";
    edit::EntryList list = listOf(rows);
    entrysearch::Index index;
    index.build(list);
    QCOMPARE(index.find(QStringLiteral("needle")), (Rows{7, 4000, 4999}));
    // 4, 40..49, 400..499 and 4000..4999 but the two renamed.
    QCOMPARE(index.find(QStringLiteral("/m/4")).size(), size_t(1 + 10 + 100 + 1000 - 2));
    std::vector<qsizetype> order(5000);
    std::iota(order.begin(), order.end(), 0);
    // Old row 4999 moves to the front and old row 0 to the end, so the needles sit at 0, 7 and
    // 4000 afterwards.
    std::swap(order[0], order[4999]);
    list.reorder(order);
    index.build(list);
    QCOMPARE(index.find(QStringLiteral("needle")), (Rows{0, 7, 4000}));
    index.clear();
    QCOMPARE(index.find(QStringLiteral("needle")), Rows{});
}

void tst_EntrySearch::refold_data()
{
    // Facts filled in, in turns: each turn "first-last:title|artist" gives those rows that title
    // and artist (the rows' numbers in them where there is a "#"), then folds them again.
    QTest::addColumn<QStringList>("turns");
    QTest::newRow("one row gains a title") << QStringList{"3-3:Needle Song|"};
    // After the second turn "tune 1" must still find rows 10, 11 and 15 to 19, but no longer 12 to
    // 14.
    QTest::newRow("a run, then rows inside it again with others")
        << QStringList{"10-19:Tune #|Artist #", "12-14:Other #|Ünder #"};
    QTest::newRow("a row's title replaced twice: the old ones no longer match")
        << QStringList{"0-0:First|", "0-0:Second|", "0-0:Third|Ärtist"};
    // The list has 50 rows, so the second turn's titles go to rows 45 to 49 while refold is still
    // handed 60 as the last row.
    QTest::newRow("last row, and a range past the end")
        << QStringList{"49-49:Zed|", "45-60:Tail #|"};
    QTest::newRow("every row, in slices")
        << QStringList{"0-24:Half # needle|", "25-49:Other # NEEDLE|", "0-49:All #|Everybody"};
}

// Rows folded again find what a build over the changed list finds.
void tst_EntrySearch::refold()
{
    QFETCH(QStringList, turns);
    QList<QByteArray> rows;
    for (int i = 0; i < 50; ++i)
        rows.append("/m/" + QByteArray::number(i) + ".mp3");
    edit::EntryList list = listOf(rows);
    entrysearch::Index index;
    index.build(list);
    // "mp3all" could match only across the join of a path and a title such as "All 4"; several
    // others name texts that a later turn has replaced.
    const QStringList needles = {"needle", "first",  "second", "third", "artist", "tune 1",
                                 "other",  "under",  "zed",    "tail",  "/m/1",   "all 4",
                                 "half",   "mp3all", "/m/",    "ever"};
    for (const QString &turn : turns) {
        const qsizetype colon = turn.indexOf(QLatin1Char(':'));
        const QStringList range = turn.left(colon).split(QLatin1Char('-'));
        const QStringList facts = turn.mid(colon + 1).split(QLatin1Char('|'));
        const qsizetype first = range[0].toLongLong(), last = range[1].toLongLong();
        for (qsizetype row = first; row <= std::min<qsizetype>(last, list.size() - 1); ++row) {
            QString title = facts[0], artist = facts[1];
            title.replace(QLatin1Char('#'), QString::number(row));
            artist.replace(QLatin1Char('#'), QString::number(row));
            // Starting from the row's present facts keeps its album, and its artist when the turn
            // names none.
            edit::EntryMeta meta = list.meta(row);
            meta.setTitle(title.toUtf8());
            if (!artist.isEmpty())
                meta.setArtist(artist.toUtf8());
            list.setMeta(row, meta);
        }
        // Folded again over and over, the index asks to be built afresh (refoldOutweighed).
        if (!index.refold(list, first, last))
            index.build(list);
        // A new index over the same list is the yardstick after every turn, so leftovers of
        // replaced texts show up at the turn that caused them.
        entrysearch::Index fresh;
        fresh.build(list);
        for (const QString &needle : needles)
            QCOMPARE(index.find(needle), fresh.find(needle));
    }
}

// Folded again until those texts outweigh twice the rest, the index asks to be built again.
void tst_EntrySearch::refoldOutweighed()
{
    edit::EntryList list = listOf({"/a.mp3", "/b.mp3"});
    entrysearch::Index index;
    index.build(list);
    int turns = 0;
    for (; turns < 100; ++turns) {
        edit::EntryMeta meta;
        meta.setTitle("A long title read from the file, turn " + QByteArray::number(turns));
        list.setMeta(0, meta);
        if (!index.refold(list, 0, 0))
            break;
        // Up to the refusal each refold must leave the newest title findable, and row 0 listed
        // once.
        QCOMPARE(index.find(QStringLiteral("turn ") + QString::number(turns)), Rows{0});
    }
    // More than 0 means the first refold was accepted; less than 100 means the loop ended by a
    // refusal and did not run out.
    QVERIFY(turns > 0 && turns < 100);
}

void tst_EntrySearch::step_data()
{
    QTest::addColumn<Rows>("matches");
    // current is a row number of the list and need not be a match; -1 stands for no row.
    QTest::addColumn<qsizetype>("current");
    QTest::addColumn<bool>("forward");
    QTest::addColumn<qsizetype>("to"); // index into matches
    const Rows m{3, 8, 20};
    QTest::newRow("next from none") << m << qsizetype(-1) << true << qsizetype(0);
    QTest::newRow("next from a match") << m << qsizetype(3) << true << qsizetype(1);
    // From row 10 the next match is row 20, at index 2 of {3, 8, 20}; going back it is row 8, at
    // index 1.
    QTest::newRow("next from between") << m << qsizetype(10) << true << qsizetype(2);
    QTest::newRow("next wraps around") << m << qsizetype(20) << true << qsizetype(0);
    QTest::newRow("next past the last wraps") << m << qsizetype(25) << true << qsizetype(0);
    QTest::newRow("previous from a match") << m << qsizetype(8) << false << qsizetype(0);
    QTest::newRow("previous from between") << m << qsizetype(10) << false << qsizetype(1);
    QTest::newRow("previous wraps around") << m << qsizetype(3) << false << qsizetype(2);
    QTest::newRow("previous from none wraps") << m << qsizetype(-1) << false << qsizetype(2);
    QTest::newRow("one match, next") << Rows{5} << qsizetype(5) << true << qsizetype(0);
    QTest::newRow("one match, previous") << Rows{5} << qsizetype(5) << false << qsizetype(0);
    QTest::newRow("no match") << Rows{} << qsizetype(5) << true << qsizetype(-1);
}

void tst_EntrySearch::step()
{
    QFETCH(Rows, matches);
    QFETCH(qsizetype, current);
    QFETCH(bool, forward);
    QFETCH(qsizetype, to);
    QCOMPARE(entrysearch::step(matches, current, forward), to);
}

QTEST_APPLESS_MAIN(tst_EntrySearch)
#include "tst_entrysearch.moc"
