/*
 * Checks the text that playlistwrite produces for M3U8, XSPF and PLS, and that playlistimport
 * reads the same entries back from it. The first tests settle the file name and format from what
 * was typed and the chosen filter. Others write lists built entry by entry, whose lines are made
 * from scratch. The rest start from readList, whose entries carry the lines they were read from,
 * and then save them untouched, edited or into another folder. Relative locations depend on the
 * folder: readList resolves them against /home/u/Music unless told otherwise, which is also the
 * folder of kList.
 */
#include "core/entrylist.h"
#include "core/entrypath.h"
#include "core/playlistimport.h"
#include "core/playlistwrite.h"

#include <QXmlStreamReader>
#include <QtTest>

using Entries = QList<QByteArray>;
using playlistwrite::Format;

// Lets QTest::addColumn and QFETCH carry the enum in a QVariant; the macro has to stand outside
// any namespace.
Q_DECLARE_METATYPE(playlistwrite::Format)

// Saving in the formats the players on Linux read.
class tst_PlaylistWrite : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls a slot ending in _data first and then runs the slot of the same name once for
    // each row it made.
    void savedTarget_data();
    void savedTarget();
    void savedFile_data();
    void savedFile();
    void m3u8Text();
    void xspfText();
    void roundTrip_data();
    void roundTrip();
    void plsText();
    void factsWritten_data();
    void factsWritten();
    void asReadByteForByte_data();
    void asReadByteForByte();
    void otherFolderOrEdited();
    void streamLines_data();
    void streamLines();
    void keptLinesInOtherFolder_data();
    void keptLinesInOtherFolder();
    void plsEdited();
    void plsOtherFolder();
    void plsSpreadLines();
    void saveAgainFormat_data();
    void saveAgainFormat();
};

namespace {

// A name without an extension: some tests append one, others pass it as it is, since the format is
// given separately. Its folder decides which locations can be written as relative.
const QString kList = QStringLiteral("/home/u/Music/list");

} // namespace

void tst_PlaylistWrite::savedTarget_data()
{
    // In these rows filters 1 to 4 are ASX, text, M3U8 and XSPF. A typed .m3u, .m3u8, .xspf, .pls
    // or .txt decides the format whatever the filter; otherwise the filter decides and may append
    // its extension.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("filter");
    QTest::addColumn<QString>("saved");
    QTest::addColumn<Format>("format");
    QTest::newRow("m3u8 appended") << "/d/party" << 3 << "/d/party.m3u8" << Format::M3u8;
    QTest::newRow("m3u8 kept, any case") << "/d/party.M3u8" << 3 << "/d/party.M3u8" << Format::M3u8;
    QTest::newRow("xspf appended") << "/d/party" << 4 << "/d/party.xspf" << Format::Xspf;
    // Unlike those extensions, .asx does not override another filter, so it stays as part of the
    // name and .xspf is added after it.
    QTest::newRow("xspf appended after another extension")
        << "/d/party.asx" << 4 << "/d/party.asx.xspf" << Format::Xspf;
    // The extension is looked for at the end of the whole path, so the one on the folder does not
    // stop .m3u8 from being appended.
    QTest::newRow("only at the end: a folder named .m3u8")
        << "/d.m3u8/party" << 3 << "/d.m3u8/party.m3u8" << Format::M3u8;
    QTest::newRow("typed m3u8 with the ASX filter")
        << "/d/party.m3u8" << 1 << "/d/party.m3u8" << Format::M3u8;
    // .m3u and .m3u8 share one format, and the typed capitals are kept.
    QTest::newRow("typed m3u with the text filter")
        << "/d/party.M3U" << 2 << "/d/party.M3U" << Format::M3u8;
    QTest::newRow("typed xspf with the M3U8 filter")
        << "/d/party.xspf" << 3 << "/d/party.xspf" << Format::Xspf;
    QTest::newRow("typed XSPF with all files") << "/d/P.XSPF" << 5 << "/d/P.XSPF" << Format::Xspf;
    QTest::newRow("asx rule unchanged") << "/d/party" << 1 << "/d/party.asx" << Format::Asx;
    QTest::newRow("asx rule: .m3u8 not at the end")
        << "/d/party.m3u8.old" << 1 << "/d/party.m3u8.old.asx" << Format::Asx;
    // The text filter changes only the extension: the contents have the ASX format.
    QTest::newRow("text rule unchanged") << "/d/notes" << 2 << "/d/notes.txt" << Format::Asx;
    // Nothing is appended here, and a name without an extension falls back to ASX.
    QTest::newRow("all files: the ASX text")
        << "/d/notes" << int(playlistwrite::AllFilesFilter) << "/d/notes" << Format::Asx;
    QTest::newRow("pls appended") << "/d/radio" << int(playlistwrite::PlsFilter) << "/d/radio.pls"
                                  << Format::Pls;
    QTest::newRow("typed pls with the ASX filter")
        << "/d/radio.PLS" << 1 << "/d/radio.PLS" << Format::Pls;
    QTest::newRow("typed txt with the ASX filter: the ASX text under that name")
        << "/d/vids.txt" << 1 << "/d/vids.txt" << Format::Asx;
    // .txt outranks even the M3U8 filter, so the file gets the ASX text and not M3U8 lines.
    QTest::newRow("typed txt with the M3U8 filter")
        << "/d/vids.TXT" << 3 << "/d/vids.TXT" << Format::Asx;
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

void tst_PlaylistWrite::savedFile_data()
{
    // Names as bytes: a lone \xe9 or \xff is not valid UTF-8 and would not survive a trip through
    // QString.
    QTest::addColumn<QByteArray>("typed");
    QTest::addColumn<int>("filter");
    QTest::addColumn<QByteArray>("saved");
    QTest::addColumn<Format>("format");
    QTest::newRow("extension appended to the bytes")
        << QByteArray("/m/caf\xe9") << int(playlistwrite::M3u8Filter)
        << QByteArray("/m/caf\xe9.m3u8") << Format::M3u8;
    QTest::newRow("ASX rule") << QByteArray("/m/caf\xe9") << int(playlistwrite::AsxFilter)
                              << QByteArray("/m/caf\xe9.asx") << Format::Asx;
    // The same precedence as for typed names: .m3u beats the ASX filter, so no .asx is added.
    QTest::newRow("typed extension wins")
        << QByteArray("/m/caf\xe9.m3u") << int(playlistwrite::AsxFilter)
        << QByteArray("/m/caf\xe9.m3u") << Format::M3u8;
    // The bad byte sits in the folder here, and the extension must still be recognised and left in
    // capitals.
    QTest::newRow("folder not UTF-8, extension in capitals")
        << QByteArray("/m/f\xe9/x.PLS") << int(playlistwrite::XspfFilter)
        << QByteArray("/m/f\xe9/x.PLS") << Format::Pls;
    QTest::newRow("text") << QByteArray("/m/\xff\xfe.txt") << int(playlistwrite::AsxFilter)
                          << QByteArray("/m/\xff\xfe.txt") << Format::Asx;
    QTest::newRow("UTF-8") << QByteArray("/m/caf\xc3\xa9") << int(playlistwrite::PlsFilter)
                           << QByteArray("/m/caf\xc3\xa9.pls") << Format::Pls;
}

// A name's bytes go through the rules of a typed name unchanged; only what the rules add is
// appended.
void tst_PlaylistWrite::savedFile()
{
    QFETCH(QByteArray, typed);
    QFETCH(int, filter);
    QFETCH(QByteArray, saved);
    QFETCH(Format, format);
    const playlistwrite::FileTarget target = playlistwrite::savedFile(typed, filter);
    // Compared as bytes, so a replacement character put in for \xe9 would fail the test.
    QCOMPARE(target.file, saved);
    QCOMPARE(target.format, format);
}

void tst_PlaylistWrite::m3u8Text()
{
    // Each entry takes another path through the writer. Files below the list's folder become
    // relative, those elsewhere stay absolute, and URLs and Windows paths are copied.
    // /home/u/Musical merely starts like /home/u/Music, so near.mp3 stays absolute.
    const Entries entries = {"/home/u/Music/First Song.mp3", "/home/u/Music/sub/clip.final.avi",
                             "/srv/other/b&c.ogg",           "http://radio.example/live?a=1&b=2",
                             "/home/u/Music/#1 hit.mp3",     "/home/u/Music/caf\xe9 50%.mp3",
                             "/home/u/Music/two\nlines.mp3", "C:\\Music\\w.wma",
                             "/home/u/Musical/near.mp3"};
    QCOMPARE(playlistwrite::playlistText(Format::M3u8, kList + ".m3u8", entries),
             QByteArray("#EXTM3U\n"
                        "#EXTINF:-1,First Song\nFirst Song.mp3\n"
                        "#EXTINF:-1,clip.final\nsub/clip.final.avi\n"
                        "#EXTINF:-1,b&c\n/srv/other/b&c.ogg\n"
                        "#EXTINF:-1,live?a=1&b=2\nhttp://radio.example/live?a=1&b=2\n"
                        "#EXTINF:-1,#1 hit\nfile:///home/u/Music/%231%20hit.mp3\n"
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
    // Two escapings meet here: "&" in a path becomes %26 by URL rules, while in titles and in a
    // URL copied as it is it becomes &amp; by XML rules. The title of ".hidden" keeps its dot,
    // because a leading dot does not start an extension.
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
    // Each row is one entry that is awkward to write or to read back; the test puts it between two
    // ordinary ones.
    QTest::addColumn<QByteArray>("entry");
    QTest::newRow("plain, inside the folder") << QByteArray("/home/u/Music/a.mp3");
    QTest::newRow("below the folder") << QByteArray("/home/u/Music/sub/deeper/b.flac");
    QTest::newRow("outside the folder") << QByteArray("/home/u/Video/c.avi");
    // Comparing text alone would take Music2 for part of Music; the folder has to match up to a
    // slash.
    QTest::newRow("the folder's name as a prefix") << QByteArray("/home/u/Music2/d.mp3");
    QTest::newRow("spaces") << QByteArray("/home/u/Music/My Band/A Song.mp3");
    QTest::newRow("&") << QByteArray("/home/u/Music/Rock & Roll.mp3");
    QTest::newRow("# first") << QByteArray("/home/u/Music/#1.mp3");
    QTest::newRow("# inside, outside the folder") << QByteArray("/srv/a#b.mp3");
    QTest::newRow("%") << QByteArray("/home/u/Music/100% pure %41.mp3");
    QTest::newRow("non-ASCII UTF-8") << QByteArray("/home/u/Music/Bj\xc3\xb6rk/J\xc3\xb3ga.mp3");
    QTest::newRow("not UTF-8") << QByteArray("/home/u/Music/caf\xe9.mp3");
    QTest::newRow("not UTF-8, outside") << QByteArray("/srv/\xff\xfe.wav");
    QTest::newRow("line break") << QByteArray("/home/u/Music/a\r\nb.mp3");
    // A reader that trims its lines would lose this blank, and likewise the trailing one below.
    QTest::newRow("leading blank") << QByteArray("/home/u/Music/ lead.mp3");
    QTest::newRow("trailing blank") << QByteArray("/home/u/Music/trail.mp3 ");
    // Written as a bare relative name, this would read back as a URL and not as a file in the
    // folder.
    QTest::newRow("name that looks like a URL") << QByteArray("/home/u/Music/http:x");
    QTest::newRow("name that looks like a Windows path") << QByteArray("/home/u/Music/C:\\x.mp3");
    // A Linux folder named like a drive at the root: as a file:// URL it must not read as one.
    QTest::newRow("root folder named like a drive") << QByteArray("/C:\\Music\\a.mp3");
    QTest::newRow("root folder named like a drive, with #") << QByteArray("/D:/x#y.mp3");
    QTest::newRow("name starting with file:") << QByteArray("/home/u/Music/file:x.mp3");
    QTest::newRow("quotes and angle brackets") << QByteArray("/home/u/Music/<\"it's\">.mp3");
    // The path must come back as it was spelt: tidying it to /home/u/Music/c.mp3 would change the
    // entry.
    QTest::newRow("doubled slash and dot segments, inside")
        << QByteArray("/home/u/Music//a/./b/../c.mp3");
    QTest::newRow("doubled slash at the root") << QByteArray("//clip.final.avi");
    QTest::newRow("URL") << QByteArray("http://radio.example:8000/live?x=1&y=%20");
    QTest::newRow("rtsp URL") << QByteArray("rtsp://cam/stream");
    // Not a path on this system, so it is neither made relative nor resolved against the folder.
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
    // Neighbours on both sides show damage that spreads: a line break left unescaped, for example,
    // would give four entries instead of three.
    const Entries entries = {"/home/u/Music/first.mp3", entry, "/last.mp3"};
    for (Format format : {Format::M3u8, Format::Xspf}) {
        const QString name = kList + (format == Format::M3u8 ? ".m3u8" : ".xspf");
        const QByteArray text = playlistwrite::playlistText(format, name, entries);
        // Must hold for the rows with \xe9 and \xff too, so such bytes have to be escaped rather
        // than copied.
        QVERIFY(text.isValidUtf8());
        bool isPlaylist = false;
        // The folder passed here has to be that of `name`, or relative locations would resolve to
        // other files.
        QCOMPARE(playlistimport::readEntries(text, "/home/u/Music", &isPlaylist), entries);
        QVERIFY(isPlaylist);
        if (format != Format::Xspf)
            continue;
        // Qt's XML parser looks at the text independently of the program's own reader, which might
        // accept what other programs refuse.
        QXmlStreamReader xml(text);
        QVERIFY(xml.readNextStartElement());
        QCOMPARE(xml.name(), QLatin1String("playlist"));
        QCOMPARE(xml.namespaceUri(), QLatin1String("http://xspf.org/ns/0/"));
        QCOMPARE(xml.attributes().value("version"), QLatin1String("1"));
        int locations = 0;
        while (!xml.atEnd()) {
            // readElementText() moves on to the closing tag, so the next readNext() continues
            // after the location.
            if (xml.readNext() == QXmlStreamReader::StartElement &&
                xml.name() == QLatin1String("location")) {
                ++locations;
                const QString location = xml.readElementText();
                // Strict mode refuses characters that should have been escaped. Locations
                // beginning with "http" or "C:" pass without that check, since the writer copies
                // such entries as they are.
                QVERIFY2(QUrl(location, QUrl::StrictMode).isValid() ||
                             location.startsWith("http") || location.startsWith("C:"),
                         qPrintable(location));
            }
        }
        // atEnd() is also true after a parse error, so the loop alone does not show that the whole
        // document was well formed.
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        // The row's entry and its two neighbours.
        QCOMPARE(locations, 3);
    }
}

namespace {

// `text` read as the file `name` in kList's folder, into a list.
edit::EntryList readList(const QByteArray &text, const QByteArray &folder = "/home/u/Music")
{
    playlistimport::Reader reader(folder);
    edit::EntryList list;
    // The sink has to be in place before feed(), since that is where the entries go. finish()
    // marks the end of the input, which matters for a last line without a line end.
    reader.setSink(&list);
    reader.feed(text);
    reader.finish();
    return list;
}

// Facts for one entry, where an empty text or a negative length leaves the field unset. A length
// of 0 does count as set, so -1 is the value for unknown.
edit::EntryMeta song(const QByteArray &title, const QByteArray &artist, qint64 ms)
{
    edit::EntryMeta meta;
    if (!title.isEmpty())
        meta.setTitle(title);
    if (!artist.isEmpty())
        meta.setArtist(artist);
    if (ms >= 0)
        meta.setDurationMs(ms);
    return meta;
}

// Makes a list of streams with three lines per channel: #EXTINF with attributes, a player option
// and the URL. Groups repeat every seven channels, so channel 4 is in G4 and channel 9 in G2. The
// first line has an attribute of its own, which must survive saving as well.
QByteArray iptvList(int channels, bool crlf)
{
    const QByteArray end = crlf ? "\r\n" : "\n";
    QByteArray text = "#EXTM3U x-tvg-url=\"http://epg.example/guide.xml\"" + end;
    for (int i = 0; i < channels; ++i) {
        const QByteArray n = QByteArray::number(i);
        text += "#EXTINF:-1 tvg-id=\"c" + n + "\" tvg-logo=\"http://l/" + n +
                ".png\" group-title=\"G" + QByteArray::number(i % 7) + "\",Channel " + n + end +
                "#EXTVLCOPT:http-user-agent=Mozilla/5.0" + end + "http://s.example:8080/live/" + n +
                ".ts" + end;
    }
    return text;
}

} // namespace

void tst_PlaylistWrite::plsText()
{
    edit::EntryList list;
    // PLS has one title field and whole seconds: artist and title are joined with " - ", and
    // 545400 ms becomes 545.
    list.append("/home/u/Music/a b.mp3", song("So What", "Miles Davis", 545400));
    list.append("http://radio.example/live");
    list.append("/srv/x#1.ogg", song("T", "", -1));
    QCOMPARE(playlistwrite::playlistText(Format::Pls, kList + ".pls", list),
             QByteArray("[playlist]\n"
                        "File1=a b.mp3\nTitle1=Miles Davis - So What\nLength1=545\n"
                        "File2=http://radio.example/live\nTitle2=live\nLength2=-1\n"
                        "File3=file:///srv/x%231.ogg\nTitle3=T\nLength3=-1\n"
                        "NumberOfEntries=3\nVersion=2\n"));
    // Read back: the same entries, titles and lengths.
    const edit::EntryList back =
        readList(playlistwrite::playlistText(Format::Pls, kList + ".pls", list));
    QCOMPARE(back.toList(), list.toList());
    // What PLS cannot hold does not come back: the joined text is now the title, and 545 s reads
    // as 545000 ms, without the 400 ms.
    QCOMPARE(back.meta(0).title, QByteArray("Miles Davis - So What"));
    QCOMPARE(back.meta(0).durationMs, 545000);
    // A length of -1 is read as no duration at all and not stored as a number.
    QVERIFY(!back.meta(1).has(edit::EntryMeta::Field::Duration));
}

void tst_PlaylistWrite::factsWritten_data()
{
    QTest::addColumn<Format>("format");
    QTest::addColumn<QByteArray>("expected");
    // M3U8 has room for the length, the artist and the title, so album and track do not appear.
    // 545400 ms is written as 545.4 seconds, with its fraction.
    QTest::newRow("m3u8") << Format::M3u8
                          << QByteArray(
                                 "#EXTM3U\n#EXTINF:545.4,Miles Davis - So What\nSo What.flac\n"
                                 "#EXTINF:-1,Only a title\n/srv/b.mp3\n"
                                 "#EXTINF:-1,c\n/srv/c.mp3\n");
    QTest::newRow("xspf")
        << Format::Xspf
        << QByteArray(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<playlist version=\"1\" "
               "xmlns=\"http://xspf.org/ns/0/\">\n  <trackList>\n    <track>\n      "
               "<location>file:///home/u/Music/So%20What.flac</location>\n      <title>So "
               "What</title>\n      "
               "<creator>Miles Davis</creator>\n      <album>Kind of Blue</album>\n      "
               "<duration>545400</duration>\n      <trackNum>1</trackNum>\n    </track>\n"
               "    <track>\n      <location>file:///srv/b.mp3</location>\n      <title>Only "
               "a title</title>\n    </track>\n    <track>\n      <location>file:///srv/"
               "c.mp3</location>\n      <title>c</title>\n    </track>\n  </trackList>\n"
               "</playlist>\n");
}

// What entries carry, written into a playlist made anew (here from entries of no file).
void tst_PlaylistWrite::factsWritten()
{
    QFETCH(Format, format);
    QFETCH(QByteArray, expected);
    edit::EntryList list;
    edit::EntryMeta full = song("So What", "Miles Davis", 545400);
    full.setAlbum("Kind of Blue");
    full.setTrack(1);
    list.append("/home/u/Music/So What.flac", full);
    // No length: M3U8 has to write -1 in its place, while XSPF leaves the element out.
    list.append("/srv/b.mp3", song("Only a title", "", -1));
    list.append("/srv/c.mp3");
    // The bare kList has no extension, so the format comes from the argument; the name supplies
    // the folder.
    const QByteArray text = playlistwrite::playlistText(format, kList, list);
    QCOMPARE(text, expected);
    const edit::EntryList back = readList(text);
    QCOMPARE(back.toList(), list.toList());
    QCOMPARE(back.meta(0).has(edit::EntryMeta::Field::Duration), true);
    // Neither format loses the fraction: 545.4 seconds and 545400 milliseconds read back as the
    // same number.
    QCOMPARE(back.meta(0).durationMs, format == Format::M3u8 ? 545400 : 545400);
}

void tst_PlaylistWrite::asReadByteForByte_data()
{
    // Each file has something that writing it anew would change, so a row passes only if the lines
    // read are kept and put out again.
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<Format>("format");
    QTest::newRow("IPTV list of 5,000 channels") << iptvList(5000, false) << Format::M3u8;
    QTest::newRow("IPTV list, CR LF") << iptvList(300, true) << Format::M3u8;
    // The byte-order mark, the #PLAYLIST line, the blank line and the last comment belong to no
    // entry, yet have to be kept in their places.
    QTest::newRow("songs: durations, titles, relative and absolute, a BOM")
        << QByteArray("\xef\xbb\xbf#EXTM3U\n#PLAYLIST:Mine\n\n#EXTINF:185,Miles Davis - So What\n"
                      "Jazz/So What.flac\n#EXTINF:12.5,x\n/srv/a b.mp3\n#EXTINF:0,z\nfile:///srv/"
                      "c%20d.mp3\n# a comment at the end\n")
        << Format::M3u8;
    // Things a writer would tidy: a lower-case header, blanks around the length and title,
    // "./a.mp3", 185.50 with its zero, and a last line without a line end.
    QTest::newRow("other players' spacing and spellings")
        << QByteArray("#extm3u\n#EXTINF: 185 ,  Title  \n./a.mp3\n#EXTINF:185.50,t\n\nb.mp3  \n"
                      "#EXTGRP:before\n#EXTINF:-1,c\nC:\\Music\\c.mp3\n#EXTINF:-1,no end\nd.mp3")
        << Format::M3u8;
    // Three kinds of line end in one file, CR LF, LF and a lone CR, and each line has to get back
    // its own.
    QTest::newRow("lines without #EXTINF, mixed line ends")
        << QByteArray("a.mp3\r\nb.mp3\nhttp://s/c\rd.mp3\n") << Format::M3u8;
    // The <image> element, the XML comment, the tabs and the CR LF line ends have to come through,
    // and so does a track without a title.
    QTest::newRow("xspf as another program writes it")
        << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<playlist version=\"1\" "
                      "xmlns=\"http://xspf.org/ns/0/\">\r\n\t<title>Mix</title>\r\n\t<trackList>"
                      "\r\n\t\t<track><location>file:///srv/a.mp3</location><title>A</title>"
                      "<duration>1000</duration><image>i.png</image></track>\r\n\t\t<track>\r\n"
                      "\t\t\t<location>b%20c.ogg</location>\r\n\t\t<!-- x --></track>\r\n\t"
                      "</trackList>\r\n</playlist>\r\n")
        << Format::Xspf;
    QTest::newRow("pls as Velloren writes it")
        << QByteArray("[playlist]\nFile1=a.mp3\nTitle1=A\nLength1=3\nFile2=http://s/x\nTitle2=x\n"
                      "Length2=-1\nNumberOfEntries=2\nVersion=2\n")
        << Format::Pls;
    // PLS files as other programs and radio stations write them.
    QTest::newRow("pls: the count first, lower-case keys, CR LF, blank lines between entries")
        << QByteArray("[playlist]\r\nnumberofentries=3\r\nFile1=http://ice.example:8000/"
                      "stream\r\nTitle1=(#1 - 12/500) Jazz Radio\r\nLength1=-1\r\n\r\nfile2=http:"
                      "//ice2.example/stream.mp3\r\ntitle2=Backup\r\nlength2=-1\r\n\r\nFile3=h"
                      "ttp://ice3.example/aac\r\nTitle3=AAC\r\nLength3=-1\r\n\r\nVersion=2\r\n")
        << Format::Pls;
    QTest::newRow("pls: a MIME type and a comment before the section, spaces, quotes, extra keys")
        << QByteArray(
               "audio/x-scpls\n; written by a radio site\n\n[Playlist]\nFile1 = 'file:/tmp/"
               "bar.ogg'\nTitle1 = \"Bar\"\nRating1=5\nLength1 = 185\nFile2=Jazz/So What.flac"
               "\nLength2=545\nTitle2=Miles Davis - So What\nNumberOfEntries = 2\nVersion=2")
        << Format::Pls;
    // No count or version may be added to a file that had none, and the comment between the
    // entries stays where it was.
    QTest::newRow("pls: key order Length, Title, File; capitals; no count, no version")
        << QByteArray(
               "[PLAYLIST]\nLENGTH1=12\nTITLE1=One\nFILE1=/srv/one.mp3\n# between\nLENGTH2=-1"
               "\nFILE2=two.mp3\n")
        << Format::Pls;
    // Title7 has no File7, so it makes no entry, but its line is still kept in place.
    QTest::newRow("pls: a title without its file, extra lines at the end")
        << QByteArray("[playlist]\nFile1=a.mp3\nTitle7=lost\nFile2=b.mp3\nNumberOfEntries=2\n"
                      "Version=2\nX-Generator=Other\n\n")
        << Format::Pls;
    QTest::newRow("pls: the last entry's last line without a line end")
        << QByteArray("[playlist]\r\nFile1=a.mp3\r\nFile2=b.mp3\r\nLength2=3") << Format::Pls;
    QTest::newRow("pls: a byte-order mark")
        << QByteArray("\xef\xbb\xbf[playlist]\nFile1=a.mp3\n") << Format::Pls;
}

// A playlist opened and saved in its own format under its own name, untouched, comes out
// byte for byte as it went in.
void tst_PlaylistWrite::asReadByteForByte()
{
    QFETCH(QByteArray, file);
    QFETCH(Format, format);
    const edit::EntryList list = readList(file);
    // Without this, a file from which no entries were read could still pass the comparison below.
    QVERIFY(list.size() > 0);
    // kList is in the folder the file was read for, so locations need no rewriting and the kept
    // lines can be used unchanged.
    QCOMPARE(playlistwrite::playlistText(format, kList, list), file);
}

// Saved elsewhere, or with entries changed, moved and removed: the entries left as they were
// keep their lines, the others are written anew, and every entry reads back as it was.
void tst_PlaylistWrite::otherFolderOrEdited()
{
    const QByteArray file = iptvList(50, false);
    edit::EntryList list = readList(file);
    // Another folder: the lines are made again from what the entries carry, the same here.
    QCOMPARE(playlistwrite::playlistText(Format::M3u8, "/elsewhere/list.m3u8", list), file);
    // Moved, one removed, one given a duration found in its media.
    list.reorder(std::vector<qsizetype>{1, 0});
    // The new order swapped channels 0 and 1, and the short vector left the rest in place. Index 2
    // is still channel 2, which is removed here, so the list now runs 1, 0, 3, 4 and on.
    list.removeMarked(std::vector<bool>{false, false, true});
    edit::EntryMeta found;
    found.setDurationMs(60000);
    // Index 3 is channel 4 after the swap and the removal.
    list.fillIn(3, found);
    const QByteArray text = playlistwrite::playlistText(Format::M3u8, kList, list);
    // The file's first line stays at the top with its attribute, now followed by channel 1.
    QVERIFY(text.startsWith("#EXTM3U x-tvg-url=\"http://epg.example/guide.xml\"\n#EXTINF:-1 "
                            "tvg-id=\"c1\""));
    QVERIFY(!text.contains("tvg-id=\"c2\""));
    // Only the length changes, from -1 to 60 for 60000 ms; the attributes, the title and the
    // option line stay as they were read.
    QVERIFY(text.contains("#EXTINF:60 tvg-id=\"c4\" tvg-logo=\"http://l/4.png\" "
                          "group-title=\"G4\",Channel 4\n#EXTVLCOPT:http-user-agent=Mozilla/"
                          "5.0\nhttp://s.example:8080/live/4.ts\n"));
    const edit::EntryList back = readList(text);
    QCOMPARE(back.toList(), list.toList());
    for (qsizetype i = 0; i < back.size(); ++i) {
        // Compared field by field, because toList() above covers just the locations.
        const edit::EntryMeta was = list.meta(i), now = back.meta(i);
        QCOMPARE(now.title, was.title);
        QCOMPARE(now.known, was.known);
        QCOMPARE(now.durationMs, was.durationMs);
        QCOMPARE(now.attributes, was.attributes);
        QCOMPARE(now.kept, was.kept);
    }
}

void tst_PlaylistWrite::streamLines_data()
{
    QTest::addColumn<QByteArray>("entry");    // as the file has it
    QTest::addColumn<QString>("artist");      // found since, if any
    QTest::addColumn<QByteArray>("expected"); // written into another folder
    const QByteArray plain = "#EXTINF:-1 tvg-id=\"a\" group-title=\"News\",News HD\n"
                             "#EXTVLCOPT:http-user-agent=Mozilla/5.0\nhttp://s.example:8080/a.ts\n";
    QTest::newRow("plain") << plain << QString() << plain;
    // The URL's literal is broken after \xa7 because the "a" that follows is a hex digit and would
    // be taken as part of the escape.
    const QByteArray utf8 = "#EXTINF:-1 group-title=\"Caf\xc3\xa9\",Caf\xc3\xa9 Noir\n"
                            "http://s.example/\xc3\xa7"
                            "a\n";
    QTest::newRow("UTF-8 title and URL") << utf8 << QString() << utf8;
    QTest::newRow("tab in the title")
        << QByteArray("#EXTINF:-1,News\tHD\nhttp://s.example/n\n") << QString()
        << QByteArray("#EXTINF:-1,News\tHD\nhttp://s.example/n\n");
    QTest::newRow("timed") << QByteArray("#EXTINF:61 tvg-id=\"t\",T\nhttp://s.example/t\n")
                           << QString()
                           << QByteArray("#EXTINF:61 tvg-id=\"t\",T\nhttp://s.example/t\n");
    // The artist goes in front of the title in the same line, and the attributes before the comma
    // are not touched.
    QTest::newRow("artist found since")
        << QByteArray("#EXTINF:-1 tvg-id=\"s\",So What\nhttp://s.example/s\n")
        << QStringLiteral("Miles Davis")
        << QByteArray("#EXTINF:-1 tvg-id=\"s\",Miles Davis - So What\nhttp://s.example/s\n");
    // F.mp3 was read as a file in /home/u/Music. From /elsewhere it cannot be reached by a name
    // below the list's folder, so the full path is written.
    QTest::newRow("local file") << QByteArray("#EXTINF:-1 tvg-id=\"f\",F\nF.mp3\n") << QString()
                                << QByteArray("#EXTINF:-1 tvg-id=\"f\",F\n/home/u/Music/F.mp3\n");
}

// A stream entry read from a file, written anew: its attributes, title and kept lines as they
// came, the artist found since before the title.
void tst_PlaylistWrite::streamLines()
{
    QFETCH(QByteArray, entry);
    QFETCH(QString, artist);
    QFETCH(QByteArray, expected);
    const QByteArray head = "#EXTM3U\n";
    // The same entry twice, so that lines kept for one but written with the other, or lost between
    // them, would show.
    edit::EntryList list = readList(head + entry + entry);
    QCOMPARE(list.size(), 2);
    if (!artist.isEmpty()) {
        edit::EntryMeta found;
        found.setArtist(artist.toUtf8());
        list.fillIn(1, found);
        list.fillIn(0, found);
    }
    // A folder other than the one read from, so the entries are written anew and not copied as a
    // block.
    QCOMPARE(playlistwrite::playlistText(Format::M3u8, "/elsewhere/list.m3u8", list),
             head + expected + expected);
}

void tst_PlaylistWrite::keptLinesInOtherFolder_data()
{
    QTest::addColumn<QString>("saved");
    QTest::addColumn<QByteArray>("location"); // the song's line written there
    // The song is /home/u/Music/Jazz/So What.flac. From /home/u that is Music/Jazz/So What.flac,
    // from its own folder just the file name, and from /elsewhere the full path, with no "../"
    // steps.
    QTest::newRow("the folder above")
        << "/home/u/list.m3u8" << QByteArray("Music/Jazz/So What.flac");
    QTest::newRow("a folder below") << "/home/u/Music/Jazz/list.m3u8" << QByteArray("So What.flac");
    QTest::newRow("elsewhere") << "/elsewhere/list.m3u8"
                               << QByteArray("/home/u/Music/Jazz/So What.flac");
}

// Saved into another folder, an entry's lines before its #EXTINF, its odd spacing and its
// directive lines stay; only its location is written for the new folder (URLs as they were).
void tst_PlaylistWrite::keptLinesInOtherFolder()
{
    QFETCH(QString, saved);
    QFETCH(QByteArray, location);
    const QByteArray head = "#EXTM3U\n#PLAYLIST:Mine\n";
    // The blanks around 545 and the directive lines before and after #EXTINF have to come out as
    // they are here.
    const QByteArray song = "#EXTGRP:Jazz\n#EXTINF: 545 ,Miles Davis - So What\n#EXTVLCOPT:x=y\n";
    const QByteArray stream = "#EXTGRP:Radio\n#EXTINF:-1 tvg-id=\"r\",Radio\nhttp://s.example/r\n";
    const edit::EntryList list =
        readList(head + song + "Jazz/So What.flac\n" + stream + "/srv/a.mp3\n");
    QCOMPARE(list.size(), 3);
    QVERIFY(!list.metaView(0).original.isEmpty()); // kept whole: a directive before #EXTINF
    const QByteArray text = playlistwrite::playlistText(Format::M3u8, saved, list);
    // Of the whole text only the song's location differs from the file. The URL and /srv/a.mp3,
    // which lies outside each of the folders, stay as they were.
    QCOMPARE(text, head + song + location + "\n" + stream + "/srv/a.mp3\n");
    // Read back there, the same entries with the same facts.
    const edit::EntryList back = readList(text, entrypath::folderOf(saved));
    QCOMPARE(back.toList(), list.toList());
    QCOMPARE(back.meta(0).title, list.meta(0).title);
    QCOMPARE(back.meta(0).durationMs, list.meta(0).durationMs);
    QCOMPARE(back.meta(1).attributes, list.meta(1).attributes);
}

// Edited, a PLS file from another program keeps its own lines: the untouched entries' lines
// byte for byte but for their numbers, the count where it was in its spelling, blank lines,
// other keys and line ends; only what changed is written anew, in the file's line ends.
void tst_PlaylistWrite::plsEdited()
{
    // The odd spellings are there to be kept: the lower-case count placed first, "file2 = " with
    // blanks, a key no player needs, and CR LF line ends.
    const QByteArray file =
        "[playlist]\r\nnumberofentries=3\r\n\r\nFile1=http://a.example/s\r\nTitle1=A\r\n"
        "Length1=-1\r\n\r\nfile2 = b.mp3\r\nRating2=5\r\ntitle2=B\r\nLength2=61\r\n\r\n"
        "File3=/srv/c.ogg\r\nTitle3=C\r\nLength3=30\r\n\r\nVersion=2\r\n";
    edit::EntryList list = readList(file);
    QCOMPARE(list.size(), 3);
    // The first removed, the last moved to the front, one added at the end.
    list.removeMarked(std::vector<bool>{true, false, false});
    // Removing A left B and C; the swap makes that C, B, and the new file follows. C's lines are
    // renumbered from 3 to 1, B keeps its 2, and the new entry gets 3, so the count is again 3.
    list.reorder(std::vector<qsizetype>{1, 0});
    list.append(QByteArrayView("/home/u/Music/new.mp3"));
    // Two blank lines follow the count: the first stays with the top of the file, and the second
    // came along with C. The new entry has no blank line of its own, and the blank line and
    // Version stay at the end.
    const QByteArray text = playlistwrite::playlistText(Format::Pls, kList, list);
    // Each entry follows the blank line before it.
    QCOMPARE(text, QByteArray("[playlist]\r\nnumberofentries=3\r\n\r\n\r\nFile1=/srv/c.ogg\r\n"
                              "Title1=C\r\nLength1=30\r\n\r\nfile2 = b.mp3\r\nRating2=5\r\n"
                              "title2=B\r\nLength2=61\r\nFile3=new.mp3\r\nTitle3=new\r\n"
                              "Length3=-1\r\n\r\nVersion=2\r\n"));
    const edit::EntryList back = readList(text);
    QCOMPARE(back.toList(), list.toList());
    for (qsizetype i = 0; i < 2; ++i) { // the new one has the file's name for a title now
        QCOMPARE(back.meta(i).title, list.meta(i).title);
        QCOMPARE(back.meta(i).durationMs, list.meta(i).durationMs);
    }
    // One fewer: the count follows.
    list.removeMarked(std::vector<bool>{false, false, true});
    // Dropping the added entry leaves two, and the count line changes in place, keeping its
    // lower-case spelling.
    QVERIFY(playlistwrite::playlistText(Format::Pls, kList, list)
                .startsWith("[playlist]\r\nnumberofentries=2\r\n\r\n\r\nFile1=/srv/c.ogg\r\n"));
    // The file's last line had no line end: moved up, it gets one.
    list = readList("[playlist]\nFile1=a.mp3\nFile2=b.mp3\nTitle2=B");
    // Title2 turns into Title1 together with its FileN, and no count line is added because the
    // file had none.
    list.reorder(std::vector<qsizetype>{1, 0});
    QCOMPARE(playlistwrite::playlistText(Format::Pls, kList, list),
             QByteArray("[playlist]\nFile1=b.mp3\nTitle1=B\nFile2=a.mp3\n"));
    // What the media told since fills in what the file did not say, in the entry's own lines.
    list = readList("[playlist]\nFile1=a.mp3\nLength1=-1\nX1=y\nFile2=b.mp3\nTitle2=B\n");
    // One set of facts goes to both entries, and each takes what it is missing. The first has its
    // -1 replaced by 62 and gains a title line right after it, ahead of X1. The second keeps its
    // title B and gains just a length.
    edit::EntryMeta found;
    found.setDurationMs(62000);
    found.setTitle("Found");
    list.fillIn(0, found);
    list.fillIn(1, found);
    QCOMPARE(playlistwrite::playlistText(Format::Pls, kList, list),
             QByteArray("[playlist]\nFile1=a.mp3\nLength1=62\nTitle1=Found\nX1=y\nFile2=b.mp3\n"
                        "Title2=B\nLength2=62\n"));
}

// Saved into another folder, a PLS entry keeps its lines; only FileN's value is written for
// there.
void tst_PlaylistWrite::plsOtherFolder()
{
    // The blanks around the first "=" show whether only the value is replaced or the whole line is
    // rewritten.
    const QByteArray file = "[playlist]\nFile1 = Jazz/So What.flac\nTitle1=So What\nRating1=5\n"
                            "Length1=545\nFile2=http://s.example/r\nTitle2=R\nNumberOfEntries=2\n";
    const edit::EntryList list = readList(file);
    QCOMPARE(playlistwrite::playlistText(Format::Pls, "/home/u/list.pls", list),
             QByteArray("[playlist]\nFile1 = Music/Jazz/So What.flac\nTitle1=So What\n"
                        "Rating1=5\nLength1=545\nFile2=http://s.example/r\nTitle2=R\n"
                        "NumberOfEntries=2\n"));
    // The song is not below /srv, so its full path is written. The stream's URL is the same for
    // either folder.
    QCOMPARE(playlistwrite::playlistText(Format::Pls, "/srv/list.pls", list),
             QByteArray("[playlist]\nFile1 = /home/u/Music/Jazz/So What.flac\nTitle1=So What\n"
                        "Rating1=5\nLength1=545\nFile2=http://s.example/r\nTitle2=R\n"
                        "NumberOfEntries=2\n"));
    // Written as another format, the entries carry what they know there.
    QVERIFY(playlistwrite::playlistText(Format::M3u8, kList, list)
                .contains("#EXTINF:545,So What\nJazz/So What.flac\n"));
}

// Entries whose lines are spread over the file (every FileN, then every TitleN) or whose numbers
// are out of order come out one after the other, each with its own lines, reading back the same.
void tst_PlaylistWrite::plsSpreadLines()
{
    const QByteArray file = "[playlist]\nFile2=b.mp3\nFile1=a.mp3\nTitle1=A\nTitle2=B\n"
                            "Length2=7\nNumberOfEntries=2\n";
    const edit::EntryList list = readList(file);
    // The numbers decide the order, not the position in the file: File1 comes first although File2
    // is written above it.
    QCOMPARE(list.toList(), (QList<QByteArray>{"/home/u/Music/a.mp3", "/home/u/Music/b.mp3"}));
    const QByteArray text = playlistwrite::playlistText(Format::Pls, kList, list);
    // Each entry's lines are gathered behind its FileN, while the count, which belongs to no
    // entry, stays last.
    QCOMPARE(text, QByteArray("[playlist]\nFile1=a.mp3\nTitle1=A\nFile2=b.mp3\nTitle2=B\n"
                              "Length2=7\nNumberOfEntries=2\n"));
    const edit::EntryList back = readList(text);
    QCOMPARE(back.toList(), list.toList());
    QCOMPARE(back.meta(1).durationMs, 7000);
}

void tst_PlaylistWrite::saveAgainFormat_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("format"); // -1: not written; Save asks for a name
    // The extension is matched without regard to case, as with a.Pls below.
    QTest::newRow("asx") << "/d/a.ASX" << int(Format::Asx);
    QTest::newRow("text") << "/d/a.txt" << int(Format::Asx);
    QTest::newRow("m3u") << "/d/a.m3u" << int(Format::M3u8);
    QTest::newRow("m3u8") << "/d/a.m3u8" << int(Format::M3u8);
    QTest::newRow("xspf") << "/d/a.xspf" << int(Format::Xspf);
    QTest::newRow("pls") << "/d/a.Pls" << int(Format::Pls);
    // No format is given for .wpl, .smil or a missing extension, so a plain Save cannot write
    // under these names.
    QTest::newRow("wpl") << "/d/a.wpl" << -1;
    QTest::newRow("smil") << "/d/a.smil" << -1;
    QTest::newRow("no extension") << "/d/a" << -1;
}

void tst_PlaylistWrite::saveAgainFormat()
{
    QFETCH(QString, name);
    QFETCH(int, format);
    const std::optional<Format> got = playlistwrite::formatOfName(name);
    // An empty optional becomes -1 to match the column, since the table holds plain numbers.
    QCOMPARE(got ? int(*got) : -1, format);
    // The filter chosen for a name must leave that name alone when it goes through savedTarget.
    // filterOf gets the name besides the format because .asx and .txt share the ASX format but
    // have filters of their own.
    if (got) // the save dialog's filter for it
        QCOMPARE(playlistwrite::savedTarget(name, playlistwrite::filterOf(*got, name)).name, name);
}

QTEST_GUILESS_MAIN(tst_PlaylistWrite)
#include "tst_playlistwrite.moc"
