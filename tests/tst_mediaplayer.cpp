// The media player component on the real engine (no picture, no sound).

#include "platform/mediaplayer.h"
#include "platform/mpvsession.h"
#include "testmedia.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <csignal>
#include <sys/prctl.h>
#include <sys/wait.h>

namespace {

QStringList threads()
{
    QStringList names;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(task + QStringLiteral("/comm")));
        if (comm.open(QIODevice::ReadOnly))
            names << QString::fromUtf8(comm.readAll().trimmed());
    }
    names.sort();
    return names;
}

// Whether a process of that id exists, a zombie not reaped yet included.
bool processExists(qint64 pid)
{
    return pid > 0 && QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid));
}

// Waits for a child of this process (or an orphan it adopted) to end and reaps it; whether it
// ended in time.
bool reapedWithin(qint64 pid, int ms)
{
    return QTest::qWaitFor(
        [pid] {
            int status;
            return ::waitpid(pid_t(pid), &status, WNOHANG) == pid;
        },
        ms);
}

// Collects what is logged in the engine's category while it lives.
struct EngineLog
{
    struct Line
    {
        QtMsgType type;
        QString text;
    };
    EngineLog() { previous = qInstallMessageHandler(&EngineLog::collect); }
    ~EngineLog() { qInstallMessageHandler(previous); }
    static void collect(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        if (qstrcmp(context.category, "velloren.engine") == 0)
            lines.append({type, text});
    }
    static bool has(QtMsgType type, const QString &part)
    {
        for (const Line &line : lines)
            if (line.type == type && line.text.contains(part))
                return true;
        return false;
    }
    static QString all()
    {
        QStringList texts;
        for (const Line &line : lines)
            texts << line.text;
        return texts.join(u'\n');
    }
    static inline QList<Line> lines;
    QtMessageHandler previous;
};

// A player whose notifications are counted, with the mode each one finds.
struct Fixture
{
    Fixture()
        : player(std::make_unique<TMediaPlayer>(nullptr))
    {
        player->OnNotify = [this] {
            ++notifications;
            modes << player->Mode();
        };
    }
    void open(const QString &file)
    {
        player->SetFileName(file);
        openNow(*player);
    }
    // Opens and waits until the open has ended (the window never waits: only tests do); a
    // failure raised with the player's reason.
    static void openNow(TMediaPlayer &player)
    {
        player.Open();
        if (!player.WaitOpened(30000))
            throw EMCIDeviceError(QStringLiteral("the open did not end"));
        if (!player.OpenError().isEmpty())
            throw EMCIDeviceError(player.OpenError());
    }
    // Delivers the notifications queued so far: they come through the event loop, never inside
    // a command.
    static void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall); }
    // Waits until the medium is stopped at its end.
    bool waitForEnd()
    {
        return QTest::qWaitFor([this] { return player->Mode() == mpStopped; }, 5000);
    }

    std::unique_ptr<TMediaPlayer> player;
    int notifications = 0;
    QList<int> modes;
};

} // namespace

class tst_MediaPlayer : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup() { TestMedia::useHeadlessEngine(); }
    void engineStartsWithFirstOpen();
    void engineLeavesWhenIdle();
    void refusedOptionIsReported_data();
    void refusedOptionIsReported();
    void engineMessagesReachCategory();
    void openReportsMediaFacts_data();
    void openReportsMediaFacts();
    void openFailureCarriesEngineText_data();
    void openFailureCarriesEngineText();
    void failedOpenClosesPreviousMedia();
    void commandsNeedOpenMedia();
    void playRunsToEndAndReportsOnce_data();
    void playRunsToEndAndReportsOnce();
    void endReadDuringRequestIsReported();
    void playAtEndRewinds();
    void notifyRequestIsOneShot();
    void notificationNeverInsideCommand();
    void laterCommandCutsPlayShort_data();
    void laterCommandCutsPlayShort();
    void pauseToggles();
    void pauseOnStoppedMediaDoesNothing();
    void seekReturnsWhenDone();
    void startPosIsOneShot();
    void openWhilePlayingClosesFirst();
    void closeEndsMedia();
    void destroyWhilePlayingLeavesNothingBehind();
    void destroyWithNotificationsQueued();
    void engineLostMidPlay_data();
    void engineLostMidPlay();
    void engineLostWhileIdle();
    void stoppedEngineIsEndedForSilence();
    void preparedEngineServesOpenOrLeaves();
    void holdEngineUntilKilled();
    void engineEndsWithProgram();
    void engineFoundFromProgramsPlace_data();
    void engineFoundFromProgramsPlace();

private:
    TestMedia m_media;
};

void tst_MediaPlayer::initTestCase()
{
    if (!qEnvironmentVariableIsEmpty("VELLOREN_TEST_HOLD_ENGINE"))
        return; // only holdEngineUntilKilled runs, on a clip of the shared folder
    QVERIFY(m_media.make());
    TestMedia::useHeadlessEngine();
}

namespace {

bool engineLibraryMapped()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libmpv.so");
}

} // namespace

// The engine's process is started by the first Open, not with the program, and the engine's
// library is loaded there, never in the program.
void tst_MediaPlayer::engineStartsWithFirstOpen()
{
    Fixture f;
    QVERIFY(!f.player->EngineStarted());
    QCOMPARE(f.player->EngineProcessId(), 0);
    QCOMPARE(f.player->DeviceID(), 0);
    f.open(m_media.audio());
    QVERIFY(f.player->EngineStarted());
    const qint64 engine = f.player->EngineProcessId();
    QVERIFY(processExists(engine));
    QFile maps(QStringLiteral("/proc/%1/maps").arg(engine));
    QVERIFY(maps.open(QIODevice::ReadOnly));
    QVERIFY(maps.readAll().contains("libmpv.so"));
    QVERIFY(!engineLibraryMapped());
}

// The engine leaves once media has stayed closed for the time asked; an Open after the release
// starts it afresh.
void tst_MediaPlayer::engineLeavesWhenIdle()
{
    Fixture f;
    f.open(m_media.audio());
    const qint64 engine = f.player->EngineProcessId();
    f.player->Close();
    f.player->ReleaseEngineAfter(50);
    QTRY_VERIFY(!f.player->EngineStarted());
    // Its process has ended and has been reaped: nothing of it is left.
    QVERIFY(!processExists(engine));
    f.open(m_media.audio());
    QVERIFY(f.player->EngineStarted());
    f.player->Play();
    QVERIFY(f.waitForEnd());
    f.settle();
    QCOMPARE(f.notifications, 1);
}

void tst_MediaPlayer::refusedOptionIsReported_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QString>("reason"); // the engine's
    QTest::newRow("unknown name") << QByteArray("no-such-option") << QByteArray("yes")
                                  << "option not found";
    QTest::newRow("mistyped name")
        << QByteArray("keep-opne") << QByteArray("yes") << "option not found";
    QTest::newRow("bad value") << QByteArray("hr-seek") << QByteArray("sometimes")
                               << "error setting option";
}

// An option the engine refuses is logged with its name and the engine's reason, and the engine
// does not start with it: the first Open fails with the option's name, not silently without it.
void tst_MediaPlayer::refusedOptionIsReported()
{
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, value);
    QFETCH(QString, reason);
    TMediaPlayer::SetTestOptions({{"vo", "null"}, {"ao", "null"}, {name, value}});
    Fixture f;
    EngineLog log;
    EngineLog::lines.clear();
    try {
        f.open(m_media.audio());
        QFAIL("Open did not fail");
    } catch (const EMCIDeviceError &e) {
        QVERIFY2(e.Message().contains(QString::fromUtf8(name)), qPrintable(e.Message()));
    }
    QVERIFY(!f.player->EngineStarted());
    QVERIFY2(EngineLog::has(QtWarningMsg, QString::fromUtf8(name + "=" + value)) &&
                 EngineLog::has(QtWarningMsg, reason),
             qPrintable(EngineLog::all()));
    // Good options start it again.
    TestMedia::useHeadlessEngine();
    f.open(m_media.audio());
    QVERIFY(f.player->DeviceID() != 0);
}

// The engine's own messages come out in the category at their own level, once the category
// shows that level.
void tst_MediaPlayer::engineMessagesReachCategory()
{
    EngineLog log;
    EngineLog::lines.clear();
    QLoggingCategory::setFilterRules(QStringLiteral("velloren.engine.info=true"));
    const auto quietAgain = qScopeGuard([] { QLoggingCategory::setFilterRules(QString()); });
    QString error;
    auto session = TMpvSession::start({{"vo", "null"}, {"ao", "null"}}, &error);
    QVERIFY2(session, qPrintable(error));
    const char *print[] = {"print-text", "a line from the engine", nullptr};
    QCOMPARE(session->command(print), 0);
    QVERIFY2(session->waitUntil(
                 [] { return EngineLog::has(QtInfoMsg, QStringLiteral("a line from the engine")); },
                 QDeadlineTimer(5000)),
             qPrintable(EngineLog::all()));
}

void tst_MediaPlayer::openReportsMediaFacts_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QRect>("rect"); // empty: no video
    QTest::newRow("video") << QFile::encodeName(m_media.video()) << QRect(0, 0, 320, 240);
    QTest::newRow("small video") << QFile::encodeName(m_media.smallVideo())
                                 << QRect(0, 0, 160, 120);
    QTest::newRow("sound") << QFile::encodeName(m_media.audio()) << QRect();
    // The name's bytes reach the engine's process unchanged.
    QTest::newRow("name not UTF-8") << m_media.rawVideo() << QRect(0, 0, 320, 240);
}

void tst_MediaPlayer::openReportsMediaFacts()
{
    QFETCH(QByteArray, file);
    QFETCH(QRect, rect);
    Fixture f;
    f.player->SetNativeFileName(file);
    Fixture::openNow(*f.player);
    QVERIFY(f.player->DeviceID() != 0);
    QCOMPARE(f.player->Mode(), int(mpStopped));
    QVERIFY2(qAbs(f.player->Length() - 2000) <= 50,
             qPrintable(QString::number(f.player->Length())));
    QCOMPARE(f.player->Position(), 0);
    const auto shown = f.player->DisplayRect();
    QCOMPARE(shown.has_value(), !rect.isNull());
    if (shown)
        QCOMPARE(*shown, rect);
    f.settle();
    QCOMPARE(f.notifications, 0); // nothing was asked for
}

void tst_MediaPlayer::openFailureCarriesEngineText_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("text");
    QTest::newRow("missing file") << m_media.missing() << "loading failed";
    QTest::newRow("text named .mp3") << m_media.notMedia() << "unrecognized file format";
    // Not regular files fail at once, as a missing one does: the engine would wait on a pipe.
    QTest::newRow("folder") << m_media.dir() << "loading failed";
    QTest::newRow("named pipe") << m_media.pipe() << "loading failed";
    QTest::newRow("device") << "/dev/zero"
                            << "loading failed";
}

void tst_MediaPlayer::openFailureCarriesEngineText()
{
    QFETCH(QString, file);
    QFETCH(QString, text);
    Fixture f;
    f.player->SetNotify(true);
    try {
        f.open(file);
        QFAIL("Open did not fail");
    } catch (const EMCIDeviceError &e) {
        QCOMPARE(e.Message(), text);
    }
    QCOMPARE(f.player->DeviceID(), 0);
    // The failed command still reports, once, later.
    QCOMPARE(f.notifications, 0);
    f.settle();
    QCOMPARE(f.notifications, 1);
    // The player is usable afterwards.
    f.open(m_media.audio());
    QVERIFY(f.player->DeviceID() != 0);
}

void tst_MediaPlayer::failedOpenClosesPreviousMedia()
{
    Fixture f;
    f.open(m_media.video());
    f.player->Play();
    f.player->SetFileName(m_media.missing());
    QVERIFY_THROWS_EXCEPTION(EMCIDeviceError, Fixture::openNow(*f.player));
    QCOMPARE(f.player->DeviceID(), 0);
    f.settle();
    // The play that the open cut short has reported.
    QCOMPARE(f.notifications, 1);
}

void tst_MediaPlayer::commandsNeedOpenMedia()
{
    Fixture f;
    for (int round = 0; round < 2; ++round) { // before any open, and after an open and a close
        try {
            (void)f.player->Length();
            QFAIL("Length without media");
        } catch (const EMCIDeviceError &e) {
            QCOMPARE(e.Message(), QStringLiteral("No MCI device open"));
        }
        try {
            f.player->Pause();
            QFAIL("Pause without media");
        } catch (const EMCIDeviceError &e) {
            QCOMPARE(e.Message(), QStringLiteral("No MCI device open"));
        }
        // The others are not raised and do nothing; no command is sent, so a request waits.
        f.player->SetNotify(true);
        f.player->Play();
        f.player->Stop();
        f.player->Resume();
        f.player->SetPosition(500);
        f.player->Close();
        QCOMPARE(f.player->Position(), 0);
        QCOMPARE(f.player->DeviceID(), 0);
        f.settle();
        QCOMPARE(f.notifications, 0);
        f.open(m_media.audio()); // uses the waiting request
        f.player->Close();
        f.settle();
        QCOMPARE(f.notifications, 1);
        f.notifications = 0;
    }
}

void tst_MediaPlayer::playRunsToEndAndReportsOnce_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("video") << m_media.video();
    QTest::newRow("sound") << m_media.audio();
}

void tst_MediaPlayer::playRunsToEndAndReportsOnce()
{
    QFETCH(QString, file);
    Fixture f;
    f.open(file);
    f.player->Play();
    QCOMPARE(f.player->Mode(), int(mpPlaying));
    QVERIFY(f.waitForEnd());
    QCOMPARE(f.player->Position(), f.player->Length());
    QVERIFY(f.player->DeviceID() != 0); // the media stays open
    f.settle();
    QCOMPARE(f.notifications, 1);
    QCOMPARE(f.modes, QList<int>{mpStopped});
}

// The engine's news read while the program waits for an answer (here, the end of the play,
// taken in while the position is asked over and over) is left for no later read of the socket:
// it still reaches the event loop.
void tst_MediaPlayer::endReadDuringRequestIsReported()
{
    Fixture f;
    f.open(m_media.audio());
    f.player->Play();
    QDeadlineTimer deadline(5000);
    while (f.player->Position() < f.player->Length() && !deadline.hasExpired()) {
    }
    QCOMPARE(f.player->Position(), f.player->Length());
    QVERIFY(f.waitForEnd());
    f.settle();
    QCOMPARE(f.notifications, 1);
}

void tst_MediaPlayer::playAtEndRewinds()
{
    TestMedia::useHeadlessEngine(false); // in real time, so that the pause lands mid-play
    Fixture f;
    f.open(m_media.audio());
    f.player->Play();
    QVERIFY(f.waitForEnd());
    f.player->Play();
    QCOMPARE(f.player->Mode(), int(mpPlaying));
    f.player->Pause();
    QVERIFY2(f.player->Position() < f.player->Length(), "Play at the end did not rewind");
    f.player->Pause(); // resumes
    QVERIFY(f.waitForEnd());
    f.settle();
    // The first play's end; the second play cut short by the pause; the resume; its end.
    QCOMPARE(f.notifications, 4);
}

void tst_MediaPlayer::notifyRequestIsOneShot()
{
    Fixture f;
    f.open(m_media.video());
    f.player->SetNotify(true);
    // Reading does not use the request.
    (void)f.player->Mode();
    (void)f.player->Position();
    (void)f.player->Length();
    (void)f.player->DisplayRect();
    f.player->Stop(); // uses it
    f.player->Stop(); // asks nothing
    f.player->SetPosition(100);
    f.settle();
    QCOMPARE(f.notifications, 1);
    // A request made false keeps even Play from reporting.
    f.player->SetNotify(false);
    f.player->Play();
    f.player->Stop();
    f.settle();
    QCOMPARE(f.notifications, 1);
}

void tst_MediaPlayer::notificationNeverInsideCommand()
{
    Fixture f;
    f.player->SetNotify(true);
    f.open(m_media.video());
    f.player->Play();
    f.player->SetNotify(true);
    f.player->Stop();
    QCOMPARE(f.notifications, 0);
    f.settle();
    // The open's, the cut-short play's and the stop's, one each.
    QCOMPARE(f.notifications, 3);
}

void tst_MediaPlayer::laterCommandCutsPlayShort_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("request");
    QTest::addColumn<int>("expected");
    QTest::addColumn<int>("mode");
    for (bool request : {false, true}) {
        const char *tag = request ? " with request" : "";
        // Play and Resume always report: the new play reports at the end too.
        QTest::newRow(qPrintable(QStringLiteral("stop%1").arg(tag)))
            << "stop" << request << 1 + int(request) << int(mpStopped);
        QTest::newRow(qPrintable(QStringLiteral("pause%1").arg(tag)))
            << "pause" << request << 1 + int(request) << int(mpPaused);
        QTest::newRow(qPrintable(QStringLiteral("seek%1").arg(tag)))
            << "seek" << request << 1 + int(request) << int(mpStopped);
        QTest::newRow(qPrintable(QStringLiteral("close%1").arg(tag)))
            << "close" << request << 1 + int(request) << int(mpNotReady);
    }
    QTest::newRow("play") << "play" << false << 2 << int(mpStopped);
}

void tst_MediaPlayer::laterCommandCutsPlayShort()
{
    QFETCH(QString, command);
    QFETCH(bool, request);
    QFETCH(int, expected);
    QFETCH(int, mode);
    Fixture f;
    f.open(m_media.video());
    f.player->SetStartPos(0);
    f.player->Play();
    if (request)
        f.player->SetNotify(true);
    if (command == "stop")
        f.player->Stop();
    else if (command == "pause")
        f.player->Pause();
    else if (command == "seek")
        f.player->SetPosition(500);
    else if (command == "close")
        f.player->Close();
    else if (command == "play")
        f.player->Play();
    if (command == "play")
        QVERIFY(f.waitForEnd());
    f.settle();
    QCOMPARE(f.player->Mode(), mode);
    QCOMPARE(f.notifications, expected);
}

void tst_MediaPlayer::pauseToggles()
{
    TestMedia::useHeadlessEngine(false); // in real time, so that the pause lands mid-play
    Fixture f;
    f.open(m_media.video());
    f.player->SetPosition(200);
    f.player->Play();
    f.player->Pause();
    QCOMPARE(f.player->Mode(), int(mpPaused));
    const int at = f.player->Position();
    // Standing still shows only as time goes by: a second engine playing in real time is the
    // clock. Once it has played 100 ms, a medium that kept playing would have moved as well,
    // however slowly the machine runs.
    QString error;
    auto clock = TMpvSession::start({{"vo", "null"}, {"ao", "null"}}, &error);
    QVERIFY2(clock, qPrintable(error));
    const QByteArray audio = QFile::encodeName(m_media.audio());
    const char *load[] = {"loadfile", audio.constData(), nullptr};
    QCOMPARE(clock->command(load), 0);
    QVERIFY(QTest::qWaitFor([&] { return clock->doubleProperty("time-pos").value_or(0) >= 0.1; },
                            10000));
    QCOMPARE(f.player->Mode(), int(mpPaused));
    QCOMPARE(f.player->Position(), at);
    f.player->Pause();
    QCOMPARE(f.player->Mode(), int(mpPlaying));
    QVERIFY(f.waitForEnd());
    f.settle();
    // The first play's (cut short by the pause), the resume's, the resumed play's (at the end).
    QCOMPARE(f.notifications, 3);
    QCOMPARE(f.modes, QList<int>({mpPaused, mpPlaying, mpStopped}));
}

void tst_MediaPlayer::pauseOnStoppedMediaDoesNothing()
{
    Fixture f;
    f.open(m_media.video());
    f.player->SetNotify(true);
    f.player->Pause();
    QCOMPARE(f.player->Mode(), int(mpStopped));
    f.player->Stop(); // the request is still pending for this one
    f.settle();
    QCOMPARE(f.notifications, 1);
}

void tst_MediaPlayer::seekReturnsWhenDone()
{
    Fixture f;
    f.open(m_media.video());
    for (int target : {1200, 400, 0, 1960}) {
        f.player->SetPosition(target);
        QVERIFY2(qAbs(f.player->Position() - target) <= 40,
                 qPrintable(QStringLiteral("%1 for %2").arg(f.player->Position()).arg(target)));
    }
    f.player->SetPosition(f.player->Length());
    QCOMPARE(f.player->Position(), f.player->Length());
    f.player->SetPosition(f.player->Length() + 5000);
    QCOMPARE(f.player->Position(), f.player->Length());
}

void tst_MediaPlayer::startPosIsOneShot()
{
    TestMedia::useHeadlessEngine(false); // in real time, so that the stops land mid-play
    Fixture f;
    f.open(m_media.video());
    f.player->SetStartPos(1500);
    f.player->Play();
    f.player->Stop();
    const int first = f.player->Position();
    QVERIFY2(first >= 1460, qPrintable(QString::number(first)));
    f.player->SetPosition(300);
    f.player->Play(); // from the current position, not from 1500 again
    f.player->Stop();
    QVERIFY2(f.player->Position() < 1460, qPrintable(QString::number(f.player->Position())));
}

void tst_MediaPlayer::openWhilePlayingClosesFirst()
{
    Fixture f;
    f.open(m_media.video());
    f.player->Play();
    const int first = f.player->DeviceID();
    f.player->SetNotify(true);
    f.open(m_media.audio());
    QVERIFY(f.player->DeviceID() != 0);
    QVERIFY(f.player->DeviceID() != first);
    QCOMPARE(f.player->Mode(), int(mpStopped));
    QVERIFY(!f.player->DisplayRect());
    QCOMPARE(f.player->Position(), 0);
    f.settle();
    // The cut-short play's and the open's.
    QCOMPARE(f.notifications, 2);
    QCOMPARE(f.modes, QList<int>({mpStopped, mpStopped}));
}

void tst_MediaPlayer::closeEndsMedia()
{
    Fixture f;
    f.open(m_media.video());
    f.player->SetNotify(true);
    f.player->Close();
    QCOMPARE(f.player->DeviceID(), 0);
    QVERIFY(!f.player->DisplayRect());
    f.player->SetNotify(true);
    f.player->Close(); // nothing open: nothing happens, the request stays
    f.settle();
    QCOMPARE(f.notifications, 1);
    QCOMPARE(f.modes, QList<int>{mpNotReady});
}

// The engine's threads live in its process: the program gets none, and the process is ended and
// reaped with the player.
void tst_MediaPlayer::destroyWhilePlayingLeavesNothingBehind()
{
    const QStringList before = threads();
    Fixture f;
    f.open(m_media.video());
    f.player->Play();
    const qint64 engine = f.player->EngineProcessId();
    QVERIFY(processExists(engine));
    f.player.reset();
    QVERIFY(!processExists(engine));
    QCOMPARE(threads(), before);
    f.settle();
    QCOMPARE(f.notifications, 0);
}

void tst_MediaPlayer::engineLostMidPlay_data()
{
    QTest::addColumn<int>("signal");
    QTest::addColumn<QString>("text"); // a pattern
    // An engine built with AddressSanitizer reports its own crash and exits with 1.
    QTest::newRow("crashed") << int(SIGSEGV)
                             << "The media engine crashed \\(Segmentation fault\\)|"
                                "The media engine ended unexpectedly \\(exit code 1\\)";
    QTest::newRow("killed") << int(SIGKILL) << "The media engine crashed \\(Killed\\)";
    QTest::newRow("ended") << int(SIGTERM) << "The media engine crashed \\(Terminated\\)";
}

// An engine that dies while it plays (a decoder crashing on a broken file, or a kill) takes
// only its own process down: the play ends as cut short, reported once, the media stands
// stopped, and the next Open starts a new engine that plays.
void tst_MediaPlayer::engineLostMidPlay()
{
    QFETCH(int, signal);
    QFETCH(QString, text);
    TestMedia::useHeadlessEngine(false); // in real time, so that the kill lands mid-play
    Fixture f;
    f.open(m_media.video());
    f.player->Play();
    const qint64 engine = f.player->EngineProcessId();
    QCOMPARE(::kill(pid_t(engine), signal), 0);
    QTRY_COMPARE(f.notifications, 1);
    QCOMPARE(f.modes, QList<int>{mpStopped});
    QCOMPARE(f.player->Mode(), int(mpStopped));
    QCOMPARE(f.player->EngineProcessId(), 0);
    QVERIFY(!processExists(engine)); // reaped
    QVERIFY2(QRegularExpression(QRegularExpression::anchoredPattern(text))
                 .match(f.player->EngineFailure())
                 .hasMatch(),
             qPrintable(f.player->EngineFailure()));
    // Commands on the stopped media do nothing and raise nothing.
    f.player->SetPosition(500);
    f.player->Stop();
    f.player->Close();
    f.open(m_media.video());
    QVERIFY(f.player->EngineProcessId() != engine);
    QVERIFY(f.player->EngineFailure().isEmpty());
    f.player->SetPosition(1500);
    QVERIFY2(qAbs(f.player->Position() - 1500) <= 40,
             qPrintable(QString::number(f.player->Position())));
    f.player->Play();
    QVERIFY(f.waitForEnd());
    f.settle();
    QCOMPARE(f.notifications, 2);
}

// An engine gone while no media is open is replaced by the next Open unnoticed.
void tst_MediaPlayer::engineLostWhileIdle()
{
    Fixture f;
    f.open(m_media.audio());
    f.player->Close();
    const qint64 engine = f.player->EngineProcessId();
    QCOMPARE(::kill(pid_t(engine), SIGKILL), 0);
    f.open(m_media.audio());
    QVERIFY(f.player->DeviceID() != 0);
    QVERIFY(f.player->EngineProcessId() != engine);
    QVERIFY(!processExists(engine));
    f.player->Play();
    QVERIFY(f.waitForEnd());
}

// An engine that stops answering (stopped by a signal) holds no command: each only sends, reads
// answer from what the engine said last, and an open waits in the background. Left silent for
// the watchdog's time, the engine is ended: the open fails with the reason, and the next open
// starts a new engine.
void tst_MediaPlayer::stoppedEngineIsEndedForSilence()
{
    TestMedia::useHeadlessEngine(false);
    Fixture f;
    f.open(m_media.video());
    f.player->Play();
    const qint64 engine = f.player->EngineProcessId();
    // The short watchdog only from here: a slow start on a loaded machine is not a silence.
    TMpvSession::SetAnswerTimeout(1000);
    const auto restore = qScopeGuard([] { TMpvSession::SetAnswerTimeout(20000); });
    QCOMPARE(::kill(pid_t(engine), SIGSTOP), 0);
    QDeadlineTimer soon(500); // far below the watchdog's time
    const int at = f.player->Position();
    f.player->Stop();
    QCOMPARE(f.player->Position(), at);
    f.player->SetPosition(1000);
    QCOMPARE(f.player->Position(), 1000);
    f.player->Close();
    f.player->SetFileName(m_media.smallVideo());
    f.player->Open();
    QVERIFY(f.player->Opening());
    QVERIFY(!soon.hasExpired());
    QVERIFY(f.player->WaitOpened(10000));
    QCOMPARE(f.player->OpenError(),
             QStringLiteral("The media engine stopped answering (no answer in 1 s)"));
    QCOMPARE(f.player->DeviceID(), 0);
    QVERIFY(!f.player->EngineStarted());
    f.open(m_media.smallVideo());
    QVERIFY(f.player->EngineProcessId() != engine);
    QVERIFY(!processExists(engine)); // killed and reaped
    f.player->Play();
    QVERIFY(f.waitForEnd());
}

// An engine started ahead of a preview is the one the next open uses; with no open in the time
// given, it leaves again.
void tst_MediaPlayer::preparedEngineServesOpenOrLeaves()
{
    Fixture f;
    f.player->PrepareEngine(nullptr, 60000);
    QVERIFY(f.player->EngineStarted());
    const qint64 engine = f.player->EngineProcessId();
    f.open(m_media.audio());
    QCOMPARE(f.player->EngineProcessId(), engine);
    f.player->Close();
    f.player->ReleaseEngine();
    f.player->PrepareEngine(nullptr, 50);
    const qint64 unused = f.player->EngineProcessId();
    QVERIFY(processExists(unused));
    QTRY_VERIFY(!f.player->EngineStarted());
    QVERIFY(!processExists(unused));
}

// Run in a process of its own by engineEndsWithProgram: opens media, says the engine's process
// id, and plays on until it is killed.
void tst_MediaPlayer::holdEngineUntilKilled()
{
    if (qEnvironmentVariableIsEmpty("VELLOREN_TEST_HOLD_ENGINE"))
        QSKIP("only run by engineEndsWithProgram");
    TestMedia::useHeadlessEngine(false);
    Fixture f;
    try {
        f.open(TestMedia::clip(QStringLiteral("bars.mp4")));
    } catch (const Exception &e) {
        std::printf("no engine: %s\n", qPrintable(e.Message()));
        std::fflush(stdout);
        return;
    }
    f.player->Play();
    std::printf("engine %lld\n", f.player->EngineProcessId());
    std::fflush(stdout);
    QTest::qWait(60000);
}

// A program killed outright, with no chance to end its engine, takes the engine along.
void tst_MediaPlayer::engineEndsWithProgram()
{
    // The engine, orphaned, is handed to this process, which can then see it end and reap it.
    QCOMPARE(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("VELLOREN_TEST_HOLD_ENGINE"), QStringLiteral("1"));
    program.setProcessEnvironment(environment);
    program.start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("holdEngineUntilKilled")});
    QVERIFY(program.waitForStarted());
    QByteArray said;
    QVERIFY(QTest::qWaitFor(
        [&] {
            said += program.readAllStandardOutput();
            return said.contains("engine ") && said.indexOf('\n', said.indexOf("engine ")) > 0;
        },
        20000));
    const int at = said.indexOf("engine ") + 7;
    const qint64 engine = said.mid(at, said.indexOf('\n', at) - at).toLongLong();
    QVERIFY2(processExists(engine), said.constData());
    program.kill();
    QVERIFY(program.waitForFinished());
    QVERIFY(reapedWithin(engine, 5000));
}

void tst_MediaPlayer::engineFoundFromProgramsPlace_data()
{
    QTest::addColumn<QString>("program"); // where the program is copied to
    QTest::addColumn<QString>("engine");  // and the engine; empty: none is copied
    QTest::addColumn<bool>("buildTree");  // a CMakeCache.txt marks the top as a build tree
    QTest::newRow("moved build tree") << "tests/tst_mediaplayer"
                                      << "src/velloren-engine" << true;
    QTest::newRow("moved build tree, program deeper") << "tests/x11/tst_mediaplayer"
                                                      << "src/velloren-engine" << true;
    QTest::newRow("installed") << "bin/velloren"
                               << "libexec/velloren/velloren-engine" << false;
    QTest::newRow("beside the program") << "src/velloren"
                                        << "src/velloren-engine" << false;
    // An installed program never takes the engine of a build tree, not even of its own build.
    QTest::newRow("installed, engine missing") << "bin/velloren"
                                               << "" << false;
}

// The engine is found from the place of the running program, wherever its build tree was moved
// or its installation put: a copy of this test program starts the copy's engine.
void tst_MediaPlayer::engineFoundFromProgramsPlace()
{
    QFETCH(QString, program);
    QFETCH(QString, engine);
    QFETCH(bool, buildTree);
    if (engine.isEmpty() &&
        QFileInfo::exists(QStringLiteral(VELLOREN_LIBEXEC_FULL "/velloren-engine")))
        QSKIP("an engine is installed in the configured folder");
    QTemporaryDir top;
    QVERIFY(top.isValid());
    const QDir dir(top.path());
    const auto copy = [&](const QString &from, const QString &to) {
        return dir.mkpath(QFileInfo(dir.filePath(to)).path()) &&
               QFile::copy(from, dir.filePath(to));
    };
    QVERIFY(copy(QCoreApplication::applicationFilePath(), program));
    if (!engine.isEmpty())
        QVERIFY(copy(QStringLiteral(VELLOREN_ENGINE_PATH), engine));
    if (buildTree)
        QVERIFY(copy(QStringLiteral(VELLOREN_BUILD_TREE "/CMakeCache.txt"),
                     QStringLiteral("CMakeCache.txt")));
    QProcess run;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("VELLOREN_TEST_HOLD_ENGINE"), QStringLiteral("1"));
    run.setProcessEnvironment(environment);
    run.start(dir.filePath(program), {QStringLiteral("holdEngineUntilKilled")});
    QVERIFY(run.waitForStarted());
    const auto end = qScopeGuard([&run] {
        run.kill();
        run.waitForFinished();
    });
    // The line the held program says, among the test log's.
    QByteArray said, line;
    QVERIFY2(QTest::qWaitFor(
                 [&] {
                     said += run.readAllStandardOutput();
                     for (const QByteArray &l : said.split('\n'))
                         if (l.startsWith("engine ") || l.startsWith("no engine: "))
                             line = l;
                     return !line.isEmpty() || run.state() == QProcess::NotRunning;
                 },
                 20000),
             said.constData());
    if (engine.isEmpty()) {
        QCOMPARE(line, "no engine: The media engine (velloren-engine) is not installed");
        return;
    }
    QVERIFY2(line.startsWith("engine "), said.constData());
    const qint64 pid = line.mid(7).toLongLong();
    QCOMPARE(QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget(),
             QFileInfo(dir.filePath(engine)).canonicalFilePath());
}

void tst_MediaPlayer::destroyWithNotificationsQueued()
{
    auto count = std::make_shared<int>(0);
    auto player = std::make_unique<TMediaPlayer>(nullptr);
    player->OnNotify = [count] { ++*count; };
    player->SetFileName(m_media.audio());
    player->SetNotify(true);
    Fixture::openNow(*player);
    player->Play();
    player->SetNotify(true);
    player->Stop(); // three notifications are queued now
    player.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    QCOMPARE(*count, 0);
}

QTEST_MAIN(tst_MediaPlayer)
#include "tst_mediaplayer.moc"
