/*
 * Checks the playlist clean-up functions, first as pure computations on lists of names and then as
 * real copying between two temporary folders. Marks and orders are returned as values, so the
 * data-driven tests compare them without touching any file. Copying has two steps: planCopy()
 * settles names, clashes and sizes from what it is told, and copyFiles() carries the plan out, so
 * the later tests change the disk or the conditions between the two. Fixture supplies the same
 * four entries to most copying tests, and m3u8() builds the playlist text that should result.
 */
#include "core/cleanup.h"
#include "core/playlistwrite.h"
#include "filesizelimit.h"
#include "permissionchecks.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace cleanup;
using Order = std::vector<qsizetype>;

// Columns of test data are carried in QVariant, which these declarations let hold the two types.
Q_DECLARE_METATYPE(cleanup::Marks)
Q_DECLARE_METATYPE(Order)

class tst_Cleanup : public QObject
{
    Q_OBJECT
private slots:
    void removals_data();
    void removals();
    void sorting_data();
    void sorting();
    void reversing();
    void folders_data();
    void folders();
    void plan_data();
    void plan();
    void copyAll();
    void copyFailures();
    void copyKeepsUnplannedFiles();
    void folderNamesAnyEncoding();
    void copyReadOnlyTarget();
    void copyFullDisk();
    void copyFullTmpfs();
    void copyCancelled();
};

namespace {

QSet<QByteArray> setOf(const QList<QByteArray> &names)
{
    return QSet<QByteArray>(names.begin(), names.end());
}

// Used to lay out sources and to plant files in the target; the size check catches a short write
// that would spoil later comparisons.
void write(const QString &path, const QByteArray &data)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(data), data.size());
}

QByteArray contents(const QString &path)
{
    QFile f(path);
    // The marker text keeps a file that cannot be opened apart from an empty one, which gives an
    // empty array.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// The size function handed to planCopy() for real files. It gives -1 for an entry that is not
// there, so callers must make the plan while the sources still exist.
qint64 sizeOnDisk(const QByteArray &entry)
{
    QFileInfo info(QFile::decodeName(entry));
    return info.exists() ? info.size() : -1;
}

} // namespace

void tst_Cleanup::removals_data()
{
    QTest::addColumn<Entries>("entries");
    QTest::addColumn<Marks>("dup");
    QTest::addColumn<Marks>("miss"); // with only "/here/..." existing
    QTest::newRow("empty") << Entries{} << Marks{} << Marks{};
    // Each mark belongs to the entry at the same index: the second "/here/a" and the third are
    // marked, as is the second "/here/b", while the first of each stays.
    QTest::newRow("first stays, later copies go")
        << Entries{"/here/a", "/here/b", "/here/a", "/here/a", "/here/b"}
        << Marks{false, false, true, true, true} << Marks{false, false, false, false, false};
    // Paths are not normalised: "/here//a.mp3" names the same file as "/here/a.mp3" to the system
    // but is no duplicate here.
    QTest::newRow("same name, other folder or case: distinct bytes")
        << Entries{"/here/a.mp3", "/gone/a.mp3", "/here/A.mp3", "/here//a.mp3"}
        << Marks{false, false, false, false} << Marks{false, true, false, false};
    QTest::newRow("bytes not UTF-8 compared exactly")
        << Entries{"/gone/\xff.mp3", "/gone/\xfe.mp3", "/gone/\xff.mp3"}
        << Marks{false, false, true} << Marks{true, true, true};
    // A URL can still be a duplicate, as the last entry shows; it is only the look at the disk
    // that it is spared.
    QTest::newRow("URLs are never missing")
        << Entries{"http://host/x.mp3", "/gone/x.mp3", "file:///gone/y", "http://host/x.mp3"}
        << Marks{false, false, false, true} << Marks{false, true, false, false};
}

void tst_Cleanup::removals()
{
    QFETCH(Entries, entries);
    QFETCH(Marks, dup);
    QFETCH(Marks, miss);
    QCOMPARE(duplicates(entries), dup);
    // The existence test is passed in, so the result depends on the prefix alone and not on the
    // machine running the tests.
    QCOMPARE(missing(entries, [](const QByteArray &e) { return e.startsWith("/here/"); }), miss);
}

void tst_Cleanup::sorting_data()
{
    QTest::addColumn<Entries>("entries");
    QTest::addColumn<Order>("byName");
    QTest::addColumn<Order>("byPath");
    QTest::newRow("empty") << Entries{} << Order{} << Order{};
    // An order lists old indexes in their new sequence. By name, a.mp3 (2) comes first, then the
    // two b.mp3 with folder /b (3) before /z (0), then c.mp3 (1).
    QTest::newRow("name first, then folder")
        << Entries{"/z/b.mp3", "/a/c.mp3", "/y/a.mp3", "/b/b.mp3"} << Order{2, 3, 0, 1}
        << Order{1, 3, 2, 0};
    // Bytes, not a locale: capitals before small letters, bytes >= 0x80 (UTF-8 or not) last.
    QTest::newRow("byte order") << Entries{"/m/b", "/m/\xc3\xa9", "/m/B", "/m/\xff", "/m/a"}
                                << Order{2, 4, 0, 1, 3} << Order{2, 4, 0, 1, 3};
    // The three equal "/m/x" must come out as 0, 2, 3; a sort that is not stable could swap them
    // unnoticed by the eye.
    QTest::newRow("equal entries keep their order")
        << Entries{"/m/x", "/n/a", "/m/x", "/m/x"} << Order{1, 0, 2, 3} << Order{0, 2, 3, 1};
    // By name, the two a.ogg are told apart by what comes before, where "/" sorts before "h". By
    // path, the first bytes decide: "/", "b", "h" give 2, 1, 0.
    QTest::newRow("no folder, URL by its last part")
        << Entries{"http://h/z/a.ogg", "b.ogg", "/m/a.ogg"} << Order{2, 0, 1} << Order{2, 1, 0};
    QTest::newRow("prefix sorts first") << Entries{"/m/ab", "/m/a"} << Order{1, 0} << Order{1, 0};
}

void tst_Cleanup::sorting()
{
    QFETCH(Entries, entries);
    QFETCH(Order, byName);
    QFETCH(Order, byPath);
    QCOMPARE(sortOrder(entries, SortKey::Name), byName);
    QCOMPARE(sortOrder(entries, SortKey::Path), byPath);
}

void tst_Cleanup::reversing()
{
    // Zero and one entry are the edge cases: nothing to reverse, and an order that changes
    // nothing.
    QCOMPARE(reverseOrder(0), Order{});
    QCOMPARE(reverseOrder(1), Order{0});
    QCOMPARE(reverseOrder(4), (Order{3, 2, 1, 0}));
}

void tst_Cleanup::folders_data()
{
    QTest::addColumn<QByteArray>("entry");
    QTest::addColumn<QByteArray>("folder");
    // The number goes before the last dot, so "a.tar.gz" becomes "a.tar (2).gz"; a dot that begins
    // the name starts no extension, so ".hidden" gets it at the end.
    QTest::addColumn<QByteArray>("numbered"); // the name part with " (2)"
    QTest::newRow("file") << QByteArray("/m/x/song.mp3") << QByteArray("/m/x")
                          << QByteArray("song (2).mp3");
    QTest::newRow("root") << QByteArray("/song") << QByteArray("/") << QByteArray("song (2)");
    // A doubled slash at the front still gives the root, not an empty folder.
    QTest::newRow("root from the browser")
        << QByteArray("//a.tar.gz") << QByteArray("/") << QByteArray("a.tar (2).gz");
    QTest::newRow("hidden file") << QByteArray("/m/.hidden") << QByteArray("/m")
                                 << QByteArray(".hidden (2)");
    // An empty folder means there is none to open, for a URL as for a bare name.
    QTest::newRow("URL") << QByteArray("http://host/a.mp3") << QByteArray()
                         << QByteArray("a (2).mp3");
    QTest::newRow("bare name") << QByteArray("a.mp3") << QByteArray() << QByteArray("a (2).mp3");
}

void tst_Cleanup::folders()
{
    QFETCH(QByteArray, entry);
    QFETCH(QByteArray, folder);
    QFETCH(QByteArray, numbered);
    QCOMPARE(containingFolder(entry), folder);
    // For a bare name lastIndexOf() gives -1, and adding 1 makes mid(0), the whole name.
    QCOMPARE(numberedName(entry.mid(entry.lastIndexOf('/') + 1), 2), numbered);
}

void tst_Cleanup::plan_data()
{
    QTest::addColumn<Entries>("entries");
    QTest::addColumn<QList<QByteArray>>("existing");
    QTest::addColumn<bool>("overwrite");
    QTest::addColumn<QList<QByteArray>>("names"); // of the copied items, in order
    QTest::addColumn<Entries>("playlist");
    QTest::addColumn<QByteArray>("playlistName");
    QTest::addColumn<QList<QByteArray>>("clashes");
    QTest::addColumn<qint64>("bytes");
    // Sizes: the length of the entry.
    QTest::newRow("plain") << Entries{"/a/x.mp3", "/b/y.mp3"} << QList<QByteArray>{} << false
                           << QList<QByteArray>{"x.mp3", "y.mp3"} << Entries{"x.mp3", "y.mp3"}
                           << QByteArray("list.m3u8") << QList<QByteArray>{} << qint64(16);
    QTest::newRow("same name from two folders numbered")
        << Entries{"/a/x.mp3", "/b/x.mp3", "/c/x.mp3"} << QList<QByteArray>{} << false
        << QList<QByteArray>{"x.mp3", "x (2).mp3", "x (3).mp3"}
        << Entries{"x.mp3", "x (2).mp3", "x (3).mp3"} << QByteArray("list.m3u8")
        << QList<QByteArray>{} << qint64(24);
    // The third entry reuses the copy of the first: two items and 16 bytes, but three playlist
    // lines, the last one naming "x.mp3" again.
    QTest::newRow("same entry twice copied once")
        << Entries{"/a/x.mp3", "/b/x.mp3", "/a/x.mp3"} << QList<QByteArray>{} << false
        << QList<QByteArray>{"x.mp3", "x (2).mp3"} << Entries{"x.mp3", "x (2).mp3", "x.mp3"}
        << QByteArray("list.m3u8") << QList<QByteArray>{} << qint64(16);
    // The playlist claims its name before the copied files do: "list.m3u8" is taken, so it gets
    // "(2)", and the copied file of that name has to move on to "(3)". Likewise "x.mp3" and "x
    // (2).mp3" exist, which leaves "x (3).mp3".
    QTest::newRow("existing files kept: numbered")
        << Entries{"/a/x.mp3", "/a/list.m3u8"}
        << QList<QByteArray>{"x.mp3", "x (2).mp3", "list.m3u8"} << false
        << QList<QByteArray>{"x (3).mp3", "list (3).m3u8"} << Entries{"x (3).mp3", "list (3).m3u8"}
        << QByteArray("list (2).m3u8") << QList<QByteArray>{} << qint64(20);
    // Clashes name just the existing files that the plan would replace, the playlist among them;
    // "z" is in the folder but not in the plan, so it is not listed.
    QTest::newRow("existing files overwritten: listed")
        << Entries{"/a/x.mp3", "/a/y.mp3"} << QList<QByteArray>{"x.mp3", "list.m3u8", "z"} << true
        << QList<QByteArray>{"x.mp3", "y.mp3"} << Entries{"x.mp3", "y.mp3"}
        << QByteArray("list.m3u8") << QList<QByteArray>{"x.mp3", "list.m3u8"} << qint64(16);
    QTest::newRow("URLs kept, not copied")
        << Entries{"http://h/x.mp3", "/a/x.mp3"} << QList<QByteArray>{} << false
        << QList<QByteArray>{"x.mp3"} << Entries{"http://h/x.mp3", "x.mp3"}
        << QByteArray("list.m3u8") << QList<QByteArray>{} << qint64(8);
    // An empty last part and ".." cannot name a file, so both fall back to "file", and the second
    // is numbered like any repeated name. The entries are 8, 3 and 5 bytes long, 16 together.
    QTest::newRow("name bytes kept, folder names that are no file")
        << Entries{"/a/\xff.mp3", "/a/", "/a/.."} << QList<QByteArray>{} << false
        << QList<QByteArray>{"\xff.mp3", "file", "file (2)"}
        << Entries{"\xff.mp3", "file", "file (2)"} << QByteArray("list.m3u8") << QList<QByteArray>{}
        << qint64(16);
}

void tst_Cleanup::plan()
{
    QFETCH(Entries, entries);
    QFETCH(QList<QByteArray>, existing);
    QFETCH(bool, overwrite);
    QFETCH(QList<QByteArray>, names);
    QFETCH(Entries, playlist);
    QFETCH(QByteArray, playlistName);
    QFETCH(QList<QByteArray>, clashes);
    QFETCH(qint64, bytes);
    // Existing names and sizes are both handed in, so planning runs here without a real folder.
    const CopyPlan p = planCopy(entries, setOf(existing), overwrite, "list",
                                [](const QByteArray &e) { return qint64(e.size()); });
    QList<QByteArray> got;
    for (const CopyItem &item : p.items)
        got.append(item.name);
    QCOMPARE(got, names);
    QCOMPARE(p.playlist, playlist);
    QCOMPARE(p.playlistName, playlistName);
    QCOMPARE(p.clashes, clashes);
    QCOMPARE(p.bytes, bytes);
}

namespace {

struct Fixture
{
    QTemporaryDir source;
    QTemporaryDir target;
    // The positions matter: tests find a failed source as entries[0], the 3 MiB file, entries[2],
    // the second a.mp3, or entries[3], b.ogg. Index 1 is the URL.
    Entries entries;

    // Three files, one name twice from two folders, and a URL.
    Fixture()
    {
        QDir(source.path()).mkdir(QStringLiteral("sub"));
        // 3 << 20 is 3145728 bytes, large enough to need several blocks and to go over the 1 MiB
        // limits set further down.
        write(source.filePath("a.mp3"), QByteArray(3 << 20, 'a'));
        write(source.filePath("sub/a.mp3"), "second a");
        write(source.filePath("b.ogg"), "b");
        const QByteArray s = QFile::encodeName(source.path());
        entries = {s + "/a.mp3", "http://h/radio", s + "/sub/a.mp3", s + "/b.ogg"};
    }
    // Made anew on each call and always with an empty target assumed, so it does not notice files
    // that a test has put there.
    CopyPlan plan() const { return planCopy(entries, {}, false, "party", sizeOnDisk); }
    QByteArray folder() const { return QFile::encodeName(target.path()); }
    QStringList files() const
    {
        // Hidden files are included so that a temporary file left behind by a copy would show up.
        return QDir(target.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
};

// Expected playlist text, built with the program's own writer from absolute names and the path of
// the list. A URL, known by its "://", is passed on as it is.
QByteArray m3u8(const QString &folder, const Entries &names)
{
    const QString name = folder + QStringLiteral("/party.m3u8");
    Entries absolute;
    for (const QByteArray &n : names)
        absolute.append(n.contains("://") ? n : QFile::encodeName(folder) + '/' + n);
    return playlistwrite::playlistText(playlistwrite::Format::M3u8, name, absolute);
}

} // namespace

void tst_Cleanup::copyAll()
{
    Fixture f;
    std::atomic<bool> cancel = false;
    qint64 last = -1;
    const CopyResult r = copyFiles(f.plan(), f.folder(), cancel, [&](qint64 done) {
        // Progress has to rise with each report. The check is inside the callback, where a failure
        // returns from the callback only; the copying itself goes on.
        QVERIFY(done > last);
        last = done;
    });
    QVERIFY(r.failures.isEmpty());
    QCOMPARE(r.copied, 3);
    QVERIFY(r.playlistWritten);
    // The last report must reach the planned total: 3145728 + 8 + 1 = 3145737 bytes.
    QCOMPARE(last, f.plan().bytes);
    // Sorted by name, "a (2).mp3" precedes "a.mp3" because a space sorts before a dot.
    QCOMPARE(f.files(), (QStringList{"a (2).mp3", "a.mp3", "b.ogg", "party.m3u8"}));
    QCOMPARE(contents(f.target.filePath("a.mp3")), QByteArray(3 << 20, 'a'));
    QCOMPARE(contents(f.target.filePath("a (2).mp3")), QByteArray("second a"));
    const QByteArray list = contents(f.target.filePath("party.m3u8"));
    QCOMPARE(list, m3u8(f.target.path(), {"a.mp3", "http://h/radio", "a (2).mp3", "b.ogg"}));
    // The names are relative: the folder itself appears nowhere in the list.
    QVERIFY(!list.contains(f.folder()));
}

void tst_Cleanup::copyFailures()
{
    // A source gone since the plan: named as not copied; the others and the list are written.
    Fixture f;
    // The plan is kept in a variable, since calling f.plan() after the removal would look up the
    // size of a file that is gone.
    const CopyPlan p = f.plan();
    QVERIFY(QFile::remove(f.source.filePath("sub/a.mp3")));
    std::atomic<bool> cancel = false;
    const CopyResult r = copyFiles(p, f.folder(), cancel, {});
    QCOMPARE(r.failures.size(), 1);
    QCOMPARE(r.failures[0].source, f.entries[2]);
    QVERIFY(!r.failures[0].reason.isEmpty());
    QCOMPARE(r.copied, 2);
    QCOMPARE(f.files(), (QStringList{"a.mp3", "b.ogg", "party.m3u8"}));
    // The failed entry is dropped from the list, so the playlist names no file that was not
    // copied.
    QCOMPARE(contents(f.target.filePath("party.m3u8")),
             m3u8(f.target.path(), {"a.mp3", "http://h/radio", "b.ogg"}));
}

void tst_Cleanup::copyKeepsUnplannedFiles()
{
    // A file that appears under a planned name after the plan (or that a listing missed) is
    // kept: that copy fails and is named, the others and the list are written without it.
    Fixture f;
    const CopyPlan p = f.plan();
    // The plan was made for an empty target, so it still wants the name "b.ogg" for its third
    // copy.
    write(f.target.filePath("b.ogg"), "theirs");
    std::atomic<bool> cancel = false;
    const CopyResult r = copyFiles(p, f.folder(), cancel, {});
    QCOMPARE(r.failures.size(), 1);
    QCOMPARE(r.failures[0].source, f.entries[3]);
    QVERIFY(!r.failures[0].reason.isEmpty());
    QCOMPARE(r.copied, 2);
    QCOMPARE(contents(f.target.filePath("b.ogg")), QByteArray("theirs"));
    // No temporary file is left behind.
    QCOMPARE(f.files(), (QStringList{"a (2).mp3", "a.mp3", "b.ogg", "party.m3u8"}));
    QCOMPARE(contents(f.target.filePath("party.m3u8")),
             m3u8(f.target.path(), {"a.mp3", "http://h/radio", "a (2).mp3"}));
}

void tst_Cleanup::folderNamesAnyEncoding()
{
    QTemporaryDir dir;
    const QByteArray d = QFile::encodeName(dir.path());
    // The same word in two encodings, as two different names. A hidden file and a subfolder are
    // here too, because a copy cannot take their names either.
    const QSet<QByteArray> names{"caf\xE9.mp3", "caf\xC3\xA9.mp3", ".hidden", "sub"};
    for (const QByteArray &name : names) {
        if (name == "sub") {
            QVERIFY(::mkdir((d + '/' + name).constData(), 0755) == 0);
            continue;
        }
        // Created by its bytes, since a way through QString would not keep the name with the
        // single byte E9.
        const int fd = ::open((d + '/' + name).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        QVERIFY(fd >= 0);
        ::close(fd);
    }
    // QTemporaryDir cannot remove a name that is not UTF-8.
    const auto removeName = qScopeGuard([&] { ::unlink((d + "/caf\xE9.mp3").constData()); });
    // Starts at a value that is no success, so the 0 below shows that folderNames() has written
    // it.
    int error = -1;
    QCOMPARE(folderNames(d, &error), names);
    QCOMPARE(error, 0);
    // An empty set alone could also mean an empty folder; the error code tells the two apart.
    QVERIFY(folderNames(d + "/none", &error).isEmpty());
    QCOMPARE(error, ENOENT);
    // A plan that is not to overwrite numbers the copy of a name held there in another encoding.
    const CopyPlan p = planCopy({"/m/caf\xE9.mp3"}, folderNames(d), false, "list",
                                [](const QByteArray &) { return qint64(1); });
    QCOMPARE(p.items.size(), 1);
    QCOMPARE(p.items[0].name, QByteArray("caf\xE9 (2).mp3"));
    QVERIFY(!p.items[0].replace);
}

void tst_Cleanup::copyReadOnlyTarget()
{
    Fixture f;
    write(f.target.filePath("keep"), "kept");
    // Without the write permission, the folder can still be listed and entered but no name can be
    // added to it.
    QVERIFY(QFile::setPermissions(f.target.path(), QFile::ReadOwner | QFile::ExeOwner));
    // Declared outside the block, so the result can be checked after the permission checks and the
    // folder mode are back to normal.
    CopyResult r;
    {
        PermissionChecks checks;
        if (!checks.active())
            QSKIP("permission checks cannot be turned on");
        std::atomic<bool> cancel = false;
        r = copyFiles(f.plan(), f.folder(), cancel, {});
    }
    // The owner's write permission must return before the Fixture ends, or the temporary folder
    // could not be emptied.
    QFile::setPermissions(f.target.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // One failure for each file to copy; the playlist reports its own failure in a separate field.
    QCOMPARE(r.failures.size(), 3);
    QCOMPARE(r.copied, 0);
    QVERIFY(!r.playlistWritten);
    QVERIFY(!r.playlistError.isEmpty());
    QCOMPARE(f.files(), QStringList{"keep"});
}

void tst_Cleanup::copyFullDisk()
{
    // Room for the small files but not the 3 MiB one: no half file stays, the rest is there.
    Fixture f;
    std::atomic<bool> cancel = false;
    CopyResult r;
    {
        // 1 MiB lies between the small files and the 3 MiB one, so exactly one copy hits the
        // limit. It applies only inside this block.
        FileSizeLimit full(1 << 20);
        r = copyFiles(f.plan(), f.folder(), cancel, {});
    }
    QCOMPARE(r.failures.size(), 1);
    QCOMPARE(r.failures[0].source, f.entries[0]);
    // The second file stays "a (2).mp3" although "a.mp3" was never completed: names are settled by
    // the plan and do not change while copying.
    QCOMPARE(f.files(), (QStringList{"a (2).mp3", "b.ogg", "party.m3u8"}));
    QCOMPARE(contents(f.target.filePath("party.m3u8")),
             m3u8(f.target.path(), {"http://h/radio", "a (2).mp3", "b.ogg"}));
}

void tst_Cleanup::copyFullTmpfs()
{
    if (geteuid() != 0)
        QSKIP("mounting a small file system needs root");
    Fixture f;
    // 1 MiB: the first, large file does not fit; the small ones after it do.
    if (QProcess::execute(QStringLiteral("mount"),
                          {"-t", "tmpfs", "-o", "size=1m", "tmpfs", f.target.path()}) != 0)
        QSKIP("tmpfs cannot be mounted here");
    // Declared after the Fixture, so the file system is unmounted before the temporary folder
    // below it is removed; a mount point cannot be deleted.
    auto unmount =
        qScopeGuard([&] { QProcess::execute(QStringLiteral("umount"), {f.target.path()}); });
    std::atomic<bool> cancel = false;
    const CopyResult r = copyFiles(f.plan(), f.folder(), cancel, {});
    QCOMPARE(r.failures.size(), 1);
    QCOMPARE(r.failures[0].source, f.entries[0]);
    QCOMPARE(r.copied, 2);
    // Room taken by the failed copy must have been given back, or the files after it might not
    // fit.
    QCOMPARE(f.files(), (QStringList{"a (2).mp3", "b.ogg", "party.m3u8"}));
    QCOMPARE(contents(f.target.filePath("b.ogg")), QByteArray("b"));
}

void tst_Cleanup::copyCancelled()
{
    // Cancelled during the first file's second block: no part of it stays, nothing follows,
    // no playlist.
    Fixture f;
    std::atomic<bool> cancel = false;
    // The first progress report sets the flag. As the first file is 3 MiB, the copy is still
    // inside it at that point.
    const CopyResult r = copyFiles(f.plan(), f.folder(), cancel, [&](qint64) { cancel = true; });
    QVERIFY(r.cancelled);
    QCOMPARE(r.copied, 0);
    // Files that were never begun count as failures too, so the three planned copies are all
    // accounted for.
    QCOMPARE(r.failures.size(), 3);
    QVERIFY(!r.playlistWritten);
    QCOMPARE(f.files(), QStringList{});
}

// Needs no window system: this form of main creates a QCoreApplication only.
QTEST_GUILESS_MAIN(tst_Cleanup)
#include "tst_cleanup.moc"
