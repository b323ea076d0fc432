// The kinds of media file the browser's "All Types" filters offer beyond the first ones (which
// filter lists which name: tst_edit): a file of each kind plays in the preview's engine.

#include "platform/mediaplayer.h"
#include "testmedia.h"

#include <QFileInfo>
#include <QTest>

#include <memory>

class tst_MediaKinds : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { TestMedia::useHeadlessEngine(); }
    void eachKindPlays_data();
    void eachKindPlays();
};

void tst_MediaKinds::eachKindPlays_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("video");
    QTest::addColumn<bool>("lengthKnown");
    for (const char *name :
         {"clip.wmv", "clip.mpeg", "clip.ts", "clip.m2ts", "clip.mts", "clip.vob", "clip.flv"})
        QTest::newRow(name) << QString::fromLatin1(name) << true << true;
    for (const char *name : {"clip.wma", "clip.mp2", "clip.wv", "clip.ape"})
        QTest::newRow(name) << QString::fromLatin1(name) << false << true;
    // A Musepack 8 stream without a seek table tells the engine no length: it plays to its end
    // all the same.
    QTest::newRow("clip.mpc") << QStringLiteral("clip.mpc") << false << false;
}

void tst_MediaKinds::eachKindPlays()
{
    QFETCH(QString, name);
    QFETCH(bool, video);
    QFETCH(bool, lengthKnown);

    // The clip of that kind opens with its picture (or none), plays and ends at its end.
    const QString file = TestMedia::clip(QStringLiteral("kinds/") + name);
    QVERIFY2(QFileInfo(file).isFile(), qPrintable(file + QStringLiteral(" is missing")));
    auto player = std::make_unique<TMediaPlayer>(nullptr);
    int notifications = 0;
    player->OnNotify = [&notifications] { ++notifications; };
    player->SetFileName(file);
    player->Open();
    // The open ends in the background; the test waits for it.
    QVERIFY(player->WaitOpened(10000));
    QVERIFY2(player->DeviceID() != 0, qPrintable(player->OpenError()));
    const auto shown = player->DisplayRect();
    QCOMPARE(shown.has_value(), video);
    if (shown)
        QCOMPARE(*shown, QRect(0, 0, 160, 120));
    player->Play();
    QCOMPARE(player->Mode(), int(mpPlaying));
    QTRY_COMPARE_WITH_TIMEOUT(player->Mode(), int(mpStopped), 5000);
    // A second of media was played through: the position stands at its end.
    if (lengthKnown)
        QVERIFY2(player->Length() >= 800, qPrintable(QString::number(player->Length())));
    QCOMPARE(player->Position(), player->Length());
    QTRY_COMPARE(notifications, 1);
}

QTEST_MAIN(tst_MediaKinds)
#include "tst_mediakinds.moc"
