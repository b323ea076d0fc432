#include "app/windowset.h"
#include "core/asx.h"
#include "main/velloren.h"
#include "permissionchecks.h"
#include "platform/bitbtn.h"
#include "platform/dialogs.h"
#include "platform/listbox.h"

#include <QtTest>

#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using Entries = QList<QByteArray>;

// Saving the playlist and opening it again, through the main window's buttons.
class tst_EditorFiles : public QObject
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
    void readOnlyFolder();
    void fullDisk_data();
    void fullDisk();
    void largeRoundTrip();
    void openRoundTrip();
    void openQuestion_data();
    void openQuestion();
    void openCancelled();
    void openUnusable_data();
    void openUnusable();
    void openNotAPlaylist();

private:
    QString path(const QString &name) const { return m_dir->filePath(name); }
    QStringList folder() const { return QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden); }
    void setPlaylist(const Entries &entries) { frmVelloren->lstFiles->Assign(entries, -1); }
    bool saveShown() const { return frmVelloren->btnSave->isVisibleTo(frmVelloren); }
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_mounted;
};

namespace {

const Entries kEntries = {"/m/First Song.mp3", "//clip.final.avi", "/m/\xff\xfe.wav"};

QByteArray contents(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

// `count` entries of some length, each one different.
Entries manyEntries(int count)
{
    Entries entries;
    entries.reserve(count);
    for (int i = 0; i < count; ++i)
        entries << "/m/a rather long folder name/song number " + QByteArray::number(i) + ".mp3";
    return entries;
}

void write(const QString &file, const QByteArray &data)
{
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(data);
}

// While this lives no file of this process may grow beyond `bytes`: a full disk. The signal sent
// past the limit is ignored, as the program ignores it.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = m_saved;
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_handler);
    }

private:
    rlimit m_saved{};
    void (*m_handler)(int) = nullptr;
};

// Fills the file system holding `filler` and frees `room` bytes of it again (whole pages on tmpfs).
void fillUp(const QString &filler, int room)
{
    QFile f(filler);
    QVERIFY(f.open(QIODevice::WriteOnly));
    const QByteArray block(4096, 'x');
    while (f.write(block) == block.size() && f.flush()) {
    }
    f.close();
    const qint64 full = QFileInfo(filler).size();
    QVERIFY(full > room);
    QVERIFY(f.resize(full - room));
}

} // namespace

void tst_EditorFiles::init()
{
    dialogs::scriptAnswers(true);
    dialogs::clearRecord();
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(CreateWindowSet());
}

void tst_EditorFiles::cleanup()
{
    DestroyWindowSet();
    if (!m_mounted.isEmpty())
        ::umount(QFile::encodeName(m_mounted).constData());
    m_mounted.clear();
    if (m_dir)
        ::chmod(QFile::encodeName(m_dir->path()).constData(), 0700);
    m_dir.reset();
}

void tst_EditorFiles::saveWithDialog_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("filter");
    QTest::addColumn<QString>("saved");
    QTest::newRow("asx appended") << "party" << 1 << "party.asx";
    QTest::newRow("asx kept") << "party.asx" << 1 << "party.asx";
    QTest::newRow("text") << "notes" << 2 << "notes.txt";
    QTest::newRow("all files") << "notes" << 3 << "notes";
}

void tst_EditorFiles::saveWithDialog()
{
    QFETCH(QString, typed);
    QFETCH(int, filter);
    QFETCH(QString, saved);
    setPlaylist(kEntries);
    frmVelloren->Modified = true;
    frmVelloren->btnSave->SetVisible(true);
    dialogs::answerNextFile({true, path(typed), filter});
    frmVelloren->btnSaveClick();
    QCOMPARE(dialogs::fileRequests().size(), 1);
    QVERIFY(dialogs::fileRequests()[0].save);
    QCOMPARE(dialogs::fileRequests()[0].filterIndex, 1);
    QVERIFY(dialogs::asked().isEmpty());
    QCOMPARE(folder(), QStringList{saved});
    QCOMPARE(contents(path(saved)), asx::playlistText(kEntries));
    QVERIFY(frmVelloren->FileNamed);
    QVERIFY(!frmVelloren->Modified);
    QCOMPARE(frmVelloren->CurrentFile, path(saved));
    QVERIFY(!saveShown());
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
    frmVelloren->CurrentFile = path("old.asx");
    dialogs::answerNextFile({false, {}, 1});
    frmVelloren->SavePlaylist();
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
    QCOMPARE(dialogs::asked()[0].caption, QStringLiteral("Error"));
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
    dialogs::clearRecord();
    frmVelloren->lstFiles->Add("/m/more.mp3");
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
    write(path("LIST.asx"), "other");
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
    QCOMPARE(dialogs::asked().size(), 1);
    QCOMPARE(contents(path("LIST.asx")), QByteArray("other"));
}

void tst_EditorFiles::keepsPermissions()
{
    write(path("list.asx"), "old");
    QFile::setPermissions(path("list.asx"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    setPlaylist(kEntries);
    frmVelloren->FileNamed = true;
    frmVelloren->CurrentFile = path("list.asx");
    frmVelloren->SavePlaylist();
    QCOMPARE(contents(path("list.asx")), asx::playlistText(kEntries));
    struct stat st;
    QCOMPARE(::stat(QFile::encodeName(path("list.asx")).constData(), &st), 0);
    QCOMPARE(st.st_mode & 0777, mode_t(0640));
}

void tst_EditorFiles::readOnlyFolder()
{
    write(path("list.asx"), "old playlist");
    setPlaylist(kEntries);
    frmVelloren->FileNamed = true;
    frmVelloren->Modified = true;
    frmVelloren->CurrentFile = path("list.asx");
    frmVelloren->btnSave->SetVisible(true);
    QCOMPARE(::chmod(QFile::encodeName(m_dir->path()).constData(), 0555), 0);
    {
        PermissionChecks checks;
        if (!checks.active())
            QSKIP("permission checks cannot be made to apply");
        frmVelloren->SavePlaylist();
    }
    QCOMPARE(dialogs::asked().size(), 1);
    QCOMPARE(dialogs::asked()[0].text, QStringLiteral("Error Creating File!"));
    QCOMPARE(dialogs::asked()[0].caption, QStringLiteral("Error"));
    QCOMPARE(dialogs::asked()[0].flags, unsigned(MB_OK));
    QCOMPARE(contents(path("list.asx")), QByteArray("old playlist"));
    QCOMPARE(folder(), QStringList{"list.asx"});
    QVERIFY(frmVelloren->FileNamed && frmVelloren->Modified && saveShown());
    QCOMPARE(frmVelloren->CurrentFile, path("list.asx"));
}

void tst_EditorFiles::fullDisk_data()
{
    QTest::addColumn<bool>("tmpfs"); // a real full file system, else a file size limit
    QTest::addColumn<int>("count");  // entries in the playlist
    QTest::addColumn<int>("room");   // bytes the new file may take
    const int small = 60;            // a few KiB of text: it all fits in the file's own buffers
    const int large = 12000;         // more than one piece of the writer (1 MiB)
    for (const bool tmpfs : {true, false}) {
        const QByteArray disk = tmpfs ? "tmpfs, " : "size limit, ";
        QTest::newRow(disk + "small playlist, no room") << tmpfs << small << 0;
        QTest::newRow(disk + "small playlist, a few bytes") << tmpfs << small << 10;
        QTest::newRow(disk + "small playlist, part of the text") << tmpfs << small << 4096;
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
    QCOMPARE(dialogs::asked()[0].text, QStringLiteral("Error Creating File!"));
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

void tst_EditorFiles::openRoundTrip()
{
    write(path("list.asx"), asx::playlistText(kEntries));
    for (int twice = 0; twice < 2; ++twice) {
        dialogs::answerNextFile({true, path("list.asx"), 1});
        frmVelloren->btnOpenClick();
        QCOMPARE(frmVelloren->lstFiles->Items(), kEntries);
        QVERIFY(frmVelloren->FileNamed);
        QVERIFY(!frmVelloren->Modified);
        QCOMPARE(frmVelloren->CurrentFile, path("list.asx"));
        QVERIFY(!saveShown());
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
    QTest::newRow("Yes, then the save dialog cancelled") << true << 2 << int(IDYES) << true << true;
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
    if (saveDialog)
        dialogs::answerNextFile({false, {}, 1});
    dialogs::answerNextFile({true, path("list.asx"), 1});
    frmVelloren->btnOpenClick();
    QCOMPARE(dialogs::asked().size(), answer ? 1 : 0);
    if (answer) {
        QCOMPARE(dialogs::asked()[0].text, QStringLiteral("Do you wish to save current list"));
        QCOMPARE(dialogs::asked()[0].flags, unsigned(MB_YESNOCANCEL));
    }
    QCOMPARE(dialogs::fileRequests().size(), (saveDialog ? 1 : 0) + (opened ? 1 : 0));
    if (opened) {
        QCOMPARE(frmVelloren->lstFiles->Items(), Entries{"/m/x.mp3"});
        QCOMPARE(frmVelloren->CurrentFile, path("list.asx"));
    } else {
        QCOMPARE(frmVelloren->lstFiles->Items(), kEntries.first(count));
        QCOMPARE(frmVelloren->Modified, modified);
    }
}

void tst_EditorFiles::openCancelled()
{
    setPlaylist(kEntries);
    frmVelloren->FileNamed = true;
    frmVelloren->CurrentFile = path("list.asx");
    frmVelloren->btnSave->SetVisible(true);
    dialogs::answerNextFile({false, {}, 1});
    frmVelloren->btnOpenClick();
    QCOMPARE(frmVelloren->lstFiles->Count(), 0);
    QVERIFY(!frmVelloren->FileNamed);
    QVERIFY(frmVelloren->CurrentFile.isEmpty());
    QVERIFY(!saveShown());
}

void tst_EditorFiles::openUnusable_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("missing file") << "missing";
    QTest::newRow("folder") << "folder";
    QTest::newRow("named pipe") << "fifo";
}

// Names that cannot be opened as a playlist file: the playlist stays empty, unnamed, and
// nothing is reported.
void tst_EditorFiles::openUnusable()
{
    QFETCH(QString, kind);
    const QString name = path("list.asx");
    const QByteArray native = QFile::encodeName(name);
    std::atomic<bool> done = false;
    std::thread writer;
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
    }
    setPlaylist(kEntries);
    dialogs::answerNextFile({true, name, 1});
    frmVelloren->btnOpenClick();
    done = true;
    if (writer.joinable())
        writer.join();
    QCOMPARE(frmVelloren->lstFiles->Count(), 0);
    QVERIFY(!frmVelloren->FileNamed);
    QVERIFY(frmVelloren->CurrentFile.isEmpty());
    QVERIFY(!saveShown());
    QVERIFY(dialogs::asked().isEmpty());
    QVERIFY(!frmVelloren->PlaylistStream.isOpen());
}

void tst_EditorFiles::openNotAPlaylist()
{
    write(path("notes.txt"), "Shopping\r\n<ref href=\"/m/a.mp3\"/>\r\n");
    dialogs::answerNextFile({true, path("notes.txt"), 2});
    frmVelloren->btnOpenClick();
    QCOMPARE(frmVelloren->lstFiles->Count(), 0);
    QVERIFY(frmVelloren->FileNamed);
    QCOMPARE(frmVelloren->CurrentFile, path("notes.txt"));
    // Saving without a dialog keeps the text file: the playlist goes to a new ".asx" name.
    frmVelloren->lstFiles->Add("/m/b.mp3");
    frmVelloren->SavePlaylist();
    QCOMPARE(dialogs::fileRequests().size(), 1);
    QCOMPARE(contents(path("notes.txt")), QByteArray("Shopping\r\n<ref href=\"/m/a.mp3\"/>\r\n"));
    QCOMPARE(contents(path("notes.txt.asx")), asx::playlistText({"/m/b.mp3"}));
    QCOMPARE(frmVelloren->CurrentFile, path("notes.txt.asx"));
}

QTEST_MAIN(tst_EditorFiles)
#include "tst_editor_files.moc"
