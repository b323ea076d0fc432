/*
 * Checks how command line arguments become names to open, and how those names travel to another
 * instance as one message. The tables follow that path: options are dropped, playlists are told
 * from media by name, relative names are made absolute, URLs are kept or turned into paths, and
 * the list is encoded and decoded. The functions under test work on byte arrays, so names that are
 * not UTF-8 must come through unchanged. The paths in the tables are plain text, and the tests
 * make no such files.
 */
#include "core/arguments.h"

#include <QtTest>

using Paths = QList<QByteArray>;

// File names from the command line: playlist or entry, absolute names, the handover message.
class tst_Arguments : public QObject
{
    Q_OBJECT
private slots:
    void playlistName_data();
    void playlistName();
    void fileArguments_data();
    void fileArguments();
    void absolutePath_data();
    void absolutePath();
    void nameArgument_data();
    void nameArgument();
    void handoverRoundTrip_data();
    void handoverRoundTrip();
    void handoverMalformed_data();
    void handoverMalformed();
};

void tst_Arguments::playlistName_data()
{
    // The values in the rows are wrapped in QByteArray because QtTest stores a bare string literal
    // as a QString, which would not match this column's type.
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<bool>("playlist");
    QTest::newRow("asx") << QByteArray("/m/list.asx") << true;
    QTest::newRow("wax") << QByteArray("/m/list.wax") << true;
    QTest::newRow("wvx") << QByteArray("/m/list.wvx") << true;
    QTest::newRow("m3u") << QByteArray("/m/list.m3u") << true;
    QTest::newRow("m3u8") << QByteArray("/m/list.m3u8") << true;
    QTest::newRow("pls") << QByteArray("/m/list.pls") << true;
    QTest::newRow("xspf") << QByteArray("/m/list.xspf") << true;
    QTest::newRow("wpl") << QByteArray("/m/list.wpl") << true;
    QTest::newRow("capitals") << QByteArray("/M/LIST.ASX") << true;
    QTest::newRow("mixed case") << QByteArray("/m/list.M3u8") << true;
    QTest::newRow("two dots") << QByteArray("/m/my.list.pls") << true;
    QTest::newRow("non-UTF-8 name") << QByteArray("/m/\xff\xfe.xspf") << true;
    QTest::newRow("media file") << QByteArray("/m/song.mp3") << false;
    QTest::newRow("saved as text") << QByteArray("/m/list.txt") << false;
    // Only the part after the last dot counts, so a playlist extension further inside the name
    // does not make a playlist.
    QTest::newRow("extension inside the name") << QByteArray("/m/list.asx.mp3") << false;
    QTest::newRow("longer extension") << QByteArray("/m/list.asxx") << false;
    QTest::newRow("m3 only") << QByteArray("/m/list.m3") << false;
    // A dot that starts the name marks a hidden file and not an extension, so this name has none.
    QTest::newRow("extension only, hidden file") << QByteArray("/m/.asx") << false;
    // The extension is looked for in the last part of the path alone. A search for the last dot in
    // the whole path gets this row right too, but the row also guards against matching a folder's
    // name.
    QTest::newRow("folder named like a playlist") << QByteArray("/m/list.asx/song.mp3") << false;
    QTest::newRow("no dot") << QByteArray("/m/asx") << false;
    QTest::newRow("empty") << QByteArray() << false;
}

void tst_Arguments::playlistName()
{
    QFETCH(QByteArray, path);
    QFETCH(bool, playlist);
    QCOMPARE(arguments::isPlaylistName(path), playlist);
}

void tst_Arguments::fileArguments_data()
{
    QTest::addColumn<Paths>("args");
    QTest::addColumn<Paths>("files");
    QTest::newRow("none") << Paths{} << Paths{};
    QTest::newRow("names in order") << Paths{"b.mp3", "/m/a.asx"} << Paths{"b.mp3", "/m/a.asx"};
    QTest::newRow("options left out") << Paths{"--help", "a.mp3", "-v"} << Paths{"a.mp3"};
    // A single dash has no option letter after it, so it is kept although it starts like an
    // option.
    QTest::newRow("lone dash is a name") << Paths{"-"} << Paths{"-"};
    // Only the first "--" is taken as the end of the options and left out. Everything after it is
    // a name, the second "--" included, so five arguments give four names.
    QTest::newRow("after --, dashes are names")
        << Paths{"a.mp3", "--", "-v", "--", "--help"} << Paths{"a.mp3", "-v", "--", "--help"};
    // An empty argument is passed on and not dropped, so the number of names still matches what
    // was typed.
    QTest::newRow("empty argument kept") << Paths{""} << Paths{""};
    QTest::newRow("non-UTF-8 bytes kept") << Paths{"\xff\xfe.wav"} << Paths{"\xff\xfe.wav"};
}

void tst_Arguments::fileArguments()
{
    QFETCH(Paths, args);
    QFETCH(Paths, files);
    QCOMPARE(arguments::fileArguments(args), files);
}

void tst_Arguments::absolutePath_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QByteArray>("cwd");
    QTest::addColumn<QByteArray>("absolute");
    QTest::newRow("absolute stays")
        << QByteArray("/m/a.mp3") << QByteArray("/home/u") << QByteArray("/m/a.mp3");
    QTest::newRow("relative") << QByteArray("a.mp3") << QByteArray("/home/u")
                              << QByteArray("/home/u/a.mp3");
    QTest::newRow("dot parts") << QByteArray("./m/./a.mp3") << QByteArray("/home/u")
                               << QByteArray("/home/u/m/a.mp3");
    // Each ".." takes away the part before it: /home/u/../v/a.mp3 becomes /home/v/a.mp3.
    QTest::newRow("parent") << QByteArray("../v/a.mp3") << QByteArray("/home/u")
                            << QByteArray("/home/v/a.mp3");
    // The first ".." uses up "home" and the other two find nothing left to remove. They are
    // dropped, so the result stays at the root.
    QTest::newRow("above the root")
        << QByteArray("../../../a.mp3") << QByteArray("/home") << QByteArray("/a.mp3");
    // Both inputs end in a slash and one has a double slash inside: the joined name has single
    // slashes and none at the end.
    QTest::newRow("repeated and trailing slashes")
        << QByteArray("m//music/") << QByteArray("/home/u/") << QByteArray("/home/u/m/music");
    QTest::newRow("working folder")
        << QByteArray(".") << QByteArray("/home/u") << QByteArray("/home/u");
    // The root is the one result that keeps its trailing slash, since without it the name would be
    // empty.
    QTest::newRow("root") << QByteArray("/") << QByteArray("/home/u") << QByteArray("/");
    // Only parts that are exactly "." or ".." are special; "..a" and "b.." are ordinary names.
    QTest::newRow("dots inside a name")
        << QByteArray("..a/b..") << QByteArray("/x") << QByteArray("/x/..a/b..");
    QTest::newRow("non-UTF-8 bytes kept")
        << QByteArray("\xff\xfe.wav") << QByteArray("/m\xe9") << QByteArray("/m\xe9/\xff\xfe.wav");
}

void tst_Arguments::absolutePath()
{
    QFETCH(QByteArray, path);
    QFETCH(QByteArray, cwd);
    QFETCH(QByteArray, absolute);
    QCOMPARE(arguments::absolutePath(path, cwd), absolute);
}

void tst_Arguments::nameArgument_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("taken");
    QTest::newRow("relative file") << QByteArray("a.mp3") << QByteArray("/work/a.mp3");
    // A URL must not go through the path cleaning, which would join it to the working folder and
    // turn its "//" into a single slash.
    QTest::newRow("http URL as written") << QByteArray("http://radio.example/live?x=1")
                                         << QByteArray("http://radio.example/live?x=1");
    QTest::newRow("rtsp URL") << QByteArray("rtsp://cam:554/s") << QByteArray("rtsp://cam:554/s");
    QTest::newRow("unknown scheme kept, to be refused with its reason")
        << QByteArray("gopher://h/1") << QByteArray("gopher://h/1");
    // A file URL is percent-decoded into a path: %20 becomes a space. The next row shows that the
    // path is then cleaned like any other.
    QTest::newRow("file URL as its path")
        << QByteArray("file:///m/My%20Song.mp3") << QByteArray("/m/My Song.mp3");
    QTest::newRow("file URL with dots cleaned")
        << QByteArray("file:///m/x/../a.mp3") << QByteArray("/m/a.mp3");
    // A colon alone does not make a URL, because file names may contain one. This name is resolved
    // against the working folder, /work.
    QTest::newRow("a colon in a file name is no URL")
        << QByteArray("track:1.mp3") << QByteArray("/work/track:1.mp3");
}

void tst_Arguments::nameArgument()
{
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, taken);
    QCOMPARE(arguments::nameArgument(name, "/work"), taken);
}

void tst_Arguments::handoverRoundTrip_data()
{
    QTest::addColumn<Paths>("paths");
    // An empty list is a valid message and must decode to an empty list, which is a different
    // answer from a refusal.
    QTest::newRow("none: only come to the front") << Paths{};
    QTest::newRow("one") << Paths{"/m/a.mp3"};
    QTest::newRow("several, order kept") << Paths{"/m/b.mp3", "/m/a.mp3", "/m/list.asx"};
    // A zero byte ends each name in the message, so a line break inside a name does no harm
    // although the header ends with one.
    QTest::newRow("any byte but zero") << Paths{"/m/line\nbreak \"quoted\" \xff\xfe\x01.wav"};
    QTest::newRow("the root") << Paths{"/"};
    // 100001 bytes with the slash, which must stay within the length the decoder accepts.
    QTest::newRow("long name") << Paths{'/' + QByteArray(100000, 'n')};
    QTest::newRow("URLs beside paths") << Paths{"/m/a.mp3", "http://h/s", "smb://nas/x.flac"};
}

void tst_Arguments::handoverRoundTrip()
{
    QFETCH(Paths, paths);
    const QByteArray message = arguments::encodeHandover(paths);
    const auto decoded = arguments::decodeHandover(message);
    // Ends the test on a refusal, so the next line does not dereference an empty result.
    QVERIFY(decoded);
    QCOMPARE(*decoded, paths);
}

void tst_Arguments::handoverMalformed_data()
{
    // A valid message that the rows below damage in one way each, so that a refusal can be put
    // down to that damage.
    const QByteArray good = arguments::encodeHandover({"/m/a.mp3"});
    QTest::addColumn<QByteArray>("message");
    QTest::newRow("empty") << QByteArray();
    // The length of 11 takes in both zero bytes at the end, the one written out and the literal's
    // own. Without a length the array would stop before the first of them.
    QTest::newRow("garbage") << QByteArray("\x01\x02garbage\x00", 11);
    QTest::newRow("header cut short") << good.first(8);
    // 24 bytes are 15 for the header's text, 1 for the line break and 8 for the path; the zero
    // byte that ends the name is added after them.
    QTest::newRow("another version") << QByteArray("velloren-open 2\n/m/a.mp3", 24) + '\0';
    QTest::newRow("header without line end") << QByteArray("velloren-open 1/m/a.mp3") + '\0';
    QTest::newRow("name not terminated") << good.chopped(1);
    // A relative name would mean another file in a process with another working folder, so the
    // decoder has to refuse it.
    QTest::newRow("relative name") << arguments::encodeHandover({"m/a.mp3"});
    QTest::newRow("relative name with a colon") << arguments::encodeHandover({"m:/a.mp3"});
    // The extra zero byte ends a second name that has no bytes.
    QTest::newRow("empty name") << good + '\0';
    // One bad name spoils the whole message: the good one before it is not handed over alone.
    QTest::newRow("good name, then a bad one") << good + "x.mp3" + '\0';
    // The name alone is one byte over kMaxHandover, before the header and its closing zero byte
    // are counted.
    QTest::newRow("too long") << arguments::encodeHandover(
        {'/' + QByteArray(arguments::kMaxHandover, 'n')});
}

void tst_Arguments::handoverMalformed()
{
    QFETCH(QByteArray, message);
    QVERIFY(!arguments::decodeHandover(message));
}

QTEST_MAIN(tst_Arguments)
#include "tst_arguments.moc"
