#include "app/windowset.h"
#include "core/entrylist.h"
#include "core/mediatags.h"
#include "core/playlistwrite.h"
#include "main/velloren.h"
#include "platform/tagreaderpool.h"
#include "playlistfiles.h"
#include "testmedia.h"
#include "widgets/findbox.h"
#include "widgets/listbox.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QtTest>

#include <csignal>

// The main window reads its entries' files: what the playlist did not say is filled in, the
// playlist's own facts are kept, URL entries are left as they are, edits while files are read
// lose nothing, and a save waits for the reading.
class tst_TagReading : public QObject, public PlaylistWindowFixture
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void fillsInWhatThePlaylistLacks();
    void editsWhileReading_data();
    void editsWhileReading();
    void finishesBeforeASave();
    void saveCancelledWhileFinishing();
    void readsFileUrls();
    void findWhileTitlesArrive();
    void undoneClear_data();
    void undoneClear();
};

namespace {

QString tagged(const QString &name)
{
    return TestMedia::folder() + QStringLiteral("/tags/") + name;
}

qint64 durationOf(const edit::EntryMeta &meta)
{
    return meta.has(edit::EntryMetaView::Duration) ? meta.durationMs : -1;
}

// `count` files, each a copy of one of three tagged files in turn (FLAC, MP3, Ogg), named after
// it: a row's title tells which file it holds.
Entries copies(const QString &folder, int count)
{
    const QStringList sources = {QStringLiteral("tagged.flac"), QStringLiteral("tagged.mp3"),
                                 QStringLiteral("tagged.ogg")};
    Entries entries;
    for (int i = 0; i < count; ++i) {
        const QString source = sources[i % 3];
        const QString name = folder + QStringLiteral("/%1-%2").arg(i).arg(source);
        write(name, contents(tagged(source)));
        entries.append(QFile::encodeName(name));
    }
    return entries;
}

// The title its file's tags give an entry made by copies().
QByteArray titleOfCopy(QByteArrayView entry)
{
    const QByteArray name = entry.toByteArray();
    return "Title of " + name.mid(name.lastIndexOf('-') + 1);
}

} // namespace

void tst_TagReading::init()
{
    startWindows();
}

void tst_TagReading::cleanup()
{
    stopWindows();
}

void tst_TagReading::fillsInWhatThePlaylistLacks()
{
    QSignalSpy read(frmVelloren, &TfrmVelloren::EntriesRead);
    edit::EntryList entries;
    // The playlist gave this one a title and a length: they stay; the artist comes from the tags.
    edit::EntryMeta given;
    given.setTitle("My own title");
    given.setDurationMs(60000);
    given.fromFile = given.known;
    entries.append(QFile::encodeName(tagged(QStringLiteral("tagged.flac"))), given);
    entries.append(QFile::encodeName(tagged(QStringLiteral("tagged.mkv"))));
    edit::EntryMeta url;
    url.setTitle("Radio");
    url.fromFile = url.known;
    entries.append("http://example.com/tagged.mp3", url);
    entries.append(QFile::encodeName(path(QStringLiteral("gone.mp3"))));
    entries.append(QFile::encodeName(tagged(QStringLiteral("untagged.mp3"))));
    frmVelloren->lstFiles->Append(std::move(entries));
    QTRY_VERIFY_WITH_TIMEOUT(!frmVelloren->TagReadingBusy(), 30000);
    const edit::EntryList &list = frmVelloren->lstFiles->Entries();
    QCOMPARE(list.size(), 5);

    const edit::EntryMeta flac = list.meta(0);
    QCOMPARE(flac.title, QByteArray("My own title"));
    QCOMPARE(durationOf(flac), qint64(60000));
    QCOMPARE(flac.artist, QByteArray("\xc3\x84rtist tagged.flac"));
    QCOMPARE(flac.album, QByteArray("Album"));

    const edit::EntryMeta mkv = list.meta(1);
    QCOMPARE(mkv.title, QByteArray("Title of tagged.mkv"));
    QVERIFY2(qAbs(durationOf(mkv) - 2003) <= 100, qPrintable(QString::number(durationOf(mkv))));

    const edit::EntryMeta stream = list.meta(2);
    QCOMPARE(stream.title, QByteArray("Radio"));
    QCOMPARE(stream.known, quint8(edit::EntryMetaView::Title));
    QVERIFY(!list.hasMeta(3));
    const edit::EntryMeta untagged = list.meta(4);
    QVERIFY(untagged.title.isEmpty());
    QVERIFY(qAbs(durationOf(untagged) - 1541) <= 100);

    // The rows were told, and the file's description is there for a tooltip.
    QSet<int> told;
    for (const auto &arguments : read)
        for (int row = arguments[0].toInt(); row <= arguments[1].toInt(); ++row)
            told.insert(row);
    QCOMPARE(told, (QSet<int>{0, 1, 4}));
    mediatags::FileTags tags;
    QVERIFY(frmVelloren->EntryFileTags(1, &tags));
    QCOMPARE(tags.format, QString::fromUtf8("H.264 64×48, Vorbis 44.1 kHz mono"));
    QVERIFY(!frmVelloren->EntryFileTags(2, &tags));
    // Reading marks nothing as changed.
    QVERIFY(!frmVelloren->Modified);
}

void tst_TagReading::editsWhileReading_data()
{
    QTest::addColumn<QString>("edit");
    QTest::newRow("shuffled") << "shuffle";
    QTest::newRow("first rows removed") << "remove";
    QTest::newRow("rows added in front") << "insert";
    QTest::newRow("replaced by another list") << "replace";
}

void tst_TagReading::editsWhileReading()
{
    QFETCH(QString, edit);
    const Entries entries = copies(m_dir->path(), 600);
    TListBox *list = frmVelloren->lstFiles;
    list->InsertItems(-1, entries);
    // The edit comes while most files are still to be read.
    QVERIFY(frmVelloren->TagReadingBusy());
    if (edit == QLatin1String("shuffle")) {
        list->Shuffle(7);
    } else if (edit == QLatin1String("remove")) {
        std::vector<bool> marked(size_t(list->Count()), false);
        for (int i = 0; i < 100; ++i)
            marked[size_t(i)] = true;
        QVERIFY(list->DeleteMarked(marked));
    } else if (edit == QLatin1String("insert")) {
        list->InsertItems(0, {QFile::encodeName(tagged(QStringLiteral("tagged.opus"))),
                              "http://example.com/a.ogg"});
    } else {
        list->Assign(entries.mid(300), 0);
    }
    QTRY_VERIFY_WITH_TIMEOUT(!frmVelloren->TagReadingBusy(), 60000);
    // Every local row holds its own file's facts.
    const edit::EntryList &now = list->Entries();
    for (qsizetype row = 0; row < now.size(); ++row) {
        const QByteArrayView entry = now.at(row);
        if (!entry.startsWith('/'))
            continue;
        const edit::EntryMeta meta = now.meta(row);
        const QByteArray expected =
            entry.endsWith("tagged.opus") ? QByteArray("Title of tagged.opus") : titleOfCopy(entry);
        QCOMPARE(meta.title, expected);
        QVERIFY(durationOf(meta) > 1000);
    }
}

void tst_TagReading::finishesBeforeASave()
{
    TListBox *list = frmVelloren->lstFiles;
    list->InsertItems(-1, copies(m_dir->path(), 900));
    QVERIFY(frmVelloren->TagReadingBusy());
    // What a save does first: it returns once every file is read.
    QVERIFY(frmVelloren->FinishTagReading());
    QVERIFY(!frmVelloren->TagReadingBusy());
    const edit::EntryList &now = list->Entries();
    for (qsizetype row = 0; row < now.size(); ++row)
        QVERIFY2(durationOf(now.meta(row)) > 1000, qPrintable(QString::number(row)));
}

// A save while a file holds the reading shows the progress after a second; its Cancel saves at
// once with what is known by then.
void tst_TagReading::saveCancelledWhileFinishing()
{
    TListBox *list = frmVelloren->lstFiles;
    QDir().mkpath(path(QStringLiteral("read")));
    QDir().mkpath(path(QStringLiteral("held")));
    list->InsertItems(-1, copies(path(QStringLiteral("read")), 3));
    QTRY_VERIFY_WITH_TIMEOUT(!frmVelloren->TagReadingBusy(), 30000);
    // The reader that read them is stopped (as one stuck in a library is), with no time limit
    // to end it while the test runs: the files asked for next wait in it.
    TTagReaderPool *pool = frmVelloren->TagReader();
    pool->setFileTimeLimit(600000);
    const QList<qint64> helpers = pool->helperPids();
    QCOMPARE(helpers.size(), 1);
    QCOMPARE(::kill(pid_t(helpers[0]), SIGSTOP), 0);
    const auto resume = qScopeGuard([&] { ::kill(pid_t(helpers[0]), SIGCONT); });
    list->InsertItems(-1, copies(path(QStringLiteral("held")), 4));
    QVERIFY(frmVelloren->TagReadingBusy());

    // Cancel, pressed as soon as the progress shows.
    bool shown = false;
    QElapsedTimer since;
    qint64 shownAfter = -1;
    QTimer press;
    connect(&press, &QTimer::timeout, this, [&] {
        auto *progress = frmVelloren->findChild<QProgressDialog *>();
        if (!progress || !progress->isVisible() || shown)
            return;
        shown = true;
        shownAfter = since.elapsed();
        auto *cancel = progress->findChild<QPushButton *>();
        QVERIFY(cancel);
        QCOMPARE(cancel->text(), QStringLiteral("Cancel"));
        QTest::mouseClick(cancel, Qt::LeftButton);
    });
    press.start(10);
    since.start();
    const QString name = path(QStringLiteral("saved.m3u8"));
    QVERIFY(frmVelloren->WritePlaylist({QFile::encodeName(name), playlistwrite::Format::M3u8}));
    press.stop();
    QVERIFY(shown);
    QVERIFY2(shownAfter >= 1000, qPrintable(QString::number(shownAfter)));
    // Saved at the Cancel, with the reading still held.
    QVERIFY(frmVelloren->TagReadingBusy());

    // The files read are written with their lengths and titles, the held ones with "-1".
    const QList<QByteArray> lines = contents(name).split('\n');
    int known = 0, unknown = 0;
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        if (!lines[i].startsWith("#EXTINF:"))
            continue;
        const QByteArray entry = lines[i + 1];
        // (Written relative to the playlist's folder.)
        if (entry.startsWith("held/")) {
            QVERIFY2(lines[i].startsWith("#EXTINF:-1,"), lines[i].constData());
            QVERIFY2(!lines[i].contains("Title of"), lines[i].constData());
            ++unknown;
        } else {
            QVERIFY2(!lines[i].startsWith("#EXTINF:-1"), lines[i].constData());
            QVERIFY2(lines[i].contains(titleOfCopy(entry)), lines[i].constData());
            ++known;
        }
    }
    QCOMPARE(known, 3);
    QCOMPARE(unknown, 4);
    QVERIFY(!frmVelloren->Modified);
}

void tst_TagReading::readsFileUrls()
{
    // A file whose name needs escaping in a URL.
    const QString spaced = m_dir->filePath(QStringLiteral("my song #1.ogg"));
    write(spaced, contents(tagged(QStringLiteral("tagged.ogg"))));
    const QByteArray flac = QFile::encodeName(tagged(QStringLiteral("tagged.flac")));
    const QList<QByteArray> entries = {
        "file://" + QUrl::fromLocalFile(spaced).toEncoded(QUrl::RemoveScheme),
        "file://localhost" + flac,
        "FILE:" + QFile::encodeName(tagged(QStringLiteral("tagged.opus"))),
        // Another machine's file is not a local one.
        "file://elsewhere" + flac,
    };
    QVERIFY(entries[0].contains("%20%231.ogg"));
    frmVelloren->lstFiles->InsertItems(-1, entries);
    QTRY_VERIFY_WITH_TIMEOUT(!frmVelloren->TagReadingBusy(), 30000);
    const edit::EntryList &list = frmVelloren->lstFiles->Entries();
    // The entries stay as they were written; their files' facts come in beside.
    QCOMPARE(list.toList(), entries);
    QCOMPARE(list.meta(0).title, QByteArray("Title of tagged.ogg"));
    QVERIFY(durationOf(list.meta(0)) > 1000);
    QCOMPARE(list.meta(1).title, QByteArray("Title of tagged.flac"));
    QCOMPARE(list.meta(2).title, QByteArray("Title of tagged.opus"));
    QVERIFY(!list.hasMeta(3));
    mediatags::FileTags tags;
    QVERIFY(frmVelloren->EntryFileTags(1, &tags));
    QCOMPARE(tags.title, QStringLiteral("Title of tagged.flac"));
    QVERIFY(!frmVelloren->EntryFileTags(3, &tags));
}

// With the find box open, rows whose titles arrive are found by them at the next keystroke, and
// the rows found before stay found.
void tst_TagReading::findWhileTitlesArrive()
{
    TListBox *list = frmVelloren->lstFiles;
    list->InsertItems(-1, copies(m_dir->path(), 600));
    QVERIFY(frmVelloren->TagReadingBusy());
    list->setFocus();
    QTest::keyClick(list, Qt::Key_F, Qt::ControlModifier);
    TFindBox *box = frmVelloren->FindBox;
    QVERIFY(box->isVisible());
    // Found by their paths at once, before any title is known ("-tagged.ogg").
    QTest::keyClicks(box->Edit(), QStringLiteral("ged.ogg"));
    QCOMPARE(list->SelCount(), 200);
    QTRY_VERIFY_WITH_TIMEOUT(!frmVelloren->TagReadingBusy(), 30000);
    // "Title of tagged.ogg" holds "of tagged.og", the paths do not: found by the titles only.
    box->Edit()->setText(QStringLiteral("OF TAGGED.OG"));
    std::vector<int> expected;
    for (int row = 0; row < list->Count(); ++row)
        if (list->Entries().at(row).endsWith("tagged.ogg"))
            expected.push_back(row);
    QCOMPARE(expected.size(), size_t(200));
    std::vector<int> selected;
    for (int row = 0; row < list->Count(); ++row)
        if (list->Selected(row))
            selected.push_back(row);
    QCOMPARE(selected, expected);
    // The artists came too: "Ärtist tagged.flac", typed without the accent.
    box->Edit()->setText(QStringLiteral("artist tagged.fl"));
    QCOMPARE(list->SelCount(), 200);
    QVERIFY(list->Selected(0));
    QVERIFY(!list->Selected(1));
}

void tst_TagReading::undoneClear_data()
{
    QTest::addColumn<bool>("readFirst");
    QTest::newRow("cleared once read: not asked for again") << true;
    QTest::newRow("cleared while reading: read again") << false;
}

void tst_TagReading::undoneClear()
{
    QFETCH(bool, readFirst);
    TListBox *list = frmVelloren->lstFiles;
    list->InsertItems(-1, copies(m_dir->path(), 300));
    if (readFirst)
        QTRY_VERIFY_WITH_TIMEOUT(!frmVelloren->TagReadingBusy(), 30000);
    else
        QVERIFY(frmVelloren->TagReadingBusy());
    frmVelloren->btnClearClick();
    QCOMPARE(list->Count(), 0);
    frmVelloren->UndoPlaylist();
    QCOMPARE(list->Count(), 300);
    // A list that comes back read is not read again; one that was still being read is.
    QCOMPARE(frmVelloren->TagReadingBusy(), !readFirst);
    // And so after a redo and another undo.
    QTRY_VERIFY_WITH_TIMEOUT(!frmVelloren->TagReadingBusy(), 30000);
    frmVelloren->RedoPlaylist();
    QCOMPARE(list->Count(), 0);
    frmVelloren->UndoPlaylist();
    QVERIFY(!frmVelloren->TagReadingBusy());
    const edit::EntryList &now = list->Entries();
    for (qsizetype row = 0; row < now.size(); ++row) {
        QCOMPARE(now.meta(row).title, titleOfCopy(now.at(row)));
        QVERIFY(durationOf(now.meta(row)) > 1000);
    }
    // Other files added to the emptied list are read.
    frmVelloren->btnClearClick();
    list->InsertItems(-1, {QFile::encodeName(tagged(QStringLiteral("tagged.opus")))});
    QTRY_VERIFY_WITH_TIMEOUT(!frmVelloren->TagReadingBusy(), 30000);
    QCOMPARE(list->Entries().meta(0).title, QByteArray("Title of tagged.opus"));
}

QTEST_MAIN(tst_TagReading)
#include "tst_tagreading.moc"
