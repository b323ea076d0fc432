/*
 * Runs relocate's functions on small trees made in temporary folders and on bare byte strings. The
 * tree tests build files with makeTree, list them once with Tree::list and hand that listing to
 * match, so the disk must be ready before the listing is taken. Outcomes are compared as paths
 * relative to the temporary folder, which differs from run to run. The remaining tests rewrite
 * entries or find their shared folder as text alone and touch no files. Cancellation and progress
 * pass through atomics that the caller owns.
 */
#include "core/relocate.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

using Entries = QList<QByteArray>;

// Finding the files of missing entries in a folder tree, and rewriting entries under a folder.
class tst_Relocate : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test pairs a slot with the one of the same name plus _data: the data slot fills the table
    // first, then the test slot runs once for each row.
    void match_data();
    void match();
    void durationBreaksTie();
    void listing();
    void cancelled();
    void replacedFolder_data();
    void replacedFolder();
    void commonFolder_data();
    void commonFolder();
};

namespace {

// Makes the tree under `root`: "path" is a file of one byte, "path=N" one of N bytes, "path ->
// target" a symbolic link.
void makeTree(const QString &root, const QStringList &spec)
{
    // A failing QVERIFY or QCOMPARE in here returns from makeTree only. The test is marked as
    // failed, but its caller goes on with a partly made tree.
    for (const QString &item : spec) {
        // The arrow is looked for first and wins over "=", so a link item is not read as a file
        // with a size.
        const qsizetype arrow = item.indexOf(QLatin1String(" -> "));
        // The last "=" splits off the size, so "a=b=3" is a file "a=b" of 3 bytes. A name with "="
        // in it therefore needs a size written out.
        const qsizetype equals = item.lastIndexOf(QLatin1Char('='));
        const QString path = root + QLatin1Char('/') +
                             (arrow >= 0    ? item.left(arrow)
                              : equals >= 0 ? item.left(equals)
                                            : item);
        // Parent folders come into being with their files, and mkpath also succeeds where the
        // folder already exists, so items can come in any order.
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        if (arrow >= 0) {
            // The target is stored as the text after the four characters of the arrow. The system
            // resolves it from the link's own folder, and it need not exist, which is how broken
            // links and loops are made.
            QCOMPARE(::symlink(QFile::encodeName(item.mid(arrow + 4)).constData(),
                               QFile::encodeName(path).constData()),
                     0);
            continue;
        }
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Contents are all the same letter, so two files of equal size are equal byte for byte and
        // files of different size are certainly different.
        f.write(QByteArray(equals >= 0 ? item.mid(equals + 1).toInt() : 1, 'x'));
    }
}

} // namespace

void tst_Relocate::match_data()
{
    // The tree is made under a temporary folder, which is the folder looked in. Each expected
    // result is the found file's path in the tree, "-" for not found, "?" for ambiguous.
    QTest::addColumn<QStringList>("tree");
    QTest::addColumn<Entries>("entries");
    QTest::addColumn<QStringList>("expected");
    const QStringList album{"Ann/Green/01 Intro.mp3", "Ann/Green/02 Song.mp3",
                            "Ann/Blue/01 Intro.mp3", "Bob/Live/03 End.flac"};
    // The name 01 Intro.mp3 occurs under both Green and Blue, so the folders must be split at
    // backslashes too: the first entry shares three names with Ann/Green and only the file name
    // with Ann/Blue.
    QTest::newRow("Windows playlist: drive letters, backslashes")
        << album
        << Entries{"C:\\Users\\Pat\\Music\\Ann\\Green\\01 Intro.mp3",
                   "D:/Music/Ann/Green/02 Song.mp3", "E:\\Bob\\Live\\03 End.flac",
                   "\\\\nas\\music\\Ann\\Blue\\01 Intro.mp3"}
        << QStringList{"Ann/Green/01 Intro.mp3", "Ann/Green/02 Song.mp3", "Bob/Live/03 End.flac",
                       "Ann/Blue/01 Intro.mp3"};
    QTest::newRow("Windows relative path")
        << album << Entries{"Music\\Ann\\Green\\02 Song.mp3", "..\\Bob\\Live\\03 End.flac"}
        << QStringList{"Ann/Green/02 Song.mp3", "Bob/Live/03 End.flac"};
    QTest::newRow("vanished root") << album
                                   << Entries{"/media/olddisk/Music/Ann/Blue/01 Intro.mp3",
                                              "/media/olddisk/Music/Bob/Live/03 End.flac"}
                                   << QStringList{"Ann/Blue/01 Intro.mp3", "Bob/Live/03 End.flac"};
    // The tree has a folder, Library, that the entry lacks. Comparing from the file name backwards
    // still gives three shared names for Green against one for Blue.
    QTest::newRow("moved one folder deeper")
        << QStringList{"Library/Ann/Green/01 Intro.mp3", "Library/Ann/Blue/01 Intro.mp3"}
        << Entries{"/home/pat/Music/Ann/Green/01 Intro.mp3"}
        << QStringList{"Library/Ann/Green/01 Intro.mp3"};
    // "Green" and "Green (Deluxe)" are different names, so only the file name is shared. That is
    // enough here because each file name occurs once.
    QTest::newRow("renamed album folder")
        << QStringList{"Ann/Green (Deluxe)/01 Intro.mp3", "Ann/Green (Deluxe)/02 Song.mp3"}
        << Entries{"/old/Ann/Green/01 Intro.mp3", "/old/Ann/Green/02 Song.mp3"}
        << QStringList{"Ann/Green (Deluxe)/01 Intro.mp3", "Ann/Green (Deluxe)/02 Song.mp3"};
    // An entry with a drive letter matches regardless of case, accented letters included, while
    // the same path written the local way must match exactly.
    QTest::newRow("case differences: Windows entries only")
        << QStringList{"ann/GREEN/01 intro.MP3", "Música/Ñandú.ogg"}
        << Entries{"C:\\Music\\Ann\\Green\\01 Intro.mp3", "/old/Ann/Green/01 Intro.mp3",
                   "C:\\MÚSICA\\ñANDÚ.OGG", "/old/MÚSICA/ñandú.ogg"}
        << QStringList{"ann/GREEN/01 intro.MP3", "-", "Música/Ñandú.ogg", "-"};
    // For the Windows entry, Ann and Blue count as shared, three names against one. For the local
    // entry "Blue" is not "blue", so both files share just 01.mp3, and sizes 3 and 4 rule out
    // copies.
    QTest::newRow("case differences in folders tell Windows candidates apart")
        << QStringList{"ann/green/01.mp3=3", "ann/blue/01.mp3=4"}
        << Entries{"C:\\Ann\\Blue\\01.mp3", "/x/ann/Blue/01.mp3"}
        << QStringList{"ann/blue/01.mp3", "?"};
    // For the first entry the shared names number 3 in Ann/Blue, 2 in Cid/Blue and 1 in Ann/Green.
    // The sizes differ, so the tail alone has to decide.
    QTest::newRow("two files of one name: the longer shared tail wins")
        << QStringList{"Ann/Green/01 Intro.mp3=10", "Ann/Blue/01 Intro.mp3=20",
                       "Cid/Blue/01 Intro.mp3=30"}
        << Entries{"/old/Ann/Blue/01 Intro.mp3", "/old/Cid/Blue/01 Intro.mp3",
                   "/old/Green/01 Intro.mp3"}
        << QStringList{"Ann/Blue/01 Intro.mp3", "Cid/Blue/01 Intro.mp3", "Ann/Green/01 Intro.mp3"};
    // Both files share two names with the entry. Being of equal size they pass for copies, so one
    // is picked instead of reporting a tie.
    QTest::newRow("a true tie broken by size: copies of one file")
        << QStringList{"Ann/Green/01 Intro.mp3=7", "Backup/Green/01 Intro.mp3=7"}
        << Entries{"/old/Green/01 Intro.mp3"} << QStringList{"Ann/Green/01 Intro.mp3"};
    // The first entry ties between the files of 7 and 9 bytes. The second shares nothing but the
    // file name with any of the three, and their sizes all differ.
    QTest::newRow("a true tie left ambiguous")
        << QStringList{"Ann/Green/01 Intro.mp3=7", "Bob/Green/01 Intro.mp3=9",
                       "Cid/01 Intro.mp3=11"}
        << Entries{"/old/Green/01 Intro.mp3", "/old/Else/01 Intro.mp3"} << QStringList{"?", "?"};
    // The empty entry must give a plain "not found" as well, and still take its place in the
    // results.
    QTest::newRow("a file that is nowhere")
        << album << Entries{"/old/Ann/Green/09 Gone.mp3", "C:\\Music\\Nothing.mp3", ""}
        << QStringList{"-", "-", "-"};
    QTest::newRow("a folder of the name is not a file")
        << QStringList{"Ann/01 Intro.mp3/readme.txt"} << Entries{"/old/Ann/01 Intro.mp3"}
        << QStringList{"-"};
    // Taken from their own folders, up and self lead to Ann and root to the top of the tree. The
    // second entry would fit a path through up better, yet the plain path is expected, so the file
    // must not be listed again through the links.
    QTest::newRow("symbolic link loop inside the tree: each file once")
        << QStringList{"Ann/Green/01 Intro.mp3", "Ann/Green/up -> ..", "Ann/self -> .",
                       "Ann/Green/root -> ../.."}
        << Entries{"/old/Green/01 Intro.mp3", "/old/up/Green/01 Intro.mp3"}
        << QStringList{"Ann/Green/01 Intro.mp3", "Ann/Green/01 Intro.mp3"};
    // The result is the link's own path, not its target's, since the entry's name is that of the
    // link. A link that leads nowhere does not count as a file.
    QTest::newRow("a linked file is found through its link")
        << QStringList{"Real/01 Intro.mp3", "Shown/02 Song.mp3 -> ../Real/01 Intro.mp3",
                       "Shown/broken.mp3 -> nowhere"}
        << Entries{"/old/Shown/02 Song.mp3", "/old/Shown/broken.mp3"}
        << QStringList{"Shown/02 Song.mp3", "-"};
    // The URL ends exactly like a file in the tree, so only its being a URL keeps it from
    // matching.
    QTest::newRow("URLs are never looked for")
        << album << Entries{"http://host/Ann/Green/01 Intro.mp3"} << QStringList{"-"};
}

// Turns each match into the notation of the table, so that one list comparison checks outcome,
// path and order together.
void tst_Relocate::match()
{
    QFETCH(QStringList, tree);
    QFETCH(Entries, entries);
    QFETCH(QStringList, expected);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    makeTree(dir.path(), tree);
    const QByteArray root = QFile::encodeName(dir.path());
    const relocate::Tree listed = relocate::Tree::list(root);
    QVERIFY(listed.error().isEmpty());
    QList<relocate::Wanted> wanted;
    // The -1 marks the duration as unknown, which leaves the shared tail and the file size to
    // decide.
    for (const QByteArray &e : entries)
        wanted.append({e, -1});
    const std::vector<relocate::Match> matches =
        relocate::match(listed, wanted, relocate::fileFacts());
    QCOMPARE(qsizetype(matches.size()), entries.size());
    QStringList got;
    for (const relocate::Match &m : matches) {
        if (m.outcome == relocate::Match::Found) {
            // Found paths are absolute and begin with the folder as it was given to list. With the
            // root "/tmp/t", the path "/tmp/t/Ann/1.mp3" is cut at 7 and gives "Ann/1.mp3".
            QVERIFY(m.path.startsWith(root + '/'));
            got << QFile::decodeName(m.path.mid(root.size() + 1));
        } else {
            got << (m.outcome == relocate::Match::Ambiguous ? "?" : "-");
            // Only a found match carries a path. An ambiguous one must not leak one of its
            // candidates.
            QCOMPARE(m.path, QByteArray());
        }
        if (m.outcome == relocate::Match::Ambiguous)
            QVERIFY(m.candidates >= 2);
    }
    QCOMPARE(got, expected);
}

// Sizes 5, 6 and 7 and a shared tail of one name leave a tie that only the duration can settle.
void tst_Relocate::durationBreaksTie()
{
    QTemporaryDir dir;
    makeTree(dir.path(), {"Ann/01 Intro.mp3=5", "Bob/01 Intro.mp3=6", "Cid/01 Intro.mp3=7"});
    const relocate::Tree tree = relocate::Tree::list(QFile::encodeName(dir.path()));
    relocate::Facts facts = relocate::fileFacts();
    // Durations as a tag reader would know them; Cid's is unknown.
    facts.duration = [](const QByteArray &path) -> qint64 {
        return path.contains("/Ann/") ? 185000 : path.contains("/Bob/") ? 240400 : -1;
    };
    // The files last 185000 and 240400 ms. The wanted 240000 is 400 off Bob's and 185900 is 900
    // off Ann's, so both are near enough, while 300000 is 59600 from the nearest.
    const std::vector<relocate::Match> m = relocate::match(tree,
                                                           {{"/old/01 Intro.mp3", 240000},
                                                            {"/old/01 Intro.mp3", 185900},
                                                            {"/old/01 Intro.mp3", 300000},
                                                            {"/old/01 Intro.mp3", -1}},
                                                           facts);
    QCOMPARE(m[0].path, QFile::encodeName(dir.filePath("Bob/01 Intro.mp3")));
    QCOMPARE(m[1].path, QFile::encodeName(dir.filePath("Ann/01 Intro.mp3")));
    // No file of that duration, and an entry whose duration is not known: the tie stays.
    QCOMPARE(m[2].outcome, relocate::Match::Ambiguous);
    // All three stay candidates, including the file whose duration could not be told.
    QCOMPARE(m[2].candidates, 3);
    QCOMPARE(m[3].outcome, relocate::Match::Ambiguous);
}

void tst_Relocate::listing()
{
    QTemporaryDir dir;
    makeTree(dir.path(),
             {"a/b/c/one", "a/two", "three", "a/loop -> ../a", "d/e", "closed/inner/hidden"});
    // Without read permission the folder cannot be opened for listing, so what lies inside must
    // turn up as a problem and not end the whole listing.
    QVERIFY(QFile::setPermissions(dir.filePath("closed"), QFileDevice::WriteOwner));
    const QByteArray root = QFile::encodeName(dir.path());
    // A trailing separator names the same folder.
    const relocate::Tree tree = relocate::Tree::list(root + "/");
    // Permissions are given back before the first check that could leave the function, so the
    // temporary folder can be deleted with its contents.
    QFile::setPermissions(dir.filePath("closed"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QStringList paths;
    qsizetype bytes = 0;
    for (qsizetype i = 0; i < tree.fileCount(); ++i) {
        paths << QFile::decodeName(tree.path(i));
        bytes += tree.path(i).size();
    }
    // The order of a listing is not part of what is tested, so both sides are sorted.
    paths.sort();
    QStringList expected;
    for (const char *p : {"a/b/c/one", "a/two", "d/e", "three"})
        expected << dir.filePath(QLatin1String(p));
    if (geteuid() == 0) // the closed folder is open to root all the same
        expected.insert(0, dir.filePath(QStringLiteral("closed/inner/hidden")));
    else
        QCOMPARE(tree.problems(),
                 QStringList{dir.filePath(QStringLiteral("closed")) + ": Permission denied"});
    expected.sort();
    QCOMPARE(paths, expected);
    QCOMPARE(tree.pathBytes(), bytes);
    QVERIFY(!tree.cancelled());
    // Names are kept once, with about 24 bytes a file besides.
    QVERIFY(tree.memoryBytes() < bytes + 32 * tree.fileCount() + 1024);

    // A missing top folder is told through error(), unlike a closed folder below it, which goes to
    // problems(). Such a tree can still be matched against and finds nothing.
    const relocate::Tree none = relocate::Tree::list(root + "/nothing");
    QCOMPARE(none.error(), QStringLiteral("No such file or directory"));
    QCOMPARE(none.fileCount(), 0);
    QCOMPARE(relocate::match(none, {{"/x/three", -1}}, relocate::fileFacts())[0].outcome,
             relocate::Match::NotFound);
}

void tst_Relocate::cancelled()
{
    QTemporaryDir dir;
    makeTree(dir.path(), {"a/one", "b/two"});
    // Set before the listing begins, so the outcome does not depend on timing: no file at all may
    // be listed.
    std::atomic<bool> cancel = true;
    // Starts at a value no count can have, so the 2 checked below must have been written by a
    // listing.
    std::atomic<qsizetype> found = -1;
    const relocate::Tree tree =
        relocate::Tree::list(QFile::encodeName(dir.path()), &cancel, &found);
    QVERIFY(tree.cancelled());
    QCOMPARE(tree.fileCount(), 0);
    const relocate::Tree whole =
        relocate::Tree::list(QFile::encodeName(dir.path()), nullptr, &found);
    QCOMPARE(found.load(), 2);
    // A cancelled match returns no results at all, not one "not found" per entry, so a caller must
    // check for that before indexing.
    QVERIFY(relocate::match(whole, {{"/x/a/one", -1}}, relocate::fileFacts(), &cancel).empty());
}

void tst_Relocate::replacedFolder_data()
{
    QTest::addColumn<QByteArray>("entry");
    QTest::addColumn<QByteArray>("from");
    QTest::addColumn<QByteArray>("to");
    QTest::addColumn<QByteArray>("expected"); // empty: untouched
    QTest::newRow("local") << QByteArray("/old/Music/Ann/01.mp3") << QByteArray("/old/Music")
                           << QByteArray("/home/pat/Music")
                           << QByteArray("/home/pat/Music/Ann/01.mp3");
    // The separators at the ends must not double: the result has a single "/" between Music and
    // Ann.
    QTest::newRow("trailing separators on both sides")
        << QByteArray("/old/Music/Ann/01.mp3") << QByteArray("/old/Music/")
        << QByteArray("/home/pat/Music/") << QByteArray("/home/pat/Music/Ann/01.mp3");
    QTest::newRow("Windows entry, backslashes become /")
        << QByteArray("C:\\Users\\Pat\\Music\\Ann\\Green\\01 Intro.mp3")
        << QByteArray("C:\\Users\\Pat\\Music") << QByteArray("/home/pat/Music")
        << QByteArray("/home/pat/Music/Ann/Green/01 Intro.mp3");
    // For a drive-letter entry the folder is compared without regard to case or to the kind of
    // slash.
    QTest::newRow("Windows, trailing backslash, other case and slashes")
        << QByteArray("C:\\Users\\Pat\\Music\\Ann\\01.mp3") << QByteArray("c:/users/PAT/music\\")
        << QByteArray("/home/pat/Music") << QByteArray("/home/pat/Music/Ann/01.mp3");
    QTest::newRow("Windows drive alone") << QByteArray("D:\\Ann\\01.mp3") << QByteArray("D:\\")
                                         << QByteArray("/mnt/d") << QByteArray("/mnt/d/Ann/01.mp3");
    // The root is itself a separator, so the whole entry from its first "/" on is kept behind the
    // new folder.
    QTest::newRow("the root") << QByteArray("/a/b.mp3") << QByteArray("/") << QByteArray("/mnt/old")
                              << QByteArray("/mnt/old/a/b.mp3");
    // A common beginning is not enough: "/old/Music" must be followed by a separator, and in
    // "/old/Musical" it is followed by "a".
    QTest::newRow("outside: a folder whose name goes on")
        << QByteArray("/old/Musical/01.mp3") << QByteArray("/old/Music")
        << QByteArray("/home/pat/Music") << QByteArray();
    QTest::newRow("outside: elsewhere")
        << QByteArray("/elsewhere/01.mp3") << QByteArray("/old/Music") << QByteArray("/new")
        << QByteArray();
    QTest::newRow("outside: a local path's case counts")
        << QByteArray("/Old/Music/01.mp3") << QByteArray("/old/Music") << QByteArray("/new")
        << QByteArray();
    // Once the folder is taken off, no name remains to put behind the new one, so the entry is
    // left alone.
    QTest::newRow("outside: the folder itself")
        << QByteArray("/old/Music/") << QByteArray("/old/Music") << QByteArray("/new")
        << QByteArray();
    QTest::newRow("outside: other drive")
        << QByteArray("D:\\Users\\Pat\\Music\\01.mp3") << QByteArray("C:\\Users\\Pat\\Music")
        << QByteArray("/new") << QByteArray();
    QTest::newRow("a URL is never under a folder")
        << QByteArray("http://host/old/Music/01.mp3") << QByteArray("http://host/old")
        << QByteArray("/new") << QByteArray();
    // An empty folder matches nothing, although every entry begins with the empty string.
    QTest::newRow("nothing to replace")
        << QByteArray("/old/01.mp3") << QByteArray() << QByteArray("/new") << QByteArray();
}

void tst_Relocate::replacedFolder()
{
    QFETCH(QByteArray, entry);
    QFETCH(QByteArray, from);
    QFETCH(QByteArray, to);
    QFETCH(QByteArray, expected);
    QCOMPARE(relocate::replacedFolder(entry, from, to), expected);
}

void tst_Relocate::commonFolder_data()
{
    QTest::addColumn<Entries>("entries");
    QTest::addColumn<QByteArray>("expected");
    // File names are dropped first. Of the folders left, Ann and Bob/Live, only "/old/Music" is
    // common.
    QTest::newRow("albums of one library")
        << Entries{"/old/Music/Ann/1.mp3", "/old/Music/Bob/Live/2.mp3", "/old/Music/Ann/3.mp3"}
        << QByteArray("/old/Music");
    QTest::newRow("one entry: its folder")
        << Entries{"/old/Music/Ann/1.mp3"} << QByteArray("/old/Music/Ann");
    // The text shared is "/a/b", but "bc" and "b" are different names, so the common folder ends
    // at "/a".
    QTest::newRow("whole names only") << Entries{"/a/bc/1.mp3", "/a/b/2.mp3"} << QByteArray("/a");
    // Sharing the root is a result of its own, distinct from the empty one for entries that share
    // nothing.
    QTest::newRow("only the root") << Entries{"/a/1.mp3", "/b/2.mp3"} << QByteArray("/");
    // Case and slashes are ignored in comparing, while the spelling of the result is taken from
    // the first entry.
    QTest::newRow("Windows, as the first writes it")
        << Entries{"C:\\Users\\Pat\\Music\\Ann\\1.mp3", "c:/users/pat/MUSIC/Bob/2.mp3"}
        << QByteArray("C:\\Users\\Pat\\Music");
    // The URL comes first here, so it must neither set the starting folder nor reduce the result
    // to nothing.
    QTest::newRow("URLs left out")
        << Entries{"http://h/x/1.mp3", "/m/a/1.mp3", "/m/b/2.mp3"} << QByteArray("/m");
    QTest::newRow("Windows and local share nothing")
        << Entries{"C:\\Music\\1.mp3", "/Music/2.mp3"} << QByteArray();
    QTest::newRow("none") << Entries{"http://h/1.mp3"} << QByteArray();
}

void tst_Relocate::commonFolder()
{
    QFETCH(Entries, entries);
    QFETCH(QByteArray, expected);
    QCOMPARE(relocate::commonFolder(entries), expected);
}

// A core application is enough, as no test here opens a window. The generated file is included
// below because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(tst_Relocate)
#include "tst_relocate.moc"
