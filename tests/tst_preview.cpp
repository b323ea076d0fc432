// The preview controller driving the real engine (no picture, no sound) through the window set.

#include "app/windowset.h"
#include "controls/rightctl.h"
#include "core/lamps.h"
#include "logcapture.h"
#include "main/velloren.h"
#include "movie/movie.h"
#include "platform/exception.h"
#include "platform/mediaplayer.h"
#include "platform/mpvsession.h"
#include "platform/regions.h"
#include "testmedia.h"
#include "widgets/browser.h"
#include "widgets/dialogs.h"
#include "widgets/image.h"
#include "widgets/listbox.h"
#include "widgets/panel.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <utility>

namespace {

// Whether a lamp of the strip is lit (every pixel of its glyph in its colour).
bool lit(lamps::Glyph glyph)
{
    const QImage &picture = frmCtlRight->Image1->Picture();
    for (const QPoint &p : lamps::pixels(glyph))
        if ((picture.pixel(p) | 0xFF000000) != lamps::litColour(glyph))
            return false;
    return true;
}

TMediaPlayer *player()
{
    return frmVelloren->Player;
}

// Delivers the player's notifications queued so far: they come through the event loop.
void settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
}

// Plays the selected entry as the play button does, and lets its open end: the window does not
// wait for it, the test does. The preview starts (or says why not) from the event loop, and the
// notifications queued so far are delivered.
void play()
{
    frmVelloren->PlaySelected();
    QVERIFY(player()->WaitOpened(10000));
    settle();
}

// Waits until the preview has played `ms` milliseconds of its medium.
bool playedTo(int ms)
{
    return QTest::qWaitFor([ms] { return player()->Position() >= ms; }, 5000);
}

} // namespace

class tst_Preview : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void playOpensSizesAndShows_data();
    void playOpensSizesAndShows();
    void endOfMediumClosesEverything_data();
    void endOfMediumClosesEverything();
    void pauseAndResume_data();
    void pauseAndResume();
    void playWhilePausedResumesEvenAfterNewSelection();
    void playWhilePlayingRestartsWithSelectedEntry();
    void stopHidesAtOnceAndClosesAtNextNotification();
    void stopOrPauseWithNothingOpenDoNothing();
    void trackerMoveSeeks_data();
    void trackerMoveSeeks();
    void timerFollowsPlaybackWithoutSeeking();
    void timerLeavesPausedThumbAlone();
    void followingPlaybackNeverSeeks();
    void playlistChangesStopPreview_data();
    void playlistChangesStopPreview();
    void errorsShowMessageAndStartNothing_data();
    void errorsShowMessageAndStartNothing();
    void failedPlayLeavesPreviousWindow();
    void caughtFailuresAreLogged_data();
    void caughtFailuresAreLogged();
    void engineCrashClosesPreviewWithMessage();
    void stoppedEngineNeverHoldsWindow();
    void selectionStartsEngineForFirstPlay();
    void closingMainWindowWhilePlaying();

private:
    // Appends entries and selects the first one given.
    void setPlaylist(const QStringList &files);
    // Counts notifications and the mode each one finds, keeping the controller's handler.
    void watchNotifications();
    bool waitClosed()
    {
        return QTest::qWaitFor([] { return player()->DeviceID() == 0; }, 5000);
    }

    TestMedia m_media;
    QList<int> m_modes;
};

void tst_Preview::initTestCase()
{
    QVERIFY(m_media.make());
}

void tst_Preview::init()
{
    // Real time unless a test asks otherwise: states such as playing or paused must hold while
    // they are looked at.
    TestMedia::useHeadlessEngine(false);
    dialogs::scriptAnswers(true);
    dialogs::clearRecord();
    QVERIFY(CreateWindowSet());
    frmVelloren->FileListBox->SetMask(QStringLiteral("*.*"));
    frmVelloren->FileListBox->SetNativeDirectory(QFile::encodeName(m_media.dir()));
    m_modes.clear();
}

void tst_Preview::cleanup()
{
    DestroyWindowSet();
    QFile::remove(m_media.dir() + QStringLiteral("/new.mp3"));
}

void tst_Preview::setPlaylist(const QStringList &files)
{
    for (const QString &file : files)
        frmVelloren->lstFiles->Add(QFile::encodeName(file));
    frmVelloren->lstFiles->SetItemIndex(files.isEmpty() ? -1 : 0);
}

void tst_Preview::watchNotifications()
{
    auto handler = player()->OnNotify;
    player()->OnNotify = [this, handler] {
        m_modes << player()->Mode();
        handler();
    };
}

void tst_Preview::playOpensSizesAndShows_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QSize>("window");
    QTest::newRow("320x240 video") << QFile::encodeName(m_media.video()) << QSize(354, 279);
    QTest::newRow("160x120 video") << QFile::encodeName(m_media.smallVideo()) << QSize(194, 159);
    QTest::newRow("sound: a slim bar") << QFile::encodeName(m_media.audio()) << QSize(354, 39);
    QTest::newRow("name not UTF-8") << m_media.rawVideo() << QSize(354, 279);
}

void tst_Preview::playOpensSizesAndShows()
{
    QFETCH(QByteArray, file);
    QFETCH(QSize, window);
    // Entries may carry blanks around the path.
    frmVelloren->lstFiles->Add(" " + file + "\t ");
    frmVelloren->lstFiles->SetItemIndex(0);
    frmMovie->move(400, 300);
    QVERIFY(!player()->EngineStarted()); // nothing of the engine before the first preview

    frmVelloren->PlaySelected();
    watchNotifications();
    QVERIFY(player()->WaitOpened(10000));
    settle();
    QVERIFY(dialogs::asked().isEmpty());
    QVERIFY(player()->DeviceID() != 0);
    QCOMPARE(player()->Mode(), int(mpPlaying));
    QCOMPARE(frmMovie->size(), window);
    QCOMPARE(frmMovie->pos(), QPoint(400, 300));
    QCOMPARE(frmMovie->mask(),
             ToQRegion(CreateRoundRectRgn(1, 1, window.width() - 1, window.height() - 1, 75, 75)));
    QVERIFY(frmMovie->isVisible());
    const int length = player()->Length();
    QVERIFY(qAbs(length - 2000) <= 50);
    QCOMPARE(frmMovie->Tracker->Min(), 0);
    QCOMPARE(frmMovie->Tracker->Max(), length);
    QCOMPARE(frmMovie->Tracker->PageSize(), length / 25);
    QVERIFY(frmVelloren->Timer->isActive());
    QCOMPARE(m_modes, QList<int>{mpPlaying}); // the open's notification finds it playing
    QVERIFY(lit(lamps::Glyph::StripPlay));
    QVERIFY(!lit(lamps::Glyph::StripStop));
}

void tst_Preview::endOfMediumClosesEverything_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("video") << m_media.video();
    QTest::newRow("sound") << m_media.audio();
}

void tst_Preview::endOfMediumClosesEverything()
{
    QFETCH(QString, file);
    // Real time: the first notification finds the medium playing, the last one at its end.
    setPlaylist({file});
    play();
    QVERIFY(frmMovie->isVisible());
    // A file that appears meanwhile shows in the file list once the preview has closed.
    QVERIFY(QFile(m_media.dir() + QStringLiteral("/new.mp3")).open(QIODevice::WriteOnly));
    QVERIFY(waitClosed());
    QVERIFY(lit(lamps::Glyph::StripStop));
    QVERIFY(!lit(lamps::Glyph::StripPlay));
    QVERIFY(!frmMovie->isVisible());
    QVERIFY(!frmVelloren->Timer->isActive());
    QVERIFY(frmVelloren->FileListBox->Items().contains("new.mp3"));
    QVERIFY(dialogs::asked().isEmpty());
}

void tst_Preview::pauseAndResume_data()
{
    QTest::addColumn<bool>("rightPress");
    QTest::newRow("pause button") << false;
    QTest::newRow("right press on the window") << true;
}

void tst_Preview::pauseAndResume()
{
    QFETCH(bool, rightPress);
    auto pause = [rightPress] {
        if (rightPress)
            QTest::mousePress(frmMovie->MovieScreen, Qt::RightButton);
        else
            frmVelloren->PausePreview();
    };
    setPlaylist({m_media.video()});
    play();
    settle();
    pause();
    settle();
    QCOMPARE(player()->Mode(), int(mpPaused));
    QVERIFY(lit(lamps::Glyph::StripPause));
    QVERIFY(frmMovie->isVisible());
    QVERIFY(frmVelloren->Timer->isActive());
    pause();
    QCOMPARE(player()->Mode(), int(mpPlaying));
    // The resume reports once playback runs again.
    QTRY_VERIFY(lit(lamps::Glyph::StripPlay));
    QVERIFY(frmMovie->isVisible());
}

void tst_Preview::playWhilePausedResumesEvenAfterNewSelection()
{
    setPlaylist({m_media.video(), m_media.smallVideo()});
    play();
    settle();
    frmVelloren->PausePreview();
    const int device = player()->DeviceID();
    const int at = player()->Position();
    frmVelloren->lstFiles->SetItemIndex(1);
    play();
    QCOMPARE(player()->DeviceID(), device);
    QCOMPARE(player()->Mode(), int(mpPlaying));
    QVERIFY(player()->Position() >= at);
    QCOMPARE(frmMovie->size(), QSize(354, 279));
    QTRY_VERIFY(lit(lamps::Glyph::StripPlay));
}

void tst_Preview::playWhilePlayingRestartsWithSelectedEntry()
{
    setPlaylist({m_media.video(), m_media.smallVideo()});
    play();
    QVERIFY(playedTo(400));
    frmVelloren->TimerTimer(); // the thumb moves on with playback
    QVERIFY(frmMovie->Tracker->Position() > 100);
    const int device = player()->DeviceID();
    frmVelloren->lstFiles->SetItemIndex(1);
    play();
    QVERIFY(player()->DeviceID() != device);
    QCOMPARE(player()->Mode(), int(mpPlaying));
    QVERIFY2(player()->Position() < 200, qPrintable(QString::number(player()->Position())));
    QCOMPARE(frmMovie->Tracker->Position(), 0);
    QCOMPARE(frmMovie->size(), QSize(194, 159));
    settle();
    // The cut-short play of the first entry reports too; none of it closes the new preview.
    QVERIFY(player()->DeviceID() != 0);
    QVERIFY(frmMovie->isVisible());
    QVERIFY(lit(lamps::Glyph::StripPlay));
}

void tst_Preview::stopHidesAtOnceAndClosesAtNextNotification()
{
    setPlaylist({m_media.video()});
    play();
    settle();
    frmVelloren->StopPreview();
    QVERIFY(!frmMovie->isVisible());
    QVERIFY(player()->DeviceID() != 0);
    QVERIFY(frmVelloren->Timer->isActive());
    QVERIFY(lit(lamps::Glyph::StripPlay));
    settle();
    QCOMPARE(player()->DeviceID(), 0);
    QVERIFY(!frmVelloren->Timer->isActive());
    QVERIFY(lit(lamps::Glyph::StripStop));
}

void tst_Preview::stopOrPauseWithNothingOpenDoNothing()
{
    setPlaylist({m_media.video()});
    frmMovie->SetVisible(true);
    frmVelloren->PausePreview();
    QTest::mousePress(frmMovie->MovieScreen, Qt::RightButton);
    frmVelloren->StopPreview();
    QVERIFY(!frmMovie->isVisible()); // stop still hides the window
    settle();
    QCOMPARE(player()->DeviceID(), 0);
    QVERIFY(!player()->EngineStarted());
    QVERIFY(dialogs::asked().isEmpty());
    // Stopped media: pause does nothing either.
    play();
    player()->Stop();
    frmVelloren->PausePreview();
    QCOMPARE(player()->Mode(), int(mpStopped));
}

void tst_Preview::trackerMoveSeeks_data()
{
    QTest::addColumn<int>("offset");
    QTest::addColumn<bool>("seeks");
    QTest::newRow("far ahead") << 800 << true;
    QTest::newRow("far back") << -300 << true;
    QTest::newRow("11 ahead") << 11 << true;
    QTest::newRow("10 ahead") << 10 << false;
    QTest::newRow("10 back") << -10 << false;
}

void tst_Preview::trackerMoveSeeks()
{
    QFETCH(int, offset);
    QFETCH(bool, seeks);
    setPlaylist({m_media.video()});
    play();
    QVERIFY(playedTo(400));
    frmVelloren->PausePreview();
    frmVelloren->TimerTimer();
    const int at = player()->Position();
    QCOMPARE(frmMovie->Tracker->Position(), at);
    frmMovie->Tracker->SetPosition(at + offset);
    if (seeks) {
        QCOMPARE(player()->Mode(), int(mpPlaying)); // plays on from the thumb, also from pause
        const int now = player()->Position();
        QVERIFY2(now >= at + offset - 10 && now < at + offset + 200,
                 qPrintable(QStringLiteral("%1 after a seek to %2").arg(now).arg(at + offset)));
    } else {
        QCOMPARE(player()->Mode(), int(mpPaused));
        QCOMPARE(player()->Position(), at);
    }
}

void tst_Preview::timerFollowsPlaybackWithoutSeeking()
{
    setPlaylist({m_media.video()});
    frmVelloren->PlaySelected();
    watchNotifications();
    // The ticks are counted from the play, once the engine has opened the file.
    QVERIFY(player()->WaitOpened(10000));
    // Two ticks of the timer move the thumb; a seek would cut the play short and report.
    QVERIFY(QTest::qWaitFor([] { return frmMovie->Tracker->Position() >= 500; }, 1500));
    QCOMPARE(m_modes, QList<int>{mpPlaying});
    QCOMPARE(player()->Mode(), int(mpPlaying));
}

void tst_Preview::timerLeavesPausedThumbAlone()
{
    setPlaylist({m_media.video()});
    play();
    QVERIFY(playedTo(300));
    frmVelloren->PausePreview();
    settle(); // the pause's notifications
    frmVelloren->TimerTimer();
    const int thumb = frmMovie->Tracker->Position();
    const int at = player()->Position();
    watchNotifications();
    QSignalSpy ticks(frmVelloren->Timer, &QTimer::timeout);
    QVERIFY(QTest::qWaitFor([&] { return ticks.size() >= 2; }, 5000));
    QCOMPARE(frmMovie->Tracker->Position(), thumb);
    QCOMPARE(player()->Position(), at);
    QCOMPARE(player()->Mode(), int(mpPaused));
    QVERIFY(m_modes.isEmpty());
}

// The bar knows when it only follows playback: even a move far from where the media stands
// seeks nowhere, however late the timer's reading of the position comes.
void tst_Preview::followingPlaybackNeverSeeks()
{
    setPlaylist({m_media.video()});
    play();
    QVERIFY(playedTo(300));
    frmVelloren->PausePreview();
    settle();
    const int at = player()->Position();
    frmMovie->FollowPlayback(at + 800);
    QCOMPARE(frmMovie->Tracker->Position(), at + 800);
    QCOMPARE(player()->Position(), at);
    QCOMPARE(player()->Mode(), int(mpPaused));
    // The user's move still seeks.
    frmMovie->Tracker->SetPosition(at + 400);
    QCOMPARE(player()->Mode(), int(mpPlaying));
    QVERIFY(player()->Position() >= at + 390);
}

void tst_Preview::playlistChangesStopPreview_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("paused");
    for (bool paused : {false, true}) {
        const char *tag = paused ? ", paused" : "";
        QTest::newRow(qPrintable(QStringLiteral("selection%1").arg(tag))) << "click" << paused;
        QTest::newRow(qPrintable(QStringLiteral("double-click removal%1").arg(tag)))
            << "double-click" << paused;
        QTest::newRow(qPrintable(QStringLiteral("clear%1").arg(tag))) << "clear" << paused;
    }
}

void tst_Preview::playlistChangesStopPreview()
{
    QFETCH(QString, change);
    QFETCH(bool, paused);
    setPlaylist({m_media.video(), m_media.audio()});
    play();
    settle();
    if (paused)
        frmVelloren->PausePreview();
    if (change == "click")
        frmVelloren->lstFilesClick();
    else if (change == "double-click")
        frmVelloren->lstFilesDblClick();
    else
        frmVelloren->btnClearClick();
    QCOMPARE(player()->Mode(), int(mpStopped));
    QVERIFY(waitClosed());
    QVERIFY(!frmMovie->isVisible());
    QVERIFY(!frmVelloren->Timer->isActive());
    QVERIFY(lit(lamps::Glyph::StripStop));
}

void tst_Preview::errorsShowMessageAndStartNothing_data()
{
    QTest::addColumn<QStringList>("playlist");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty playlist") << QStringList() << -1 << "List index out of bounds (-1)";
    QTest::newRow("missing file") << QStringList{m_media.missing()} << 0 << "loading failed";
    QTest::newRow("text file") << QStringList{m_media.notMedia()} << 0
                               << "unrecognized file format";
    // Not regular files: refused at once, where the engine would wait for the pipe's writer.
    QTest::newRow("named pipe") << QStringList{m_media.pipe()} << 0 << "loading failed";
    QTest::newRow("folder") << QStringList{m_media.dir()} << 0 << "loading failed";
    QTest::newRow("device") << QStringList{"/dev/zero"} << 0 << "loading failed";
}

void tst_Preview::errorsShowMessageAndStartNothing()
{
    QFETCH(QStringList, playlist);
    QFETCH(int, index);
    QFETCH(QString, message);
    setPlaylist(playlist);
    frmVelloren->lstFiles->SetItemIndex(index);
    QElapsedTimer clock;
    clock.start();
    play();
    // Far below the engine's own load limit: no input keeps the window waiting.
    QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(dialogs::asked().size(), 1);
    // The engine's reason, after the name of the file it is about.
    QCOMPARE(dialogs::asked().first().text,
             playlist.isEmpty() ? message : playlist.first() + ": " + message);
    QCOMPARE(dialogs::asked().first().flags, unsigned(MB_OK));
    settle();
    QCOMPARE(player()->DeviceID(), 0);
    QVERIFY(!frmMovie->isVisible());
    QVERIFY(!frmVelloren->Timer->isActive());
    QCOMPARE(frmMovie->size(), QSize(134, 39));
}

void tst_Preview::caughtFailuresAreLogged_data()
{
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("logged");
    const QString video = m_media.video();
    QTest::newRow("a receiver of the lamps' state, on a pause's notification")
        << "lamps"
        << "velloren.engine: a notification could not be followed: receiver failed";
    QTest::newRow("a receiver of the preview's end, on Stop")
        << "stop"
        << "velloren.engine: stop failed: receiver failed";
    QTest::newRow("the preview window's shape, as the preview starts")
        << "shape"
        << QStringLiteral("velloren.engine: preview of %1 could not start: Cannot create the "
                          "window region")
               .arg(video);
    QTest::newRow("no entry chosen")
        << "no entry"
        << "velloren.engine: preview of  failed: List index out of bounds (-1)";
}

// What the preview's handlers catch is logged in the engine's category with what failed, also
// where the user is told nothing.
void tst_Preview::caughtFailuresAreLogged()
{
    QFETCH(QString, failure);
    QFETCH(QString, logged);
    setPlaylist({m_media.video()});
    bool failing = true; // the receiver fails once
    const auto fail = [&failing] {
        if (std::exchange(failing, false))
            throw Exception(QStringLiteral("receiver failed"));
    };
    QObject receivers; // the failing receiver's connection goes with it
    const auto shapes = qScopeGuard([] { FailRegionCreation(false); });
    LogCapture log;
    if (failure == "no entry") {
        frmVelloren->lstFiles->SetItemIndex(-1);
        frmVelloren->PlaySelected();
    } else if (failure == "shape") {
        FailRegionCreation(true);
        play();
    } else {
        play();
        QVERIFY(playedTo(100));
        if (failure == "lamps") {
            connect(frmVelloren, &TfrmVelloren::LampStateChanged, &receivers, fail);
            frmVelloren->PausePreview();
        } else {
            connect(frmVelloren, &TfrmVelloren::PreviewClosed, &receivers, fail);
            frmVelloren->StopPreview();
        }
        settle();
        QVERIFY(!failing); // the receiver was reached
    }
    // Once, and nothing else of the engine's.
    QTRY_COMPARE(log.lines.filter(QStringLiteral("velloren.engine")), QStringList{logged});
}

void tst_Preview::failedPlayLeavesPreviousWindow()
{
    setPlaylist({m_media.video(), m_media.missing()});
    play();
    settle();
    frmVelloren->lstFiles->SetItemIndex(1);
    play();
    QCOMPARE(dialogs::asked().size(), 1);
    QCOMPARE(dialogs::asked().first().text, m_media.missing() + ": loading failed");
    QCOMPARE(player()->DeviceID(), 0);
    // The closed play's notification comes after the close and changes nothing.
    settle();
    QVERIFY(frmMovie->isVisible());
    QVERIFY(frmVelloren->Timer->isActive());
    QCOMPARE(frmMovie->size(), QSize(354, 279));
    QVERIFY(lit(lamps::Glyph::StripPlay));
    frmVelloren->StopPreview();
    QVERIFY(!frmMovie->isVisible());
}

// An engine that crashes mid-preview (a decoder failing on a broken file) takes only its own
// process down: the preview closes with the reason, the playlist is untouched, and the next
// preview plays with a new engine.
void tst_Preview::engineCrashClosesPreviewWithMessage()
{
    setPlaylist({m_media.video(), m_media.audio()});
    play();
    QVERIFY(frmMovie->isVisible());
    const qint64 engine = player()->EngineProcessId();
    QVERIFY(engine > 0);
    QCOMPARE(::kill(pid_t(engine), SIGKILL), 0);
    QVERIFY(waitClosed());
    QCOMPARE(dialogs::asked().size(), 1);
    QCOMPARE(dialogs::asked().first().text, QStringLiteral("The media engine crashed (Killed)"));
    QVERIFY(!frmMovie->isVisible());
    QVERIFY(!frmVelloren->Timer->isActive());
    QCOMPARE(frmVelloren->lstFiles->Count(), 2);
    play();
    QCOMPARE(player()->Mode(), int(mpPlaying));
    QVERIFY(player()->EngineProcessId() != engine);
    QVERIFY(frmMovie->isVisible());
    QCOMPARE(dialogs::asked().size(), 1);
}

// An engine stopped mid-preview (SIGSTOP) never holds the window: the timer's tick, pause, a
// click in the playlist, stop and a play of another entry all return at once while the engine
// answers nothing. Once it has stayed silent for the watchdog's time it is ended and the preview
// says so; the next preview plays on a new engine.
void tst_Preview::stoppedEngineNeverHoldsWindow()
{
    TMpvSession::SetAnswerTimeout(2000);
    const auto restore = qScopeGuard([] { TMpvSession::SetAnswerTimeout(20000); });
    setPlaylist({m_media.video(), m_media.smallVideo()});
    play();
    QVERIFY(playedTo(200));
    const qint64 engine = player()->EngineProcessId();
    QCOMPARE(::kill(pid_t(engine), SIGSTOP), 0);
    QElapsedTimer clock;
    clock.start();
    frmVelloren->TimerTimer();
    frmVelloren->PausePreview();
    frmVelloren->TimerTimer();
    frmVelloren->lstFilesClick();
    frmVelloren->StopPreview();
    frmVelloren->lstFiles->SetItemIndex(1);
    frmVelloren->PlaySelected();
    frmVelloren->TimerTimer();
    // Far below the watchdog's time, which any wait for the engine would take.
    QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(dialogs::asked().isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(dialogs::asked().size(), 1, 10000);
    // Named with the file being opened, as every failed preview is.
    QCOMPARE(dialogs::asked().first().text,
             m_media.smallVideo() +
                 QStringLiteral(": The media engine stopped answering (no answer in 2 s)"));
    QCOMPARE(player()->DeviceID(), 0);
    QCOMPARE(player()->EngineProcessId(), 0);
    QVERIFY(!frmMovie->isVisible());
    play();
    QCOMPARE(player()->Mode(), int(mpPlaying));
    QVERIFY(player()->EngineProcessId() != engine);
    QCOMPARE(frmMovie->size(), QSize(194, 159));
    QCOMPARE(dialogs::asked().size(), 1);
}

// A click on an entry brings up the transport strip and starts the engine meanwhile: the first
// Play finds it running instead of starting one. Nothing of the engine runs before.
void tst_Preview::selectionStartsEngineForFirstPlay()
{
    setPlaylist({m_media.video()});
    QVERIFY(!player()->EngineStarted());
    frmVelloren->lstFilesClick();
    QVERIFY(player()->EngineStarted());
    const qint64 engine = player()->EngineProcessId();
    QVERIFY(engine > 0);
    play();
    QCOMPARE(player()->Mode(), int(mpPlaying));
    QCOMPARE(player()->EngineProcessId(), engine);
    QVERIFY(frmMovie->isVisible());
    QCOMPARE(frmMovie->size(), QSize(354, 279));
    QVERIFY(dialogs::asked().isEmpty());
}

void tst_Preview::closingMainWindowWhilePlaying()
{
    setPlaylist({m_media.video()});
    play();
    frmVelloren->PausePreview();
    frmVelloren->PausePreview(); // notifications are queued now
    frmVelloren->Close();
    QCOMPARE(player(), nullptr);
    settle();
    // Whatever runs after the close finds no player and does nothing.
    frmVelloren->TimerTimer();
    frmVelloren->PlaySelected();
    frmVelloren->PausePreview();
    frmVelloren->StopPreview();
    frmVelloren->lstFilesClick();
    frmVelloren->PlayerNotify();
    frmMovie->Tracker->SetPosition(frmMovie->Tracker->Position() + 100);
    QVERIFY(dialogs::asked().isEmpty());
}

QTEST_MAIN(tst_Preview)
#include "tst_preview.moc"
