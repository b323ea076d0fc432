/*
 * Runs tables of small playlist files through playlistimport::Reader and compares what comes out
 * with what each row expects. A file is fed in slices of several sizes, then finish() closes the
 * read, and the result must be the same wherever the slices cut. The entries are collected either
 * in the reader itself or in an edit::EntryList given to it as a sink. Separate tables cover the
 * form recognised, names that depend on which files exist on disk, the metadata carried by
 * entries, and the count of lines left out for their length.
 */
#include "core/asx.h"
#include "core/entrylist.h"
#include "core/playlistimport.h"

#include <QtTest>

#include <fcntl.h>
#include <unistd.h>

using Entries = QList<QByteArray>;
using playlistimport::Form;

// Lets a Form be stored in a QVariant, which is how a data column hands its value to QFETCH. The
// macro has to stand outside any namespace, hence the qualified name.
Q_DECLARE_METATYPE(playlistimport::Form)

// Opening the playlists people have: one small file per form found in the wild, with the
// entries a person sees in it.
class tst_PlaylistImport : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs a slot once for each row that the slot of the same name with _data added, and
    // does not run the _data slots as tests themselves.
    void forms_data();
    void forms();
    void onDisk_data();
    void onDisk();
    void manyEntriesInPieces();
    void skippedLines_data();
    void skippedLines();
    void facts_data();
    void facts();
};

namespace {

// Relative names come out under this folder, so "../up/c.wav" is expected as "/home/u/up/c.wav".
const QByteArray kFolder = "/home/u/lists";

// Text in UTF-16 behind the bytes FF FE. The size counts 16-bit units, so doubling it gives the
// bytes, also for a character that takes two units.
QByteArray utf16le(const char *text)
{
    const QString s = QString::fromUtf8(text);
    QByteArray out("\xff\xfe");
    out.append(reinterpret_cast<const char *>(s.utf16()), s.size() * 2);
    return out;
}

// What one complete read gave, copied out so that the reader and the list can go away.
struct Result
{
    Entries entries;
    bool isPlaylist;
    Form form;
};

// Read into the reader's own entries, or into a list's blocks as a file is opened (the numbered
// forms still give theirs at the end, after the list's).
enum class Into { Entries, List };

// Feeds the data in slices of the given size and finishes the read. The size must be above zero or
// the loop would not advance. Empty data makes no feed() call at all, so finish() alone has to
// settle the form.
Result read(const QByteArray &data, const QByteArray &folder, qsizetype piece,
            Into into = Into::Entries)
{
    playlistimport::Reader reader(folder);
    // The name of the file being read. The HLS rows expect it back as their one entry.
    reader.setFileEntry(folder + "/this.m3u8");
    edit::EntryList list;
    if (into == Into::List)
        reader.setSink(&list);
    // The last slice is cut to what is left, since sliced() must not reach past the end: 10 bytes
    // in pieces of 7 give 7 and 3.
    for (qsizetype at = 0; at < data.size(); at += piece)
        reader.feed(QByteArrayView(data).sliced(at, std::min(piece, data.size() - at)));
    // A last line may have no line end, so its entry can only be settled once the reader knows
    // that nothing follows.
    reader.finish();
    // Adding both sources makes one comparison serve both ways of reading: without a sink the list
    // is empty, and an entry that landed in both places would show up twice.
    return {list.toList() + reader.entries(), reader.isPlaylist(), reader.form()};
}

} // namespace

// Each row gives the bytes of a file, the entries expected in order and the form recognised. No
// row states whether the file is a playlist, as forms() derives that from the form.
void tst_PlaylistImport::forms_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<Entries>("entries");
    QTest::addColumn<Form>("form");

    // M3U and M3U8
    QTest::newRow("m3u8 with header, titles and a byte-order mark")
        << QByteArray("\xef\xbb\xbf#EXTM3U\n#EXTINF:-1,Song\nsong.mp3\n#EXTINF:12,Other\n"
                      "/srv/other one.flac\n")
        << Entries{"/home/u/lists/song.mp3", "/srv/other one.flac"} << Form::M3u;
    // The blank line gives no entry, and the carriage return must not stay on the end of a name.
    QTest::newRow("m3u without header, CR LF")
        << QByteArray("a.mp3\r\nsub/b.ogg\r\n\r\n../up/c.wav\r\n")
        << Entries{"/home/u/lists/a.mp3", "/home/u/lists/sub/b.ogg", "/home/u/up/c.wav"}
        << Form::M3u;
    // The literal is split after the mark because a hex escape takes every hex digit that follows:
    // written together, the "a" of "a.mp3" would become part of \xbf.
    QTest::newRow("m3u without header, byte-order mark, CR line ends, no last line end")
        << QByteArray("\xef\xbb\xbf"
                      "a.mp3\rhttp://radio.example/live")
        << Entries{"/home/u/lists/a.mp3", "http://radio.example/live"} << Form::M3u;
    // The "./" keeps a name that starts with # from being taken for a comment. "%20" stays as
    // written, since a plain name is not a URL.
    QTest::newRow("m3u header in small letters, blanks around lines")
        << QByteArray("#extm3u\n  ./#1 hit.mp3  \n\t./x%20y.mp3\n")
        << Entries{"/home/u/lists/#1 hit.mp3", "/home/u/lists/x%20y.mp3"} << Form::M3u;
    // Cleaning works on whole path parts: "f/../g.mp3" becomes "g.mp3" and "h/.." the folder
    // itself, while "..b.mp3" and "...d.mp3" are ordinary names. The absolute path keeps its
    // "//./".
    QTest::newRow("m3u names with dots and doubled slashes: relative ones cleaned")
        << QByteArray("#EXTM3U\n.hidden/a.mp3\n..b.mp3\nc/...d.mp3\nx//y.mp3\nd/./e.mp3\n"
                      "f/../g.mp3\nh/..\n/abs//./i.mp3\n")
        << Entries{"/home/u/lists/.hidden/a.mp3",
                   "/home/u/lists/..b.mp3",
                   "/home/u/lists/c/...d.mp3",
                   "/home/u/lists/x/y.mp3",
                   "/home/u/lists/d/e.mp3",
                   "/home/u/lists/g.mp3",
                   "/home/u/lists",
                   "/abs//./i.mp3"}
        << Form::M3u;
    // A file URL with no host or with localhost becomes a decoded path, so "%23" turns into #. One
    // that names another host stays a URL, and Windows paths are not joined to the folder.
    QTest::newRow("m3u with URLs, file URLs and Windows paths")
        << QByteArray("#EXTM3U\nfile:///m/caf%C3%A9%20bar.mp3\nfile://localhost/m/a%23b.mp3\n"
                      "file://server/share/x.mp3\nmms://host/s?a=1&b=2\nC:\\Music\\a.mp3\n"
                      "\\\\server\\share\\b.mp3\n")
        << Entries{"/m/caf\xc3\xa9 bar.mp3", "/m/a#b.mp3",       "file://server/share/x.mp3",
                   "mms://host/s?a=1&b=2",   "C:\\Music\\a.mp3", "\\\\server\\share\\b.mp3"}
        << Form::M3u;
    QTest::newRow("m3u8 in UTF-16 with its byte-order mark")
        << utf16le("#EXTM3U\r\nm\xc3\xbcsic.mp3\r\n") << Entries{"/home/u/lists/m\xc3\xbcsic.mp3"}
        << Form::M3u;
    // An empty file still counts as a playlist, unlike the rows at the end that expect
    // NotAPlaylist with the same empty list of entries.
    QTest::newRow("empty file: a playlist without entries")
        << QByteArray() << Entries{} << Form::M3u;
    QTest::newRow("header only") << QByteArray("#EXTM3U\r\n") << Entries{} << Form::M3u;

    // PLS
    QTest::newRow("pls")
        << QByteArray("[playlist]\nFile1=a.mp3\nTitle1=A\nLength1=-1\nfile2 = http://s/x\n"
                      "NumberOfEntries=2\nVersion=2\n")
        << Entries{"/home/u/lists/a.mp3", "http://s/x"} << Form::Pls;
    QTest::newRow("pls numbers out of order, section in capitals")
        << QByteArray("[Playlist]\r\nFile3=c.mp3\r\nFile1=a.mp3\r\nFile2=b.mp3\r\n")
        << Entries{"/home/u/lists/a.mp3", "/home/u/lists/b.mp3", "/home/u/lists/c.mp3"}
        << Form::Pls;

    // ASX as XML
    QTest::newRow("asx 3.0")
        << QByteArray("<ASX version=\"3.0\">\n<Title>T</Title>\n<Entry>\n<Ref href=\"http://s/a."
                      "wma\"/>\n</Entry>\n<Entry><Ref href=\"b.wma\" /></Entry>\n</ASX>\n")
        << Entries{"http://s/a.wma", "/home/u/lists/b.wma"} << Form::Asx;
    QTest::newRow("asx without version, small letters")
        << QByteArray("<asx>\n  <entry>\n    <ref href=\"/m/a.mp3\"/>\n  </entry>\n</asx>")
        << Entries{"/m/a.mp3"} << Form::Asx;
    // Only the quote that opened a value ends it, so the apostrophe in "it's.mp3" stays inside the
    // double quotes.
    QTest::newRow("asx blanks around =, single quotes, all on one line")
        << QByteArray("<ASX VERSION = '3.0'><ENTRY><REF HREF = '/m/a.mp3' /></ENTRY><ENTRY><REF "
                      "href=\"/m/it's.mp3\"/></ENTRY></ASX>")
        << Entries{"/m/a.mp3", "/m/it's.mp3"} << Form::Asx;
    // The byte E9 is é in the declared encoding and must come out as UTF-8, C3 A9.
    QTest::newRow("asx declared ISO-8859-1")
        << QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<asx version=\"3.0\">"
                      "<entry><ref href=\"/m/caf\xe9.mp3\"/></entry></asx>")
        << Entries{"/m/caf\xc3\xa9.mp3"} << Form::Asx;
    // Named, decimal and hexadecimal references: 38 and x26 are both &, 233 and xE9 are both é.
    QTest::newRow("asx character references")
        << QByteArray("<asx><entry><ref href=\"/m/a&amp;b.mp3\"/></entry><entry><ref href=\"/m/"
                      "c&#38;d&#x26;e.mp3\"/></entry><entry><ref href=\"/m/&#233;t&#xE9;.mp3\"/>"
                      "</entry></asx>")
        << Entries{"/m/a&b.mp3", "/m/c&d&e.mp3", "/m/\xc3\xa9t\xc3\xa9.mp3"} << Form::Asx;
    // The first comment stands before the root element and must not hide the form; the entry
    // inside the second one must not be listed.
    QTest::newRow("asx comments")
        << QByteArray("<!-- made by hand -->\n<asx version=\"3.0\"><!-- <entry><ref href=\"/m/"
                      "hidden.mp3\"/></entry> --><entry><ref href=\"/m/shown.mp3\"/></entry>"
                      "</asx>")
        << Entries{"/m/shown.mp3"} << Form::Asx;
    // Here the address sits on the entry element itself. The last one has no quotes and no closing
    // tag, so its value ends at the > and the entry has to count all the same.
    QTest::newRow("asx short entry form, closed, open and empty")
        << QByteArray("<ASX version=\"3.0\"><ENTRY HREF=\"/m/a.mp3\"/><ENTRY HREF=\"/m/b.mp3\">"
                      "<TITLE>b</TITLE></ENTRY><Entry href=/m/c.mp3></ASX>")
        << Entries{"/m/a.mp3", "/m/b.mp3", "/m/c.mp3"} << Form::Asx;
    QTest::newRow("asx entryref kept as an entry")
        << QByteArray("<asx version=\"3.0\"><entry><ref href=\"/m/a.mp3\"/></entry>"
                      "<entryref href=\"http://s/more.asx\"/></asx>")
        << Entries{"/m/a.mp3", "http://s/more.asx"} << Form::Asx;
    QTest::newRow("asx several refs in one entry: the first")
        << QByteArray("<asx version=\"3.0\"><entry><ref href=\"mms://s/a\"/><ref href=\"http://"
                      "s/a\"/></entry></asx>")
        << Entries{"mms://s/a"} << Form::Asx;
    // A lone & that starts no reference stays as it is, while "&amp;" in the same value is still
    // decoded: "1&x=2&amp;y" gives "1&x=2&y".
    QTest::newRow("asx raw & in a URL")
        << QByteArray("<asx version=\"3.0\"><entry><ref href=\"http://s/p.asp?id=1&x=2&amp;y\"/>"
                      "</entry></asx>")
        << Entries{"http://s/p.asp?id=1&x=2&y"} << Form::Asx;
    // The changed version keeps the first line from being the header that the line scanner answers
    // to, so the text goes through the XML reading and the form is Asx, not AsxText.
    QTest::newRow("asx the way Velloren writes it, with another version")
        << asx::playlistText({"/m/a.mp3", "/m/b c.mp3"})
               .replace("<ASX VERSION=\"3\">", "<ASX VERSION=\"3.0\">")
        << Entries{"/m/a.mp3", "/m/b c.mp3"} << Form::Asx;
    // Bytes before the header line have the same effect: the form expected is Asx although the
    // text itself is unchanged.
    QTest::newRow("asx with a byte-order mark before the header line")
        << "\xef\xbb\xbf" + asx::playlistText({"/m/a.mp3"}) << Entries{"/m/a.mp3"} << Form::Asx;
    // The value runs from the first = to the end of the line, so the second = in "?MSWMExt=.asf"
    // belongs to the address.
    QTest::newRow("asx old INI form")
        << QByteArray("[Reference]\r\nRef1=http://s/a.asf?MSWMExt=.asf\r\nRef2=mms://s/a.asf\r\n")
        << Entries{"http://s/a.asf?MSWMExt=.asf", "mms://s/a.asf"} << Form::AsxIni;
    QTest::newRow("asx without entries")
        << QByteArray("<asx version=\"3.0\"></asx>") << Entries{} << Form::Asx;

    // The first line is the ASX header: the line scanner reads it, entries as written.
    QTest::newRow("header line: the line scanner")
        << QByteArray("<asx version=\"3\">\n<entry><REF HREF=\"rel.mp3\"/></entry>\n"
                      "<ref href = \"/m/not-seen.mp3\"/>\n")
        << Entries{"rel.mp3"} << Form::AsxText;

    // XSPF and WPL
    QTest::newRow("xspf")
        << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<playlist version=\"1\" "
                      "xmlns=\"http://xspf.org/ns/0/\">\n<trackList>\n<track><location>a%20b%23."
                      "mp3</location><title>x</title></track>\n<track><location>file:///m/c%25."
                      "mp3</location><location>http://mirror/c.mp3</location></track>\n<track>"
                      "<location>\n  http://s/x?a=1&amp;b=2  \n</location></track>\n<track>"
                      "<title>no location</title></track>\n<track><location><![CDATA[sub/d"
                      "]]></location></track></trackList></playlist>")
        << Entries{"/home/u/lists/a b#.mp3", "/m/c%.mp3", "http://s/x?a=1&b=2",
                   "/home/u/lists/sub/d"}
        << Form::Xspf;
    // Elements count whether or not they carry a prefix, here "x:" on each of them.
    QTest::newRow("xspf with a namespace prefix")
        << QByteArray("<x:playlist version=\"1\" xmlns:x=\"http://xspf.org/ns/0/\"><x:trackList>"
                      "<x:track><x:location>/m/a.ogg</x:location></x:track></x:trackList>"
                      "</x:playlist>")
        << Entries{"/m/a.ogg"} << Form::Xspf;
    QTest::newRow("wpl")
        << QByteArray("<?wpl version=\"1.0\"?>\r\n<smil>\r\n<head><title>W</title></head>\r\n"
                      "<body><seq>\r\n<media src=\"C:\\Music\\a.wma\" tid=\"{1}\"/>\r\n<media "
                      "src=\"b &amp; c.mp3\"/>\r\n</seq></body></smil>\r\n")
        << Entries{"C:\\Music\\a.wma", "/home/u/lists/b & c.mp3"} << Form::Wpl;

    // Mends of files from other programs
    QTest::newRow("file URLs of Windows drives")
        << QByteArray("#EXTM3U\nfile:///C:/Music/a%20b.mp3\nfile:///G:\\x\\y.mp3\n")
        << Entries{"C:/Music/a b.mp3", "G:\\x\\y.mp3"} << Form::M3u;
    // Lines before the section header do not spoil the form. The quotes around a value are taken
    // off before it is resolved, and "file:/tmp/bar.mp3" with its single slash is a file URL too.
    QTest::newRow("pls after a MIME type and a comment, keys in any case, quoted values")
        << QByteArray("audio/x-scpls\n; made by a server\n[Playlist]\nFILE1='file:/tmp/bar.mp3'\n"
                      "title1=\"Bar\"\nfile2=\"http://s/x\"\nNumberOfEntries=2\n")
        << Entries{"/tmp/bar.mp3", "http://s/x"} << Form::Pls;
    QTest::newRow("xspf xml:base nested, and an http base")
        << QByteArray("<playlist version=\"1\" xml:base=\"http://h/d/\"><trackList>"
                      "<track xml:base=\"sub/\"><location>a.mp3</location></track>"
                      "<track><location>b%20c.mp3</location></track>"
                      "<track xml:base=\"file:///m/\"><location>e.mp3</location></track>"
                      "</trackList></playlist>")
        << Entries{"http://h/d/sub/a.mp3", "http://h/d/b%20c.mp3", "/m/e.mp3"} << Form::Xspf;
    QTest::newRow("xspf location with line breaks around it")
        << QByteArray("<playlist><trackList><track><location>\r\n   file:///m/a.mp3\r\n  "
                      "</location></track></trackList></playlist>")
        << Entries{"/m/a.mp3"} << Form::Xspf;
    // The segments are parts of one stream, so they are not listed. The "#EXT-X-" lines set this
    // apart from an M3U that has the same first line and the same #EXTINF lines.
    QTest::newRow("HLS manifest: one stream, the file itself")
        << QByteArray("#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:10\n#EXTINF:9.9,\n"
                      "seg1.ts\n#EXTINF:9.9,\nseg2.ts\n")
        << Entries{"/home/u/lists/this.m3u8"} << Form::Hls;
    QTest::newRow("HLS master playlist")
        << QByteArray("#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=1280000\nlow/index.m3u8\n")
        << Entries{"/home/u/lists/this.m3u8"} << Form::Hls;

    // Not playlists
    QTest::newRow("text of sentences") << QByteArray("Shopping\r\n<ref href=\"/m/a.mp3\"/>\r\n")
                                       << Entries{} << Form::NotAPlaylist;
    // The length is given because the data holds zero bytes, at the first of which a plain string
    // would end, after 5 bytes. The 10 bytes of the head and the 9 of the name line make 19.
    QTest::newRow("binary") << QByteArray("PK\x03\x04\x14\x00\x00\x00\x08\x00song.mp3\n", 19)
                            << Entries{} << Form::NotAPlaylist;
    QTest::newRow("other XML") << QByteArray("<?xml version=\"1.0\"?><html><body><a href=\"x.mp3\">"
                                             "</a></body></html>")
                               << Entries{} << Form::NotAPlaylist;
    // The section name decides: a File1 key under another heading does not make a PLS.
    QTest::newRow("other INI") << QByteArray("[Desktop Entry]\nName=x\nFile1=a.mp3\n") << Entries{}
                               << Form::NotAPlaylist;
    // Without a header, one line that cannot be a name rejects the whole file. The two good names
    // before it must not remain, not even in a list that was being filled while reading.
    QTest::newRow("good lines, then a line of text")
        << QByteArray("a.mp3\nb.mp3\nThis is not a file\n") << Entries{} << Form::NotAPlaylist;
    // With no header a line this long rejects the file; behind #EXTM3U such a line is only
    // skipped, as skippedLines_data() shows.
    QTest::newRow("line longer than any path, no header")
        << QByteArray("a.mp3\n" + QByteArray(playlistimport::Reader::kMaxLine + 1, 'x') + ".mp3")
        << Entries{} << Form::NotAPlaylist;
}

// Every file also read in pieces of a few sizes: the same entries whatever the pieces.
void tst_PlaylistImport::forms()
{
    QFETCH(QByteArray, file);
    QFETCH(Entries, entries);
    QFETCH(Form, form);
    for (Into into : {Into::Entries, Into::List}) {
        // One byte at a time cuts inside each mark, line end, tag and escape; the other small
        // sizes put the cuts in other places.
        for (qsizetype piece : {qsizetype(1 << 20), qsizetype(1), qsizetype(2), qsizetype(3),
                                qsizetype(7), qsizetype(64)}) {
            const Result result = read(file, kFolder, piece, into);
            QCOMPARE(result.entries, entries);
            QCOMPARE(result.form, form);
            // Being a playlist follows from the form alone, so a playlist without entries must
            // still report true.
            QCOMPARE(result.isPlaylist, form != Form::NotAPlaylist);
        }
    }
}

// The files a row creates decide how its names are read. "@/" in a list stands for the temporary
// folder, whose path is not known until the test runs.
void tst_PlaylistImport::onDisk_data()
{
    QTest::addColumn<QList<QByteArray>>("files"); // under the temporary folder
    QTest::addColumn<QByteArray>("list");         // a playlist in its "lists" folder
    QTest::addColumn<Entries>("entries");         // under the temporary folder

    // The name exists byte for byte, so it is kept, although it is not UTF-8.
    QTest::newRow("8-bit name, file named with the same bytes")
        << QList<QByteArray>{"lists/caf\xe9.mp3"} << QByteArray("caf\xe9.mp3\n")
        << Entries{"lists/caf\xe9.mp3"};
    // The bytes as written name no file, so they are read as Windows-1252: E9 is é, and 93 and 94
    // are curly quotes, whose UTF-8 is E2 80 9C and E2 80 9D.
    QTest::newRow("8-bit name, file named in UTF-8")
        << QList<QByteArray>{"lists/caf\xc3\xa9.mp3", "lists/\xe2\x80\x9cq\xe2\x80\x9d.mp3"}
        << QByteArray("#EXTM3U\ncaf\xe9.mp3\n\x93q\x94.mp3\n")
        << Entries{"lists/caf\xc3\xa9.mp3", "lists/\xe2\x80\x9cq\xe2\x80\x9d.mp3"};
    QTest::newRow("8-bit name, no such file: read as Windows-1252")
        << QList<QByteArray>{} << QByteArray("caf\xe9.mp3\n") << Entries{"lists/caf\xc3\xa9.mp3"};
    QTest::newRow("8-bit name in a PLS, no such file: read as Windows-1252")
        << QList<QByteArray>{} << QByteArray("[playlist]\nFile1=caf\xe9.mp3\nTitle1=Caf\xe9\n")
        << Entries{"lists/caf\xc3\xa9.mp3"};
    QTest::newRow("8-bit absolute path")
        << QList<QByteArray>{"music/\xc3\xa9t\xc3\xa9.mp3"}
        << QByteArray("#EXTM3U\n@/music/\xe9t\xe9.mp3\n") << Entries{"music/\xc3\xa9t\xc3\xa9.mp3"};
    // The third file does not exist, yet its backslash is turned as well: for a relative name this
    // does not depend on the disk.
    QTest::newRow("backslashes from Windows, on disk or not: folder separators")
        << QList<QByteArray>{"music/a.mp3", "lists/sub/b.mp3"}
        << QByteArray("[playlist]\nFile1=..\\music\\a.mp3\nFile2=sub\\b.mp3\nFile3=sub\\c.mp3\n")
        << Entries{"music/a.mp3", "lists/sub/b.mp3", "lists/sub/c.mp3"};
    // Three outcomes: the first name exists only once decoded, so it is decoded; "50%25.mp3"
    // exists as written and must not become "50%.mp3"; the last exists neither way and stays as
    // written.
    QTest::newRow("a percent-encoded relative URI names its decoded file")
        << QList<QByteArray>{"lists/Aimer/\xe6\x98\xa5 spring.flac", "lists/50%25.mp3"}
        << QByteArray("Aimer/%E6%98%A5%20spring.flac\n50%25.mp3\nno%20such.mp3\n")
        << Entries{"lists/Aimer/\xe6\x98\xa5 spring.flac", "lists/50%25.mp3",
                   "lists/no%20such.mp3"};
    // Far into the name too, where it is looked at eight bytes at a time.
    QTest::newRow("m3u8, backslashes and an 8-bit name past the eighth byte")
        << QList<QByteArray>{"lists/subfolder/deeper_folder_name.mp3",
                             "lists/musique/caf\xc3\xa9 au lait.mp3"}
        << QByteArray("#EXTM3U\nsubfolder\\deeper_folder_name.mp3\nmusique/caf\xe9 au lait.mp3\n")
        << Entries{"lists/subfolder/deeper_folder_name.mp3",
                   "lists/musique/caf\xc3\xa9 au lait.mp3"};
    // Both "a\b.mp3" and "a/b.mp3" exist here, so the row shows which is tried first: the name as
    // written.
    QTest::newRow("a backslash in a Linux name wins when that file exists")
        << QList<QByteArray>{"lists/a\\b.mp3", "lists/a/b.mp3"} << QByteArray("a\\b.mp3\n")
        << Entries{"lists/a\\b.mp3"};
    // Only "a/b.mp3" exists, and still the absolute path is not changed to match it.
    QTest::newRow("a backslash in an absolute path is part of its name")
        << QList<QByteArray>{"a/b.mp3"} << QByteArray("#EXTM3U\n@/a\\b.mp3\n")
        << Entries{"a\\b.mp3"};
}

void tst_PlaylistImport::onDisk()
{
    QFETCH(QList<QByteArray>, files);
    QFETCH(QByteArray, list);
    QFETCH(Entries, entries);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The slash at the end lets the names of a row be appended directly.
    const QByteArray base = QFile::encodeName(dir.path()) + '/';
    QVERIFY(QDir(dir.path()).mkpath("lists"));
    // Names that are not UTF-8 are made and removed by their bytes: Qt's names cannot hold them.
    QList<QByteArray> made;
    // Runs on every way out, including the early return of a failed check. It is declared after
    // the temporary folder and the list of names, so it is destroyed before them: the files are
    // gone when the folder removes itself, and the names are still there to read.
    const auto removeMade = qScopeGuard([&] {
        for (const QByteArray &path : made)
            ::unlink(path.constData());
    });
    for (const QByteArray &file : files) {
        const QByteArray path = base + file;
        // Only the folder part goes through Qt's names; in these rows it is valid UTF-8 even where
        // the file name is not.
        QVERIFY(QDir().mkpath(QFile::decodeName(path.left(path.lastIndexOf('/')))));
        // An empty file is enough, since only its existence matters.
        const int fd = ::open(path.constData(), O_CREAT | O_WRONLY, 0600);
        QVERIFY2(fd >= 0, path.constData());
        ::close(fd);
        // Noted only after it was created, so the guard unlinks nothing that this run did not
        // make.
        made << path;
    }
    // The base ends in a slash, so it replaces both characters: "@/music/x" becomes the folder's
    // path followed by "music/x".
    list.replace("@/", base);
    Entries expected;
    for (const QByteArray &e : entries)
        expected << base + e;
    // Starts as false, so the check below passes only if readEntries() sets it.
    bool isPlaylist = false;
    QCOMPARE(playlistimport::readEntries(list, base + "lists", &isPlaylist), expected);
    QVERIFY(isPlaylist);
    // The same list once more through a sink and in one piece: resolving names against the disk
    // must not depend on where the entries go.
    QCOMPARE(read(list, base + "lists", list.size(), Into::List).entries, expected);
}

// Memory stays with the entries: a long file in 1 MiB pieces keeps every entry in order.
void tst_PlaylistImport::manyEntriesInPieces()
{
    // The text is about 1.8 MB, so it takes two pieces, and the cut falls among the entries.
    QByteArray file = "#EXTM3U\n";
    for (int i = 0; i < 50000; ++i)
        file += "#EXTINF:-1,t\nfolder " + QByteArray::number(i % 7) + "/song " +
                QByteArray::number(i) + ".mp3\n";
    const Result result = read(file, kFolder, 1 << 20);
    QCOMPARE(result.entries.size(), 50000);
    QCOMPARE(result.entries[0], QByteArray("/home/u/lists/folder 0/song 0.mp3"));
    // 49999 is 7 × 7142 + 5, hence folder 5.
    QCOMPARE(result.entries[49999], QByteArray("/home/u/lists/folder 5/song 49999.mp3"));
}

namespace {

// What an entry carries, as one line a table can hold.
QByteArray described(const edit::EntryList &list, qsizetype i)
{
    // "nothing" means that no metadata is stored for the entry, while "source only" at the end
    // means that some is stored but none of the parts below is in it.
    if (!list.hasMeta(i))
        return "nothing";
    const edit::EntryMeta m = list.meta(i);
    QByteArrayList parts;
    if (m.has(edit::EntryMeta::Field::Title))
        parts << "title=" + m.title;
    if (m.has(edit::EntryMeta::Field::Artist))
        parts << "artist=" + m.artist;
    if (m.has(edit::EntryMeta::Field::Album))
        parts << "album=" + m.album;
    // Zero is a known duration and is shown as "ms=0"; a length of -1 in a file gives no such
    // part.
    if (m.has(edit::EntryMeta::Field::Duration))
        parts << "ms=" + QByteArray::number(m.durationMs);
    if (m.has(edit::EntryMeta::Field::Track))
        parts << "track=" + QByteArray::number(m.track);
    // Shown only when the fields known differ from those marked as read from the file, which none
    // of the rows expects.
    if (m.fromFile != m.known)
        parts << "not all from the file";
    if (!m.attributes.isEmpty())
        parts << "attributes=" + m.attributes;
    if (!m.kept.isEmpty())
        parts << "kept=" + m.kept;
    // Only its presence is shown, so the rows do not check the text itself.
    if (!m.original.isEmpty())
        parts << "original";
    return parts.isEmpty() ? "source only" : parts.join('|');
}

} // namespace

void tst_PlaylistImport::facts_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArrayList>("facts"); // per entry
    // The title starts after the first comma outside quotes: the one in "News, World" is passed
    // over and the one in "Channel, One" belongs to the title. The attributes keep their leading
    // blank, the kept lines their line ends, and what stands on the #EXTM3U line is not given to
    // the entry.
    QTest::newRow("IPTV channel: attributes, a comma in quotes and in the title, directives")
        << QByteArray("#EXTM3U x-tvg-url=\"http://e/g.xml\"\n#EXTINF:-1 tvg-id=\"a.us\" "
                      "group-title=\"News, World\",Channel, One\n#EXTVLCOPT:http-user-agent=X/1\n"
                      "#KODIPROP:k=v\nhttp://s/1.ts\n")
        << QByteArrayList{"title=Channel, One|attributes= tvg-id=\"a.us\" group-title=\"News, "
                          "World\"|kept=#EXTVLCOPT:http-user-agent=X/1\n#KODIPROP:k=v\n"};
    // Seconds become milliseconds: 185 gives 185000.
    QTest::newRow("song with a duration and a title; CR LF kept as the file's")
        << QByteArray("#EXTM3U\r\n#EXTINF:185,Miles Davis - So What\r\nso what.mp3\r\n")
        << QByteArrayList{"title=Miles Davis - So What|ms=185000"};
    // The title "a" is just the name of a.mp3 and -1 is no duration, so nothing is stored. "b"
    // differs from the name c.mp3 and is therefore a title of its own.
    QTest::newRow("what Velloren writes for an entry it knows nothing of: nothing carried")
        << QByteArray("#EXTM3U\n#EXTINF:-1,a\na.mp3\n#EXTINF:-1,b\n/m/c.mp3\n")
        << QByteArrayList{"nothing", "title=b"};
    QTest::newRow("lines without #EXTINF")
        << QByteArray("a.mp3\nhttp://s/b\n") << QByteArrayList{"source only", "source only"};
    // The blank between 12 and the comma counts as attributes. 185.50 seconds give 185500 ms, and
    // the blank line does not part #EXTINF from its name.
    QTest::newRow("other spacing, decimals, a blank line: the entry's own text kept")
        << QByteArray("#EXTM3U\n#EXTINF: 12 ,T\na.mp3\n#EXTINF:185.50,U\n\nb.mp3\n#EXTINF:0,V\n"
                      "c.mp3")
        << QByteArrayList{"title=T|ms=12000|attributes= |original", "title=U|ms=185500|original",
                          "title=V|ms=0|original"};
    // A directive after #EXTINF is listed as kept. One before it is not, and has its place only in
    // the entry's original text.
    QTest::newRow("a directive before #EXTINF, a location written another way")
        << QByteArray("#EXTM3U\n#EXTINF:1,A\n#EXTGRP:g\nfile:///m/a.mp3\n#EXTGRP:h\n"
                      "#EXTINF:2,B\n/m/b.mp3\n")
        << QByteArrayList{"title=A|ms=1000|kept=#EXTGRP:g\n|original", "title=B|ms=2000|original"};
    // A PLS entry keeps its own lines, which its writer gives back.
    QTest::newRow("pls titles and lengths")
        << QByteArray("[playlist]\nFile2=b.mp3\nTitle2=Caf\xe9\nFile1=a.mp3\nTitle1=Song A\n"
                      "Length1=185\nLength2=-1\nNumberOfEntries=2\n")
        << QByteArrayList{"title=Song A|ms=185000|original", "title=Caf\xc3\xa9|original"};
    // XSPF durations are in milliseconds already, so 185500 is not multiplied. The elements
    // without a field of their own are kept as written, joined by a line break and six blanks.
    QTest::newRow("xspf: read and kept elements")
        << QByteArray("<playlist version=\"1\" xmlns=\"http://xspf.org/ns/0/\"><title>P</title>"
                      "<trackList><track><location>/m/a.ogg</location><title>T &amp; U</title>"
                      "<creator>C</creator><album>A</album><duration>185500</duration>"
                      "<trackNum>3</trackNum><image>http://i/1.png</image><extension "
                      "application=\"x\"><y/></extension></track></trackList></playlist>")
        << QByteArrayList{"title=T & U|artist=C|album=A|ms=185500|track=3|kept=<image>http://i/"
                          "1.png</image>\n      <extension application=\"x\"><y/></extension>|"
                          "original"};
    // 3 minutes and 5.5 seconds are 185500 ms. Every element but the ref is kept, even those also
    // read into a field, and the title of the whole list does not reach the entry.
    QTest::newRow("asx: title, author, duration, the other elements kept")
        << QByteArray("<asx version=\"3.0\"><title>List</title><entry><TITLE>T</TITLE><ref "
                      "href=\"/m/a.wma\"/><AUTHOR>Au</AUTHOR><DURATION value=\"00:03:05.5\"/>"
                      "<PARAM name=\"p\" value=\"1\"/></entry></asx>")
        << QByteArrayList{"title=T|artist=Au|ms=185500|kept=<TITLE>T</TITLE>\n<AUTHOR>Au</AUTHOR>"
                          "\n<DURATION value=\"00:03:05.5\"/>\n<PARAM name=\"p\" value=\"1\"/>"};
}

// What each entry carries, the same whatever the pieces the file comes in.
void tst_PlaylistImport::facts()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArrayList, facts);
    // Does not use read(), because the metadata sits in the list, which read() gives back only as
    // names.
    for (const qsizetype piece : {qsizetype(1) << 20, qsizetype(1), qsizetype(5)}) {
        playlistimport::Reader reader(kFolder);
        edit::EntryList list;
        reader.setSink(&list);
        for (qsizetype at = 0; at < file.size(); at += piece)
            reader.feed(QByteArrayView(file).sliced(at, std::min(piece, file.size() - at)));
        reader.finish();
        QByteArrayList got;
        for (qsizetype i = 0; i < list.size(); ++i)
            got << described(list, i);
        QCOMPARE(got, facts);
    }
}

void tst_PlaylistImport::skippedLines_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<Entries>("entries");
    QTest::addColumn<qsizetype>("skipped");
    constexpr qsizetype kMax = playlistimport::Reader::kMaxLine;
    // Four characters of ".mp3" bring this to exactly kMax, the longest line kept; the next one is
    // a single character longer.
    const QByteArray atMost = QByteArray(kMax - 4, 'x') + ".mp3";
    const QByteArray tooLong = QByteArray(kMax - 3, 'x') + ".mp3";
    QTest::newRow("none") << QByteArray("#EXTM3U\na.mp3\n") << Entries{"/home/u/lists/a.mp3"}
                          << qsizetype(0);
    // The slash takes the place of one x, so the line is still kMax long, and as an absolute path
    // it comes back as written.
    QTest::newRow("a line of the longest length kept")
        << QByteArray("#EXTM3U\n/" + atMost.sliced(1) + "\n") << Entries{"/" + atMost.sliced(1)}
        << qsizetype(0);
    // A comment that is too long counts like an entry, which makes three. The b.mp3 after it is
    // still read, so skipping ends at the line end.
    QTest::newRow("two long entries and a long comment between the others")
        << QByteArray("#EXTM3U\na.mp3\n" + tooLong + "\n#EXTINF:1," + tooLong + "\r\nb.mp3\n" +
                      tooLong + "\r\n")
        << Entries{"/home/u/lists/a.mp3", "/home/u/lists/b.mp3"} << qsizetype(3);
    // No line end follows, so the line has to be counted when the read is finished.
    QTest::newRow("the last line, without its line feed")
        << QByteArray("#EXTM3U\na.mp3\n" + tooLong) << Entries{"/home/u/lists/a.mp3"}
        << qsizetype(1);
    QTest::newRow("PLS") << QByteArray("[playlist]\nFile1=a.mp3\nFile2=" + tooLong + "\n")
                         << Entries{"/home/u/lists/a.mp3"} << qsizetype(1);
    // The file is rejected as a whole, so the count stays at zero although the line is too long.
    QTest::newRow("a file without header is no playlist, with nothing skipped")
        << QByteArray("a.mp3\n" + tooLong + "\n") << Entries{} << qsizetype(0);
}

// Lines too long for any path or URL are left out and counted, whatever the pieces of the read.
void tst_PlaylistImport::skippedLines()
{
    QFETCH(QByteArray, file);
    QFETCH(Entries, entries);
    QFETCH(qsizetype, skipped);
    for (const qsizetype piece : {qsizetype(1), qsizetype(4093), qsizetype(1) << 20}) {
        // Only the row with three long lines is passed over; those with a single one still go
        // through byte by byte.
        if (piece == 1 && file.size() > 1000 && skipped > 1)
            continue; // a byte at a time over 200 KiB adds nothing to the 4 KiB pieces
        playlistimport::Reader reader(kFolder);
        edit::EntryList list;
        reader.setSink(&list);
        for (qsizetype at = 0; at < file.size(); at += piece)
            reader.feed(QByteArrayView(file).sliced(at, std::min(piece, file.size() - at)));
        reader.finish();
        // Adding both sources finds the entries wherever the form delivers them.
        QCOMPARE(list.toList() + reader.entries(), entries);
        QCOMPARE(reader.skippedLines(), skipped);
    }
}

// Supplies a main() without a GUI application, so the tests need no display. The .moc file has to
// be included after it because the Q_OBJECT class is defined in a source file, not a header.
QTEST_GUILESS_MAIN(tst_PlaylistImport)
#include "tst_playlistimport.moc"
