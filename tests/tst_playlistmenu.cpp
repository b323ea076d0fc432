#include "app/windowset.h"
#include "main/velloren.h"
#include "playlistfiles.h"
#include "widgets/bitbtn.h"
#include "widgets/browser.h"
#include "widgets/dialogs.h"
#include "widgets/listbox.h"

#include <QDir>
#include <QMenu>
#include <QProcess>
#include <QtTest>

#include <fcntl.h>
#include <unistd.h>

// The playlist's own menu and its commands, through the main window.
class tst_PlaylistMenu : public QObject, public PlaylistWindowFixture
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void menu();
    void commands_data();
    void commands();
    void missingMarks();
    void missingMarksListMovedDuringLook();
    void missingMarksListReplacedDuringLook();
    void openFolder();
    void copy_data();
    void copy();
    void copyNotCopied();
    void copyNonUtf8Clash_data();
    void copyNonUtf8Clash();
    void copyNoRoom();
};

namespace {

enum Command {
    Duplicates = int(Cleaning::Duplicates),
    Missing = int(Cleaning::Missing),
    ByName = int(Cleaning::ByName),
    ByPath = int(Cleaning::ByPath),
    Reverse = int(Cleaning::Reverse)
};

QStringList openedFolders;
QString chosenFolder;
QString chooserStart; // where the folder chooser was asked to start

// "@" stands for the test's folder, where "a", "b" and "c" exist.
Entries expand(const Entries &entries, const QByteArray &dir)
{
    Entries out;
    for (const QByteArray &e : entries)
        out.append(e.startsWith('@') ? dir + e.mid(1) : e);
    return out;
}

// The entries of an M3U8 file: its lines but the comments.
Entries m3uEntries(const QString &file)
{
    Entries out;
    for (const QByteArray &line : contents(file).split('\n'))
        if (!line.isEmpty() && !line.startsWith('#'))
            out.append(line);
    return out;
}

// A file under its name's bytes, which need not be UTF-8.
void writeBytes(const QByteArray &file, const QByteArray &data)
{
    const int fd = ::open(file.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    QVERIFY2(fd >= 0, file.constData());
    QCOMPARE(::write(fd, data.constData(), size_t(data.size())), ssize_t(data.size()));
    ::close(fd);
}

QByteArray readBytes(const QByteArray &file)
{
    QByteArray data;
    const int fd = ::open(file.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return "(absent)";
    char block[256];
    for (ssize_t got; (got = ::read(fd, block, sizeof block)) > 0;)
        data.append(block, got);
    ::close(fd);
    return data;
}

} // namespace

void tst_PlaylistMenu::init()
{
    startWindows();
    for (const char *name : {"a", "b", "c"})
        write(path(QLatin1String(name)), name);
    openedFolders.clear();
    TfrmVelloren::OpenFolder = [](const QString &f) {
        openedFolders.append(f);
        return true;
    };
    TfrmVelloren::ChooseFolder = [](QWidget *, const QString &start) {
        chooserStart = start;
        return chosenFolder;
    };
}

void tst_PlaylistMenu::cleanup()
{
    stopWindows();
}

void tst_PlaylistMenu::menu()
{
    setPlaylist({"/m/x.mp3"});
    frmVelloren->lstFilesContextMenu(QPoint(5, 5));
    QMenu *menu = frmVelloren->PlaylistMenu;
    QTRY_VERIFY(menu->isVisible());
    QStringList texts;
    QStringList enabled;
    for (QAction *a : menu->actions())
        if (!a->isSeparator()) {
            texts.append(a->text());
            if (a->isEnabled())
                enabled.append(a->text());
        }
    QCOMPARE(texts,
             (QStringList{"Undo", "Redo", "Add URL...", "Remove Duplicates", "Remove Missing Files",
                          "Find Missing Files...", "Replace Folder...", "Sort by Name",
                          "Sort by Path", "Sort by Title", "Sort by Artist", "Sort by Album",
                          "Sort by Duration", "Reverse", "Show Titles", "Open Containing Folder",
                          "Save As...", "Copy Playlist and Files to Folder..."}));
    // Nothing is recorded to undo yet; no entry is known to be missing yet.
    QStringList expectedEnabled = texts.mid(2);
    expectedEnabled.removeOne("Find Missing Files...");
    QCOMPARE(enabled, expectedEnabled);
    menu->close();
    // A URL has no folder to open.
    setPlaylist({"http://host/x.mp3"});
    frmVelloren->lstFilesContextMenu(QPoint(5, 5));
    for (QAction *a : menu->actions())
        if (a->text() == QLatin1String("Open Containing Folder"))
            QVERIFY(!a->isEnabled());
    // The menu's command does the work.
    setPlaylist({"/m/1", "/m/2"});
    frmVelloren->lstFilesContextMenu(QPoint(5, 5));
    for (QAction *a : menu->actions())
        if (a->text() == QLatin1String("Reverse"))
            a->trigger();
    QCOMPARE(frmVelloren->lstFiles->Items(), (Entries{"/m/2", "/m/1"}));
    QVERIFY(frmVelloren->Modified);
    menu->close();
}

void tst_PlaylistMenu::commands_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<Entries>("entries");
    QTest::addColumn<int>("current");
    QTest::addColumn<Entries>("after");
    QTest::addColumn<int>("currentAfter");
    QTest::newRow("duplicates") << int(Duplicates) << Entries{"@/b", "@/a", "@/b", "@/a", "@/c"}
                                << 2 << Entries{"@/b", "@/a", "@/c"} << 2;
    QTest::newRow("no duplicates: no change")
        << int(Duplicates) << Entries{"@/a", "@/b"} << 1 << Entries{"@/a", "@/b"} << 1;
    QTest::newRow("missing, URLs stay")
        << int(Missing) << Entries{"@/gone", "@/a", "http://h/gone", "/nowhere/x", "@/c"} << 4
        << Entries{"@/a", "http://h/gone", "@/c"} << 2;
    QTest::newRow("nothing missing: no change")
        << int(Missing) << Entries{"@/a", "ftp://h/x"} << 0 << Entries{"@/a", "ftp://h/x"} << 0;
    QTest::newRow("by name") << int(ByName) << Entries{"/z/b", "/y/a", "/x/B", "/w/b"} << 1
                             << Entries{"/x/B", "/y/a", "/w/b", "/z/b"} << 1;
    QTest::newRow("by path") << int(ByPath) << Entries{"/z/b", "/y/a", "/x/B", "/w/b"} << 0
                             << Entries{"/w/b", "/x/B", "/y/a", "/z/b"} << 3;
    QTest::newRow("already sorted: no change")
        << int(ByPath) << Entries{"/a", "/b"} << 0 << Entries{"/a", "/b"} << 0;
    QTest::newRow("reverse") << int(Reverse) << Entries{"/1", "/2", "/3"} << 0
                             << Entries{"/3", "/2", "/1"} << 2;
    QTest::newRow("reverse of one: no change")
        << int(Reverse) << Entries{"/1"} << 0 << Entries{"/1"} << 0;
}

// The list after the command, the current entry followed, and Modified as every edit sets it:
// only a real change counts.
void tst_PlaylistMenu::commands()
{
    QFETCH(int, command);
    QFETCH(Entries, entries);
    QFETCH(int, current);
    QFETCH(Entries, after);
    QFETCH(int, currentAfter);
    const QByteArray dir = QFile::encodeName(m_dir->path());
    frmVelloren->lstFiles->Assign(expand(entries, dir), current);
    frmVelloren->Modified = false;
    frmVelloren->btnSave->SetVisible(false);
    runCleaning(Cleaning(command));
    QCOMPARE(frmVelloren->lstFiles->Items(), expand(after, dir));
    QCOMPARE(frmVelloren->lstFiles->ItemIndex(), currentAfter);
    const bool changed = after != entries;
    QCOMPARE(frmVelloren->Modified, changed);
    // The Save button follows the list as after every edit: shown while it holds entries.
    if (changed)
        QVERIFY(saveShown());
}

void tst_PlaylistMenu::missingMarks()
{
    const QByteArray dir = QFile::encodeName(m_dir->path());
    setPlaylist({dir + "/a", dir + "/later", "http://h/x", dir + "/b"});
    QTRY_VERIFY(!frmVelloren->MissingCheckBusy());
    QList<bool> marks;
    for (int i = 0; i < 4; ++i)
        marks.append(frmVelloren->EntryMissing(i));
    QCOMPARE(marks, (QList<bool>{false, true, false, false}));
    // The file comes and another goes: seen when the window is activated again.
    write(path("later"), "now");
    QVERIFY(QFile::remove(path("b")));
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(frmVelloren, &activate);
    QTRY_VERIFY(!frmVelloren->EntryMissing(1) && frmVelloren->EntryMissing(3));
    // Added entries are looked at too.
    frmVelloren->AddToPlaylist(-1, {dir + "/gone too"});
    QTRY_VERIFY(frmVelloren->EntryMissing(4));
    QVERIFY(!frmVelloren->EntryMissing(0) && !frmVelloren->EntryMissing(2));
    // The newest look at a file counts for every row that names it.
    write(path("gone too"), "now");
    frmVelloren->AddToPlaylist(-1, {dir + "/gone too"});
    QTRY_VERIFY(!frmVelloren->EntryMissing(4) && !frmVelloren->EntryMissing(5));
    QVERIFY(!frmVelloren->EntryMissing(1) && frmVelloren->EntryMissing(3));
}

// The look at the whole list copies it for its worker a slice per turn of the event loop. A
// missing entry moved meanwhile from the part not yet copied to the part copied is looked at
// all the same: the copy starts again.
void tst_PlaylistMenu::missingMarksListMovedDuringLook()
{
    const QByteArray dir = QFile::encodeName(m_dir->path());
    Entries entries(100000, dir + "/a");
    entries.last() = dir + "/gone";
    setPlaylist(entries);
    QTRY_VERIFY(!frmVelloren->MissingCheckBusy());
    QVERIFY(frmVelloren->EntryMissing(int(entries.size() - 1)));
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(frmVelloren, &activate);
    // One turn at a time: the first slice is copied in the turn the look starts in.
    QElapsedTimer waited;
    waited.start();
    while (!frmVelloren->MissingCheckCopying() && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QVERIFY(frmVelloren->MissingCheckCopying());
    TListBox *list = frmVelloren->lstFiles;
    list->SetSelected(list->Count() - 1, true);
    QVERIFY(list->MoveSelected(0));
    QTRY_VERIFY(!frmVelloren->MissingCheckBusy());
    QVERIFY(frmVelloren->EntryMissing(0));
    QVERIFY(!frmVelloren->EntryMissing(1));
}

// A long list whose look is under way is replaced by a long file from the command line, its
// start shown first, after the question about saving. A file that came meanwhile, named in both
// lists, counts as there: every mark is that of the new list's own file once the looks are over.
void tst_PlaylistMenu::missingMarksListReplacedDuringLook()
{
    const QByteArray dir = QFile::encodeName(m_dir->path());
    QVERIFY(QDir().mkpath(path("m")));
    QByteArray m3u = "#EXTM3U\n";
    for (int i = 0; i < 60000; ++i)
        m3u += (i % 3 == 0 ? dir + "/a" : dir + "/m/Song " + QByteArray::number(i) + ".mp3") + '\n';
    write(path("long.m3u"), m3u);
    Entries old;
    for (int i = 0; i < 200000; ++i)
        old.append(dir + "/gone/Song " + QByteArray::number(i) + ".mp3");
    old[0] = dir + "/m/Song 1.mp3";
    setPlaylist(old);
    QTRY_VERIFY_WITH_TIMEOUT(!frmVelloren->MissingCheckBusy(), 30000);
    QVERIFY(frmVelloren->EntryMissing(0));
    frmVelloren->AddToPlaylist(-1, {dir + "/b"});
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(frmVelloren, &activate);
    write(path("m/Song 1.mp3"), "x");
    dialogs::answerNext(IDNO);
    frmVelloren->OpenArguments({QFile::encodeName(path("long.m3u"))});
    QCOMPARE(dialogs::asked().size(), 1);
    QApplication::sendEvent(frmVelloren, &activate);
    QTRY_VERIFY_WITH_TIMEOUT(!frmVelloren->MissingCheckBusy(), 30000);
    TListBox *list = frmVelloren->lstFiles;
    QCOMPARE(list->Count(), 60000);
    QList<int> wrong;
    for (int i = 0; i < list->Count(); ++i) {
        const QString file = QFile::decodeName(list->Entries().at(i).toByteArray());
        if (QFile::exists(file) == frmVelloren->EntryMissing(i))
            wrong.append(i);
    }
    QCOMPARE(wrong, QList<int>());
    QVERIFY(!frmVelloren->EntryMissing(1)); // m/Song 1.mp3
}

void tst_PlaylistMenu::openFolder()
{
    const QByteArray dir = QFile::encodeName(m_dir->path());
    setPlaylist({dir + "/a", "/no/such/folder/x"});
    frmVelloren->OpenContainingFolder(0);
    QCOMPARE(openedFolders, QStringList{m_dir->path()});
    QVERIFY(dialogs::asked().isEmpty());
    frmVelloren->OpenContainingFolder(1);
    QCOMPARE(openedFolders.size(), 1);
    QCOMPARE(dialogs::asked().size(), 1);
    QVERIFY(dialogs::asked()[0].text.contains(QLatin1String("/no/such/folder")));
}

void tst_PlaylistMenu::copy_data()
{
    QTest::addColumn<int>("answer"); // to the question about files already there
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QByteArray>("oldA");
    QTest::newRow("overwrite") << int(IDYES) << QStringList{"Playlist.m3u8", "a", "a (2)", "b"}
                               << QByteArray("a");
    QTest::newRow("keep, numbered")
        << int(IDNO)
        << QStringList{"Playlist (2).m3u8", "Playlist.m3u8", "a", "a (2)", "a (3)", "b"}
        << QByteArray("old");
    QTest::newRow("cancel") << int(IDCANCEL) << QStringList{"Playlist.m3u8", "a"}
                            << QByteArray("old");
}

// Into a folder that already holds "a" and "Playlist.m3u8": asked once, naming both.
void tst_PlaylistMenu::copy()
{
    QFETCH(int, answer);
    QFETCH(QStringList, files);
    QFETCH(QByteArray, oldA);
    QTemporaryDir target;
    write(target.filePath("a"), "old");
    write(target.filePath("Playlist.m3u8"), "old list");
    QDir(m_dir->path()).mkdir("sub");
    write(path("sub/a"), "other a");
    const QByteArray dir = QFile::encodeName(m_dir->path());
    setPlaylist({dir + "/a", dir + "/sub/a", dir + "/b", "http://h/x"});
    chosenFolder = target.path();
    dialogs::answerNext(answer);
    frmVelloren->CopyPlaylistToFolder();
    // The chooser starts in the browser's folder, the list having no file of its own.
    QCOMPARE(chooserStart, frmVelloren->DirectoryListBox->Directory());
    QCOMPARE(dialogs::asked().size(), answer == IDCANCEL ? 1 : 2);
    QVERIFY(dialogs::asked()[0].text.contains(QLatin1String("\na\n")));
    QVERIFY(dialogs::asked()[0].text.contains(QLatin1String("Playlist.m3u8")));
    QCOMPARE(QDir(target.path()).entryList(QDir::Files, QDir::Name), files);
    QCOMPARE(contents(target.filePath("a")), oldA);
    if (answer == IDCANCEL)
        return;
    const QString list = target.filePath(files[0]);
    // Done, and said so: how many files, which playlist, where.
    QCOMPARE(dialogs::asked()[1].text, QStringLiteral("Copied 3 files and the playlist %1 to %2.")
                                           .arg(files[0], QDir(target.path()).absolutePath()));
    const QByteArray a = answer == IDYES ? "a" : "a (2)";
    const QByteArray subA = answer == IDYES ? "a (2)" : "a (3)";
    QCOMPARE(m3uEntries(list), (Entries{a, subA, "b", "http://h/x"}));
    QCOMPARE(contents(target.filePath(QFile::decodeName(subA))), QByteArray("other a"));
    QVERIFY(!frmVelloren->Modified);
}

void tst_PlaylistMenu::copyNotCopied()
{
    // A file gone and one unreadable: both named, the rest copied and listed.
    QTemporaryDir target;
    const QByteArray dir = QFile::encodeName(m_dir->path());
    setPlaylist({dir + "/a", dir + "/gone", dir + "/c"});
    chosenFolder = target.path();
    frmVelloren->CopyPlaylistToFolder();
    QCOMPARE(dialogs::asked().size(), 1);
    const QString text = dialogs::asked()[0].text;
    QVERIFY2(text.contains(QLatin1String("not copied")), qPrintable(text));
    QVERIFY(text.contains(m_dir->path() + QLatin1String("/gone")));
    QVERIFY(!text.contains(m_dir->path() + QLatin1String("/a")));
    QCOMPARE(QDir(target.path()).entryList(QDir::Files, QDir::Name),
             (QStringList{"Playlist.m3u8", "a", "c"}));
    QCOMPARE(m3uEntries(target.filePath("Playlist.m3u8")), (Entries{"a", "c"}));
}

void tst_PlaylistMenu::copyNonUtf8Clash_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QByteArray>("there");    // what the file of the clashing name then holds
    QTest::addColumn<QByteArray>("numbered"); // what its numbered name holds
    QTest::newRow("overwrite") << int(IDYES) << QByteArray("new") << QByteArray("(absent)");
    QTest::newRow("keep, numbered") << int(IDNO) << QByteArray("old") << QByteArray("new");
    QTest::newRow("cancel") << int(IDCANCEL) << QByteArray("old") << QByteArray("(absent)");
}

// A name that is not UTF-8 (Latin-1 "café.mp3") already in the folder is a clash like any other:
// asked about, and replaced or kept as answered, never overwritten unasked.
void tst_PlaylistMenu::copyNonUtf8Clash()
{
    QFETCH(int, answer);
    QFETCH(QByteArray, there);
    QFETCH(QByteArray, numbered);
    QTemporaryDir target;
    const QByteArray to = QFile::encodeName(target.path());
    const QByteArray dir = QFile::encodeName(m_dir->path());
    // QTemporaryDir cannot remove names that are not UTF-8.
    const auto removeNames = qScopeGuard([&] {
        for (const QByteArray &file :
             {to + "/caf\xE9.mp3", to + "/caf\xE9 (2).mp3", dir + "/caf\xE9.mp3"})
            ::unlink(file.constData());
    });
    writeBytes(to + "/caf\xE9.mp3", "old");
    writeBytes(dir + "/caf\xE9.mp3", "new");
    setPlaylist({dir + "/caf\xE9.mp3", dir + "/a"});
    chosenFolder = target.path();
    dialogs::answerNext(answer);
    frmVelloren->CopyPlaylistToFolder();
    QVERIFY(!dialogs::asked().isEmpty());
    const QString question = dialogs::asked()[0].text;
    QVERIFY2(question.contains(QLatin1String("already exist")), qPrintable(question));
    QVERIFY2(question.contains(QLatin1String("caf")), qPrintable(question));
    QCOMPARE(readBytes(to + "/caf\xE9.mp3"), there);
    QCOMPARE(readBytes(to + "/caf\xE9 (2).mp3"), numbered);
    if (answer == IDCANCEL) {
        QCOMPARE(dialogs::asked().size(), 1);
        return;
    }
    QCOMPARE(dialogs::asked().size(), 2);
    QVERIFY2(dialogs::asked()[1].text.startsWith(QLatin1String("Copied 2 files")),
             qPrintable(dialogs::asked()[1].text));
    const QByteArray copy = answer == IDYES ? "caf\xE9.mp3" : "caf\xE9 (2).mp3";
    // The M3U8 holds a name that is not UTF-8 as a file URL.
    const QByteArray url = "file://" + to.toPercentEncoding("/") + '/' + copy.toPercentEncoding();
    QCOMPARE(m3uEntries(target.filePath("Playlist.m3u8")), (Entries{url, "a"}));
}

void tst_PlaylistMenu::copyNoRoom()
{
    if (geteuid() != 0)
        QSKIP("mounting a small file system needs root");
    QTemporaryDir target;
    if (QProcess::execute(QStringLiteral("mount"),
                          {"-t", "tmpfs", "-o", "size=256k", "tmpfs", target.path()}) != 0)
        QSKIP("tmpfs cannot be mounted here");
    auto unmount =
        qScopeGuard([&] { QProcess::execute(QStringLiteral("umount"), {target.path()}); });
    write(path("big"), QByteArray(1 << 20, 'x'));
    const QByteArray dir = QFile::encodeName(m_dir->path());
    setPlaylist({dir + "/a", dir + "/big"});
    chosenFolder = target.path();
    frmVelloren->CopyPlaylistToFolder();
    QCOMPARE(dialogs::asked().size(), 1);
    QVERIFY(dialogs::asked()[0].text.startsWith(QLatin1String("Not enough free space")));
    QCOMPARE(QDir(target.path()).entryList(QDir::Files, QDir::Name), QStringList{});
}

QTEST_MAIN(tst_PlaylistMenu)
#include "tst_playlistmenu.moc"
