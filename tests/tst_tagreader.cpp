/*
 * Drives TTagReaderPool from outside: paths go in with row numbers, answers come back in batches
 * through the tagsRead signal, and busy() tells when the work is done. Most tests go through
 * readAll(), which queues the paths, runs the event loop until the pool is idle and gathers the
 * answers. The tests that stop or kill a reader first let the pool read a few files, so that a
 * process with a known pid exists, and only then queue the batch to be disturbed. Input files are
 * copied or cut from the media fixture into temporary folders.
 */
#include "platform/tagreaderpool.h"
#include "testmedia.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/stat.h>

using mediatags::FileTags;
using State = mediatags::FileTags::State;

// The damagedFiles table has a column of this type, and test data is stored through the metatype
// system. The macro has to stay outside any namespace and ahead of that use.
Q_DECLARE_METATYPE(mediatags::FileTags::State)

// Reading media files' tags and lengths in the reader processes, held against ffprobe on small
// files made with ffmpeg, on damaged and vanished files, and with a reader that crashes or hangs
// in the middle of a batch.
class tst_TagReader : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs this before the others and skips them if it fails, so a missing fixture or
    // reader shows as one clear failure.
    void initTestCase();
    void readsEachFormat_data();
    void readsEachFormat();
    void damagedFiles_data();
    void damagedFiles();
    void filesThatAreNotThere();
    void readsEachFileOnce();
    void helperKilledMidBatch();
    void helperHungMidBatch();
    void rowsOnScreenFirst();

private:
    // Shared by the tests and removed with the test object. A file left by one test is still there
    // for the next, so a name used twice is overwritten.
    QTemporaryDir m_dir;
};

namespace {

QString tagsFolder()
{
    return TestMedia::folder() + QStringLiteral("/tags");
}

// Reads `paths` with `pool` and waits for every answer; the results by path (each path's last).
QHash<QByteArray, FileTags> readAll(TTagReaderPool &pool, const QList<QByteArray> &paths,
                                    QList<TTagReaderPool::Result> *all = nullptr)
{
    // A path asked for twice has one place here, the later answer replacing the earlier. Callers
    // that count answers must use `all`.
    QHash<QByteArray, FileTags> results;
    QList<TTagReaderPool::Result> received;
    // The lambda holds references to this function's locals while the pool belongs to the caller,
    // so the connection has to be cut before returning; a later batch would otherwise write into
    // dead variables.
    const auto connection = QObject::connect(&pool, &TTagReaderPool::tagsRead,
                                             [&](const QList<TTagReaderPool::Result> &batch) {
                                                 received += batch;
                                                 for (const auto &result : batch)
                                                     results.insert(result.path, result.tags);
                                             });
    std::vector<TTagReaderPool::Request> requests;
    // The row is the index in `paths`, so the three equal paths in readsEachFileOnce() come back
    // as rows 0, 1 and 2.
    for (qsizetype i = 0; i < paths.size(); ++i)
        requests.push_back({paths[i], i});
    pool.read(std::move(requests));
    // The macro runs the event loop while it waits, and on failure leaves with a plain return,
    // which a function with a result cannot have; the lambda gives it a void function to leave.
    // After a timeout the failure is recorded, but readAll() goes on and returns what has arrived.
    [&] { QTRY_VERIFY_WITH_TIMEOUT(!pool.busy(), 60000); }();
    QObject::disconnect(connection);
    if (all)
        *all = received;
    return results;
}

// What ffprobe says of the file: its length in seconds and its title and artist (the
// container's tags, else the first stream's; names in any letter case).
struct Probe
{
    // Stays -1 when ffprobe cannot be started, takes too long or names no length;
    // readsEachFormat() checks for that first.
    double seconds = -1;
    QString title;
    QString artist;
};

Probe probe(const QString &file)
{
    QProcess ffprobe;
    ffprobe.start(QStringLiteral("ffprobe"),
                  {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                   QStringLiteral("format=duration:format_tags:stream_tags"), QStringLiteral("-of"),
                   QStringLiteral("json"), file});
    Probe result;
    if (!ffprobe.waitForFinished(30000))
        return result;
    const QJsonObject json = QJsonDocument::fromJson(ffprobe.readAllStandardOutput()).object();
    const QJsonObject format = json.value(QStringLiteral("format")).toObject();
    result.seconds =
        format.value(QStringLiteral("duration")).toString(QStringLiteral("-1")).toDouble();
    // The container's tags are searched first, then the streams' in order, and the first match
    // wins. Ogg files need the second step, as their tags belong to the stream. Ignoring case lets
    // "TITLE" and "title" both match; with no match the result is empty.
    const auto tag = [&](const QString &name) {
        QList<QJsonObject> places{format.value(QStringLiteral("tags")).toObject()};
        for (const auto &stream : json.value(QStringLiteral("streams")).toArray())
            places.append(stream.toObject().value(QStringLiteral("tags")).toObject());
        for (const QJsonObject &tags : places)
            for (auto it = tags.begin(); it != tags.end(); ++it)
                if (it.key().compare(name, Qt::CaseInsensitive) == 0)
                    return it.value().toString();
        return QString();
    };
    result.title = tag(QStringLiteral("title"));
    result.artist = tag(QStringLiteral("artist"));
    return result;
}

// The pool takes paths as bytes in the file system's encoding, and results are looked up by the
// same bytes, so both sides must be made this way.
QByteArray pathOf(const QString &file)
{
    return QFile::encodeName(file);
}

// Replaces a file already there. Writing no bytes counts as success (0 == 0), which the "empty
// MP3" row needs. The data is flushed when `file` goes out of scope, so it is on hand for another
// process after the return.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A file that cannot be opened gives the same empty array as an empty one; a caller who must tell
// them apart checks the size, as damagedFiles() does.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// `count` copies of a small tagged file, each its own file.
QList<QByteArray> copies(const QString &folder, int count)
{
    const QByteArray flac = contents(tagsFolder() + QStringLiteral("/tagged.flac"));
    QList<QByteArray> paths;
    // One failed write gives up the whole list, so a caller sees either `count` paths or none.
    for (int i = 0; i < count; ++i) {
        const QString path = folder + QStringLiteral("/copy%1.flac").arg(i);
        if (!writeFile(path, flac))
            return {};
        paths.append(pathOf(path));
    }
    return paths;
}

} // namespace

void tst_TagReader::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY2(QFileInfo::exists(tagsFolder() + QStringLiteral("/tagged.mp3")),
             "the media fixture made no tagged files");
    QVERIFY2(!TTagReaderPool::helperPath().isEmpty(), "velloren-tagreader was not built");
}

// The format column is the exact description wanted: video codec and picture size first, then
// audio codec, sample rate and channels, with a part left out when the file lacks that stream.
void tst_TagReader::readsEachFormat_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("format");
    QTest::newRow("MP3") << "tagged.mp3"
                         << "MP3 44.1 kHz mono";
    QTest::newRow("MP3 without tags") << "untagged.mp3"
                                      << "MP3 44.1 kHz mono";
    QTest::newRow("FLAC") << "tagged.flac"
                          << "FLAC 44.1 kHz mono";
    QTest::newRow("Ogg Vorbis") << "tagged.ogg"
                                << "Vorbis 44.1 kHz mono";
    // Opus is described with 48 kHz, the rate it decodes at, while the other audio files here have
    // 44.1.
    QTest::newRow("Opus") << "tagged.opus"
                          << "Opus 48 kHz mono";
    QTest::newRow("M4A") << "tagged.m4a"
                         << "AAC 44.1 kHz mono";
    QTest::newRow("WAV") << "tagged.wav"
                         << "WAV 44.1 kHz mono";
    QTest::newRow("MP4") << "tagged.mp4" << QString::fromUtf8("H.264 64×48, AAC 44.1 kHz mono");
    QTest::newRow("Matroska") << "tagged.mkv"
                              << QString::fromUtf8("H.264 64×48, Vorbis 44.1 kHz mono");
    QTest::newRow("WebM") << "tagged.webm" << QString::fromUtf8("VP8 64×48, Opus 48 kHz mono");
    QTest::newRow("AVI") << "tagged.avi" << QString::fromUtf8("MPEG-4 64×48, MP3 44.1 kHz mono");
    QTest::newRow("MOV") << "tagged.mov" << QString::fromUtf8("MPEG-4 64×48");
    // Named without "tagged.", like the untagged MP3, so readsEachFormat() compares its title with
    // ffprobe's but not with the fixed text.
    QTest::newRow("MPEG-TS") << "stream.ts" << QString::fromUtf8("MPEG-2 64×48, MP2 44.1 kHz mono");
}

void tst_TagReader::readsEachFormat()
{
    QFETCH(QString, file);
    QFETCH(QString, format);
    const QString path = tagsFolder() + QLatin1Char('/') + file;
    const Probe expected = probe(path);
    // Without a length from ffprobe there is nothing to compare with; this keeps a broken tool
    // apart from a wrong reader.
    QVERIFY2(expected.seconds > 0, "ffprobe read no length");
    TTagReaderPool pool;
    const FileTags tags = readAll(pool, {pathOf(path)}).value(pathOf(path));
    QCOMPARE(tags.state, State::Read);
    // Lengths may differ by a tenth of a second: against 1.5 s from ffprobe, 1550 ms passes and
    // 1700 ms fails.
    QVERIFY2(qAbs(tags.durationMs / 1000.0 - expected.seconds) <= 0.1,
             qPrintable(
                 QStringLiteral("%1 ms, ffprobe %2 s").arg(tags.durationMs).arg(expected.seconds)));
    QCOMPARE(tags.title, expected.title);
    QCOMPARE(tags.artist, expected.artist);
    // Agreement with ffprobe alone would also hold if both found nothing, so the texts known from
    // the fixture are checked too. The "Ä" shows that letters beyond ASCII survive the way through
    // the reader process.
    if (file.startsWith(QLatin1String("tagged."))) {
        QCOMPARE(tags.title, QStringLiteral("Title of ") + file);
        QCOMPARE(tags.artist, QString::fromUtf8("Ärtist ") + file);
    }
    QCOMPARE(tags.format, format);
}

void tst_TagReader::damagedFiles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("source"); // the file it is cut from; empty: random bytes
    QTest::addColumn<int>("keep");       // bytes kept of it
    QTest::addColumn<State>("state");
    QTest::addColumn<qint64>("durationMs"); // -2: any
    // The length is left open with -2: what matters is that the cut file still counts as read.
    QTest::newRow("MP3 cut to its header") << "cut.mp3"
                                           << "tagged.mp3" << 600 << State::Read << qint64(-2);
    // A FLAC file opens with a 4 byte marker and a stream info block of 4 + 34 bytes, 42 in all,
    // so 60 bytes end 18 bytes into what follows. The stream info is whole, yet the file must be
    // unreadable and its length unknown.
    QTest::newRow("FLAC cut in its tags") << "cut.flac"
                                          << "tagged.flac" << 60 << State::Unreadable << qint64(-1);
    // Its tags are there, its length is not.
    QTest::newRow("Ogg cut after its first pages")
        << "cut.ogg"
        << "tagged.ogg" << 200 << State::Read << qint64(-1);
    QTest::newRow("MP4 cut before its index")
        << "cut.mp4"
        << "tagged.mp4" << 4000 << State::Unreadable << qint64(-1);
    QTest::newRow("Matroska cut in half") << "cut.mkv"
                                          << "tagged.mkv" << 10000 << State::Read << qint64(-2);
    // Has a source and keeps 0 bytes of it, so it takes the cutting branch, not the random one.
    QTest::newRow("empty MP3") << "empty.mp3"
                               << "tagged.mp3" << 0 << State::Unreadable << qint64(-1);
    // The seed and size are the same in the noise rows, so they hold the same bytes; just the
    // extension changes, and with it the way the file is first read.
    QTest::newRow("random bytes as MP3")
        << "noise.mp3" << QString() << 20000 << State::Unreadable << qint64(-1);
    QTest::newRow("random bytes as FLAC")
        << "noise.flac" << QString() << 20000 << State::Unreadable << qint64(-1);
    QTest::newRow("random bytes as Opus")
        << "noise.opus" << QString() << 20000 << State::Unreadable << qint64(-1);
    QTest::newRow("random bytes as Matroska")
        << "noise.mkv" << QString() << 20000 << State::Unreadable << qint64(-1);
    QTest::newRow("random bytes as MP4")
        << "noise.mp4" << QString() << 20000 << State::Unreadable << qint64(-1);
    QTest::newRow("random bytes as AVI")
        << "noise.avi" << QString() << 20000 << State::Unreadable << qint64(-1);
}

void tst_TagReader::damagedFiles()
{
    QFETCH(QString, name);
    QFETCH(QString, source);
    QFETCH(int, keep);
    QFETCH(State, state);
    QFETCH(qint64, durationMs);
    QByteArray bytes;
    if (source.isEmpty()) {
        // A fixed seed gives the same bytes on each run, so a failure can be repeated.
        QRandomGenerator random(7);
        bytes.resize(keep);
        for (char &c : bytes)
            c = char(random.bounded(256));
    } else {
        bytes = contents(tagsFolder() + QLatin1Char('/') + source).left(keep);
        // left() quietly returns less when the source is missing or shorter than `keep`; the row
        // would then test another cut than its name says.
        QCOMPARE(bytes.size(), keep);
    }
    const QString path = m_dir.filePath(name);
    QVERIFY(writeFile(path, bytes));
    // Beside a sound file, which is read as well: the damaged one stops nothing.
    const QByteArray good = pathOf(tagsFolder() + QStringLiteral("/tagged.flac"));
    // With one reader both files go to the same process, so the sound file shows that the reader
    // got past the damaged one queued before it.
    TTagReaderPool pool(nullptr, 1);
    QList<TTagReaderPool::Result> all;
    const auto results = readAll(pool, {pathOf(path), good}, &all);
    // Two answers for two files: none lost and none given twice.
    QCOMPARE(all.size(), 2);
    QCOMPARE(results.value(pathOf(path)).state, state);
    if (durationMs != -2)
        QCOMPARE(results.value(pathOf(path)).durationMs, durationMs);
    QCOMPARE(results.value(good).state, State::Read);
    // Exact, unlike the tolerance against ffprobe: this file's length is known from the fixture.
    // The cast is there because QCOMPARE wants both sides of one type.
    QCOMPARE(results.value(good).durationMs, qint64(1500));
}

void tst_TagReader::filesThatAreNotThere()
{
    // A file gone before it is read, a folder and a pipe under media names, URLs and relative
    // names: none reaches a reader that could hang on it.
    const QString gone = m_dir.filePath(QStringLiteral("gone.mp3"));
    QVERIFY(writeFile(gone, contents(tagsFolder() + QStringLiteral("/tagged.mp3"))));
    QVERIFY(QFile::remove(gone));
    const QString folder = m_dir.filePath(QStringLiteral("folder.mkv"));
    QVERIFY(QDir().mkpath(folder));
    const QString pipe = m_dir.filePath(QStringLiteral("pipe.ogg"));
    // Opening a pipe for reading blocks until someone opens it for writing, and nobody does here,
    // so a reader that tried would hang.
    QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    TTagReaderPool pool;
    // Set up before the request, or an idle signal sent during readAll() would be missed.
    QSignalSpy idle(&pool, &TTagReaderPool::idle);
    QList<TTagReaderPool::Result> all;
    const auto results = readAll(pool,
                                 {pathOf(gone), pathOf(folder), pathOf(pipe),
                                  "http://example.com/a.mp3", "relative/a.mp3", "C:\\Music\\a.mp3"},
                                 &all);
    // Six paths go in and three answers come out: the URL, the relative path and the Windows path
    // are dropped without an answer. They must not stay counted as outstanding either, or the pool
    // would not become idle.
    QCOMPARE(all.size(), 3);
    QCOMPARE(results.value(pathOf(gone)).state, State::Missing);
    QCOMPARE(results.value(pathOf(folder)).state, State::Missing);
    QCOMPARE(results.value(pathOf(pipe)).state, State::Missing);
    QVERIFY(!idle.isEmpty());
    QCOMPARE(pool.outstanding(), 0);
    // A file that vanished is not kept as such: once back, it is read.
    QVERIFY(QFile::copy(tagsFolder() + QStringLiteral("/tagged.mp3"), gone));
    QCOMPARE(readAll(pool, {pathOf(gone)}).value(pathOf(gone)).state, State::Read);
}

void tst_TagReader::readsEachFileOnce()
{
    const QString path = m_dir.filePath(QStringLiteral("once.flac"));
    QVERIFY(writeFile(path, contents(tagsFolder() + QStringLiteral("/tagged.flac"))));
    TTagReaderPool pool;
    QList<TTagReaderPool::Result> all;
    // Three entries of one file: three answers, one file read.
    readAll(pool, {pathOf(path), pathOf(path), pathOf(path)}, &all);
    QCOMPARE(all.size(), 3);
    // Sorted before comparing, because the order among answers for one file is not part of what is
    // tested.
    QList<qint64> rows;
    for (const auto &result : all) {
        QCOMPARE(result.tags.title, QStringLiteral("Title of tagged.flac"));
        rows.append(result.row);
    }
    std::sort(rows.begin(), rows.end());
    QCOMPARE(rows, (QList<qint64>{0, 1, 2}));
    QCOMPARE(pool.cacheFigures().files, 1);
    FileTags cached;
    // Answers from memory at once, with no signal to wait for.
    QVERIFY(pool.cached(pathOf(path), &cached));
    QCOMPARE(cached.title, QStringLiteral("Title of tagged.flac"));
    // Another file under the same name (another size and time) is read again.
    QVERIFY(QFile::remove(path));
    QVERIFY(writeFile(path, contents(tagsFolder() + QStringLiteral("/tagged.mp3"))));
    QFile changed(path);
    // ReadWrite keeps the content, where WriteOnly alone would truncate the file. The time is
    // moved 60 s ahead because both versions are written within moments and a coarse clock could
    // give them the same one.
    QVERIFY(changed.open(QIODevice::ReadWrite));
    QVERIFY(changed.setFileTime(QDateTime::currentDateTime().addSecs(60),
                                QFileDevice::FileModificationTime));
    changed.close();
    QVERIFY(!pool.cached(pathOf(path), &cached));
    // (TagLib reads by the name's extension: an MP3 named .flac is read by libavformat.)
    const FileTags again = readAll(pool, {pathOf(path)}).value(pathOf(path));
    QCOMPARE(again.state, State::Read);
    QCOMPARE(again.title, QStringLiteral("Title of tagged.mp3"));
    // The facts of the replaced file stay beside the new ones, so one path now accounts for two
    // files in the cache.
    QCOMPARE(pool.cacheFigures().files, 2);
}

void tst_TagReader::helperKilledMidBatch()
{
    // Reading these first starts the reader, so its pid can be asked for. The second set lies in
    // another folder, since paths already read would be answered without a reader.
    const QList<QByteArray> first = copies(m_dir.filePath(QString()), 5);
    QTemporaryDir more;
    const QList<QByteArray> second = copies(more.path(), 60);
    QCOMPARE(second.size(), 60);
    TTagReaderPool pool(nullptr, 1);
    readAll(pool, first);
    const QList<qint64> pids = pool.helperPids();
    QCOMPARE(pids.size(), 1);
    // The reader holds a batch and reads nothing of it, then is killed: the file it was on is
    // marked unreadable, a new reader reads the rest.
    QCOMPARE(::kill(pid_t(pids[0]), SIGSTOP), 0);
    QList<TTagReaderPool::Result> all;
    // readAll() cannot be used here: the kill has to come between handing over the requests and
    // waiting for the answers.
    QSignalSpy batches(&pool, &TTagReaderPool::tagsRead);
    std::vector<TTagReaderPool::Request> requests;
    for (qsizetype i = 0; i < second.size(); ++i)
        requests.push_back({second[i], i});
    pool.read(std::move(requests));
    pool.setFileTimeLimit(60000); // returns once the batch was handed over
    // SIGKILL ends a stopped process as well. The limit of 60000 ms set above is long enough that
    // the death of the reader, not the time limit, is what the pool reacts to.
    QCOMPARE(::kill(pid_t(pids[0]), SIGKILL), 0);
    QTRY_VERIFY_WITH_TIMEOUT(!pool.busy(), 60000);
    // The spy keeps one argument list per signal; argument 0 is the batch, wrapped in a QVariant.
    for (const auto &batch : batches)
        all += batch.at(0).value<QList<TTagReaderPool::Result>>();
    QCOMPARE(all.size(), second.size());
    QSet<QByteArray> answered;
    for (const auto &result : all) {
        answered.insert(result.path);
        QCOMPARE(result.tags.state, result.path == second[0] ? State::Unreadable : State::Read);
    }
    // 60 answers for 60 different paths: each file was answered exactly once, although the batch
    // was handed out again after the kill.
    QCOMPARE(answered.size(), second.size());
    // The file asked for again below is a sound copy, so a second reading would give Read;
    // Unreadable shows that the mark was remembered.
    QVERIFY(!pool.helperPids().contains(pids[0]));
    // Marked once: asked again, it is not read again (the reader would read it).
    QCOMPARE(readAll(pool, {second[0]}).value(second[0]).state, State::Unreadable);
}

void tst_TagReader::helperHungMidBatch()
{
    const QList<QByteArray> first = copies(m_dir.filePath(QString()), 3);
    QTemporaryDir more;
    const QList<QByteArray> second = copies(more.path(), 40);
    TTagReaderPool pool(nullptr, 1);
    readAll(pool, first);
    const QList<qint64> pids = pool.helperPids();
    QCOMPARE(pids.size(), 1);
    QCOMPARE(::kill(pid_t(pids[0]), SIGSTOP), 0);
    // Here the test kills nothing. The stopped reader answers nothing within 300 ms, and the pool
    // itself has to notice, end it and go on with a new one.
    pool.setFileTimeLimit(300);
    const auto results = readAll(pool, second);
    QCOMPARE(results.size(), second.size());
    QCOMPARE(results.value(second[0]).state, State::Unreadable);
    for (qsizetype i = 1; i < second.size(); ++i)
        QCOMPARE(results.value(second[i]).state, State::Read);
    // The last check sends signal 0, which delivers nothing and just asks whether the process
    // exists. A killed child that nobody waited for still exists as a zombie and would give 0, so
    // -1 proves it was reaped too.
    QVERIFY(!pool.helperPids().contains(pids[0]));
    // It was killed and reaped: no process of that number is left.
    QCOMPARE(::kill(pid_t(pids[0]), 0), -1);
}

void tst_TagReader::rowsOnScreenFirst()
{
    QTemporaryDir folder;
    const QList<QByteArray> paths = copies(folder.path(), 300);
    QCOMPARE(paths.size(), 300);
    TTagReaderPool pool(nullptr, 1);
    QList<qint64> order;
    // Collects the rows in the order the answers arrive, which is what this test is about.
    connect(&pool, &TTagReaderPool::tagsRead, this,
            [&order](const QList<TTagReaderPool::Result> &batch) {
                for (const auto &result : batch)
                    order.append(result.row);
            });
    // The worker is held while the requests go in, so none is handed over before the priority.
    std::vector<TTagReaderPool::Request> requests;
    for (qsizetype i = 0; i < paths.size(); ++i)
        requests.push_back({paths[i], i});
    pool.read(std::move(requests));
    // Both ends are included: ten rows, 250 to 259.
    pool.prioritize(250, 259);
    QTRY_VERIFY_WITH_TIMEOUT(!pool.busy(), 60000);
    QCOMPARE(order.size(), 300);
    // The first batch was handed over before the priority came; the rows on screen come right
    // after it, before the rest.
    const qsizetype at = order.indexOf(250);
    // Rows handed over before the priority took effect may come first, one batch at most, filling
    // positions 0 to kBatch - 1. Row 250 is then at kBatch at the latest, or at 0 if the priority
    // came in time; -1 would mean it was not answered.
    QVERIFY2(at >= 0 && at <= TTagReaderPool::kBatch, qPrintable(QString::number(at)));
    // The ten rows must follow one another without a gap: row 253 belongs at `at` + 3.
    for (qint64 row = 251; row <= 259; ++row)
        QCOMPARE(order.indexOf(row), at + (row - 250));
}

// Unlike the stream URL tests these need an application object, as the waiting above runs its
// event loop.
QTEST_MAIN(tst_TagReader)
#include "tst_tagreader.moc"
