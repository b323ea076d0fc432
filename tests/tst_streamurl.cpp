/*
 * Holds streamurl::check(), isStreamUrl() and readLines() to fixed texts. The table gives an
 * input, the entry expected from it and a word from the refusal; an empty entry stands for a
 * refusal and picks the branch that check() takes. A second test runs a block of mixed lines
 * through readLines() and compares what was accepted, what was refused and why. The two tests
 * share no state, so they can run in either order.
 */
#include "core/streamurl.h"

#include <QTest>

class tst_StreamUrl : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test pairs the two by name: check_data() fills the table, then check() runs once for each
    // row of it.
    void check_data();
    void check();
    void readLines();
};

void tst_StreamUrl::check_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("entry");    // empty: refused
    QTest::addColumn<QString>("reasonHolds"); // a word the reason holds

    QTest::newRow("http") << QByteArray("http://radio.example/live.mp3")
                          << QByteArray("http://radio.example/live.mp3") << QString();
    QTest::newRow("https with query and port")
        << QByteArray("https://h.example:8443/a.m3u8?token=1#t")
        << QByteArray("https://h.example:8443/a.m3u8?token=1#t") << QString();
    QTest::newRow("rtsp") << QByteArray("rtsp://cam.local:554/stream1")
                          << QByteArray("rtsp://cam.local:554/stream1") << QString();
    QTest::newRow("rtmp") << QByteArray("rtmp://live.example/app/key")
                          << QByteArray("rtmp://live.example/app/key") << QString();
    QTest::newRow("mms") << QByteArray("mms://media.example/show.wmv")
                         << QByteArray("mms://media.example/show.wmv") << QString();
    QTest::newRow("ftp with user") << QByteArray("ftp://anna@files.example/pub/a.ogg")
                                   << QByteArray("ftp://anna@files.example/pub/a.ogg") << QString();
    QTest::newRow("smb") << QByteArray("smb://nas/music/a.flac")
                         << QByteArray("smb://nas/music/a.flac") << QString();
    QTest::newRow("udp multicast")
        << QByteArray("udp://@239.0.0.1:1234") << QByteArray("udp://@239.0.0.1:1234") << QString();
    QTest::newRow("IPv6 server") << QByteArray("http://[2001:db8::1]:8000/s")
                                 << QByteArray("http://[2001:db8::1]:8000/s") << QString();
    QTest::newRow("scheme in capitals, blanks around")
        << QByteArray("  HTTP://Radio.example/Live.mp3 \t\r")
        << QByteArray("http://Radio.example/Live.mp3") << QString();
    // A blank in the path is escaped. The row "bad server name" has its blank in the server part,
    // and there the text is refused.
    QTest::newRow("blank inside becomes %20")
        << QByteArray("http://h.example/my song.mp3")
        << QByteArray("http://h.example/my%20song.mp3") << QString();
    // The two escaped bytes are one UTF-8 letter, which must not turn into %C3%BA. The second
    // escape ends at the "s" because that is no hex digit; a letter from a to f there would be
    // swallowed by it.
    QTest::newRow("letters beyond ASCII kept")
        << QByteArray("http://h.example/m\xc3\xbasica.mp3")
        << QByteArray("http://h.example/m\xc3\xbasica.mp3") << QString();
    // The one accepted row whose entry is not a URL: the scheme goes and %20 is decoded to a
    // blank, since a path has no escapes.
    QTest::newRow("file URL gives the path") << QByteArray("file:///home/a/My%20Song.mp3")
                                             << QByteArray("/home/a/My Song.mp3") << QString();

    QTest::newRow("no scheme") << QByteArray("radio.example/live.mp3") << QByteArray()
                               << QStringLiteral("not a URL");
    QTest::newRow("a path") << QByteArray("/home/a/song.mp3") << QByteArray()
                            << QStringLiteral("not a URL");
    // "C:" has the shape of a one-letter scheme, so the reason must say what the text is instead
    // of naming an unknown scheme.
    QTest::newRow("Windows path") << QByteArray("C:\\Music\\a.mp3") << QByteArray()
                                  << QStringLiteral("Windows path");
    QTest::newRow("unknown scheme") << QByteArray("gopher://h.example/1") << QByteArray()
                                    << QStringLiteral("\"gopher:\" is not a scheme");
    QTest::newRow("script") << QByteArray("javascript:alert(1)") << QByteArray()
                            << QStringLiteral("\"javascript:\"");
    QTest::newRow("mailto") << QByteArray("mailto:a@b.example") << QByteArray()
                            << QStringLiteral("\"mailto:\"");
    // The scheme is a known one here; what is refused is the missing "//", and the reason has to
    // quote it.
    QTest::newRow("no slashes") << QByteArray("http:h.example/a") << QByteArray()
                                << QStringLiteral("\"//\"");
    QTest::newRow("no server") << QByteArray("http:///a.mp3") << QByteArray()
                               << QStringLiteral("no server");
    QTest::newRow("only a port") << QByteArray("http://:80/a") << QByteArray()
                                 << QStringLiteral("no server");
    QTest::newRow("nothing after the scheme")
        << QByteArray("https://") << QByteArray() << QStringLiteral("no server");
    QTest::newRow("control character") << QByteArray("http://h.example/a\x01.mp3") << QByteArray()
                                       << QStringLiteral("control character");
    // Tabs at the ends are trimmed, as in the row with capitals; one between other characters
    // refuses the text.
    QTest::newRow("tab inside") << QByteArray("http://h.example/a\tb.mp3") << QByteArray()
                                << QStringLiteral("tab");
    QTest::newRow("bad server name")
        << QByteArray("http://h example/a") << QByteArray() << QStringLiteral("not a valid URL");
    // A file URL is accepted for its local path, so one that names a server has no path to give.
    QTest::newRow("file URL of another machine")
        << QByteArray("file://server/share/a.mp3") << QByteArray() << QStringLiteral("no file");
    QTest::newRow("empty") << QByteArray("   ") << QByteArray() << QStringLiteral("empty");
}

void tst_StreamUrl::check()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, entry);
    QFETCH(QString, reasonHolds);
    const streamurl::Checked checked = streamurl::check(text);
    // Compared on refused rows as well: a refusal has to leave the entry empty, not partly filled.
    QCOMPARE(checked.entry, entry);
    if (entry.isEmpty()) {
        QVERIFY2(checked.reason.contains(reasonHolds), qPrintable(checked.reason));
    } else {
        QVERIFY(checked.reason.isEmpty());
        // The file URL row is accepted and yet is no stream: its entry starts with "/", so
        // isStreamUrl() must be false for it and true for the other accepted rows.
        QCOMPARE(streamurl::isStreamUrl(text), !entry.startsWith('/'));
    }
}

void tst_StreamUrl::readLines()
{
    const streamurl::Lines lines = streamurl::readLines(
        QStringLiteral("http://a.example/1.mp3\r\n\n  \nnot a url\nrtsp://cam/2\r\nftp:/x\n"
                       "https://b.example/3"));
    // The empty line and the one of two blanks land in neither list, "\r" is cut off, and the last
    // line counts without a line end: seven lines give three accepted and two refused.
    QCOMPARE(lines.accepted,
             (QList<QByteArray>{"http://a.example/1.mp3", "rtsp://cam/2", "https://b.example/3"}));
    QCOMPARE(lines.refused, (QStringList{"not a url", "ftp:/x"}));
    // Reasons run parallel to the refused lines. A wrong size ends the test here, before the
    // indexing below could go out of range.
    QCOMPARE(lines.reasons.size(), 2);
    QVERIFY(lines.reasons[0].contains(QLatin1String("not a URL")));
    QVERIFY(lines.reasons[1].contains(QLatin1String("\"//\"")));
    QVERIFY(streamurl::readLines(QStringLiteral("\n \n")).accepted.isEmpty());
}

// No application object is made; these tests need no event loop.
QTEST_APPLESS_MAIN(tst_StreamUrl)
#include "tst_streamurl.moc"
