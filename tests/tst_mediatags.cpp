/*
 * Checks how tags read from media files are kept in a cache, joined to playlist entries and queued
 * for reading. Each case builds its own FileTags, then puts them through a Cache, EntryList or
 * ReadQueue local to that test, so no state passes from one case to the next. The data functions
 * fill tables whose columns the matching test fetches by name and type, so a column and its QFETCH
 * have to change together.
 */
#include "core/entrylist.h"
#include "core/mediatags.h"

#include <QtTest>

using mediatags::FileTags;

// Test columns and QFETCH carry values as QVariant, which needs these types declared as metatypes,
// outside any namespace.
Q_DECLARE_METATYPE(mediatags::FileTags)
Q_DECLARE_METATYPE(edit::EntryMeta)

// The session cache of what was read, the rule that joins it to what a playlist said, and the
// queue that puts the rows on screen first.
class tst_MediaTags : public QObject
{
    Q_OBJECT
private slots:
    void fileKey();
    // Qt Test calls a slot ending in _data first to fill a table, then runs the slot of the same
    // name once for each row.
    void cacheKeepsWhatWasRead_data();
    void cacheKeepsWhatWasRead();
    void cacheReplacesAndGrows();
    void playlistWins_data();
    void playlistWins();
    void rowRuns_data();
    void rowRuns();
    void queuePrioritizes();
    void queuePutsBack();
};

namespace {

// Makes the result of a successful read. Album and track stay at their defaults, so a case that
// needs them sets them afterwards; an ms of -1 stands for a length that is not known.
FileTags readTags(const QString &title, const QString &artist, qint64 ms,
                  const QString &format = QStringLiteral("FLAC 44.1 kHz stereo"))
{
    FileTags tags;
    tags.state = FileTags::State::Read;
    tags.title = title;
    tags.artist = artist;
    tags.durationMs = ms;
    tags.format = format;
    return tags;
}

} // namespace

void tst_MediaTags::fileKey()
{
    const quint64 key = mediatags::fileKey("/m/a.flac", 1000, 5);
    QCOMPARE(mediatags::fileKey("/m/a.flac", 1000, 5), key);
    // A file that changed, or another file, is another key.
    QVERIFY(mediatags::fileKey("/m/a.flac", 1001, 5) != key);
    QVERIFY(mediatags::fileKey("/m/a.flac", 1000, 6) != key);
    QVERIFY(mediatags::fileKey("/m/b.flac", 1000, 5) != key);
    // A trailing slash alone has to change the key, so the path may not be tidied before the key
    // is made.
    QVERIFY(mediatags::fileKey("/m/a.flac/", 1000, 5) != key);
}

void tst_MediaTags::cacheKeepsWhatWasRead_data()
{
    QTest::addColumn<FileTags>("tags");
    QTest::addColumn<bool>("kept");
    FileTags full = readTags(QStringLiteral("So What"), QStringLiteral("Miles Davis"), 562000);
    full.album = QStringLiteral("Kind of Blue");
    full.track = 1;
    QTest::newRow("all fields") << full << true;
    // Text beyond ASCII and Latin-1 has to come back equal; narrowing the strings for storage
    // would fail here.
    QTest::newRow("accents and other scripts")
        << readTags(QStringLiteral("Été à Paris"), QStringLiteral("春の歌"), 1,
                    QStringLiteral("H.264 1920×1080"))
        << true;
    QTest::newRow("no tags, a length") << readTags(QString(), QString(), 3000) << true;
    // The -1 has to survive as -1. Turned into 0 it would read as a real length of zero.
    QTest::newRow("no length") << readTags(QStringLiteral("t"), QString(), -1) << true;
    FileTags track = readTags(QStringLiteral("t"), QString(), 10);
    // 255 is also the largest value an unsigned byte holds.
    track.track = 255;
    QTest::newRow("the highest track kept") << track << true;
    FileTags unreadable;
    unreadable.state = FileTags::State::Unreadable;
    QTest::newRow("unreadable: kept, read once") << unreadable << true;
    FileTags missing;
    missing.state = FileTags::State::Missing;
    // Kept is false, so the find must miss although the insert was made; the next look at the file
    // then reads it again.
    QTest::newRow("missing: not kept, it may come back") << missing << false;
}

void tst_MediaTags::cacheKeepsWhatWasRead()
{
    QFETCH(FileTags, tags);
    QFETCH(bool, kept);
    mediatags::Cache cache;
    // Others around it, so that the slot it lands in is not the only one.
    for (int i = 0; i < 50; ++i)
        cache.insert(mediatags::fileKey(QByteArray::number(i), i, i),
                     readTags(QString::number(i), QString(), i, QStringLiteral("MP3")));
    const quint64 key = mediatags::fileKey("/m/x", 1, 2);
    cache.insert(key, tags);
    FileTags found;
    QCOMPARE(cache.find(key, &found), kept);
    if (kept)
        QCOMPARE(found, tags);
    // Entry 7 was stored under the key made from "7", 7 and 7. It must still come back whole after
    // the insert under test, whether that one was kept or dropped.
    QVERIFY(cache.find(mediatags::fileKey("7", 7, 7), &found));
    QCOMPARE(found, readTags(QStringLiteral("7"), QString(), 7, QStringLiteral("MP3")));
    // Only the last argument differs from the stored key, and that is enough for a miss.
    QVERIFY(!cache.find(mediatags::fileKey("/m/x", 1, 3), &found));
}

void tst_MediaTags::cacheReplacesAndGrows()
{
    mediatags::Cache cache;
    const int count = 20000;
    // The multiplier is odd, so the products modulo 2^64 differ for each i and no two inserts
    // share a key. For i = 0 the key is 0, which has to work like any other.
    for (int i = 0; i < count; ++i)
        cache.insert(quint64(i) * 0x9e3779b97f4a7c15ULL,
                     readTags(QStringLiteral("t%1").arg(i), QStringLiteral("a"), i));
    QCOMPARE(cache.size(), count);
    // The key of entry 17 again: the new tags replace the old ones, and the size stays at 20000.
    cache.insert(quint64(17) * 0x9e3779b97f4a7c15ULL, readTags(QStringLiteral("new"), {}, 1));
    QCOMPARE(cache.size(), count);
    FileTags found;
    // The first and last entries, and the neighbours of the replaced one, which must be untouched.
    for (int i : {0, 1, 16, 17, 18, count - 1}) {
        QVERIFY(cache.find(quint64(i) * 0x9e3779b97f4a7c15ULL, &found));
        QCOMPARE(found.title, i == 17 ? QStringLiteral("new") : QStringLiteral("t%1").arg(i));
    }
    QVERIFY(!cache.find(quint64(count) * 0x9e3779b97f4a7c15ULL, &found));
    cache.clear();
    QCOMPARE(cache.size(), 0);
    // Key 0 was stored until the clear, so a hit would mean an old entry survived or an empty slot
    // passes for key 0.
    QVERIFY(!cache.find(0, &found));
}

namespace {

// An entry as a playlist file gave it: the facts given are marked as the file's.
edit::EntryMeta fromPlaylist(const QByteArray &title, qint64 durationMs)
{
    edit::EntryMeta meta;
    // An empty title or a negative length leaves that fact unknown, while a length of 0 is set as
    // a known one.
    if (!title.isEmpty())
        meta.setTitle(title);
    if (durationMs >= 0)
        meta.setDurationMs(durationMs);
    // Has to follow the setters, since it copies the flags of the facts known by then.
    meta.fromFile = meta.known;
    return meta;
}

} // namespace

void tst_MediaTags::playlistWins_data()
{
    QTest::addColumn<edit::EntryMeta>("playlist");
    QTest::addColumn<FileTags>("tags");
    // What the first fillIn must return. The columns after it hold the entry's values afterwards,
    // with -1 and 0 for an unknown length and track.
    QTest::addColumn<bool>("filled");
    QTest::addColumn<QByteArray>("title");
    QTest::addColumn<QByteArray>("artist");
    QTest::addColumn<qint64>("durationMs");
    QTest::addColumn<quint32>("track");
    // Tags hold QString but entries hold UTF-8 bytes, so the ä here is expected below as c3 a4.
    FileTags tags = readTags(QStringLiteral("Tag title"), QStringLiteral("Tag ärtist"), 185000);
    tags.album = QStringLiteral("Tag album");
    tags.track = 4;
    QTest::newRow("nothing known: all from the tags")
        << edit::EntryMeta() << tags << true << QByteArray("Tag title")
        << QByteArray("Tag \xc3\xa4rtist") << qint64(185000) << 4u;
    QTest::newRow("the playlist's title and length win")
        << fromPlaylist("Mine", 60000) << tags << true << QByteArray("Mine")
        << QByteArray("Tag \xc3\xa4rtist") << qint64(60000) << 4u;
    QTest::newRow("a length of zero from the playlist is a length")
        << fromPlaylist("", 0) << tags << true << QByteArray("Tag title")
        << QByteArray("Tag \xc3\xa4rtist") << qint64(0) << 4u;
    FileTags unreadable;
    QTest::newRow("unreadable: nothing changes")
        << fromPlaylist("Mine", -1) << unreadable << false << QByteArray("Mine") << QByteArray()
        << qint64(-1) << 0u;
    // The read succeeded but found nothing to add, so fillIn reports no change and the playlist's
    // 5 stays.
    QTest::newRow("empty tags fill nothing")
        << fromPlaylist("Mine", 5) << readTags({}, {}, -1) << false << QByteArray("Mine")
        << QByteArray() << qint64(5) << 0u;
}

void tst_MediaTags::playlistWins()
{
    QFETCH(edit::EntryMeta, playlist);
    QFETCH(FileTags, tags);
    QFETCH(bool, filled);
    QFETCH(QByteArray, title);
    QFETCH(QByteArray, artist);
    QFETCH(qint64, durationMs);
    QFETCH(quint32, track);
    edit::EntryList list;
    list.append("/m/a.flac", playlist);
    QCOMPARE(list.fillIn(0, mediatags::foundMeta(tags)), filled);
    // Read again (a second entry of the file, a later session): nothing more changes.
    QVERIFY(!list.fillIn(0, mediatags::foundMeta(tags)));
    const edit::EntryMeta meta = list.meta(0);
    QCOMPARE(meta.title, title);
    QCOMPARE(meta.artist, artist);
    // The flag decides, not the field: an unknown length or track is compared as -1 or 0, whatever
    // the field holds.
    QCOMPARE(meta.has(edit::EntryMetaView::Duration) ? meta.durationMs : qint64(-1), durationMs);
    QCOMPARE(meta.has(edit::EntryMetaView::Track) ? meta.track : 0u, track);
    QCOMPARE(list.at(0), QByteArrayView("/m/a.flac"));
}

using Runs = std::vector<std::pair<qsizetype, qsizetype>>;
// The alias is needed because the macro would split the full type at its comma.
Q_DECLARE_METATYPE(Runs)

void tst_MediaTags::rowRuns_data()
{
    QTest::addColumn<std::vector<qsizetype>>("rows");
    QTest::addColumn<Runs>("runs");
    QTest::newRow("none") << std::vector<qsizetype>{} << Runs{};
    QTest::newRow("one") << std::vector<qsizetype>{7} << Runs{{7, 7}};
    // Sorted and without repeats the rows are 0, 3, 4, 5, 9, 10. Each unbroken stretch becomes one
    // pair of first and last row, both included.
    QTest::newRow("out of order, repeated")
        << std::vector<qsizetype>{5, 3, 4, 4, 9, 10, 0} << Runs{{0, 0}, {3, 5}, {9, 10}};
}

void tst_MediaTags::rowRuns()
{
    QFETCH(std::vector<qsizetype>, rows);
    QFETCH(Runs, runs);
    QCOMPARE(mediatags::rowRuns(rows), runs);
}

void tst_MediaTags::queuePrioritizes()
{
    mediatags::ReadQueue queue;
    for (int row = 0; row < 10; ++row)
        queue.push({QByteArray::number(row), row});
    // Row 0 leaves before the priorities change, so it is missing from the order below.
    QCOMPARE(queue.take().row, 0);
    // Rows 6 to 8 are on screen: they go first, in order; the rest keep theirs.
    queue.prioritize(6, 8);
    QList<qint64> order;
    while (!queue.isEmpty())
        order.append(queue.take().row);
    QCOMPARE(order, (QList<qint64>{6, 7, 8, 1, 2, 3, 4, 5, 9}));
}

void tst_MediaTags::queuePutsBack()
{
    mediatags::ReadQueue queue;
    for (int row = 0; row < 6; ++row)
        queue.push({QByteArray::number(row), row});
    std::vector<mediatags::ReadQueue::Item> taken;
    for (int i = 0; i < 4; ++i)
        taken.push_back(queue.take());
    // A helper ended after reading row 0: rows 1 to 3 go back in front of 4 and 5.
    taken.erase(taken.begin());
    // The items go back as one block in their own order; putting them in front one by one would
    // give 3, 2, 1.
    queue.putBack(std::move(taken));
    QCOMPARE(queue.size(), 5);
    QList<qint64> order;
    while (!queue.isEmpty())
        order.append(queue.take().row);
    QCOMPARE(order, (QList<qint64>{1, 2, 3, 4, 5}));
    // Into an empty queue as well.
    queue.putBack({{"a", 1}, {"b", 2}});
    QCOMPARE(queue.take().path, QByteArray("a"));
    // clear returns how many items it dropped: only "b" was left after the take.
    QCOMPARE(queue.clear(), 1);
    QVERIFY(queue.isEmpty());
}

QTEST_GUILESS_MAIN(tst_MediaTags)
#include "tst_mediatags.moc"
