#include "core/cleanup.h"
#include "core/edit.h"
#include "core/entrylist.h"
#include "core/entrymeta.h"
#include "core/history.h"

#include <QtTest>

#include <functional>

using edit::EntryList;
using edit::EntryMeta;
using edit::EntryMetaView;
using edit::History;
using edit::MetaSource;

namespace {

// A list's entries, each a location and, for most, what it carries: entry k's facts are made
// from k, so wherever an entry goes, what it should carry can be told from its location.
QByteArray locationOf(int k)
{
    // Some locations come twice (a playlist may hold a file twice), with other facts.
    return "/music/" + QByteArray::number(k % 97) + "/track " + QByteArray::number(k) + ".mp3";
}

// `pad` more bytes of kept text make entries large, so removals rewrite the list's block.
EntryMeta metaOf(int k, int pad = 0)
{
    EntryMeta meta;
    if (pad > 0 && k % 5 != 0 && k % 5 != 4)
        meta.kept = QByteArray(pad, 'k');
    switch (k % 5) {
    case 0: // a bare location
        break;
    case 1: // an IPTV channel
        meta.source = MetaSource::M3u;
        meta.setTitle("Channel " + QByteArray::number(k));
        meta.attributes = " tvg-id=\"c" + QByteArray::number(k) + "\" group-title=\"News\"";
        meta.kept += "#EXTVLCOPT:http-user-agent=Agent/" + QByteArray::number(k) + "\n";
        meta.fromFile = EntryMeta::Field::Title;
        break;
    case 2: // a song with everything, the duration 0 (known, not unknown)
        meta.source = MetaSource::Xspf;
        meta.setTitle("Song " + QByteArray::number(k));
        meta.setArtist("Artist \xc3\xa9");
        meta.setAlbum(QByteArray(200 + k % 50, 'a')); // a length of two bytes
        meta.setDurationMs(k % 10 == 2 ? 0 : 1000 * k);
        meta.setTrack(quint32(k));
        meta.kept += "<image>http://x/" + QByteArray::number(k) + ".png</image>";
        meta.fromFile = EntryMeta::Field::AllFields;
        break;
    case 3: // only the file's own text
        meta.source = MetaSource::M3u;
        meta.original = "#EXTINF: 12 ,  x\r\n./track " + QByteArray::number(k) + ".mp3\r\n";
        break;
    case 4: // a duration found in the media
        meta.setDurationMs(qint64(k) * 7);
        break;
    }
    return meta;
}

// The entry's number, from its location.
int numberOf(QByteArrayView location)
{
    const QByteArrayView name = location.sliced(location.lastIndexOf(' ') + 1);
    return name.first(name.size() - 4).toInt();
}

EntryList made(int count, int pad = 0)
{
    EntryList list;
    for (int k = 0; k < count; ++k)
        list.append(locationOf(k), metaOf(k, pad));
    return list;
}

// Every entry carries what belongs to its location, and nothing when nothing does.
void checkCarried(const EntryList &list, int pad = 0)
{
    for (qsizetype i = 0; i < list.size(); ++i) {
        const int k = numberOf(list.at(i));
        QCOMPARE(list.at(i), QByteArrayView(locationOf(k)));
        const EntryMeta expected = metaOf(k, pad);
        QCOMPARE(list.hasMeta(i), !expected.isEmpty());
        QCOMPARE(list.durationMs(i),
                 expected.has(EntryMeta::Field::Duration) ? expected.durationMs : -1);
        if (list.meta(i) != expected)
            QFAIL(qPrintable(QStringLiteral("entry %1 (%2) carries other facts")
                                 .arg(i)
                                 .arg(QString::fromUtf8(list.at(i)))));
    }
}

std::vector<bool> everyNth(qsizetype count, int n, int offset = 0)
{
    std::vector<bool> marked(size_t(count), false);
    for (qsizetype i = offset; i < count; i += n)
        marked[size_t(i)] = true;
    return marked;
}

using Edit = std::function<void(EntryList &, History &)>;

} // namespace

Q_DECLARE_METATYPE(Edit)

class tst_EntryMeta : public QObject
{
    Q_OBJECT

private slots:
    void recordRoundTrip_data();
    void recordRoundTrip();
    void carriedThroughEdits_data();
    void carriedThroughEdits();
    void fillInKeepsWhatTheFileGave_data();
    void fillInKeepsWhatTheFileGave();
    void setMetaReplacesAndDrops();
    void playlistMetaGoesWithTheList();
    void memoryOfWhatEntriesCarry();
    void reorderOfEqualLocationsIsAChange();
};

void tst_EntryMeta::recordRoundTrip_data()
{
    QTest::addColumn<int>("k");
    for (int k = 0; k < 5; ++k)
        QTest::addRow("shape %d", k) << k;
    QTest::newRow("duration 0 known") << 12;
}

// A record read back holds what was written, and its size is what was counted.
void tst_EntryMeta::recordRoundTrip()
{
    QFETCH(int, k);
    EntryMeta meta = metaOf(k);
    if (meta.isEmpty())
        meta.setTitle(QByteArray(20000, 't')); // a length of three bytes
    const qsizetype size = edit::metarecord::encodedSize(meta.view());
    QByteArray block(size + 8, '\xee');
    char *end = edit::metarecord::encode(block.data(), meta.view());
    QCOMPARE(end - block.data(), size);
    QCOMPARE(edit::metarecord::recordSize(block.constData()), size);
    QCOMPARE(EntryMeta(edit::metarecord::decode(block.constData())), meta);
    QCOMPARE(meta.has(EntryMeta::Field::Duration), k % 5 == 2 || k % 5 == 4);
    // The length alone, read past the texts before it.
    QCOMPARE(edit::metarecord::durationMs(block.constData()),
             meta.has(EntryMeta::Field::Duration) ? meta.durationMs : -1);
}

void tst_EntryMeta::carriedThroughEdits_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("pad");
    QTest::addColumn<Edit>("edit");
    const auto shuffle = [](EntryList &list, History &history) {
        history.applyOrder(list, edit::shuffleOrder(list.size(), 7), {});
    };
    QTest::newRow("move a block to the front") << 100 << 0 << Edit([](EntryList &list, History &h) {
        h.moveBlock(list, everyNth(list.size(), 3, 1), 0, {});
    });
    QTest::newRow("move a block to the end") << 100 << 0 << Edit([](EntryList &list, History &h) {
        h.moveBlock(list, everyNth(list.size(), 7), -1, {});
    });
    QTest::newRow("shuffle") << 1000 << 0 << Edit(shuffle);
    QTest::newRow("shuffle, undo") << 1000 << 0 << Edit([=](EntryList &list, History &h) {
        shuffle(list, h);
        h.undo(list, {});
    });
    QTest::newRow("sort by name") << 300 << 0 << Edit([](EntryList &list, History &h) {
        h.reorder(list, cleanup::sortOrder(list.toList(), cleanup::SortKey::Name), {});
    });
    QTest::newRow("sort by path, reverse") << 300 << 0 << Edit([](EntryList &list, History &h) {
        h.reorder(list, cleanup::sortOrder(list.toList(), cleanup::SortKey::Path), {});
        h.reorder(list, cleanup::reverseOrder(list.size()), {});
    });
    QTest::newRow("remove duplicates") << 300 << 0 << Edit([](EntryList &list, History &h) {
        h.removeMarked(list, cleanup::duplicates(list.toList()), {});
    });
    QTest::newRow("remove few runs") << 100 << 0 << Edit([](EntryList &list, History &h) {
        h.removeMarked(list, everyNth(list.size(), 30, 4), {});
    });
    QTest::newRow("remove many runs, undo, redo, undo")
        << 2000 << 0 << Edit([](EntryList &list, History &h) {
               h.removeMarked(list, everyNth(list.size(), 3), {});
               h.undo(list, {});
               h.redo(list, {});
               h.undo(list, {});
           });
    QTest::newRow("remove few runs, undo") << 100 << 0 << Edit([](EntryList &list, History &h) {
        h.removeMarked(list, everyNth(list.size(), 40, 2), {});
        h.undo(list, {});
    });
    // Large entries, so that the removal rewrites the block (the removed ones keep the old one).
    QTest::newRow("remove most of a large list, undo")
        << 20000 << 100 << Edit([](EntryList &list, History &h) {
               std::vector<bool> marked(size_t(list.size()), true);
               for (size_t i = 0; i < marked.size(); i += 10)
                   marked[i] = false;
               h.removeMarked(list, marked, {});
               h.undo(list, {});
           });
    QTest::newRow("remove a third of a large list, then more")
        << 20000 << 100 << Edit([](EntryList &list, History &h) {
               // The second removal rewrites the block, its entries copied out of it.
               h.removeMarked(list, everyNth(list.size(), 3), {});
               std::vector<bool> marked(size_t(list.size()));
               for (size_t i = 0; i < marked.size(); ++i)
                   marked[i] = i % 20 < 9;
               const qsizetype held = list.heldBytes();
               h.removeMarked(list, marked, {});
               QCOMPARE(list.heldBytes(), list.liveBytes());
               QVERIFY(list.heldBytes() < held / 2);
               h.undo(list, {});
           });
    QTest::newRow("clear, undo") << 50 << 0 << Edit([](EntryList &list, History &h) {
        h.clear(list, {});
        h.undo(list, {});
    });
    QTest::newRow("insert plain names among them")
        << 50 << 0 << Edit([](EntryList &list, History &h) {
               h.insert(list, 10, {locationOf(1000), locationOf(1005)}, {});
           });
    QTest::newRow("append another list, undo, redo")
        << 50 << 0 << Edit([](EntryList &list, History &h) {
               EntryList other;
               for (int k = 500; k < 530; ++k)
                   other.append(locationOf(k), metaOf(k));
               h.append(list, std::move(other), {});
               h.undo(list, {});
               h.redo(list, {});
           });
    QTest::newRow("copies between lists") << 60 << 0 << Edit([](EntryList &list, History &) {
        EntryList other = list; // a whole copy
        EntryList part;
        part.insert(0, other, 10, 20);
        list.insert(5, part, 0, part.size());
        list.insert(0, list, 40, 3); // from itself
    });
    QTest::newRow("taken out and put back") << 200 << 0 << Edit([](EntryList &list, History &) {
        const EntryList::Runs runs = EntryList::markedRuns(everyNth(list.size(), 2), list.size());
        EntryList taken = list.takeRuns(runs, {});
        list.restoreRuns(runs, taken, {});
        list.insert(0, taken, 0, taken.size());
    });
    QTest::newRow("facts changed in place, then moved")
        << 100 << 0 << Edit([](EntryList &list, History &h) {
               // Every entry is given its facts again (as a reader of the media would), then the
               // list is shuffled: the rewritten records go with their entries.
               for (qsizetype i = 0; i < list.size(); ++i)
                   list.setMeta(i, metaOf(numberOf(list.at(i))));
               h.applyOrder(list, edit::shuffleOrder(list.size(), 3), {});
           });
}

// Whatever the command, every entry keeps what it carries, in every row it ends up in.
void tst_EntryMeta::carriedThroughEdits()
{
    QFETCH(int, count);
    QFETCH(int, pad);
    QFETCH(Edit, edit);
    EntryList list = made(count, pad);
    History history;
    edit(list, history);
    checkCarried(list, pad);
}

void tst_EntryMeta::fillInKeepsWhatTheFileGave_data()
{
    QTest::addColumn<int>("k");
    QTest::addColumn<bool>("changes");
    QTest::addColumn<QByteArray>("title");
    QTest::addColumn<qint64>("duration"); // -1: unknown
    QTest::newRow("bare: all filled in") << 0 << true << QByteArray("Tag title") << qint64(9000);
    QTest::newRow("title from the file stays, duration filled in")
        << 1 << true << QByteArray("Channel 1") << qint64(9000);
    QTest::newRow("everything from the file stays")
        << 7 << false << QByteArray("Song 7") << qint64(7000);
    QTest::newRow("a duration found earlier is replaced")
        << 4 << true << QByteArray("Tag title") << qint64(9000);
}

// The media's tags fill in what the playlist did not say, never what it said.
void tst_EntryMeta::fillInKeepsWhatTheFileGave()
{
    QFETCH(int, k);
    QFETCH(bool, changes);
    QFETCH(QByteArray, title);
    QFETCH(qint64, duration);
    EntryList list;
    list.append("/before.mp3");
    list.append(locationOf(k), metaOf(k));
    list.append("/after.mp3", metaOf(1));
    EntryMeta tags;
    tags.setTitle("Tag title");
    tags.setDurationMs(9000);
    QCOMPARE(list.fillIn(1, tags), changes);
    const EntryMeta now = list.meta(1);
    QCOMPARE(now.title, title);
    QCOMPARE(now.has(EntryMeta::Field::Duration), duration >= 0);
    QCOMPARE(now.durationMs, duration);
    QCOMPARE(now.fromFile, metaOf(k).fromFile);
    QCOMPARE(now.kept, metaOf(k).kept);
    QCOMPARE(list.at(1), QByteArrayView(locationOf(k)));
    QCOMPARE(list.meta(2), metaOf(1));
    QVERIFY(!list.hasMeta(0));
    // The same facts again change nothing.
    QVERIFY(!list.fillIn(1, tags));
}

void tst_EntryMeta::setMetaReplacesAndDrops()
{
    EntryList list = made(10);
    const qsizetype locations = [&] {
        qsizetype bytes = 0;
        for (qsizetype i = 0; i < list.size(); ++i)
            bytes += list.at(i).size();
        return bytes;
    }();
    // Facts given from another entry's views of this same list.
    list.setMeta(0, list.metaView(2));
    QCOMPARE(list.meta(0), metaOf(2));
    QCOMPARE(list.at(0), QByteArrayView(locationOf(0)));
    for (qsizetype i = 0; i < list.size(); ++i)
        list.setMeta(i, EntryMeta());
    for (qsizetype i = 0; i < list.size(); ++i) {
        QVERIFY(!list.hasMeta(i));
        QVERIFY(list.meta(i).isEmpty());
        QCOMPARE(list.at(i), QByteArrayView(locationOf(int(i))));
    }
    QCOMPARE(list.liveBytes(), locations);
}

// The playlist's own text goes with its entries: a Clear takes it, its undo brings it back, a
// copy has it, an emptied list has none.
void tst_EntryMeta::playlistMetaGoesWithTheList()
{
    EntryList list = made(20);
    edit::PlaylistMeta playlist;
    playlist.source = MetaSource::M3u;
    playlist.header = " x-tvg-url=\"http://epg/\"";
    playlist.crlf = true;
    list.setPlaylistMeta(playlist);
    EntryList copy = list;
    QCOMPARE(copy.playlistMeta(), playlist);
    History history;
    history.clear(list, {});
    QVERIFY(list.playlistMeta().isEmpty());
    history.undo(list, {});
    QCOMPARE(list.playlistMeta(), playlist);
    // A removal that rewrites the block keeps it.
    history.removeMarked(list, everyNth(list.size(), 2), {});
    QCOMPARE(list.playlistMeta(), playlist);
    list.clearKeepingRoom();
    QVERIFY(list.playlistMeta().isEmpty());
    list.setPlaylistMeta(playlist);
    list.clear();
    QVERIFY(list.playlistMeta().isEmpty());
}

// An entry without facts costs its location; one with costs its texts' bytes and its numbers'
// plus at most 16 bytes.
void tst_EntryMeta::memoryOfWhatEntriesCarry()
{
    EntryList bare;
    EntryList carrying;
    qsizetype locations = 0;
    qsizetype carried = 0;
    qsizetype values = 0;
    for (int k = 0; k < 1000; ++k) {
        bare.append(locationOf(k));
        EntryMeta meta = metaOf(k);
        if (meta.isEmpty())
            meta.setTitle("t");
        carrying.append(locationOf(k), meta);
        locations += locationOf(k).size();
        ++carried;
        values += meta.title.size() + meta.artist.size() + meta.album.size() +
                  meta.attributes.size() + meta.kept.size() + meta.original.size() +
                  (meta.has(EntryMeta::Field::Duration) ? 4 : 0) +
                  (meta.has(EntryMeta::Field::Track) ? 2 : 0);
    }
    QCOMPARE(bare.liveBytes(), locations);
    bare.squeeze();
    QCOMPARE(bare.memoryBytes(), locations + 8 * bare.size());
    const qsizetype overhead = carrying.liveBytes() - locations - values;
    QVERIFY2(overhead <= 16 * carried, qPrintable(QString::number(overhead)));
}

// Two entries of one location that carry other facts are other entries: exchanging them is a
// change, recorded for undo.
void tst_EntryMeta::reorderOfEqualLocationsIsAChange()
{
    EntryList list;
    EntryMeta first, second;
    first.setTitle("first");
    second.setTitle("second");
    list.append("/same.mp3", first);
    list.append("/same.mp3", second);
    list.append("/same.mp3", second);
    History history;
    QVERIFY(history.reorder(list, {1, 0, 2}, {}));
    QCOMPARE(list.meta(0).title, QByteArray("second"));
    QVERIFY(!history.reorder(list, {2, 1, 0}, {})); // the two alike exchanged
    QVERIFY(history.canUndo());
    history.undo(list, {});
    QCOMPARE(list.meta(0).title, QByteArray("first"));
}

QTEST_GUILESS_MAIN(tst_EntryMeta)
#include "tst_entrymeta.moc"
