#include "app/startup.h"
#include "app/windowset.h"
#include "core/arguments.h"
#include "main/velloren.h"
#include "platform/singleinstance.h"
#include "widgets/dialogs.h"
#include "widgets/listbox.h"

#include <QtTest>

#include <ctime>
#include <thread>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using Paths = QList<QByteArray>;
using Role = TSingleInstance::Role;

// One instance per user: later starts hand their files to the running program and end.
class tst_SingleInstance : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void privateFolder_data();
    void privateFolder();
    void unsafeChannelRunsAlone_data();
    void unsafeChannelRunsAlone();
    void runtimeFolderFallback();
    void staleSocket();
    void socketOfTheRunningInstance();
    void malformedMessage_data();
    void malformedMessage();
    void secondStart_data();
    void secondStart();
    void connectionFlood();
    void handOverOfManyMissingFiles();
    void commandLine_data();
    void commandLine();
    void noDisplay_data();
    void noDisplay();

private:
    // Usable only between init() and cleanup(), which create and delete the folder behind it.
    QByteArray runtime() const { return QFile::encodeName(m_runtime->path()); }
    QByteArray work(const char *name) const { return QFile::encodeName(m_work->filePath(name)); }
    std::unique_ptr<QTemporaryDir> m_runtime;
    std::unique_ptr<QTemporaryDir> m_work;
};

namespace {

// Uses lstat, so a symbolic link is reported as a link and not as its target. The result 0 means
// there is no such file, since an existing one has type bits set.
mode_t modeOf(const QByteArray &path)
{
    struct stat st;
    return ::lstat(path.constData(), &st) == 0 ? st.st_mode : 0;
}

// Leaves a socket file that nothing listens on, as an instance that crashed does.
bool makeStaleSocket(const QByteArray &path)
{
    // bind() creates the socket file and close() leaves it on disk. As listen() is never called, a
    // later connect to it is refused.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    qstrncpy(address.sun_path, path.constData(), sizeof address.sun_path);
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    ::close(fd);
    return bound;
}

// Sends `message` to the socket at `path` as it is, until the receiver closes the connection,
// and closes it.
void sendRaw(const QByteArray &path, const QByteArray &message)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    qstrncpy(address.sun_path, path.constData(), sizeof address.sun_path);
    // A failed connect skips the loop, and an empty message connects and closes without sending a
    // byte.
    bool open = ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    for (qsizetype at = 0; open && at < message.size();) {
        // send() may take only part of the message, so the loop goes on from `at`. MSG_NOSIGNAL
        // turns a connection closed by the receiver into an error result; without it SIGPIPE would
        // end the test program.
        const ssize_t n =
            ::send(fd, message.constData() + at, size_t(message.size() - at), MSG_NOSIGNAL);
        open = n > 0;
        at += n;
    }
    ::close(fd);
}

// Runs the built program as a later start, in `folder`, on the test's runtime folder.
int startProgram(const QStringList &args, const QString &folder, QByteArray *output = nullptr,
                 const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
{
    // Gives the exit code, or a negative number when there is none: -1 if the program did not
    // start, -2 if it was killed after 30 seconds, -3 if it crashed. The default environment
    // includes the XDG_RUNTIME_DIR that init() set.
    QProcess program;
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(folder);
    program.start(QStringLiteral(VELLOREN_EXECUTABLE), args);
    if (!program.waitForStarted())
        return -1;
    // The running instance answers from the event loop: keep it turning while waiting.
    if (!QTest::qWaitFor([&] { return program.state() == QProcess::NotRunning; }, 30000)) {
        program.kill();
        program.waitForFinished();
        return -2;
    }
    if (output)
        *output = program.readAllStandardOutput() + program.readAllStandardError();
    return program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -3;
}

} // namespace

void tst_SingleInstance::init()
{
    // The desktop has a tray, so Minimize hides the window there and a hand-over brings it back.
    TfrmVelloren::TrayAvailable = [] { return true; };
    dialogs::scriptAnswers(true);
    // Tests compare the number of questions in dialogs::asked(), so the record has to start empty.
    dialogs::clearRecord();
    m_runtime = std::make_unique<QTemporaryDir>();
    m_work = std::make_unique<QTemporaryDir>();
    QVERIFY(m_runtime->isValid() && m_work->isValid());
    // The runtime folder must be closed to others for the channel to be made in it;
    // runtimeFolderFallback() opens it up to get the other case.
    QCOMPARE(::chmod(runtime().constData(), 0700), 0);
    qputenv("XDG_RUNTIME_DIR", runtime());
}

void tst_SingleInstance::cleanup()
{
    DestroyWindowSet();
    m_runtime.reset();
    m_work.reset();
}

void tst_SingleInstance::privateFolder_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("problem");
    QTest::newRow("missing: made for the owner only") << "missing" << true << "";
    QTest::newRow("the user's own, private") << "own" << true << "";
    QTest::newRow("open to others") << "open" << false << "is open to other users";
    QTest::newRow("another user's") << "foreign" << false << "belongs to another user";
    QTest::newRow("link to a private folder") << "link" << false << "is not a folder";
    QTest::newRow("a file") << "file" << false << "is not a folder";
}

void tst_SingleInstance::privateFolder()
{
    QFETCH(QString, kind);
    QFETCH(bool, accepted);
    QFETCH(QString, problem);
    const QByteArray folder = runtime() + "/velloren";
    uid_t owner = ::geteuid();
    // The umask can take bits away from the mode given to mkdir(), so the "open" case sets its
    // exact mode with chmod() afterwards.
    if (kind == "own" || kind == "open" || kind == "foreign")
        QCOMPARE(::mkdir(folder.constData(), kind == "open" ? 0755 : 0700), 0);
    if (kind == "open")
        QCOMPARE(::chmod(folder.constData(), 0755), 0);
    if (kind == "foreign")
        owner += 1; // the folder is this user's, but another one is asking
    if (kind == "link") {
        // The link's target is itself private and owned by the user, so being a link is the only
        // reason left to refuse it. The relative target is resolved from the runtime folder, where
        // the link lies.
        QCOMPARE(::mkdir((runtime() + "/elsewhere").constData(), 0700), 0);
        QCOMPARE(::symlink("elsewhere", folder.constData()), 0);
    }
    // Opening the temporary QFile for writing creates an empty file, which is closed again at the
    // end of the statement.
    if (kind == "file")
        QVERIFY(QFile(QFile::decodeName(folder)).open(QIODevice::WriteOnly));
    QString why;
    const QByteArray got = singleinstance::privateFolder(runtime(), "velloren", owner, &why);
    // A refused folder gives an empty path, and `why` then ends with the reason.
    QCOMPARE(got, accepted ? folder : QByteArray());
    if (accepted)
        QCOMPARE(modeOf(folder) & 07777, mode_t(0700));
    else
        QVERIFY2(why.endsWith(problem), qPrintable(why));
}

void tst_SingleInstance::unsafeChannelRunsAlone_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("folder of another user") << "foreign folder";
    QTest::newRow("folder open to the group") << "open folder";
    QTest::newRow("socket of another user") << "foreign socket";
    QTest::newRow("a file where the socket goes") << "file";
}

// A channel someone else could have set up is never used, nor removed: the program runs on its
// own.
void tst_SingleInstance::unsafeChannelRunsAlone()
{
    QFETCH(QString, kind);
    const QByteArray folder = runtime() + "/velloren";
    const QByteArray socket = folder + "/instance";
    QCOMPARE(::mkdir(folder.constData(), 0700), 0);
    if (kind == "foreign folder" || kind == "foreign socket") {
        if (::geteuid() != 0)
            QSKIP("only root can give a file to another user");
        // The folder case needs no socket, so makeStaleSocket() runs only for "foreign socket".
        QVERIFY(kind == "foreign folder" || makeStaleSocket(socket));
        QCOMPARE(::chown(kind == "foreign folder" ? folder.constData() : socket.constData(), 65534,
                         65534),
                 0);
    } else if (kind == "open folder") {
        QCOMPARE(::chmod(folder.constData(), 0770), 0);
    } else {
        QVERIFY(QFile(QFile::decodeName(socket)).open(QIODevice::WriteOnly));
    }
    // In the two folder cases there is no socket yet and this is 0, so the comparison at the end
    // shows that none was made. In the other two it shows that the existing file was neither
    // removed nor replaced by another type.
    const mode_t before = modeOf(socket);
    TSingleInstance instance;
    QCOMPARE(instance.Start({}), Role::Alone);
    QVERIFY(!instance.Problem().isEmpty());
    QCOMPARE(modeOf(socket), before);
}

// Without a usable XDG_RUNTIME_DIR the channel lives in a private folder of the temporary
// folder, named after the user.
void tst_SingleInstance::runtimeFolderFallback()
{
    const QByteArray temp = work("tmp");
    QCOMPARE(::mkdir(temp.constData(), 0777), 0);
    // TMPDIR is put back before the first check on the result, because a failing QCOMPARE leaves
    // the function at once and later tests would inherit the changed value.
    const QByteArray savedTemp = qgetenv("TMPDIR");
    qputenv("TMPDIR", temp);
    // Being readable by others is what makes this runtime folder unusable and forces the fallback.
    QCOMPARE(::chmod(runtime().constData(), 0755), 0);
    TSingleInstance instance;
    const Role role = instance.Start({});
    qputenv("TMPDIR", savedTemp);
    QCOMPARE(role, Role::First);
    // For user id 1000 the folder is velloren-1000 inside the temporary folder.
    const QByteArray folder = temp + "/velloren-" + QByteArray::number(::geteuid());
    QCOMPARE(instance.SocketPath(), folder + "/instance");
    QCOMPARE(modeOf(folder) & 07777, mode_t(0700));
}

// A socket left by an instance that crashed is replaced; later starts reach the new one.
void tst_SingleInstance::staleSocket()
{
    QCOMPARE(::mkdir((runtime() + "/velloren").constData(), 0700), 0);
    QVERIFY(makeStaleSocket(runtime() + "/velloren/instance"));
    TSingleInstance first;
    QCOMPARE(first.Start({}), Role::First);
    QSignalSpy received(&first, &TSingleInstance::Received);
    TSingleInstance second;
    QCOMPARE(second.Start({"/m/a.mp3"}), Role::HandedOver);
    // wait() counts only signals emitted after it is called, so the files must arrive through the
    // event loop once the second Start() has returned.
    QVERIFY(received.wait());
    QCOMPARE(received.first().first().value<Paths>(), Paths{"/m/a.mp3"});
}

// The running instance's socket is for its user alone, and goes when the instance ends: the next
// start is the first again.
void tst_SingleInstance::socketOfTheRunningInstance()
{
    // The inner block ends the running instance: its destructor has to remove the socket before
    // the check that follows.
    const QByteArray socket = runtime() + "/velloren/instance";
    {
        TSingleInstance running;
        QCOMPARE(running.Start({}), Role::First);
        QCOMPARE(running.SocketPath(), socket);
        QVERIFY(S_ISSOCK(modeOf(socket)));
        // The mask 077 covers the group's and others' bits; the owner's bits are left unchecked.
        QCOMPARE(modeOf(socket) & 077, mode_t(0));
    }
    QCOMPARE(modeOf(socket), mode_t(0));
    TSingleInstance next;
    // Passing a file does not change the role: with nobody to hand it to, this start is still the
    // first.
    QCOMPARE(next.Start({"/m/a.mp3"}), Role::First);
}

void tst_SingleInstance::malformedMessage_data()
{
    QTest::addColumn<QByteArray>("message");
    // The literal is split because E is a hex digit and would be read as part of \x7f. The length
    // 22 is 1 + 20 characters plus the written \0, which would otherwise end the array.
    QTest::newRow("garbage") << QByteArray("\x7f"
                                           "ELF garbage /m/a.mp3\0",
                                           22);
    QTest::newRow("cut inside a name") << arguments::encodeHandover({"/m/a.mp3"}).chopped(3);
    QTest::newRow("relative name") << arguments::encodeHandover({"a.mp3"});
    QTest::newRow("nothing at all") << QByteArray();
    // The name alone is three bytes longer than kMaxHandover, so the encoded message exceeds the
    // limit whatever the encoding adds.
    QTest::newRow("too long") << arguments::encodeHandover(
        {"/m/" + QByteArray(arguments::kMaxHandover, 'a')});
}

// A malformed message is dropped whole: the playlist and the window stay as they were.
void tst_SingleInstance::malformedMessage()
{
    QFETCH(QByteArray, message);
    QVERIFY(CreateWindowSet());
    frmVelloren->lstFiles->Assign({"/m/kept.mp3"}, 0);
    // With a tray available this hides the window, so a message accepted by mistake would show by
    // bringing it back.
    frmVelloren->mnuMinClick();
    TSingleInstance instance;
    QCOMPARE(instance.Start({}), Role::First);
    TOpenRequests requests;
    // The real receiver is connected, so a wrongly accepted message would reach the playlist.
    connect(&instance, &TSingleInstance::Received, &requests, &TOpenRequests::Add);
    QSignalSpy rejected(&instance, &TSingleInstance::Rejected);
    QSignalSpy received(&instance, &TSingleInstance::Received);
    // Sent beside the event loop, which the instance reads on; a message that is too long is
    // cut off before its end.
    std::thread sender([&] { sendRaw(instance.SocketPath(), message); });
    const bool wasRejected = rejected.wait();
    // The thread is joined before any check can return: destroying a joinable std::thread ends the
    // program, and its lambda uses `instance` and `message` by reference.
    sender.join();
    QVERIFY(wasRejected);
    QCOMPARE(received.size(), 0);
    QCOMPARE(frmVelloren->lstFiles->Items(), Paths{"/m/kept.mp3"});
    QVERIFY(!frmVelloren->isVisible());
    QVERIFY(dialogs::asked().isEmpty());
}

void tst_SingleInstance::secondStart_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("modified");
    QTest::addColumn<int>("answer"); // to the save question; 0: not asked
    // A leading '@' stands for the work folder, whose path is known only at run time.
    QTest::addColumn<Paths>("entries");
    QTest::addColumn<QString>("currentFile");
    QTest::newRow("no files: the window comes back")
        << QStringList() << false << 0 << Paths{"/m/kept.mp3"} << "";
    QTest::newRow("media file by a relative name")
        << QStringList{"a.mp3"} << false << 0 << Paths{"/m/kept.mp3", "@/a.mp3"} << "";
    // The folder is searched with its subfolders and its files come in the place of its argument;
    // notes.txt is no media file and is left out.
    QTest::newRow("folder and file")
        << QStringList{"music", "./a.mp3"} << false << 0
        << Paths{"/m/kept.mp3", "@/music/b.mp3", "@/music/sub/c.wav", "@/a.mp3"} << "";
    QTest::newRow("playlist opened, saved list")
        << QStringList{"list.asx"} << false << 0 << Paths{"/m/one.mp3", "/m/two.mp3"} << "list.asx";
    // The playlist replaces the kept entry, and the media file named after it is added to the new
    // list.
    QTest::newRow("playlist opened after No to the question")
        << QStringList{"list.asx", "a.mp3"} << true << int(IDNO)
        << Paths{"/m/one.mp3", "/m/two.mp3", "@/a.mp3"} << "list.asx";
    // The media file comes before the playlist, yet it is not added either.
    QTest::newRow("Cancel to the question drops the whole request")
        << QStringList{"a.mp3", "list.asx"} << true << int(IDCANCEL) << Paths{"/m/kept.mp3"} << "";
}

// Two starts: the second one's files end up in the first one's window, and it ends with 0.
void tst_SingleInstance::secondStart()
{
    QFETCH(QStringList, args);
    QFETCH(bool, modified);
    QFETCH(int, answer);
    QFETCH(Paths, entries);
    QFETCH(QString, currentFile);
    for (const char *name : {"a.mp3", "music/b.mp3", "music/notes.txt", "music/sub/c.wav"}) {
        QVERIFY(QDir().mkpath(QFileInfo(m_work->filePath(name)).path()));
        QVERIFY(QFile(m_work->filePath(name)).open(QIODevice::WriteOnly));
    }
    QFile list(m_work->filePath("list.asx"));
    QVERIFY(list.open(QIODevice::WriteOnly));
    list.write(
        "<ASX version=\"3\">\r\n<ref href=\"/m/one.mp3\"/>\r\n<ref href=\"/m/two.mp3\"/>\r\n");
    // Closing writes out the buffered text before another process or the window reads the file.
    list.close();

    QVERIFY(CreateWindowSet());
    frmVelloren->lstFiles->Assign({"/m/kept.mp3"}, 0);
    frmVelloren->Modified = modified;
    frmVelloren->mnuMinClick();
    QVERIFY(!frmVelloren->isVisible());
    TSingleInstance instance;
    QCOMPARE(instance.Start({}), Role::First);
    TOpenRequests requests;
    connect(&instance, &TSingleInstance::Received, &requests, &TOpenRequests::Add);
    QSignalSpy received(&instance, &TSingleInstance::Received);
    // The answer is queued first because the question can already come up while startProgram()
    // turns the event loop.
    if (answer)
        dialogs::answerNext(answer);

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QCOMPARE(startProgram(args, m_work->path(), nullptr, environment), 0);
    QTRY_COMPARE(received.size(), 1);
    Paths expected;
    // mid(1) drops only the '@': with work folder /tmp/w, "@/a.mp3" becomes /tmp/w/a.mp3.
    for (const QByteArray &entry : entries)
        expected << (entry.startsWith('@') ? QFile::encodeName(m_work->path()) + entry.mid(1)
                                           : entry);
    // The window comes back in every row, also when the question was cancelled.
    QTRY_VERIFY(frmVelloren->isVisible());
    QTRY_COMPARE(frmVelloren->lstFiles->Items(), expected);
    QCOMPARE(dialogs::asked().size(), answer ? 1 : 0);
    QCOMPARE(frmVelloren->CurrentFile,
             currentFile.isEmpty() ? QString() : m_work->filePath(currentFile));
}

namespace {

int openDescriptors()
{
    return int(QDir(QStringLiteral("/proc/self/fd"))
                   .entryList(QDir::NoDotAndDotDot | QDir::System)
                   .size());
}

double threadCpuMs()
{
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// Turns the event loop for `ms` as the program does, blocking between events; the processor
// time this thread spent meanwhile.
double cpuOfEventLoop(int ms)
{
    const double before = threadCpuMs();
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    return threadCpuMs() - before;
}

} // namespace

// Hundreds of idle connections of the same user, some while no descriptor is left to take them
// with: the running instance holds a bounded number of them, does not spin on the ones it cannot
// take, and takes a real hand-over once the flood is over.
void tst_SingleInstance::connectionFlood()
{
    TSingleInstance instance;
    QCOMPARE(instance.Start({}), Role::First);
    QSignalSpy received(&instance, &TSingleInstance::Received);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    qstrncpy(address.sun_path, instance.SocketPath().constData(), sizeof address.sun_path);
    const int before = openDescriptors();
    std::vector<int> idle;
    const auto closeIdle = qScopeGuard([&idle] {
        for (int fd : idle)
            ::close(fd);
    });
    for (int i = 0; i < 300; ++i) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        QVERIFY(fd >= 0);
        idle.push_back(fd);
        QCOMPARE(::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    }
    // The program takes some, and leaves the rest waiting.
    cpuOfEventLoop(300);
    const int taken = openDescriptors() - before - int(idle.size());
    QVERIFY2(taken > 0 && taken <= 64, qPrintable(QString::number(taken)));

    // Now with no descriptor left to take another one with, while some of those taken are let
    // go: the listener is asked to take more, and cannot.
    // The descriptors below the limit are all in use (the event loop's own poll needs a limit
    // above the number it watches).
    for (int i = 0; i < 10; ++i)
        ::close(idle[size_t(i)]);
    idle.erase(idle.begin(), idle.begin() + 10);
    constexpr int kLimit = 100;
    for (;;) {
        const int filler = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        QVERIFY(filler >= 0);
        idle.push_back(filler);
        if (filler >= kLimit - 1)
            break;
    }
    rlimit saved{};
    QCOMPARE(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    rlimit none = saved;
    none.rlim_cur = kLimit;
    QCOMPARE(::setrlimit(RLIMIT_NOFILE, &none), 0);
    const double cpu = cpuOfEventLoop(1000);
    QCOMPARE(::setrlimit(RLIMIT_NOFILE, &saved), 0);
    QVERIFY2(cpu < 300, qPrintable(QStringLiteral("%1 ms of processor time in 1 s").arg(cpu)));

    // The flood ends; a later start is heard.
    for (int fd : idle)
        ::close(fd);
    idle.clear();
    bool handed = false;
    std::thread later(
        [&] { handed = singleinstance::handOver(instance.SocketPath(), {"/m/a.mp3"}); });
    const bool heard = QTest::qWaitFor([&] { return !received.isEmpty(); }, 20000);
    later.join();
    QVERIFY(handed);
    QVERIFY(heard);
    QCOMPARE(received.first().first().value<Paths>(), Paths{"/m/a.mp3"});
}

// A later start naming 600,000 missing files: the running window says so in a message of a
// screenful, the first names and how many more.
void tst_SingleInstance::handOverOfManyMissingFiles()
{
    QVERIFY(CreateWindowSet());
    frmVelloren->lstFiles->Assign({"/m/kept.mp3"}, 0);
    TSingleInstance instance;
    QCOMPARE(instance.Start({}), Role::First);
    TOpenRequests requests;
    connect(&instance, &TSingleInstance::Received, &requests, &TOpenRequests::Add);
    Paths names;
    for (int i = 0; i < 600000; ++i)
        names << "/m/" + QByteArray::number(i) + ".mp3";
    bool handed = false;
    std::thread later([&] { handed = singleinstance::handOver(instance.SocketPath(), names); });
    const bool asked = QTest::qWaitFor([] { return !dialogs::asked().isEmpty(); }, 60000);
    later.join();
    QVERIFY(handed);
    QVERIFY(asked);
    QCOMPARE(dialogs::asked().size(), 1);
    const QStringList lines = dialogs::asked().first().text.split(u'\n');
    QCOMPARE(lines.size(), 22);
    QCOMPARE(lines.first(), QStringLiteral("These could not be opened or added to the playlist:"));
    QVERIFY2(lines.at(1).startsWith(QFile::decodeName(names.first())), qPrintable(lines.at(1)));
    QVERIFY2(lines.at(20).startsWith(QFile::decodeName(names.at(19))), qPrintable(lines.at(20)));
    QCOMPARE(lines.last(), QStringLiteral("and %1 more").arg(QLocale().toString(599980)));
    QCOMPARE(frmVelloren->lstFiles->Items(), Paths{"/m/kept.mp3"});
}

void tst_SingleInstance::commandLine_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("display");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("output");
    QTest::newRow("--help without a display")
        << QStringList{"--help"} << false << 0 << "Usage: velloren [options] [FILE...]";
    QTest::newRow("-h") << QStringList{"-h", "a.mp3"} << false << 0 << "-v, --version";
    // The version macro has to be a string literal, as it is joined to its neighbours at compile
    // time.
    QTest::newRow("--version without a display")
        << QStringList{"--version"} << false << 0 << "velloren " VELLOREN_VERSION "\n";
    QTest::newRow("unknown option")
        << QStringList{"--bogus"} << true << 2 << "velloren: Unknown option 'bogus'.";
}

// --help and --version print and end with 0, before any window or display is needed.
void tst_SingleInstance::commandLine()
{
    QFETCH(QStringList, args);
    QFETCH(bool, display);
    QFETCH(int, exitCode);
    QFETCH(QString, output);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Without these three variables Qt finds no display to connect to, so creating the GUI
    // application would fail and the exit code would not be 0.
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    if (display)
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QByteArray printed;
    QCOMPARE(startProgram(args, m_work->path(), &printed, environment), exitCode);
    // The text may be on either stream, since startProgram() joins standard output and standard
    // error.
    QVERIFY2(printed.contains(output.toUtf8()), printed.constData());
    // Nothing was started or handed over: no channel was made.
    QVERIFY(!QFileInfo::exists(m_runtime->filePath("velloren/instance")));
}

void tst_SingleInstance::noDisplay_data()
{
    QTest::addColumn<QString>("platform"); // QT_QPA_PLATFORM; null: not set
    QTest::addColumn<QString>("display");  // DISPLAY; null: not set
    QTest::addColumn<QString>("reason");
    QTest::newRow("no DISPLAY") << QString() << QString() << "DISPLAY is not set";
    QTest::newRow("DISPLAY empty, X11 asked for") << "xcb"
                                                  << ""
                                                  << "DISPLAY is not set";
    QTest::newRow("DISPLAY unset, X11 asked for") << "xcb" << QString() << "DISPLAY is not set";
    QTest::newRow("no server there, X11 asked for") << "xcb"
                                                    << ":7731"
                                                    << "cannot connect to DISPLAY \":7731\"";
    QTest::newRow("no server there, Wayland asked for") << "wayland"
                                                        << ":7731"
                                                        << "cannot connect to DISPLAY \":7731\"";
}

// Without an X server to reach, the program says so and ends with 1, whichever platform was
// asked for; it never aborts in the display plugin.
void tst_SingleInstance::noDisplay()
{
    QFETCH(QString, platform);
    QFETCH(QString, display);
    QFETCH(QString, reason);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    environment.remove(QStringLiteral("DISPLAY"));
    if (!platform.isNull())
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    if (!display.isNull())
        environment.insert(QStringLiteral("DISPLAY"), display);
    QByteArray printed;
    QCOMPARE(startProgram({}, m_work->path(), &printed, environment), 1);
    const QByteArray expected = "velloren: needs an X11 display (an X server, or XWayland in a "
                                "Wayland session), but " +
                                reason.toUtf8() + ".\n";
    QCOMPARE(printed, expected);
    QVERIFY(!QFileInfo::exists(m_runtime->filePath("velloren/instance")));
}

QTEST_MAIN(tst_SingleInstance)
#include "tst_singleinstance.moc"
