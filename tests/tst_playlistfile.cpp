/*
 * Saves playlists into a temporary folder and checks what the save returns, logs and leaves on
 * disk. The saved and failureReason rows run both with unnamed new files and without; that switch
 * belongs to the whole process, so init and cleanup turn it back on around each row. For
 * killedSave the program starts itself as a child: main finds a target in the environment and runs
 * killedSaveChild instead of the tests, so the lowered limit ends the child and not the test run.
 */
#include "core/asx.h"
#include "filesizelimit.h"
#include "logcapture.h"
#include "permissionchecks.h"
#include "platform/playlistfile.h"
#include "playlistfiles.h"

#include <QtTest>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

// Playlist files written to disk: the reason a failed save gives, and what a save leaves behind
// when it fails or is killed, with unnamed new files and without.
class tst_PlaylistFile : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void saved_data();
    void saved();
    void failureReason_data();
    void failureReason();
    void killedSave_data();
    void killedSave();

private:
    // Hidden names are listed too, so a new file left behind under a dot name shows up in the
    // comparisons.
    QStringList folder() const
    {
        return QDir(m_dir->path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }
    QString path(const QString &name) const { return m_dir->filePath(name); }
    std::unique_ptr<QTemporaryDir> m_dir;
};

namespace {

const Entries kEntries = {"/m/First Song.mp3", "/m/second.wav"};
// The parent sets these two for the child. A target that is not empty is what sends main down the
// child's path.
constexpr const char kChildTarget[] = "VELLOREN_KILLED_SAVE";
constexpr const char kChildUnnamed[] = "VELLOREN_KILLED_SAVE_UNNAMED";

// The child's part of killedSave: a save of a long playlist that the file size limit ends with
// SIGXFSZ half-way through its writing, as a kill would.
int killedSaveChild(const QByteArray &target)
{
    playlistfile::useUnnamedNewFiles(qgetenv(kChildUnnamed) == "1");
    // SIGXFSZ by default also dumps core; a limit of 0 keeps that file from being written.
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    // An ignored signal stays ignored across exec. The write would then fail with an error and the
    // save could clean up, which is not the kill wanted here.
    std::signal(SIGXFSZ, SIG_DFL);
    rlimit limit;
    getrlimit(RLIMIT_FSIZE, &limit);
    // Only the soft limit drops, to 262144 bytes. The text of the 20000 entries has to be longer
    // than that, or the save would finish.
    limit.rlim_cur = 256 * 1024;
    setrlimit(RLIMIT_FSIZE, &limit);
    playlistfile::save(QFile::decodeName(target), manyEntries(20000));
    return 0; // not reached: the limit ends the process
}

} // namespace

void tst_PlaylistFile::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    playlistfile::useUnnamedNewFiles(true);
}

void tst_PlaylistFile::cleanup()
{
    playlistfile::useUnnamedNewFiles(true);
    ::chmod(QFile::encodeName(m_dir->path()).constData(), 0755);
    // Comes after the chmod: files in a folder still at 0555 from the read-only row could not be
    // removed.
    m_dir.reset();
}

void tst_PlaylistFile::saved_data()
{
    QTest::addColumn<bool>("unnamed");
    QTest::addColumn<bool>("existing");
    for (const bool unnamed : {true, false}) {
        const QByteArray how = unnamed ? "unnamed new file, " : "hidden new file, ";
        QTest::newRow(how + "new playlist") << unnamed << false;
        QTest::newRow(how + "over an old one") << unnamed << true;
    }
}

// Either way the playlist is written whole under its name, an old file keeps its permissions,
// and nothing else is left in the folder.
void tst_PlaylistFile::saved()
{
    QFETCH(bool, unnamed);
    QFETCH(bool, existing);
    playlistfile::useUnnamedNewFiles(unnamed);
    if (existing) {
        write(path("list.asx"), "old");
        // 0600 differs from what a new file gets under a common umask such as 022, so the check
        // below can tell kept permissions from fresh ones.
        QVERIFY(QFile::setPermissions(path("list.asx"), QFile::ReadOwner | QFile::WriteOwner));
    }
    // A save that succeeds must not touch the caller's error text.
    QString error = "untouched";
    QVERIFY(playlistfile::save(path("list.asx"), kEntries, playlistwrite::Format::Asx, &error));
    QCOMPARE(error, QStringLiteral("untouched"));
    QCOMPARE(contents(path("list.asx")), asx::playlistText(kEntries));
    QCOMPARE(folder(), QStringList{"list.asx"});
    struct stat st;
    QCOMPARE(::stat(QFile::encodeName(path("list.asx")).constData(), &st), 0);
    if (existing)
        QCOMPARE(st.st_mode & 0777, mode_t(0600));
    else
        QCOMPARE(st.st_mode & 0777, mode_t(0666 & ~[] {
                     // The umask can only be read by setting it, so it is set to 0 and put back at
                     // once. With 022 the new file is expected at 0666 & ~022 = 0644.
                     const mode_t mask = ::umask(0);
                     ::umask(mask);
                     return mask;
                 }()));
}

void tst_PlaylistFile::failureReason_data()
{
    QTest::addColumn<bool>("unnamed");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("reason");
    for (const bool unnamed : {true, false}) {
        const QByteArray how = unnamed ? "unnamed new file, " : "hidden new file, ";
        QTest::newRow(how + "no such folder") << unnamed << "missing folder"
                                              << "No such file or directory";
        QTest::newRow(how + "a folder of the name") << unnamed << "folder"
                                                    << "it is a folder";
        QTest::newRow(how + "read-only folder") << unnamed << "read-only"
                                                << "Permission denied";
        QTest::newRow(how + "file size limit") << unnamed << "size limit"
                                               << "File too large";
    }
}

// A failed save says what the system said, and leaves the folder as it was.
void tst_PlaylistFile::failureReason()
{
    QFETCH(bool, unnamed);
    QFETCH(QString, fault);
    QFETCH(QString, reason);
    playlistfile::useUnnamedNewFiles(unnamed);
    QString target = path("list.asx");
    if (fault == "missing folder")
        target = path("gone/list.asx");
    else if (fault == "folder")
        QVERIFY(QDir(m_dir->path()).mkdir("list.asx"));
    else
        write(target, "old");
    // Taken once the old file or the folder in the way is there, so that any later difference
    // comes from the save.
    const QStringList before = folder();
    QString error;
    // Starts as true, so the test fails unless a save really ran and returned false.
    bool saved = true;
    LogCapture log;
    if (fault == "read-only") {
        QCOMPARE(::chmod(QFile::encodeName(m_dir->path()).constData(), 0555), 0);
        // Root could write here in spite of 0555, so the row is skipped when the checks cannot be
        // made to apply.
        PermissionChecks checks;
        if (!checks.active())
            QSKIP("permission checks cannot be made to apply");
        saved = playlistfile::save(target, kEntries, playlistwrite::Format::Asx, &error);
    } else if (fault == "size limit") {
        // Lives only for this block, around the save alone; the old file was written before it.
        FileSizeLimit full(16);
        saved = playlistfile::save(target, kEntries, playlistwrite::Format::Asx, &error);
    } else {
        saved = playlistfile::save(target, kEntries, playlistwrite::Format::Asx, &error);
    }
    QVERIFY(!saved);
    QCOMPARE(error, reason);
    // The log names the failing call, its path and the same reason.
    QCOMPARE(log.lines.size(), 1);
    // %1 is the target's folder and %2 the reason, both escaped because they may hold characters
    // with a meaning in a pattern. What follows the folder is free, so a call on the folder or on
    // a file in it matches.
    const QRegularExpression line(
        QStringLiteral(
            "^velloren\\.files: save: [a-z]+(\\(O_TMPFILE\\))?\\(%1[^)]*\\)( failed)?: %2$")
            .arg(QRegularExpression::escape(QFileInfo(target).path()),
                 QRegularExpression::escape(reason)));
    QVERIFY2(line.match(log.lines.first()).hasMatch(), qPrintable(log.lines.first()));
    QCOMPARE(folder(), before);
    // Only these two faults start with an old file at the target.
    if (fault == "read-only" || fault == "size limit")
        QCOMPARE(contents(target), QByteArray("old"));
}

void tst_PlaylistFile::killedSave_data()
{
    QTest::addColumn<bool>("existing");
    QTest::newRow("new playlist") << false;
    QTest::newRow("over an old one") << true;
}

// A save killed while it writes leaves the folder as it was: the old file whole, no new one.
void tst_PlaylistFile::killedSave()
{
    QFETCH(bool, existing);
    if (existing)
        write(path("list.asx"), "old");
    const QStringList before = folder();
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kChildTarget, path("list.asx"));
    env.insert(kChildUnnamed, "1");
    child.setProcessEnvironment(env);
    // Runs this same test program without arguments; the environment alone tells it to be the
    // child.
    child.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(child.waitForFinished(60000));
    // Proves that a signal ended the child. Had the save finished, the child would have returned 0
    // and this would be a normal exit.
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);
    QCOMPARE(folder(), before);
    if (existing)
        QCOMPARE(contents(path("list.asx")), QByteArray("old"));
}

int main(int argc, char **argv)
{
    // Looked up before anything else, so the child only saves and never starts the tests, which
    // would start children again.
    const QByteArray target = qgetenv(kChildTarget);
    if (!target.isEmpty())
        return killedSaveChild(target);
    QCoreApplication app(argc, argv);
    tst_PlaylistFile test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_playlistfile.moc"
