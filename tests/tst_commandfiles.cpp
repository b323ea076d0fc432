/*
 * Checks how names from the command line or a drop are sorted into a playlist to open, entries to
 * add and problems to report. init() builds a new folder tree for each test and each data row, and
 * the tests pass absolute paths in it to commandfiles::collect() together with the media patterns
 * of the first filter. Names stay byte arrays throughout and are decoded only for the problem
 * texts, since a file name need not be UTF-8. The last test feeds the problems into problemText(),
 * which makes the message for the user.
 */
#include "core/mask.h"
#include "permissionchecks.h"
#include "widgets/commandfiles.h"

#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using Paths = QList<QByteArray>;

// Sorting the names given at start into the playlist to open and the entries to add.
class tst_CommandFiles : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void collect_data();
    void collect();
    void unreadableFolder();
    void lookupFailures_data();
    void lookupFailures();
    void dropOptions();
    void problemText_data();
    void problemText();

private:
    QByteArray path(const char *name) const { return m_root + '/' + name; }
    // Makes an empty file and the folders above it. Only the parent path goes through QString; for
    // a name such as "\xff\xfe.mp3" that is the root, which already exists. O_EXCL makes a name
    // used twice fail instead of passing unnoticed.
    void file(const char *name)
    {
        QVERIFY(QDir().mkpath(QFileInfo(QFile::decodeName(path(name))).path()));
        // Made by its bytes: a name that is not UTF-8 is kept as it is.
        const int fd = ::open(path(name).constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        QVERIFY(fd >= 0);
        ::close(fd);
    }
    // Owns the tree on the disk, while m_root keeps its path as bytes for joining with names that
    // are not text.
    std::unique_ptr<QTemporaryDir> m_dir;
    QByteArray m_root;
};

namespace {

QStringList mediaPatterns()
{
    // Taken from the program's own first filter, so the expectations follow what the file browser
    // counts as media.
    return mask::patterns(mask::filters().first().mask);
}

} // namespace

// A folder tree with media files in mixed case, other files, hidden ones, a link back to the
// top and a named pipe.
void tst_CommandFiles::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_root = QFile::encodeName(m_dir->path());
    for (const char *name :
         {"music/b.mp3", "music/A.wav", "music/notes.txt", "music/.hidden.mp3", "music/sub/c.MP3",
          "music/sub/deeper/d.avi", "music/Z/e.mp3", "music/.cache/f.mp3", "music/empty/readme",
          "lists/one.asx", "lists/two.PLS", "lists/list.txt", "song.ogg", "\xff\xfe.mp3"})
        file(name);
    // ".." is resolved from music/sub, so "up" leads to music. A walk that followed it would go
    // round through music/sub/up/sub/up.
    QCOMPARE(::symlink("..", path("music/sub/up").constData()), 0);
    // Named like a media file, so only its kind can rule it out.
    QCOMPARE(::mkfifo(path("pipe.mp3").constData(), 0600), 0);
}

void tst_CommandFiles::collect_data()
{
    QTest::addColumn<Paths>("args");
    QTest::addColumn<QByteArray>("playlist");
    QTest::addColumn<Paths>("entries");
    QTest::addColumn<QStringList>("problems");
    // Files come before subfolders at each level, sorted without regard to case: A before b, and
    // sub before Z, which bytes would put the other way round. The text file, the hidden file and
    // the hidden folder are missing.
    const Paths music = {"music/A.wav", "music/b.mp3", "music/sub/c.MP3", "music/sub/deeper/d.avi",
                         "music/Z/e.mp3"};
    QTest::newRow("files in the order given")
        << Paths{"song.ogg", "music/b.mp3", "\xff\xfe.mp3"} << QByteArray()
        << Paths{"song.ogg", "music/b.mp3", "\xff\xfe.mp3"} << QStringList();
    QTest::newRow("a named file need not match the media mask")
        << Paths{"music/notes.txt"} << QByteArray() << Paths{"music/notes.txt"} << QStringList();
    QTest::newRow("folder: media files, then subfolders, by name, each once")
        << Paths{"music"} << QByteArray() << music << QStringList();
    // The entries keep the path through the link as it was given, and below it "sub" is walked
    // without entering "up" again.
    QTest::newRow("a link to a folder is followed when named, not inside a folder")
        << Paths{"music/sub/up"} << QByteArray()
        << Paths{"music/sub/up/A.wav", "music/sub/up/b.mp3", "music/sub/up/sub/c.MP3",
                 "music/sub/up/sub/deeper/d.avi", "music/sub/up/Z/e.mp3"}
        << QStringList();
    // The slash must not be doubled in the entries, hence the same expected list as without it.
    QTest::newRow("folder named with a trailing slash")
        << Paths{"music/"} << QByteArray() << music << QStringList();
    QTest::newRow("playlist by its extension")
        << Paths{"lists/one.asx"} << QByteArray("lists/one.asx") << Paths{} << QStringList();
    QTest::newRow("capital extension; a .txt file is an entry")
        << Paths{"lists/list.txt", "lists/two.PLS"} << QByteArray("lists/two.PLS")
        << Paths{"lists/list.txt"} << QStringList();
    QTest::newRow("playlist among files")
        << Paths{"song.ogg", "lists/one.asx", "music/sub"} << QByteArray("lists/one.asx")
        << Paths{"song.ogg", "music/sub/c.MP3", "music/sub/deeper/d.avi"} << QStringList();
    QTest::newRow("a second playlist is not opened")
        << Paths{"lists/one.asx", "lists/two.PLS"} << QByteArray("lists/one.asx") << Paths{}
        << QStringList{"lists/two.PLS: only one playlist is opened at a time"};
    // One bad name does not stop the rest, and the problems keep the order of the arguments. The
    // slash in "gone/" is shown as it was typed.
    QTest::newRow("missing names and a pipe are problems, the rest go in")
        << Paths{"gone.mp3", "song.ogg", "pipe.mp3", "gone/"} << QByteArray() << Paths{"song.ogg"}
        << QStringList{"gone.mp3: no such file or folder", "pipe.mp3: not a file or a folder",
                       "gone/: no such file or folder"};
    QTest::newRow("folder without media")
        << Paths{"music/empty"} << QByteArray() << Paths{} << QStringList();
}

void tst_CommandFiles::collect()
{
    QFETCH(Paths, args);
    QFETCH(QByteArray, playlist);
    QFETCH(Paths, entries);
    QFETCH(QStringList, problems);
    Paths absolute;
    for (const QByteArray &arg : args)
        absolute << m_root + '/' + arg;
    const commandfiles::Collected found = commandfiles::collect(absolute, mediaPatterns());
    // An empty column must stay empty and not turn into the bare root path.
    QCOMPARE(found.playlist, playlist.isEmpty() ? QByteArray() : m_root + '/' + playlist);
    Paths expected;
    for (const QByteArray &entry : entries)
        expected << m_root + '/' + entry;
    QCOMPARE(found.entries, expected);
    QStringList expectedProblems;
    for (const QString &problem : problems)
        expectedProblems << m_dir->path() + '/' + problem;
    QCOMPARE(found.problems, expectedProblems);
}

// A folder that cannot be read is named; the files around it still go in.
void tst_CommandFiles::unreadableFolder()
{
    file("music/locked/g.mp3");
    QCOMPARE(::chmod(path("music/locked").constData(), 0), 0);
    // Lives to the end of the function, so the walk below runs with the mode 0 of the folder in
    // force.
    PermissionChecks checks;
    if (!checks.active())
        QSKIP("permission checks cannot be made to apply");
    const commandfiles::Collected found =
        commandfiles::collect({path("music/sub"), path("music")}, mediaPatterns());
    ::chmod(path("music/locked").constData(), 0700);
    QCOMPARE(found.entries,
             (Paths{path("music/sub/c.MP3"), path("music/sub/deeper/d.avi"), path("music/A.wav"),
                    path("music/b.mp3"), path("music/Z/e.mp3")}));
    QCOMPARE(found.problems,
             QStringList{m_dir->path() + "/music/locked: the folder cannot be read"});
}

void tst_CommandFiles::lookupFailures_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QString>("why");
    QTest::newRow("missing") << QByteArray("gone.mp3") << "no such file or folder";
    QTest::newRow("below a file") << QByteArray("song.ogg/a.mp3")
                                  << "a part of the path is not a folder";
    // 304 bytes with the extension, more than the 255 that Linux allows for one name.
    QTest::newRow("a name longer than the system allows")
        << QByteArray(300, 'n') + ".mp3"
        << "the name is longer than the system allows";
    // Each "./" is harmless and leads nowhere, but 2100 of them are 4200 bytes, over the 4096 that
    // Linux allows for a path; no single part is too long.
    QTest::newRow("a path longer than the system allows")
        << (QByteArray("music/") + QByteArray("./").repeated(2100) + "b.mp3")
        << "the name is longer than the system allows";
    QTest::newRow("a link to itself")
        << QByteArray("loop.mp3") << "too many symbolic links on the way";
    QTest::newRow("in a folder that cannot be looked into")
        << QByteArray("music/locked/g.mp3")
        << "permission denied: a folder on the way cannot be looked into";
}

// A name that cannot be looked at is named with what really failed, not always as missing.
void tst_CommandFiles::lookupFailures()
{
    QFETCH(QByteArray, name);
    QFETCH(QString, why);
    file("music/locked/g.mp3");
    QCOMPARE(::symlink("loop.mp3", path("loop.mp3").constData()), 0);
    // 0600 leaves reading but takes away the right to look up names inside, so the lookup of g.mp3
    // fails with a permission error and not as missing.
    QCOMPARE(::chmod(path("music/locked").constData(), 0600), 0);
    commandfiles::Collected found;
    {
        PermissionChecks checks;
        // Only the row about the locked folder depends on permission checks; the others run even
        // where these cannot be had.
        if (!checks.active() && name.contains("locked"))
            QSKIP("permission checks cannot be made to apply");
        found = commandfiles::collect({path(name.constData())}, mediaPatterns());
    }
    ::chmod(path("music/locked").constData(), 0700);
    QVERIFY(found.entries.isEmpty());
    QCOMPARE(found.problems, QStringList{QFile::decodeName(path(name.constData())) + ": " + why});
}

// The way of a drop: playlists read in place (any number of them), URLs as entries, and a
// cancel that stops the walk.
void tst_CommandFiles::dropOptions()
{
    commandfiles::Options options;
    options.acceptUrls = true;
    // Stands in for the playlist reader: it adds one entry for one.asx and refuses any other list,
    // which is how two.PLS becomes a problem.
    options.readPlaylist = [this](const QByteArray &file, Paths &entries, QString *) {
        if (file != path("lists/one.asx"))
            return false;
        entries << "/from/one.mp3";
        return true;
    };
    // Starts at -1, so the 5 expected later can only come from the walk.
    std::atomic<qsizetype> found = -1;
    options.found = &found;
    const commandfiles::Collected got =
        commandfiles::collect({path("song.ogg"), path("lists/one.asx"), "http://host/a.mp3",
                               path("lists/two.PLS"), path("music/sub")},
                              mediaPatterns(), options);
    // With a reader given, lists are unfolded in place and none is left over to be opened.
    QVERIFY(got.playlist.isEmpty());
    QCOMPARE(got.entries, (Paths{path("song.ogg"), "/from/one.mp3", "http://host/a.mp3",
                                 path("music/sub/c.MP3"), path("music/sub/deeper/d.avi")}));
    QCOMPARE(got.problems,
             QStringList{m_dir->path() + "/lists/two.PLS: not a playlist Velloren can read"});
    // The count covers what came out of the playlist and the folder: one file, one playlist entry,
    // one URL and two files from music/sub.
    QCOMPARE(found.load(), 5);
    QVERIFY(!got.cancelled);
    // URLs of schemes no player streams are refused with the reason; the scheme is written
    // in lower case.
    commandfiles::Options urls;
    urls.acceptUrls = true;
    const commandfiles::Collected checked = commandfiles::collect(
        {"gopher://h/1", "HTTPS://ok.example/x", "http://"}, mediaPatterns(), urls);
    QCOMPARE(checked.entries, Paths{"https://ok.example/x"});
    QCOMPARE(checked.problems,
             (QStringList{"gopher://h/1: \"gopher:\" is not a scheme a player streams",
                          "http://: it names no server"}));
    // Without the option a URL is no file.
    QCOMPARE(commandfiles::collect({"http://host/a.mp3"}, mediaPatterns()).problems.size(), 1);

    // Set before the call, so the walk must stop before it adds its first file.
    std::atomic<bool> cancel = true;
    options.cancel = &cancel;
    const commandfiles::Collected stopped =
        commandfiles::collect({path("music")}, mediaPatterns(), options);
    QVERIFY(stopped.cancelled);
    QVERIFY(stopped.entries.isEmpty());
}

void tst_CommandFiles::problemText_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("listed");
    QTest::newRow("one") << 1 << 1;
    QTest::newRow("a screenful") << 20 << 20;
    // 21 problems sit just past the limit: 20 are written out and the last line reads "and 1
    // more".
    QTest::newRow("one more") << 21 << 20;
    QTest::newRow("a flood") << 600000 << 20;
}

// However many names fail, the message lists a screenful of them and counts the rest.
void tst_CommandFiles::problemText()
{
    QFETCH(int, count);
    QFETCH(int, listed);
    QList<QByteArray> names;
    for (int i = 0; i < count; ++i)
        names << "/m/" + QByteArray::number(i) + ".mp3";
    const commandfiles::Collected found = commandfiles::collect(names, mediaPatterns());
    QCOMPARE(found.problems.size(), count);
    QVERIFY(found.problems.last().startsWith(QFile::decodeName(names.last())));
    const QStringList lines = commandfiles::problemText(found.problems).split(u'\n');
    QCOMPARE(lines.first(), QStringLiteral("These could not be opened or added to the playlist:"));
    QCOMPARE(lines.mid(1, listed), found.problems.mid(0, listed));
    if (count > listed) {
        // The heading, the listed problems and the closing count: 22 lines for 21 problems. With
        // 20 there is no closing line, so 21 lines.
        QCOMPARE(lines.size(), 2 + listed);
        QCOMPARE(lines.last(),
                 QStringLiteral("and %1 more").arg(QLocale().toString(count - listed)));
    } else {
        QCOMPARE(lines.size(), 1 + listed);
    }
}

QTEST_MAIN(tst_CommandFiles)
#include "tst_commandfiles.moc"
