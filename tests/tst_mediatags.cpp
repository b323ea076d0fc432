#include "core/mediatags.h"

#include <QtTest>

using mediatags::FileTags;
using mediatags::Known;

Q_DECLARE_METATYPE(mediatags::FileTags)
Q_DECLARE_METATYPE(mediatags::Known)

// The session cache of what was read, the rule that joins it to what a playlist said, and the
// queue that puts the rows on screen first.
class tst_MediaTags : public QObject
{
    Q_OBJECT
private slots:
    void fileKey();
    void cacheKeepsWhatWasRead_data();
    void cacheKeepsWhatWasRead();
    void cacheReplacesAndGrows();
    void fillMissing_data();
    void fillMissing();
    void rowRuns_data();
    void rowRuns();
    void queuePrioritizes();
    void queuePutsBack();
};

namespace {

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
    QTest::newRow("accents and other scripts")
        << readTags(QStringLiteral("Été à Paris"), QStringLiteral("春の歌"), 1,
                    QStringLiteral("H.264 1920×1080"))
        << true;
    QTest::newRow("no tags, a length") << readTags(QString(), QString(), 3000) << true;
    QTest::newRow("no length") << readTags(QStringLiteral("t"), QString(), -1) << true;
    FileTags track = readTags(QStringLiteral("t"), QString(), 10);
    track.track = 255;
    QTest::newRow("the highest track kept") << track << true;
    FileTags unreadable;
    unreadable.state = FileTags::State::Unreadable;
    QTest::newRow("unreadable: kept, read once") << unreadable << true;
    FileTags missing;
    missing.state = FileTags::State::Missing;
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
    QVERIFY(cache.find(mediatags::fileKey("7", 7, 7), &found));
    QCOMPARE(found, readTags(QStringLiteral("7"), QString(), 7, QStringLiteral("MP3")));
    QVERIFY(!cache.find(mediatags::fileKey("/m/x", 1, 3), &found));
}

void tst_MediaTags::cacheReplacesAndGrows()
{
    mediatags::Cache cache;
    const int count = 20000;
    for (int i = 0; i < count; ++i)
        cache.insert(quint64(i) * 0x9e3779b97f4a7c15ULL,
                     readTags(QStringLiteral("t%1").arg(i), QStringLiteral("a"), i));
    QCOMPARE(cache.size(), count);
    cache.insert(quint64(17) * 0x9e3779b97f4a7c15ULL, readTags(QStringLiteral("new"), {}, 1));
    QCOMPARE(cache.size(), count);
    FileTags found;
    for (int i : {0, 1, 16, 17, 18, count - 1}) {
        QVERIFY(cache.find(quint64(i) * 0x9e3779b97f4a7c15ULL, &found));
        QCOMPARE(found.title, i == 17 ? QStringLiteral("new") : QStringLiteral("t%1").arg(i));
    }
    QVERIFY(!cache.find(quint64(count) * 0x9e3779b97f4a7c15ULL, &found));
    cache.clear();
    QCOMPARE(cache.size(), 0);
    QVERIFY(!cache.find(0, &found));
}

void tst_MediaTags::fillMissing_data()
{
    QTest::addColumn<Known>("playlist");
    QTest::addColumn<FileTags>("tags");
    QTest::addColumn<Known>("result");
    QTest::addColumn<bool>("filled");
    FileTags tags = readTags(QStringLiteral("Tag title"), QStringLiteral("Tag artist"), 185000);
    tags.album = QStringLiteral("Tag album");
    tags.track = 4;
    const Known full{QStringLiteral("Tag title"), QStringLiteral("Tag artist"),
                     QStringLiteral("Tag album"), 185000, 4};
    QTest::newRow("nothing known: all from the tags") << Known() << tags << full << true;
    QTest::newRow("the playlist's title and length win")
        << Known{QStringLiteral("Mine"), {}, {}, 60000, 0} << tags
        << Known{QStringLiteral("Mine"), QStringLiteral("Tag artist"), QStringLiteral("Tag album"),
                 60000, 4}
        << true;
    QTest::newRow("a length of zero from the playlist is a length")
        << Known{{}, {}, {}, 0, 0} << tags
        << Known{QStringLiteral("Tag title"), QStringLiteral("Tag artist"),
                 QStringLiteral("Tag album"), 0, 4}
        << true;
    QTest::newRow("all known: nothing changes") << full << readTags("x", "y", 1) << full << false;
    FileTags unreadable;
    QTest::newRow("unreadable: nothing changes")
        << Known{QStringLiteral("Mine"), {}, {}, -1, 0} << unreadable
        << Known{QStringLiteral("Mine"), {}, {}, -1, 0} << false;
    QTest::newRow("empty tags fill nothing")
        << Known{QStringLiteral("Mine"), {}, {}, 5, 0} << readTags({}, {}, -1)
        << Known{QStringLiteral("Mine"), {}, {}, 5, 0} << false;
}

void tst_MediaTags::fillMissing()
{
    QFETCH(Known, playlist);
    QFETCH(FileTags, tags);
    QFETCH(Known, result);
    QFETCH(bool, filled);
    QCOMPARE(mediatags::fillMissing(playlist, tags), filled);
    QCOMPARE(playlist.title, result.title);
    QCOMPARE(playlist.artist, result.artist);
    QCOMPARE(playlist.album, result.album);
    QCOMPARE(playlist.durationMs, result.durationMs);
    QCOMPARE(playlist.track, result.track);
}

using Runs = std::vector<std::pair<qsizetype, qsizetype>>;
Q_DECLARE_METATYPE(Runs)

void tst_MediaTags::rowRuns_data()
{
    QTest::addColumn<std::vector<qsizetype>>("rows");
    QTest::addColumn<Runs>("runs");
    QTest::newRow("none") << std::vector<qsizetype>{} << Runs{};
    QTest::newRow("one") << std::vector<qsizetype>{7} << Runs{{7, 7}};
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
    queue.putBack(std::move(taken));
    QCOMPARE(queue.size(), 5);
    QList<qint64> order;
    while (!queue.isEmpty())
        order.append(queue.take().row);
    QCOMPARE(order, (QList<qint64>{1, 2, 3, 4, 5}));
    // Into an empty queue as well.
    queue.putBack({{"a", 1}, {"b", 2}});
    QCOMPARE(queue.take().path, QByteArray("a"));
    QCOMPARE(queue.clear(), 1);
    QVERIFY(queue.isEmpty());
}

QTEST_GUILESS_MAIN(tst_MediaTags)
#include "tst_mediatags.moc"
