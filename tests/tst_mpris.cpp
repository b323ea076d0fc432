// The desktop's media controls: the preview on the session bus as an MPRIS 2 player, read and
// driven from outside with gdbus, as a desktop's media panel does. The test runs on a session
// bus of its own (dbus-run-session).

#include "app/windowset.h"
#include "main/velloren.h"
#include "platform/mediaplayer.h"
#include "platform/mpris.h"
#include "testmedia.h"
#include "widgets/dialogs.h"
#include "widgets/listbox.h"

#include <QApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <unistd.h>

#include <vector>

namespace {

const QString kPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kPlayer = QStringLiteral("org.mpris.MediaPlayer2.Player");

// Runs gdbus with `args` while the event loop serves the program's side of the bus; its output,
// or a null string when it failed.
QString gdbus(const QStringList &args)
{
    QProcess process;
    process.start(QStringLiteral("gdbus"), args);
    if (!process.waitForStarted() ||
        !QTest::qWaitFor([&process] { return process.state() == QProcess::NotRunning; }, 10000))
        return {};
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

QString call(const QString &method, const QStringList &args = {})
{
    return gdbus(QStringList{"call", "--session", "--dest", MprisPlayer::ServiceName(),
                             "--object-path", kPath, "--method", method} +
                 args);
}

QString busProperty(const QString &interface, const QString &name)
{
    return call(QStringLiteral("org.freedesktop.DBus.Properties.Get"), {interface, name});
}

// Whether the player's name is on the bus, asked of the bus itself.
bool onBus()
{
    return gdbus({"call", "--session", "--dest", "org.freedesktop.DBus", "--object-path",
                  "/org/freedesktop/DBus", "--method", "org.freedesktop.DBus.NameHasOwner",
                  MprisPlayer::ServiceName()}) == QLatin1String("(true,)");
}

TMediaPlayer *player()
{
    return frmVelloren->Player;
}

} // namespace

class tst_Mpris : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup() { DestroyWindowSet(); }
    void onBusOnlyWhilePreviewRuns();
    void showsTheEntry();
    void desktopControlsThePreview();
    void seeks();

private:
    void preview(const QByteArray &entry, const edit::EntryMeta &meta = {});
    TestMedia m_media;
};

void tst_Mpris::initTestCase()
{
    QVERIFY(m_media.make());
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("gdbus")).isEmpty(), "gdbus is needed");
}

void tst_Mpris::init()
{
    // Real time: states such as playing or paused must hold while they are looked at.
    TestMedia::useHeadlessEngine(false);
    dialogs::scriptAnswers(true);
    dialogs::clearRecord();
    QVERIFY(CreateWindowSet());
}

void tst_Mpris::preview(const QByteArray &entry, const edit::EntryMeta &meta)
{
    frmVelloren->lstFiles->Add(entry);
    if (!meta.isEmpty()) {
        edit::EntryList entries = frmVelloren->lstFiles->Entries();
        entries.setMeta(entries.size() - 1, meta);
        frmVelloren->lstFiles->Assign(std::move(entries), -1);
    }
    frmVelloren->lstFiles->SetItemIndex(frmVelloren->lstFiles->Count() - 1);
    frmVelloren->PlaySelected();
    QVERIFY(player()->WaitOpened(10000));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    QVERIFY(player()->DeviceID() != 0);
}

void tst_Mpris::onBusOnlyWhilePreviewRuns()
{
    QVERIFY(!onBus());
    preview(QFile::encodeName(TestMedia::clip(QStringLiteral("clip.avi"))));
    QVERIFY(onBus());
    QCOMPARE(busProperty(kPlayer, "PlaybackStatus"), QStringLiteral("(<'Playing'>,)"));
    QCOMPARE(busProperty("org.mpris.MediaPlayer2", "Identity"), QStringLiteral("(<'Velloren'>,)"));
    QCOMPARE(busProperty("org.mpris.MediaPlayer2", "DesktopEntry"),
             QStringLiteral("(<'velloren'>,)"));
    // The preview stopped from the program's own button: the name goes.
    frmVelloren->StopPreview();
    QTRY_COMPARE(player()->DeviceID(), 0);
    QVERIFY(!onBus());
    // A second preview comes back on the bus.
    frmVelloren->PlaySelected();
    QVERIFY(player()->WaitOpened(10000));
    QTRY_VERIFY(onBus());
    // And one that ends by itself leaves it too.
    frmVelloren->StopPreview();
    QTRY_VERIFY(!onBus());
}

void tst_Mpris::showsTheEntry()
{
    // The title and artist the playlist holds for the entry, its length and where it is.
    edit::EntryMeta meta;
    meta.known = edit::EntryMetaView::Title | edit::EntryMetaView::Artist;
    meta.title = "Test Card";
    meta.artist = "The Bars";
    preview(QFile::encodeName(TestMedia::clip(QStringLiteral("clip.avi"))), meta);
    const QString metadata = busProperty(kPlayer, "Metadata");
    QVERIFY2(metadata.contains(QLatin1String("'xesam:title': <'Test Card'>")),
             qPrintable(metadata));
    QVERIFY2(metadata.contains(QLatin1String("'xesam:artist': <['The Bars']>")),
             qPrintable(metadata));
    QVERIFY2(metadata.contains(QLatin1String("'mpris:length': <int64 20000000>")),
             qPrintable(metadata));
    QVERIFY2(metadata.contains(QLatin1String("'mpris:trackid': <objectpath '/org/velloren/")),
             qPrintable(metadata));
    QVERIFY(QTest::qWaitFor([] { return player()->Position() >= 300; }, 5000));
    const QString position = busProperty(kPlayer, "Position");
    bool ok = false;
    const qlonglong us = position.section(' ', 1).section('>', 0, 0).toLongLong(&ok);
    QVERIFY2(ok && us >= 300000 && us <= 20000000, qPrintable(position));

    // Without a title of its own, the file's name stands for it.
    frmVelloren->StopPreview();
    QTRY_COMPARE(player()->DeviceID(), 0);
    preview(QFile::encodeName(m_media.video()));
    const QString plain = busProperty(kPlayer, "Metadata");
    QVERIFY2(plain.contains(QLatin1String("'xesam:title': <'video 320x240'>")), qPrintable(plain));
    QVERIFY(!plain.contains(QLatin1String("xesam:artist")));
}

void tst_Mpris::desktopControlsThePreview()
{
    preview(QFile::encodeName(TestMedia::clip(QStringLiteral("clip.avi"))));
    QTRY_COMPARE(player()->Mode(), int(mpPlaying));
    QVERIFY(!call(kPlayer + ".PlayPause").isNull());
    QTRY_COMPARE(player()->Mode(), int(mpPaused));
    QTRY_COMPARE(busProperty(kPlayer, "PlaybackStatus"), QStringLiteral("(<'Paused'>,)"));
    // Pause while paused keeps it paused; Play resumes.
    QVERIFY(!call(kPlayer + ".Pause").isNull());
    QCOMPARE(player()->Mode(), int(mpPaused));
    QVERIFY(!call(kPlayer + ".Play").isNull());
    QTRY_COMPARE(player()->Mode(), int(mpPlaying));
    QTRY_COMPARE(busProperty(kPlayer, "PlaybackStatus"), QStringLiteral("(<'Playing'>,)"));
    QVERIFY(!call(kPlayer + ".PlayPause").isNull());
    QTRY_COMPARE(player()->Mode(), int(mpPaused));
    QVERIFY(!call(kPlayer + ".PlayPause").isNull());
    QTRY_COMPARE(player()->Mode(), int(mpPlaying));
    // Stop ends the preview, and the player leaves the bus.
    QVERIFY(!call(kPlayer + ".Stop").isNull());
    QTRY_COMPARE(player()->DeviceID(), 0);
    QTRY_VERIFY(!onBus());
}

void tst_Mpris::seeks()
{
    preview(QFile::encodeName(TestMedia::clip(QStringLiteral("clip.avi"))));
    QTRY_COMPARE(player()->Mode(), int(mpPlaying));
    const QString metadata = busProperty(kPlayer, "Metadata");
    const QString track = metadata.section("objectpath '", 1).section('\'', 0, 0);
    QVERIFY2(track.startsWith(QLatin1String("/org/velloren/")), qPrintable(metadata));
    QVERIFY(!call(kPlayer + ".SetPosition", {track, "12000000"}).isNull());
    QTRY_VERIFY(player()->Position() >= 12000);
    QVERIFY(!call(kPlayer + ".Seek", {"--", "-10000000"}).isNull());
    QTRY_VERIFY(player()->Position() < 6000);
    // Another track's position is not this one's (the call has been handled when it returns).
    QVERIFY(!call(kPlayer + ".SetPosition", {"/org/velloren/Other", "15000000"}).isNull());
    QVERIFY(player()->Position() < 12000);
}

// The test needs a session bus of its own: without one it starts itself again under
// dbus-run-session.
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("VELLOREN_TEST_PRIVATE_BUS")) {
        qputenv("VELLOREN_TEST_PRIVATE_BUS", "1");
        std::vector<char *> args{const_cast<char *>("dbus-run-session"), const_cast<char *>("--")};
        for (int i = 0; i < argc; ++i)
            args.push_back(argv[i]);
        args.push_back(nullptr);
        execvp(args[0], args.data());
        perror("dbus-run-session");
        return 1;
    }
    QApplication app(argc, argv);
    tst_Mpris test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_mpris.moc"
