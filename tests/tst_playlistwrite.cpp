/*
 * Checks how a playlist is turned into M3U8 or XSPF text, working on made-up paths and texts in
 * memory. savedTarget settles the final name and format from what was typed and the chosen filter;
 * m3u8Text and xspfText pin the exact bytes for a few telling entries; roundTrip feeds the written
 * text to playlistimport and expects the same entries back. The exact texts guard the form other
 * programs see, the round trip guards against losing or altering a name.
 */
#include "core/playlistimport.h"
#include "core/playlistwrite.h"

#include <QXmlStreamReader>
#include <QtTest>

using Entries = QList<QByteArray>;
using playlistwrite::Format;

// Lets Format travel in a QVariant, as the data column and QFETCH require.
Q_DECLARE_METATYPE(playlistwrite::Format)

// Saving in the formats the players on Linux read.
class tst_PlaylistWrite : public QObject
{
    Q_OBJECT
private slots:
    void savedTarget_data();
    void savedTarget();
    void m3u8Text();
    void xspfText();
    void roundTrip_data();
    void roundTrip();
};

namespace {

// Has no extension; the tests append one. Its folder, /home/u/Music, decides which entries may be
// written as relative names.
const QString kList = QStringLiteral("/home/u/Music/list");

} // namespace

// A typed ending of .m3u8, .m3u or .xspf, in any case, wins over the filter. Otherwise the filter
// decides: 1 is ASX, 2 text, 3 M3U8, 4 XSPF and 5 all files, and its ending is appended unless
// already there.
void tst_PlaylistWrite::savedTarget_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("filter");
    QTest::addColumn<QString>("saved");
    QTest::addColumn<Format>("format");
    QTest::newRow("m3u8 appended") << "/d/party" << 3 << "/d/party.m3u8" << Format::M3u8;
    QTest::newRow("m3u8 kept, any case") << "/d/party.M3u8" << 3 << "/d/party.M3u8" << Format::M3u8;
    QTest::newRow("xspf appended") << "/d/party" << 4 << "/d/party.xspf" << Format::Xspf;
    // .asx does not override the filter, and the new ending is added after it, not put in its
    // place.
    QTest::newRow("xspf appended after another extension")
        << "/d/party.asx" << 4 << "/d/party.asx.xspf" << Format::Xspf;
    QTest::newRow("only at the end: a folder named .m3u8")
        << "/d.m3u8/party" << 3 << "/d.m3u8/party.m3u8" << Format::M3u8;
    QTest::newRow("typed m3u8 with the ASX filter")
        << "/d/party.m3u8" << 1 << "/d/party.m3u8" << Format::M3u8;
    // An .m3u name gets the M3U8 format too and keeps its spelling.
    QTest::newRow("typed m3u with the text filter")
        << "/d/party.M3U" << 2 << "/d/party.M3U" << Format::M3u8;
    QTest::newRow("typed xspf with the M3U8 filter")
        << "/d/party.xspf" << 3 << "/d/party.xspf" << Format::Xspf;
    QTest::newRow("typed XSPF with all files") << "/d/P.XSPF" << 5 << "/d/P.XSPF" << Format::Xspf;
    QTest::newRow("asx rule unchanged") << "/d/party" << 1 << "/d/party.asx" << Format::Asx;
    QTest::newRow("asx rule: .m3u8 not at the end")
        << "/d/party.m3u8.old" << 1 << "/d/party.m3u8.old.asx" << Format::Asx;
    // The filter here picks only the ending; the format stays Asx, as it does for all files, where
    // nothing is appended.
    QTest::newRow("text rule unchanged") << "/d/notes" << 2 << "/d/notes.txt" << Format::Asx;
    QTest::newRow("all files: the ASX text") << "/d/notes" << 5 << "/d/notes" << Format::Asx;
}

void tst_PlaylistWrite::savedTarget()
{
    QFETCH(QString, typed);
    QFETCH(int, filter);
    QFETCH(QString, saved);
    QFETCH(Format, format);
    const playlistwrite::Target target = playlistwrite::savedTarget(typed, filter);
    QCOMPARE(target.name, saved);
    QCOMPARE(target.format, format);
}

void tst_PlaylistWrite::m3u8Text()
{
    // The last entry shares the letters /home/u/Music with the folder but lies outside it, so it
    // must stay absolute.
    const Entries entries = {"/home/u/Music/First Song.mp3", "/home/u/Music/sub/clip.final.avi",
                             "/srv/other/b&c.ogg",           "http://radio.example/live?a=1&b=2",
                             "/home/u/Music/#1 hit.mp3",     "/home/u/Music/caf\xe9 50%.mp3",
                             "/home/u/Music/two\nlines.mp3", "C:\\Music\\w.wma",
                             "/home/u/Musical/near.mp3"};
    // A name inside the folder becomes relative. "#1 hit.mp3" gets "./" in front, since a line
    // starting with # is a comment in M3U. A name with a byte that is not UTF-8, or with a line
    // break, becomes a file URI: \xe9 turns into %E9 and its literal % into %25. Titles cannot be
    // encoded that way, so they take a replacement character or a blank instead.
    QCOMPARE(playlistwrite::playlistText(Format::M3u8, kList + ".m3u8", entries),
             QByteArray("#EXTM3U\n"
                        "#EXTINF:-1,First Song\nFirst Song.mp3\n"
                        "#EXTINF:-1,clip.final\nsub/clip.final.avi\n"
                        "#EXTINF:-1,b&c\n/srv/other/b&c.ogg\n"
                        "#EXTINF:-1,live?a=1&b=2\nhttp://radio.example/live?a=1&b=2\n"
                        "#EXTINF:-1,#1 hit\n./#1 hit.mp3\n"
                        "#EXTINF:-1,caf\xef\xbf\xbd 50%\nfile:///home/u/Music/caf%E9%2050%25.mp3\n"
                        "#EXTINF:-1,two lines\nfile:///home/u/Music/two%0Alines.mp3\n"
                        "#EXTINF:-1,w\nC:\\Music\\w.wma\n"
                        "#EXTINF:-1,near\n/home/u/Musical/near.mp3\n"));
}

void tst_PlaylistWrite::xspfText()
{
    const Entries entries = {"/home/u/Music/a b&c.mp3", "/srv/x:y#.ogg",
                             "/home/u/Music/sub/A-1_b~.c.ogg", "http://s/p?a=1&b=<2>",
                             "/home/u/Music/.hidden"};
    // A location is a URI, so a name with a blank or & goes out as an absolute, percent-encoded
    // file URI even inside the folder, while sub/A-1_b~.c.ogg needs no encoding and stays
    // relative. The http entry gets XML escapes only. The title .hidden stays whole, because
    // cutting at its dot would leave nothing.
    QCOMPARE(
        playlistwrite::playlistText(Format::Xspf, kList + ".xspf", entries),
        QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                   "<playlist version=\"1\" xmlns=\"http://xspf.org/ns/0/\">\n"
                   "  <trackList>\n"
                   "    <track>\n      <location>file:///home/u/Music/a%20b%26c.mp3</location>\n"
                   "      <title>a b&amp;c</title>\n    </track>\n"
                   "    <track>\n      <location>file:///srv/x%3Ay%23.ogg</location>\n"
                   "      <title>x:y#</title>\n    </track>\n"
                   "    <track>\n      <location>sub/A-1_b~.c.ogg</location>\n"
                   "      <title>A-1_b~.c</title>\n    </track>\n"
                   "    <track>\n      <location>http://s/p?a=1&amp;b=&lt;2&gt;</location>\n"
                   "      <title>p?a=1&amp;b=&lt;2&gt;</title>\n    </track>\n"
                   "    <track>\n      <location>.hidden</location>\n"
                   "      <title>.hidden</title>\n    </track>\n"
                   "  </trackList>\n</playlist>\n"));
}

void tst_PlaylistWrite::roundTrip_data()
{
    QTest::addColumn<QByteArray>("entry");
    QTest::newRow("plain, inside the folder") << QByteArray("/home/u/Music/a.mp3");
    QTest::newRow("below the folder") << QByteArray("/home/u/Music/sub/deeper/b.flac");
    QTest::newRow("outside the folder") << QByteArray("/home/u/Video/c.avi");
    // A plain prefix test without the slash would take this for a file inside /home/u/Music.
    QTest::newRow("the folder's name as a prefix") << QByteArray("/home/u/Music2/d.mp3");
    QTest::newRow("spaces") << QByteArray("/home/u/Music/My Band/A Song.mp3");
    QTest::newRow("&") << QByteArray("/home/u/Music/Rock & Roll.mp3");
    QTest::newRow("# first") << QByteArray("/home/u/Music/#1.mp3");
    QTest::newRow("# inside, outside the folder") << QByteArray("/srv/a#b.mp3");
    // Decoding this name once too often would turn %41 into A.
    QTest::newRow("%") << QByteArray("/home/u/Music/100% pure %41.mp3");
    QTest::newRow("non-ASCII UTF-8") << QByteArray("/home/u/Music/Bj\xc3\xb6rk/J\xc3\xb3ga.mp3");
    QTest::newRow("not UTF-8") << QByteArray("/home/u/Music/caf\xe9.mp3");
    QTest::newRow("not UTF-8, outside") << QByteArray("/srv/\xff\xfe.wav");
    // Written raw, this name would break into two lines of an M3U8.
    QTest::newRow("line break") << QByteArray("/home/u/Music/a\r\nb.mp3");
    QTest::newRow("leading blank") << QByteArray("/home/u/Music/ lead.mp3");
    QTest::newRow("trailing blank") << QByteArray("/home/u/Music/trail.mp3 ");
    QTest::newRow("name that looks like a URL") << QByteArray("/home/u/Music/http:x");
    QTest::newRow("name that looks like a Windows path") << QByteArray("/home/u/Music/C:\\x.mp3");
    QTest::newRow("name starting with file:") << QByteArray("/home/u/Music/file:x.mp3");
    QTest::newRow("quotes and angle brackets") << QByteArray("/home/u/Music/<\"it's\">.mp3");
    // The path must come back as spelt, not shortened to /home/u/Music/a/c.mp3.
    QTest::newRow("doubled slash and dot segments, inside")
        << QByteArray("/home/u/Music//a/./b/../c.mp3");
    // As a URI reference, two leading slashes introduce a host name, so the path must not be
    // written bare in an XSPF.
    QTest::newRow("doubled slash at the root") << QByteArray("//clip.final.avi");
    QTest::newRow("URL") << QByteArray("http://radio.example:8000/live?x=1&y=%20");
    QTest::newRow("rtsp URL") << QByteArray("rtsp://cam/stream");
    QTest::newRow("Windows path") << QByteArray("C:\\Music\\Song.mp3");
    // Read as a Windows path, a relative "\" would name the root folder (which exists).
    QTest::newRow("backslash as a name, inside") << QByteArray("/home/u/Music/\\");
    QTest::newRow("backslash as a name, at the root") << QByteArray("/\\");
}

// What Velloren writes, Velloren reads back the same, in both formats; and the XSPF is XML of
// the XSPF namespace.
void tst_PlaylistWrite::roundTrip()
{
    QFETCH(QByteArray, entry);
    // The entry sits between two ordinary ones, so that a name that splits or swallows its
    // neighbour shows up in the comparison.
    const Entries entries = {"/home/u/Music/first.mp3", entry, "/last.mp3"};
    for (Format format : {Format::M3u8, Format::Xspf}) {
        const QString name = kList + (format == Format::M3u8 ? ".m3u8" : ".xspf");
        const QByteArray text = playlistwrite::playlistText(format, name, entries);
        QVERIFY(text.isValidUtf8());
        bool isPlaylist = false;
        // The folder must be that of kList, as relative names are resolved against it. isPlaylist
        // starts out false, so the reader has to set it.
        QCOMPARE(playlistimport::readEntries(text, "/home/u/Music", &isPlaylist), entries);
        QVERIFY(isPlaylist);
        if (format != Format::Xspf)
            continue;
        // A general XML parser looks at the text as well, so a mistake shared by Velloren's writer
        // and reader does not go unnoticed.
        QXmlStreamReader xml(text);
        QVERIFY(xml.readNextStartElement());
        QCOMPARE(xml.name(), QLatin1String("playlist"));
        QCOMPARE(xml.namespaceUri(), QLatin1String("http://xspf.org/ns/0/"));
        QCOMPARE(xml.attributes().value("version"), QLatin1String("1"));
        int locations = 0;
        while (!xml.atEnd()) {
            if (xml.readNext() == QXmlStreamReader::StartElement &&
                xml.name() == QLatin1String("location")) {
                ++locations;
                const QString location = xml.readElementText();
                // The strict mode rejects characters that should have been percent-encoded. Web
                // addresses and Windows paths are exempt, as they are written without such
                // encoding.
                QVERIFY2(QUrl(location, QUrl::StrictMode).isValid() ||
                             location.startsWith("http") || location.startsWith("C:"),
                         qPrintable(location));
            }
        }
        // atEnd is also true after a parse error, so the loop alone does not show that the whole
        // text was read.
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        QCOMPARE(locations, 3);
    }
}

QTEST_GUILESS_MAIN(tst_PlaylistWrite)
#include "tst_playlistwrite.moc"
