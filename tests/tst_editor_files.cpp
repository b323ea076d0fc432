#include "app/windowset.h"
#include "core/asx.h"
#include "core/playlistwrite.h"
#include "filesizelimit.h"
#include "main/velloren.h"
#include "permissionchecks.h"
#include "playlistfiles.h"
#include "widgets/bitbtn.h"
#include "widgets/browser.h"
#include "widgets/dialogs.h"
#include "widgets/filedialog.h"
#include "widgets/listbox.h"

#include <QProgressDialog>
#include <QPushButton>
#include <QtTest>

#include <atomic>
#include <dirent.h>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using playlistwrite::Format;

// Lets Format be a column of a test data table and be read back with QFETCH.
Q_DECLARE_METATYPE(playlistwrite::Format)

// Saving the playlist and opening it again, through the main window's buttons.
class tst_EditorFiles : public QObject, public PlaylistWindowFixture
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void saveWithDialog_data();
    void saveWithDialog();
    void saveNothing();
    void overwriteQuestion();
    void saveAgainWithoutDialog();
    void clearedThenSameName();
    void keepsPermissions();
    void readOnlyFolder_data();
    void readOnlyFolder();
    void fullDisk_data();
    void fullDisk();
    void largeRoundTrip();
    void longOpenPaintsWhole_data();
    void longOpenPaintsWhole();
    void openOverAnother_data();
    void openOverAnother();
    void openRoundTrip();
    void openQuestion_data();
    void openQuestion();
    void openCancelled_data();
    void openCancelled();
    void openUnreadable_data();
    void openUnreadable();
    void openNotUtf8Name_data();
    void openNotUtf8Name();
    void dialogUrlBytes_data();
    void dialogUrlBytes();
    void saveNotUtf8Name_data();
    void saveNotUtf8Name();
    void openLongShowsProgress();
    void saveAs_data();
    void saveAs();
    void saveOfUnwrittenFormatAsks();
    void dialogsStartInThePlaylistsFolder();

private:
    // Set only once mount() has succeeded, so an empty string means there is nothing to unmount.
    QString m_mounted; // a small file system mounted for a test, unmounted after it
};

namespace {

// The last entry holds the bytes 0xff 0xfe, which are not valid UTF-8: a round trip that passed
// entries through decoded text would not give them back.
const Entries kEntries = {"/m/First Song.mp3", "//clip.final.avi", "/m/\xff\xfe.wav"};

// Fills the file system holding `filler` and frees `room` bytes of it again (whole pages on tmpfs).
void fillUp(const QString &filler, int room)
{
    // The QVERIFYs in here return only from this helper; a test calling it runs on after a
    // failure, although it is already marked as failed.
    QFile f(filler);
    QVERIFY(f.open(QIODevice::WriteOnly));
    const QByteArray block(4096, 'x');
    // Flushing after every block makes a full disk show up at once; otherwise write() could report
    // success for data still waiting in QFile's buffer.
    while (f.write(block) == block.size() && f.flush()) {
    }
    f.close();
    const qint64 full = QFileInfo(filler).size();
    QVERIFY(full > room);
    // Cutting the end off frees pages only where a whole one is dropped. With pages of 4096 bytes,
    // a room of 10 frees nothing, 4096 frees one page and 65536 frees sixteen.
    QVERIFY(f.resize(full - room));
}

// The whole file named by these bytes ("(missing)" when it cannot be read).
QByteArray bytesOf(const QByteArray &file)
{
    const int fd = ::open(file.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return "(missing)";
    QByteArray data;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
        data.append(buffer, n);
    ::close(fd);
    return data;
}

// Writes `data` as the whole file named by these bytes.
void writeBytes(const QByteArray &file, const QByteArray &data)
{
    const int fd = ::open(file.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    QVERIFY(fd >= 0);
    QCOMPARE(::write(fd, data.constData(), size_t(data.size())), ssize_t(data.size()));
    ::close(fd);
}

// The names in a folder, as bytes, in byte order.
QByteArrayList namesIn(const QByteArray &folder)
{
    QByteArrayList names;
    if (DIR *dir = ::opendir(folder.constData())) {
        while (const dirent *entry = ::readdir(dir))
            if (qstrcmp(entry->d_name, ".") != 0 && qstrcmp(entry->d_name, "..") != 0)
                names << QByteArray(entry->d_name);
        ::closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Removes a folder of files whose names need not be UTF-8 (QTemporaryDir skips those).
void removeFolder(const QByteArray &folder)
{
    for (const QByteArray &name : namesIn(folder))
        ::unlink((folder + '/' + name).constData());
    ::rmdir(folder.constData());
}

} // namespace

void tst_EditorFiles::init()
{
    startWindows();
}

void tst_EditorFiles::cleanup()
{
    // A mount point cannot be deleted while it is in use, so the file system has to go before the
    // folder around it can. QtTest calls cleanup() after failed and skipped rows too, so an early
    // return in a test does not leave the mount behind.
    if (!m_mounted.isEmpty())
        ::umount(QFile::encodeName(m_mounted).constData());
    // The same object runs all tests, so a name left here would be unmounted again after the next
    // one.
    m_mounted.clear();
    stopWindows();
}

void tst_EditorFiles::saveWithDialog_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("filter");
    QTest::addColumn<QString>("saved");
    QTest::addColumn<Format>("format");
    QTest::newRow("asx appended") << "party" << 1 << "party.asx" << Format::Asx;
    QTest::newRow("asx kept") << "party.asx" << 1 << "party.asx" << Format::Asx;
    QTest::newRow("text") << "notes" << 2 << "notes.txt" << Format::Asx;
    QTest::newRow("all files") << "notes" << int(playlistwrite::AllFilesFilter) << "notes"
                               << Format::Asx;
    QTest::newRow("M3U8 filter") << "party" << 3 << "party.m3u8" << Format::M3u8;
    QTest::newRow("XSPF filter") << "party" << 4 << "party.xspf" << Format::Xspf;
    QTest::newRow("XSPF filter, extension typed in capitals")
        << "party.XSPF" << 4 << "party.XSPF" << Format::Xspf;
    QTest::newRow("m3u8 typed, ASX filter") << "party.m3u8" << 1 << "party.m3u8" << Format::M3u8;
    QTest::newRow("m3u typed, text filter") << "party.m3u" << 2 << "party.m3u" << Format::M3u8;
    QTest::newRow("xspf typed, all files") << "party.xspf" << 5 << "party.xspf" << Format::Xspf;
    QTest::newRow("PLS filter") << "radio" << int(playlistwrite::PlsFilter) << "radio.pls"
                                << Format::Pls;
    QTest::newRow("pls typed, ASX filter") << "radio.pls" << 1 << "radio.pls" << Format::Pls;
    QTest::newRow("txt typed, ASX filter: the ASX text under that name")
        << "vids.txt" << 1 << "vids.txt" << Format::Asx;
}

// Saved under the name and in the format the dialog's filter and the typed name choose; opened
// again, the same entries.
void tst_EditorFiles::saveWithDialog()
{
    QFETCH(QString, typed);
    QFETCH(int, filter);
    QFETCH(QString, saved);
    QFETCH(Format, format);
    setPlaylist(kEntries);
    // Set by hand, like the visible button below, so that the checks after the save prove that
    // saving resets both.
    frmVelloren->Modified = true;
    frmVelloren->btnSave->SetVisible(true);
    dialogs::answerNextFile({true, path(typed), filter});
    frmVelloren->btnSaveClick();
    QCOMPARE(dialogs::fileRequests().size(), 1);
    QVERIFY(dialogs::fileRequests()[0].save);
    // This is the filter the dialog was opened with; the row's own filter is what the scripted
    // user picked in it.
    QCOMPARE(dialogs::fileRequests()[0].filterIndex, 1);
    QVERIFY(dialogs::asked().isEmpty());
    // Comparing the whole listing also catches a leftover temporary file or a second file under
    // the name as typed.
    QCOMPARE(folder(), QStringList{saved});
    QCOMPARE(contents(path(saved)), playlistwrite::playlistText(format, path(saved), kEntries));
    QVERIFY(frmVelloren->FileNamed);
    QVERIFY(!frmVelloren->Modified);
    QCOMPARE(frmVelloren->CurrentFile, path(saved));
    QVERIFY(!saveShown());
    // Emptied first, so that the entries compared below can only have come from the file.
    frmVelloren->btnClearClick();
    dialogs::answerNextFile({true, path(saved), 1});
    frmVelloren->btnOpenClick();
    QCOMPARE(frmVelloren->lstFiles->Items(), kEntries);
    QCOMPARE(frmVelloren->CurrentFile, path(saved));
}

void tst_EditorFiles::saveNothing()
{
    // An empty playlist: no dialog, nothing written.
    frmVelloren->SavePlaylist();
    QVERIFY(dialogs::fileRequests().isEmpty());
    // A cancelled dialog leaves everything as it was.
    setPlaylist(kEntries);
    frmVelloren->Modified = true;
    frmVelloren->btnSave->SetVisible(true);
    // CurrentFile holds a name while FileNamed is still false, and the dialog is expected all the
    // same: a name alone does not let a save skip it.
    frmVelloren->CurrentFile = path("old.asx");
    dialogs::answerNextFile({false, {}, 1});
    frmVelloren->SavePlaylist();
    // The record was not cleared, so a count of one also confirms that the empty playlist above
    // brought up no dialog.
    QCOMPARE(dialogs::fileRequests().size(), 1);
    QVERIFY(folder().isEmpty());
    QVERIFY(frmVelloren->Modified && !frmVelloren->FileNamed && saveShown());
    QCOMPARE(frmVelloren->CurrentFile, path("old.asx"));
}

void tst_EditorFiles::overwriteQuestion()
{
    write(path("party.asx"), "old");
    write(path("party"), "untouched");
    setPlaylist(kEntries);
    frmVelloren->Modified = true;
    // No: nothing is touched.
    dialogs::answerNextFile({true, path("party"), 1});
    dialogs::answerNext(IDNO);
    frmVelloren->SavePlaylist();
    QCOMPARE(dialogs::asked().size(), 1);
    QCOMPARE(dialogs::asked()[0].text, QStringLiteral("File Already Exists! Overwrite?"));
    QCOMPARE(dialogs::asked()[0].caption, QStringLiteral("Velloren"));
    QCOMPARE(dialogs::asked()[0].flags, unsigned(MB_YESNO));
    QCOMPARE(contents(path("party.asx")), QByteArray("old"));
    QVERIFY(frmVelloren->Modified && !frmVelloren->FileNamed);
    // Yes: replaced.
    dialogs::answerNextFile({true, path("party"), 1});
    dialogs::answerNext(IDYES);
    frmVelloren->SavePlaylist();
    QCOMPARE(contents(path("party.asx")), asx::playlistText(kEntries));
    QCOMPARE(contents(path("party")), QByteArray("untouched"));
    QCOMPARE(folder(), QStringList({"party", "party.asx"}));
}

void tst_EditorFiles::saveAgainWithoutDialog()
{
    setPlaylist(kEntries);
    dialogs::answerNextFile({true, path("list"), 1});
    frmVelloren->SavePlaylist();
    // Forgets the dialog of the first save; the checks below must see only what the second one
    // shows.
    dialogs::clearRecord();
    frmVelloren->lstFiles->Add("/m/more.mp3");
    // Set by hand so that the last check proves the second save cleared it.
    frmVelloren->Modified = true;
    frmVelloren->SavePlaylist();
    QVERIFY(dialogs::fileRequests().isEmpty());
    QVERIFY(dialogs::asked().isEmpty());
    QCOMPARE(contents(path("list.asx")), asx::playlistText(kEntries + Entries{"/m/more.mp3"}));
    QVERIFY(!frmVelloren->Modified);
}

void tst_EditorFiles::clearedThenSameName()
{
    setPlaylist(kEntries);
    dialogs::answerNextFile({true, path("list.asx"), 1});
    frmVelloren->SavePlaylist();
    // Needs a file system that tells capitals from small letters; elsewhere this would overwrite
    // list.asx itself.
    write(path("LIST.asx"), "other");
    // Clearing empties the list, yet the name it was last saved under must be remembered, because
    // the next save to that name is expected not to ask.
    frmVelloren->btnClearClick();
    // The same name as before: replaced without the question.
    setPlaylist({"/m/a.mp3"});
    dialogs::answerNextFile({true, path("list.asx"), 1});
    frmVelloren->SavePlaylist();
    QVERIFY(dialogs::asked().isEmpty());
    QCOMPARE(contents(path("list.asx")), asx::playlistText({"/m/a.mp3"}));
    // The same name in other letters is another file: asked.
    frmVelloren->btnClearClick();
    setPlaylist({"/m/b.mp3"});
    dialogs::answerNextFile({true, path("LIST.asx"), 1});
    frmVelloren->SavePlaylist();
    // No answer was queued for this question; the contents checked next show that the file was not
    // replaced.
    QCOMPARE(dialogs::asked().size(), 1);
    QCOMPARE(contents(path("LIST.asx")), QByteArray("other"));
}

void tst_EditorFiles::keepsPermissions()
{
    write(path("list.asx"), "old");
    // Mode 0640 differs from the 0644 a new file gets under the common umask 022, so a save that
    // puts a new file in place of the old one without copying its mode fails here.
    QFile::setPermissions(path("list.asx"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    setPlaylist(kEntries);
    // Together with CurrentFile this puts the window in the state after an earlier save, so
    // SavePlaylist() writes straight away without a dialog.
    frmVelloren->FileNamed = true;
    frmVelloren->CurrentFile = path("list.asx");
    frmVelloren->SavePlaylist();
    QCOMPARE(contents(path("list.asx")), asx::playlistText(kEntries));
    struct stat st;
    QCOMPARE(::stat(QFile::encodeName(path("list.asx")).constData(), &st), 0);
    // st_mode also carries the file type, so only the permission bits are compared.
    QCOMPARE(st.st_mode & 0777, mode_t(0640));
}

void tst_EditorFiles::readOnlyFolder_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("asx") << "list.asx";
    QTest::newRow("m3u8") << "list.m3u8";
    QTest::newRow("xspf") << "list.xspf";
}

// Every format fails the same way, and the old file stays whole.
void tst_EditorFiles::readOnlyFolder()
{
    QFETCH(QString, name);
    write(path(name), "old playlist");
    setPlaylist(kEntries);
    frmVelloren->FileNamed = true;
    frmVelloren->Modified = true;
    frmVelloren->CurrentFile = path(name);
    frmVelloren->btnSave->SetVisible(true);
    QCOMPARE(::chmod(QFile::encodeName(m_dir->path()).constData(), 0555), 0);
    {
        PermissionChecks checks;
        if (!checks.active())
            QSKIP("permission checks cannot be made to apply");
        frmVelloren->SavePlaylist();
    }
    QCOMPARE(dialogs::asked().size(), 1);
    // The described first line, then the file and the system's reason.
    QCOMPARE(dialogs::asked()[0].text,
             QStringLiteral("Error Creating File!\n%1: Permission denied").arg(path(name)));
    QCOMPARE(dialogs::asked()[0].caption, QStringLiteral("Velloren"));
    QCOMPARE(dialogs::asked()[0].flags, unsigned(MB_OK));
    QCOMPARE(contents(path(name)), QByteArray("old playlist"));
    QCOMPARE(folder(), QStringList{name});
    QVERIFY(frmVelloren->FileNamed && frmVelloren->Modified && saveShown());
    QCOMPARE(frmVelloren->CurrentFile, path(name));
}

void tst_EditorFiles::fullDisk_data()
{
    QTest::addColumn<bool>("tmpfs"); // a real full file system, else a file size limit
    QTest::addColumn<int>("count");  // entries in the playlist
    QTest::addColumn<int>("room");   // bytes the new file may take
    const int small = 60;            // a few KiB of text: it all fits in the file's own buffers
    const int large = 12000;         // more than one piece of the writer (1 MiB)
    // The tmpfs rows need root and are skipped without it; the size limit rows cover the same
    // cases for an ordinary user.
    for (const bool tmpfs : {true, false}) {
        const QByteArray disk = tmpfs ? "tmpfs, " : "size limit, ";
        QTest::newRow(disk + "small playlist, no room") << tmpfs << small << 0;
        // Under a size limit the first 10 bytes can still be written; on tmpfs 10 bytes free no
        // page, so not even one byte fits.
        QTest::newRow(disk + "small playlist, a few bytes") << tmpfs << small << 10;
        QTest::newRow(disk + "small playlist, part of the text") << tmpfs << small << 4096;
        // 64 KiB run out inside the first 1 MiB piece, so a write fails while more pieces are
        // still to come.
        QTest::newRow(disk + "large playlist") << tmpfs << large << 64 * 1024;
    }
}

// Saving over a playlist on a disk with too little room: the save fails, the old file and the
// flags stay as they were and nothing is left behind. With room again the same save works.
void tst_EditorFiles::fullDisk()
{
    QFETCH(bool, tmpfs);
    QFETCH(int, count);
    QFETCH(int, room);
    const Entries entries = manyEntries(count);
    QVERIFY(asx::playlistText(entries).size() > 2 * 4096);
    if (count > 100)
        QVERIFY(asx::playlistText(entries).size() > 1 << 20);
    QString folderPath = m_dir->path();
    if (tmpfs) {
        if (geteuid() != 0)
            QSKIP("a file system can only be mounted as root");
        folderPath = path("disk");
        QVERIFY(QDir().mkdir(folderPath));
        if (::mount("tmpfs", QFile::encodeName(folderPath).constData(), "tmpfs", 0, "size=4m") != 0)
            QSKIP("no tmpfs can be mounted here");
        m_mounted = folderPath;
    }
    const QString list = folderPath + "/list.asx";
    const QByteArray old = asx::playlistText({"/m/old.mp3"});
    write(list, old);
    setPlaylist(entries);
    frmVelloren->FileNamed = true;
    frmVelloren->Modified = true;
    frmVelloren->CurrentFile = list;
    frmVelloren->btnSave->SetVisible(true);
    const QStringList before = QDir(folderPath).entryList(QDir::Files | QDir::Hidden);
    if (tmpfs) {
        fillUp(folderPath + "/filler", room);
        frmVelloren->SavePlaylist();
    } else {
        FileSizeLimit full{rlim_t(room)};
        frmVelloren->SavePlaylist();
    }
    QCOMPARE(dialogs::asked().size(), 1);
    QCOMPARE(dialogs::asked()[0].text,
             QStringLiteral("Error Creating File!\n%1: %2")
                 .arg(list, tmpfs ? "No space left on device" : "File too large"));
    QCOMPARE(dialogs::asked()[0].flags, unsigned(MB_OK));
    QCOMPARE(contents(list), old);
    QStringList after = QDir(folderPath).entryList(QDir::Files | QDir::Hidden);
    after.removeOne("filler");
    QCOMPARE(after, before);
    QVERIFY(frmVelloren->FileNamed && frmVelloren->Modified && saveShown());
    QCOMPARE(frmVelloren->CurrentFile, list);
    // With room again the same save succeeds.
    QFile::remove(folderPath + "/filler");
    frmVelloren->SavePlaylist();
    QCOMPARE(dialogs::asked().size(), 1);
    QCOMPARE(contents(list), asx::playlistText(entries));
    QCOMPARE(QDir(folderPath).entryList(QDir::Files | QDir::Hidden), QStringList{"list.asx"});
    QVERIFY(!frmVelloren->Modified && !saveShown());
}

void tst_EditorFiles::largeRoundTrip()
{
    // Several pieces of the writer and of the reader (1 MiB each), the last one partly filled.
    const Entries many = manyEntries(30000);
    const QByteArray text = asx::playlistText(many);
    // More than 2097152 bytes, so at least two full pieces and a third. The next check makes sure
    // the last piece is not a full one.
    QVERIFY(text.size() > 2 << 20);
    QVERIFY(text.size() % (1 << 20) != 0);
    setPlaylist(many);
    dialogs::answerNextFile({true, path("big"), 1});
    frmVelloren->btnSaveClick();
    QVERIFY(dialogs::asked().isEmpty());
    QCOMPARE(contents(path("big.asx")), text);
    QCOMPARE(folder(), QStringList{"big.asx"});
    frmVelloren->btnClearClick();
    dialogs::answerNextFile({true, path("big.asx"), 1});
    frmVelloren->btnOpenClick();
    QCOMPARE(frmVelloren->lstFiles->Items(), many);
    QVERIFY(frmVelloren->FileNamed);
    QCOMPARE(frmVelloren->CurrentFile, path("big.asx"));
}

namespace {

// The playlist's entries each time its item area is painted.
class PaintedEntries : public QObject
{
public:
    // The filter sits on the viewport because a scroll area's contents are painted there, not on
    // the list widget itself. Qt drops a filter when it is destroyed, so the object may live on a
    // test's stack.
    explicit PaintedEntries(TListBox *list)
        : m_list(list)
    {
        list->viewport()->installEventFilter(this);
    }
    QList<Entries> painted;

    bool eventFilter(QObject *, QEvent *event) override
    {
        // A filter runs before the widget handles the event, so this snapshot is what the paint is
        // about to draw.
        if (event->type() == QEvent::Paint)
            painted << m_list->Items();
        // Returning false passes the event on; returning true would keep the list from being
        // painted.
        return false;
    }

private:
    TListBox *m_list;
};

} // namespace

void tst_EditorFiles::longOpenPaintsWhole_data()
{
    QTest::addColumn<bool>("cleared"); // the list opened before is cleared first
    QTest::newRow("into an empty list") << true;
    QTest::newRow("over a list") << false;
}

// A playlist of several read pieces comes in whole: while it is read the list shown is the one
// before, untouched, and then the whole file's entries, once each, in order, with nothing to
// undo. No paint shows a part of it.
void tst_EditorFiles::longOpenPaintsWhole()
{
    QFETCH(bool, cleared);
    const Entries many = manyEntries(60000);
    const QByteArray text = asx::playlistText(many);
    QVERIFY(text.size() > 4 << 20);
    write(path("long.asx"), text);
    write(path("short.asx"), asx::playlistText(kEntries));
    dialogs::answerNextFile({true, path("short.asx"), 1});
    frmVelloren->btnOpenClick();
    const int shortIndex = frmVelloren->lstFiles->ItemIndex();
    if (cleared)
        frmVelloren->btnClearClick();
    const Entries before = frmVelloren->lstFiles->Items();

    PaintedEntries paints(frmVelloren->lstFiles);
    dialogs::answerNextFile({true, path("long.asx"), 1});
    frmVelloren->btnOpenClick();
    QCOMPARE(frmVelloren->lstFiles->Items(), many);
    QVERIFY(!frmVelloren->lstFiles->CanUndo());
    QVERIFY(!frmVelloren->lstFiles->CanRedo());
    QCOMPARE(frmVelloren->lstFiles->ItemIndex(), shortIndex);
    QCOMPARE(frmVelloren->CurrentFile, path("long.asx"));
    QVERIFY(!frmVelloren->Modified);
    QVERIFY(!saveShown());
    for (const Entries &shown : paints.painted)
        QVERIFY2(shown == before || shown == many, qPrintable(QString::number(shown.size())));
}

void tst_EditorFiles::openOverAnother_data()
{
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("after");
    QTest::newRow("long over long") << 40000 << 50000;
    QTest::newRow("short over long") << 40000 << 3;
    QTest::newRow("long over short") << 3 << 40000;
    QTest::newRow("over an empty list") << 0 << 40000;
}

// A playlist opened over another, whose memory it is read into, holds its own entries only, with
// nothing to undo, and keeps no more memory than its entries need.
void tst_EditorFiles::openOverAnother()
{
    QFETCH(int, before);
    QFETCH(int, after);
    Entries old = manyEntries(before);
    // The prefix makes every old entry differ from the new ones; without it, entries left over
    // from the old list could pass for new ones.
    for (QByteArray &e : old)
        e.prepend("/old");
    write(path("old.asx"), asx::playlistText(old));
    const Entries fresh = manyEntries(after);
    write(path("new.asx"), asx::playlistText(fresh));
    dialogs::answerNextFile({true, path("old.asx"), 1});
    frmVelloren->btnOpenClick();
    QCOMPARE(frmVelloren->lstFiles->Count(), before);
    dialogs::answerNextFile({true, path("new.asx"), 1});
    frmVelloren->btnOpenClick();
    QCOMPARE(frmVelloren->lstFiles->Items(), fresh);
    QVERIFY(!frmVelloren->lstFiles->CanUndo());
    const edit::EntryList &entries = frmVelloren->lstFiles->Entries();
    // Equal counts mean that no text of replaced entries is still being held.
    QCOMPARE(entries.heldBytes(), entries.liveBytes());
    // Allows 16 bytes per entry beyond the text. The strictest row is 3 entries over 40000: only
    // 48 spare bytes, so the long list's memory must have been given back.
    QVERIFY2(entries.memoryBytes() <= entries.liveBytes() + 16 * entries.size(),
             qPrintable(QString::number(entries.memoryBytes())));
}

void tst_EditorFiles::openRoundTrip()
{
    write(path("list.asx"), asx::playlistText(kEntries));
    // The second round opens the file over its own entries, so an open that appended instead of
    // replacing would show 6 entries instead of 3.
    for (int twice = 0; twice < 2; ++twice) {
        dialogs::answerNextFile({true, path("list.asx"), 1});
        frmVelloren->btnOpenClick();
        QCOMPARE(frmVelloren->lstFiles->Items(), kEntries);
        QVERIFY(frmVelloren->FileNamed);
        QVERIFY(!frmVelloren->Modified);
        QCOMPARE(frmVelloren->CurrentFile, path("list.asx"));
        QVERIFY(!saveShown());
        // The record grows with each round, so the latest request is at the back.
        QCOMPARE(dialogs::fileRequests().back().save, false);
    }
    QVERIFY(dialogs::asked().isEmpty());
}

void tst_EditorFiles::openQuestion_data()
{
    QTest::addColumn<bool>("modified");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("answer"); // 0: not asked
    QTest::addColumn<bool>("saveDialog");
    QTest::addColumn<bool>("opened");
    QTest::newRow("not modified") << false << 2 << 0 << false << true;
    QTest::newRow("modified but empty") << true << 0 << 0 << false << true;
    QTest::newRow("No") << true << 2 << int(IDNO) << false << true;
    QTest::newRow("Cancel") << true << 2 << int(IDCANCEL) << false << false;
    QTest::newRow("Yes, then the save dialog cancelled")
        << true << 2 << int(IDYES) << true << false;
}

void tst_EditorFiles::openQuestion()
{
    QFETCH(bool, modified);
    QFETCH(int, count);
    QFETCH(int, answer);
    QFETCH(bool, saveDialog);
    QFETCH(bool, opened);
    write(path("list.asx"), asx::playlistText({"/m/x.mp3"}));
    setPlaylist(kEntries.first(count));
    frmVelloren->Modified = modified;
    if (answer)
        dialogs::answerNext(answer);
    // File answers are used in the order they are queued, so the save dialog's has to come before
    // the open dialog's.
    if (saveDialog)
        dialogs::answerNextFile({false, {}, 1});
    // Queued for the Cancel row too, where it stays unused; an open that went ahead anyway would
    // then load the file and be noticed.
    dialogs::answerNextFile({true, path("list.asx"), 1});
    frmVelloren->btnOpenClick();
    QCOMPARE(dialogs::asked().size(), answer ? 1 : 0);
    if (answer) {
        QCOMPARE(dialogs::asked()[0].text, QStringLiteral("Do you wish to save current list"));
        QCOMPARE(dialogs::asked()[0].flags, unsigned(MB_YESNOCANCEL));
    }
    // The Yes row expects 2 requests, save and open; the Cancel row expects none, as the open
    // dialog must not appear either.
    QCOMPARE(dialogs::fileRequests().size(), (saveDialog ? 1 : 0) + (opened ? 1 : 0));
    if (opened) {
        QCOMPARE(frmVelloren->lstFiles->Items(), Entries{"/m/x.mp3"});
        QCOMPARE(frmVelloren->CurrentFile, path("list.asx"));
    } else {
        QCOMPARE(frmVelloren->lstFiles->Items(), kEntries.first(count));
        QCOMPARE(frmVelloren->Modified, modified);
    }
}

void tst_EditorFiles::openCancelled_data()
{
    QTest::addColumn<bool>("modified");
    QTest::addColumn<int>("answer"); // to the save question; 0: not asked
    QTest::newRow("saved list") << false << 0;
    QTest::newRow("unsaved list, No") << true << int(IDNO);
    QTest::newRow("unsaved list, Yes, save dialog cancelled") << true << int(IDYES);
}

// Cancelling the open dialog, or the save that Yes leads to, leaves the playlist, its flags and
// its file as they were; a save that did not complete brings no open dialog.
void tst_EditorFiles::openCancelled()
{
    QFETCH(bool, modified);
    QFETCH(int, answer);
    setPlaylist(kEntries);
    frmVelloren->lstFiles->SetItemIndex(1);
    frmVelloren->FileNamed = !modified;
    frmVelloren->Modified = modified;
    frmVelloren->CurrentFile = modified ? QString() : path("list.asx");
    frmVelloren->btnSave->SetVisible(modified);
    if (answer)
        dialogs::answerNext(answer);
    if (answer == IDYES)
        dialogs::answerNextFile({false, {}, 1});
    dialogs::answerNextFile({false, {}, 1});
    frmVelloren->btnOpenClick();
    QCOMPARE(dialogs::asked().size(), answer ? 1 : 0);
    QCOMPARE(dialogs::fileRequests().size(), 1);
    QCOMPARE(dialogs::fileRequests()[0].save, answer == IDYES);
    QCOMPARE(frmVelloren->lstFiles->Items(), kEntries);
    QCOMPARE(frmVelloren->lstFiles->ItemIndex(), 1);
    QCOMPARE(frmVelloren->FileNamed, !modified);
    QCOMPARE(frmVelloren->Modified, modified);
    QCOMPARE(frmVelloren->CurrentFile, modified ? QString() : path("list.asx"));
    QCOMPARE(saveShown(), modified);
}

namespace {

// What an open that does not take place must leave as it was: the entries, the current one, the
// history, the flags and the file.
struct PlaylistState
{
    Entries items;
    int itemIndex;
    bool canUndo;
    bool fileNamed;
    bool modified;
    QString currentFile;
    bool saveShown;

    static PlaylistState now()
    {
        const TfrmVelloren *w = frmVelloren;
        return {w->lstFiles->Items(),
                w->lstFiles->ItemIndex(),
                w->lstFiles->CanUndo(),
                w->FileNamed,
                w->Modified,
                w->CurrentFile,
                w->btnSave->isVisibleTo(frmVelloren)};
    }
    bool operator==(const PlaylistState &) const = default;
};

char *toString(const PlaylistState &s)
{
    return QTest::toString(QStringLiteral("%1 entries, index %2, undo %3, named %4, modified %5, "
                                          "file \"%6\", save %7")
                               .arg(s.items.size())
                               .arg(s.itemIndex)
                               .arg(s.canUndo)
                               .arg(s.fileNamed)
                               .arg(s.modified)
                               .arg(s.currentFile)
                               .arg(s.saveShown));
}

// A playlist with a file of its own, an unsaved edit to undo and a current entry.
void setUpEditedPlaylist(const QString &file)
{
    frmVelloren->lstFiles->Assign(kEntries, -1);
    frmVelloren->CurrentFile = file;
    frmVelloren->FileNamed = true;
    frmVelloren->lstFiles->Add("/m/added.mp3");
    frmVelloren->Modified = true;
    frmVelloren->btnSave->SetVisible(true);
    frmVelloren->lstFiles->SetItemIndex(1);
    QVERIFY(frmVelloren->lstFiles->CanUndo());
}

} // namespace

void tst_EditorFiles::openUnreadable_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    // clang-format off
    QTest::newRow("missing file") << "missing" << "no such file or folder";
    QTest::newRow("folder") << "folder" << "it is a folder, not a file";
    QTest::newRow("named pipe") << "fifo" << "it is a named pipe, not a file";
    QTest::newRow("/dev/zero") << "/dev/zero" << "it is a device, not a file";
    QTest::newRow("link to a device") << "link" << "it is a device, not a file";
    QTest::newRow("file without read permission") << "unreadable" << "permission denied";
    QTest::newRow("folder without search permission")
        << "locked" << "permission denied: a folder on the way cannot be looked into";
    QTest::newRow("name longer than the system allows")
        << "long" << "the name is longer than the system allows";
    // clang-format on
}

// Names that cannot be read as a playlist file: one message names the file and the reason, and
// the playlist, its history, its flags and its file stay as they were.
void tst_EditorFiles::openUnreadable()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    QString name = path("list.asx");
    const QByteArray native = QFile::encodeName(name);
    std::atomic<bool> done = false;
    std::thread writer;
    PermissionChecks checks;
    if (kind == "folder") {
        QVERIFY(QDir(m_dir->path()).mkdir("list.asx"));
    } else if (kind == "fifo") {
        QCOMPARE(::mkfifo(native.constData(), 0600), 0);
        // Should the pipe be opened for reading after all, a playlist comes through it instead
        // of the window hanging.
        writer = std::thread([&] {
            while (!done) {
                const int fd = ::open(native.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0) {
                    const QByteArray text = asx::playlistText({"/m/piped.mp3"});
                    [[maybe_unused]] const auto n = ::write(fd, text.constData(), text.size());
                    ::close(fd);
                    return;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        });
    } else if (kind == "/dev/zero") {
        name = kind;
    } else if (kind == "link") {
        QCOMPARE(::symlink("/dev/zero", native.constData()), 0);
    } else if (kind == "unreadable" || kind == "locked") {
        QVERIFY(checks.active());
        write(name, asx::playlistText({"/m/hidden.mp3"}));
        if (kind == "unreadable") {
            QCOMPARE(::chmod(native.constData(), 0200), 0);
        } else {
            QVERIFY(QDir(m_dir->path()).mkdir("locked"));
            name = path("locked/list.asx");
            write(name, asx::playlistText({"/m/hidden.mp3"}));
            QCOMPARE(::chmod(QFile::encodeName(path("locked")).constData(), 0600), 0);
        }
    } else if (kind == "long") {
        name = path(QString(300, QLatin1Char('x')) + ".asx");
    }
    setUpEditedPlaylist(path("mine.asx"));
    const PlaylistState before = PlaylistState::now();
    dialogs::answerNext(IDNO); // to the save question
    dialogs::answerNextFile({true, name, 1});
    frmVelloren->btnOpenClick();
    done = true;
    if (writer.joinable())
        writer.join();
    QCOMPARE(dialogs::asked().size(), 2);
    QCOMPARE(dialogs::asked()[1].text,
             QStringLiteral("%1 cannot be opened: %2.").arg(name, reason));
    QCOMPARE(dialogs::asked()[1].flags, unsigned(MB_OK));
    QCOMPARE(PlaylistState::now(), before);
    QVERIFY(!frmVelloren->PlaylistStream.isOpen());
    QVERIFY(!frmVelloren->OpenBusy());
}

void tst_EditorFiles::openNotUtf8Name_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("open dialog, the name as the dialog shows it") << "dialog shown";
    QTest::newRow("open dialog, the name typed as read on Windows") << "dialog typed";
    QTest::newRow("command line") << "command line";
    QTest::newRow("drop") << "drop";
}

// A playlist whose own name is not UTF-8 opens like any other, from every way in; a relative
// entry in it names a file beside it, under its folder's bytes.
void tst_EditorFiles::openNotUtf8Name()
{
    QFETCH(QString, way);
    QVERIFY(QDir(m_dir->path()).mkdir("d"));
    const QByteArray folder = QFile::encodeName(path("d")) + "/caf\xe9";
    QCOMPARE(::mkdir(folder.constData(), 0700), 0);
    const auto removed = qScopeGuard([&] { removeFolder(folder); });
    const QByteArray file = folder + "/list\xe9.m3u";
    {
        // Written under its bytes: the name as text reaches no file.
        const int fd = ::open(file.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        QVERIFY(fd >= 0);
        const QByteArray text = "#EXTM3U\nsong.mp3\n/m/other.mp3\n";
        QCOMPARE(::write(fd, text.constData(), size_t(text.size())), ssize_t(text.size()));
        ::close(fd);
        QVERIFY(!QFile::exists(QFile::decodeName(file)));
    }
    const Entries entries = {folder + "/song.mp3", "/m/other.mp3"};
    if (way == "dialog shown" || way == "dialog typed") {
        const QString typed = way == "dialog shown"
                                  ? QFile::decodeName(file)
                                  : path("d") + QStringLiteral("/caf\u00e9/list\u00e9.m3u");
        dialogs::answerNextFile({true, typed, 1});
        frmVelloren->btnOpenClick();
        QCOMPARE(frmVelloren->lstFiles->Items(), entries);
    } else if (way == "command line") {
        frmVelloren->OpenArguments({file});
        QCOMPARE(frmVelloren->lstFiles->Items(), entries);
    } else {
        // A drop adds the playlist's entries.
        setPlaylist({"/m/first.mp3"});
        frmVelloren->AddDropped(-1, "file://" + QByteArray(file).toPercentEncoding("/") + "\r\n");
        QCOMPARE(frmVelloren->lstFiles->Items(), Entries({"/m/first.mp3"}) + entries);
    }
    QVERIFY(dialogs::asked().isEmpty());
    if (way != "drop") {
        QVERIFY(frmVelloren->FileNamed);
        QVERIFY(!frmVelloren->Modified);
    }
}

void tst_EditorFiles::dialogUrlBytes_data()
{
    QTest::addColumn<QUrl>("url");
    QTest::addColumn<QByteArray>("file");
    // The desktop portal answers with URIs, made into URLs from their text.
    QTest::newRow("portal URI of a name that is not UTF-8")
        << QUrl(QStringLiteral("file:///m/f%E9/caf%E9.m3u")) << QByteArray("/m/f\xe9/caf\xe9.m3u");
    QTest::newRow("portal URI, UTF-8") << QUrl(QStringLiteral("file:///m/caf%C3%A9%20x.m3u"))
                                       << QByteArray("/m/caf\xc3\xa9 x.m3u");
    QTest::newRow("portal URI naming a host")
        << QUrl(QStringLiteral("file://localhost/m/a.m3u")) << QByteArray();
    // Qt's own dialog and GTK's give text, made into URLs from it.
    QTest::newRow("local file text")
        << QUrl::fromLocalFile(QStringLiteral("/m/100% #1?.m3u")) << QByteArray("/m/100% #1?.m3u");
    QTest::newRow("text with a replacement character")
        << QUrl::fromLocalFile(QStringLiteral("/m/caf\uFFFD.m3u"))
        << QByteArray("/m/caf\xef\xbf\xbd.m3u");
    QTest::newRow("not a local file")
        << QUrl(QStringLiteral("http://example.org/a.m3u")) << QByteArray();
}

// The bytes of a dialog's chosen file come from its URL whole: a URI's percent-encoded bytes that
// are not UTF-8 stay those bytes.
void tst_EditorFiles::dialogUrlBytes()
{
    QFETCH(QUrl, url);
    QFETCH(QByteArray, file);
    QCOMPARE(filedialog::localFile(url), file);
}

void tst_EditorFiles::saveNotUtf8Name_data()
{
    QTest::addColumn<QString>("way");
    // Another file whose name shows the same ("caf\uFFFD.m3u"), first in byte order: a name
    // looked up again from its text would find that one.
    QTest::addColumn<bool>("lookAlike");
    QTest::newRow("command line") << "command line" << true;
    QTest::newRow("open dialog answering with the name's bytes (file:// URI)")
        << "dialog bytes" << true;
    QTest::newRow("open dialog, the name as the dialog shows it") << "dialog shown" << false;
    QTest::newRow("open dialog answering with the shown name's URL (GTK's)")
        << "dialog text url" << false;
    QTest::newRow("open dialog, the name typed as read on Windows") << "dialog typed" << false;
}

// Save after opening a playlist whose name is not UTF-8 writes the same file, its bytes: no file
// under the decoded name appears, no look-alike is touched. Save As keeping the offered name,
// and Save after undoing a Clear, write it too.
void tst_EditorFiles::saveNotUtf8Name()
{
    QFETCH(QString, way);
    QFETCH(bool, lookAlike);
    const QByteArray folder = QFile::encodeName(path("f")) + "\xe9";
    QCOMPARE(::mkdir(folder.constData(), 0700), 0);
    const auto removed = qScopeGuard([&] { removeFolder(folder); });
    const QByteArray file = folder + "/caf\xe9.m3u";
    const QByteArray text = "#EXTM3U\n#EXTINF:185,Miles Davis - So What\nsong.mp3\n/m/other.mp3\n";
    writeBytes(file, text);
    const QByteArray other = folder + "/caf\xe8.m3u";
    if (lookAlike)
        writeBytes(other, "#EXTM3U\n/m/not-this.mp3\n");
    const QByteArrayList names = namesIn(folder);

    if (way == "command line") {
        frmVelloren->OpenArguments({file});
    } else {
        const QString shown = QFile::decodeName(file);
        if (way == "dialog bytes")
            dialogs::answerNextFile({true, shown, 1, file});
        else if (way == "dialog shown")
            dialogs::answerNextFile({true, shown, 1});
        else if (way == "dialog text url")
            dialogs::answerNextFile({true, shown, 1, QFile::encodeName(shown)});
        else
            dialogs::answerNextFile({true, path("f") + QStringLiteral("\u00e9/caf\u00e9.m3u"), 1});
        frmVelloren->btnOpenClick();
    }
    const Entries entries = {folder + "/song.mp3", "/m/other.mp3"};
    QCOMPARE(frmVelloren->lstFiles->Items(), entries);
    QVERIFY(frmVelloren->FileNamed);
    QCOMPARE(frmVelloren->CurrentFile, QFile::decodeName(file));

    // An entry added, Ctrl+S: no dialog, no question, the file rewritten with the entries kept.
    dialogs::clearRecord();
    frmVelloren->lstFiles->Add("/m/more.mp3");
    frmVelloren->PlaylistEdited(true);
    QTest::keyClick(frmVelloren, Qt::Key_S, Qt::ControlModifier);
    QVERIFY(dialogs::fileRequests().isEmpty());
    QVERIFY(dialogs::asked().isEmpty());
    QVERIFY(!frmVelloren->Modified);
    QCOMPARE(namesIn(folder), names);
    QVERIFY(bytesOf(file).startsWith(text));
    QVERIFY(bytesOf(file).endsWith("/m/more.mp3\n"));
    if (lookAlike)
        QCOMPARE(bytesOf(other), QByteArray("#EXTM3U\n/m/not-this.mp3\n"));

    // Save As with the name offered kept: the same file, without "File Already Exists!".
    frmVelloren->lstFiles->Add("/m/again.mp3");
    frmVelloren->PlaylistEdited(true);
    dialogs::answerNextFile({true, frmVelloren->CurrentFile, playlistwrite::M3u8Filter});
    QTest::keyClick(frmVelloren, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(dialogs::fileRequests().size(), 1);
    QCOMPARE(dialogs::fileRequests()[0].filterIndex, int(playlistwrite::M3u8Filter));
    // The dialog cannot show the playlist's folder: it starts in the one above.
    QCOMPARE(dialogs::fileRequests()[0].directory, QFileInfo(path("f")).absolutePath());
    QVERIFY(dialogs::asked().isEmpty());
    QCOMPARE(namesIn(folder), names);
    QVERIFY(bytesOf(file).endsWith("/m/more.mp3\n#EXTINF:-1,again\n/m/again.mp3\n"));

    // Clear and its undo bring the file back with its bytes.
    frmVelloren->btnClearClick();
    QVERIFY(!frmVelloren->FileNamed);
    frmVelloren->UndoPlaylist();
    QVERIFY(frmVelloren->FileNamed);
    frmVelloren->lstFiles->Delete(frmVelloren->lstFiles->Count() - 1);
    frmVelloren->PlaylistEdited(true);
    dialogs::clearRecord();
    QTest::keyClick(frmVelloren, Qt::Key_S, Qt::ControlModifier);
    QVERIFY(dialogs::fileRequests().isEmpty());
    QVERIFY(dialogs::asked().isEmpty());
    QCOMPARE(namesIn(folder), names);
    QVERIFY(bytesOf(file).endsWith("/m/more.mp3\n"));
    QVERIFY(bytesOf(file).startsWith(text));

    // Save As a new name in that folder, as a dialog gives it (the folder as text): the new file
    // is made in the folder of those bytes, and becomes the playlist's file.
    dialogs::answerNextFile(
        {true, QFile::decodeName(folder) + QStringLiteral("/new"), playlistwrite::M3u8Filter});
    QTest::keyClick(frmVelloren, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(namesIn(folder), QByteArrayList(names) << "new.m3u8");
    QCOMPARE(frmVelloren->CurrentFile, QFile::decodeName(folder + "/new.m3u8"));
    QVERIFY(bytesOf(folder + "/new.m3u8").startsWith(text));
}

// An open that takes long shows the bytes read of the file's size with Cancel; meanwhile the
// playlist's own input waits; Cancel leaves the playlist, its history, its flags and its file as
// they were.
void tst_EditorFiles::openLongShowsProgress()
{
    // A playlist of a terabyte, almost all of it a hole in the file that reads as zeros: a line
    // far too long, skipped. Its reading would take minutes.
    const QString name = path("huge.m3u");
    write(name, "#EXTM3U\n/m/a.mp3\n");
    QVERIFY(QFile::resize(name, qint64(1) << 40));
    setUpEditedPlaylist(path("mine.asx"));
    const PlaylistState before = PlaylistState::now();

    enum { Waiting, Cancelled } step = Waiting;
    QString label;
    bool listHeld = false;
    QElapsedTimer since;
    since.start();
    QTimer poll;
    poll.setInterval(20);
    connect(&poll, &QTimer::timeout, &poll, [&] {
        auto *progress = frmVelloren->findChild<QProgressDialog *>();
        if (step == Waiting && progress && progress->isVisible() &&
            progress->labelText().contains(QLatin1String("MB read"))) {
            label = progress->labelText();
            QTest::keyClick(frmVelloren->lstFiles, Qt::Key_Delete);
            listHeld = frmVelloren->lstFiles->Items() == before.items;
            auto *cancel = progress->findChild<QPushButton *>();
            QVERIFY(cancel);
            QTest::mouseClick(cancel, Qt::LeftButton);
            step = Cancelled;
        } else if (step == Waiting && since.elapsed() > 20000) {
            QFile::resize(name, 0); // no progress came: the reading ends this way
        }
    });
    poll.start();
    dialogs::answerNext(IDNO); // to the save question
    dialogs::answerNextFile({true, name, 1});
    frmVelloren->btnOpenClick();
    poll.stop();
    QCOMPARE(step, Cancelled);
    QVERIFY2(label.startsWith(QStringLiteral("Opening %1\n").arg(name)), qPrintable(label));
    QVERIFY2(label.endsWith(QStringLiteral(" of 1,048,576.0 MB read")), qPrintable(label));
    QVERIFY(listHeld);
    QCOMPARE(dialogs::asked().size(), 1); // the save question alone
    QCOMPARE(PlaylistState::now(), before);
    QVERIFY(!frmVelloren->OpenBusy());
    QVERIFY(!frmVelloren->PlaylistStream.isOpen());
}

// A new playlist's dialogs start in the browser's folder; a playlist's, in its own folder.
void tst_EditorFiles::saveAs_data()
{
    QTest::addColumn<QString>("first");   // saved under this name first
    QTest::addColumn<int>("shownFilter"); // the filter Save As then starts with
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("filter");
    QTest::addColumn<QString>("saved");
    QTest::addColumn<Format>("format");
    QTest::newRow("ASX as M3U8") << "list.asx" << 1 << "list" << 3 << "list.m3u8" << Format::M3u8;
    QTest::newRow("M3U8 as XSPF, in a folder below")
        << "party.m3u8" << 3 << "sub/party" << 4 << "sub/party.xspf" << Format::Xspf;
    QTest::newRow("text as PLS") << "notes.txt" << 2 << "radio.pls" << 1 << "radio.pls"
                                 << Format::Pls;
    QTest::newRow("PLS as itself") << "radio.pls" << int(playlistwrite::PlsFilter) << "radio.pls"
                                   << int(playlistwrite::PlsFilter) << "radio.pls" << Format::Pls;
}

// Save As at any time: the dialog starts in the playlist's own folder with its name and its
// format's filter; what it writes becomes the current file, which Save then writes again.
void tst_EditorFiles::saveAs()
{
    QFETCH(QString, first);
    QFETCH(int, shownFilter);
    QFETCH(QString, typed);
    QFETCH(int, filter);
    QFETCH(QString, saved);
    QFETCH(Format, format);
    QVERIFY(QDir(path("sub")).mkpath("."));
    setPlaylist(kEntries);
    dialogs::answerNextFile({true, path(first), 1});
    frmVelloren->SavePlaylist();
    QCOMPARE(frmVelloren->CurrentFile, path(first));
    dialogs::clearRecord();
    // Saved, nothing changed: Save is not offered, Save As is (the menu's and Ctrl+Shift+S).
    QVERIFY(!saveShown());
    dialogs::answerNextFile({true, path(typed), filter});
    QTest::keyClick(frmVelloren, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(dialogs::fileRequests().size(), 1);
    QVERIFY(dialogs::fileRequests()[0].save);
    QCOMPARE(dialogs::fileRequests()[0].filterIndex, shownFilter);
    QCOMPARE(dialogs::fileRequests()[0].directory, path(first).left(path(first).lastIndexOf('/')));
    QCOMPARE(frmVelloren->CurrentFile, path(saved));
    QCOMPARE(contents(path(saved)), playlistwrite::playlistText(format, path(saved), kEntries));
    QVERIFY(frmVelloren->FileNamed);
    QVERIFY(!frmVelloren->Modified);
    // Save again: no dialog, the new file in its format.
    dialogs::clearRecord();
    frmVelloren->lstFiles->Add("/m/more.mp3");
    frmVelloren->Modified = true;
    frmVelloren->SavePlaylist();
    QVERIFY(dialogs::fileRequests().isEmpty());
    QCOMPARE(contents(path(saved)),
             playlistwrite::playlistText(format, path(saved), kEntries + Entries{"/m/more.mp3"}));
}

// A playlist opened from a format Velloren does not write is not written over in another one
// beside it (no "list.wpl.asx"): Save asks for the name and format.
void tst_EditorFiles::saveOfUnwrittenFormatAsks()
{
    write(path("list.wpl"), "<?wpl version=\"1.0\"?><smil><body><seq><media src=\"/m/a.mp3\"/>"
                            "<media src=\"/m/b.mp3\"/></seq></body></smil>");
    dialogs::answerNextFile({true, path("list.wpl"), 1});
    frmVelloren->btnOpenClick();
    QTRY_COMPARE(frmVelloren->lstFiles->Items(), (Entries{"/m/a.mp3", "/m/b.mp3"}));
    QCOMPARE(frmVelloren->CurrentFile, path("list.wpl"));
    dialogs::clearRecord();
    frmVelloren->lstFiles->Add("/m/c.mp3");
    frmVelloren->Modified = true;
    dialogs::answerNextFile({true, path("list"), 3});
    frmVelloren->SavePlaylist();
    QCOMPARE(dialogs::fileRequests().size(), 1);
    QCOMPARE(dialogs::fileRequests()[0].directory, path(""));
    QVERIFY(!QFileInfo::exists(path("list.wpl.asx")));
    QCOMPARE(frmVelloren->CurrentFile, path("list.m3u8"));
    QCOMPARE(contents(path("list.m3u8")),
             playlistwrite::playlistText(Format::M3u8, path("list.m3u8"),
                                         Entries{"/m/a.mp3", "/m/b.mp3", "/m/c.mp3"}));
}

void tst_EditorFiles::dialogsStartInThePlaylistsFolder()
{
    QVERIFY(QDir(path("browsed")).mkpath("."));
    QVERIFY(QDir(path("lists")).mkpath("."));
    frmVelloren->DirectoryListBox->SetDirectory(path("browsed"));
    setPlaylist(kEntries);
    frmVelloren->Modified = true;
    dialogs::answerNextFile({true, path("lists/party.m3u8"), 1});
    frmVelloren->SavePlaylist();
    QCOMPARE(dialogs::fileRequests().size(), 1);
    QCOMPARE(dialogs::fileRequests()[0].directory, path("browsed"));
    QCOMPARE(frmVelloren->CurrentFile, path("lists/party.m3u8"));
    // The list has its file now: Open starts beside it, the browser elsewhere.
    dialogs::answerNextFile({false, {}, 1});
    frmVelloren->btnOpenClick();
    QCOMPARE(dialogs::fileRequests().size(), 2);
    QVERIFY(!dialogs::fileRequests()[1].save);
    QCOMPARE(dialogs::fileRequests()[1].directory, path("lists"));
    // Cleared, the list is new again.
    frmVelloren->btnClearClick();
    dialogs::answerNextFile({false, {}, 1});
    frmVelloren->btnOpenClick();
    QCOMPARE(dialogs::fileRequests().last().directory, path("browsed"));
}

// The class with Q_OBJECT is defined in this source file, so its moc output has to be included
// here too.
QTEST_MAIN(tst_EditorFiles)
#include "tst_editor_files.moc"
