/*
 * Drives the main window's open and save commands with the dialogs answered in advance, then
 * compares the files on disk, the listed entries and the window's state with what is expected. An
 * answer has to be queued before the command that asks for it, since the command runs to its end
 * within the call. The dialogs also record what they were asked, and the tests count those
 * records. The functions ending in _data supply rows of names, texts and expected results to the
 * test of the same name.
 */
#include "app/windowset.h"
#include "core/asx.h"
#include "core/playlistimport.h"
#include "core/playlistwrite.h"
#include "filesizelimit.h"
#include "main/velloren.h"
#include "playlistfiles.h"
#include "widgets/bitbtn.h"
#include "widgets/dialogs.h"
#include "widgets/listbox.h"

#include <QtTest>

#include <sys/stat.h>

using playlistwrite::Format;

// QtTest keeps the values of its data columns by metatype, so Format has to be known there before
// addColumn and QFETCH can carry it.
Q_DECLARE_METATYPE(playlistwrite::Format)

// Saving as M3U8 and XSPF and opening every playlist form, through the main window's buttons.
class tst_EditorFormats : public QObject, public PlaylistWindowFixture
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void dialogFilters();
    void saveAgainKeepsFormat_data();
    void saveAgainKeepsFormat();
    void fullDisk_data();
    void fullDisk();
    void open_data();
    void open();
    void openNotAPlaylist_data();
    void openNotAPlaylist();
    void openSkipsLongLines_data();
    void openSkipsLongLines();
};

namespace {

// Raw bytes, not text: a space, characters with a meaning in URLs (& # %), the bytes 0xff 0xfe,
// which are not valid UTF-8, and an address with a query.
const Entries kEntries = {"/m/First Song.mp3", "/m/R&B #1 100%.mp3", "/m/\xff\xfe.wav",
                          "http://s/x?a=1&b=2"};

} // namespace

// QtTest calls this before each test function, and before each row of one that has data, so the
// rows do not share windows.
void tst_EditorFormats::init()
{
    startWindows();
}

// Runs after a failed check too, as a failing QCOMPARE or QVERIFY only returns from the test
// function.
void tst_EditorFormats::cleanup()
{
    stopWindows();
}

void tst_EditorFormats::dialogFilters()
{
    setPlaylist(kEntries);
    // Turned down, so nothing is saved, but the request is still recorded with the filter it
    // offered.
    dialogs::answerNextFile({false, {}, 1});
    frmVelloren->SavePlaylist();
    dialogs::answerNextFile({false, {}, 1});
    frmVelloren->btnOpenClick();
    QCOMPARE(dialogs::fileRequests().size(), 2);
    QCOMPARE(dialogs::fileRequests()[0].filter,
             QStringLiteral("Media Play List (*.asx)|*.asx|Text File (*.txt)|*.txt|"
                            "M3U8 Playlist (*.m3u8)|*.m3u8|XSPF Playlist (*.xspf)|*.xspf|"
                            "PLS Playlist (*.pls)|*.pls|All Files (*.*)|*.*"));
    // Labels and patterns alternate between the bars. Opening gathers nine patterns in its first
    // choice; of these, wax, wvx, m3u and wpl are not offered for saving.
    QCOMPARE(dialogs::fileRequests()[1].filter,
             QStringLiteral("All Playlists|*.asx;*.wax;*.wvx;*.m3u;*.m3u8;*.pls;*.xspf;*.wpl;"
                            "*.txt|Media Play List (*.asx)|*.asx|Text File (*.txt)|*.txt|"
                            "All Files (*.*)|*.*"));
    QCOMPARE(dialogs::fileRequests()[1].filterIndex, 1);
}

void tst_EditorFormats::saveAgainKeepsFormat_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<Format>("format");
    QTest::newRow("m3u8") << "list.m3u8" << Format::M3u8;
    // The extension counts in either case, and .m3u is written in the same format as .m3u8.
    QTest::newRow("M3U") << "LIST.M3U" << Format::M3u8;
    QTest::newRow("xspf") << "list.xspf" << Format::Xspf;
}

// Save without the dialog rewrites CurrentFile in its own format, also after opening it.
void tst_EditorFormats::saveAgainKeepsFormat()
{
    QFETCH(QString, name);
    QFETCH(Format, format);
    write(path(name), playlistwrite::playlistText(format, path(name), {"/m/a.mp3"}));
    dialogs::answerNextFile({true, path(name), 1});
    frmVelloren->btnOpenClick();
    QCOMPARE(frmVelloren->CurrentFile, path(name));
    // Opening has just recorded a file request; without this the check below that saving asked for
    // no name would fail.
    dialogs::clearRecord();
    frmVelloren->lstFiles->Add("/m/more.mp3");
    frmVelloren->Modified = true;
    frmVelloren->SavePlaylist();
    QVERIFY(dialogs::fileRequests().isEmpty());
    QVERIFY(dialogs::asked().isEmpty());
    // A second name here would mean a temporary file left behind or a save under another name.
    QCOMPARE(folder(), QStringList{name});
    // The expected text comes from playlistwrite itself, so this proves which format and entries
    // were saved, not that the format's text is right.
    QCOMPARE(contents(path(name)),
             playlistwrite::playlistText(format, path(name), {"/m/a.mp3", "/m/more.mp3"}));
    QCOMPARE(frmVelloren->CurrentFile, path(name));
    QVERIFY(!frmVelloren->Modified);
}

void tst_EditorFormats::fullDisk_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("m3u8") << "list.m3u8";
    QTest::newRow("xspf") << "list.xspf";
}

// The same report as for the ASX text, and the old file is kept whole.
void tst_EditorFormats::fullDisk()
{
    QFETCH(QString, name);
    write(path(name), "old playlist");
    // More than one piece of the writer (1 MiB), so that writes in the middle fail too.
    setPlaylist(manyEntries(20000));
    // A named current file lets the save go ahead without a dialog; no answer is queued for one.
    frmVelloren->FileNamed = true;
    frmVelloren->Modified = true;
    frmVelloren->CurrentFile = path(name);
    frmVelloren->btnSave->SetVisible(true);
    {
        // The limit of 65536 bytes is confined to this block, so the checks after it run without
        // it. The message expected below ends in the system's text for EFBIG.
        FileSizeLimit full(64 * 1024);
        frmVelloren->SavePlaylist();
    }
    QCOMPARE(dialogs::asked().size(), 1);
    QCOMPARE(dialogs::asked()[0].text,
             QStringLiteral("Error Creating File!\n%1: File too large").arg(path(name)));
    QCOMPARE(dialogs::asked()[0].flags, unsigned(MB_OK));
    QCOMPARE(contents(path(name)), QByteArray("old playlist"));
    QCOMPARE(folder(), QStringList{name});
    // A failed save must leave the playlist marked as unsaved and the button in view, so that the
    // user can try again.
    QVERIFY(frmVelloren->FileNamed && frmVelloren->Modified && saveShown());
}

void tst_EditorFormats::open_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("text"); // "@" stands for the temporary folder
    QTest::addColumn<Entries>("entries"); // the same
    QTest::newRow("m3u, names relative to the playlist")
        << "list.m3u" << QByteArray("#EXTM3U\r\na.mp3\r\nsub/b.ogg\r\nhttp://s/c\r\n")
        << Entries{"@/a.mp3", "@/sub/b.ogg", "http://s/c"};
    // The content decides, not the extension: the [playlist] line makes this PLS although .txt is
    // also used for other lists.
    QTest::newRow("pls named .txt")
        << "list.txt" << QByteArray("[playlist]\nFile1=/m/a.mp3\nFile2=b.mp3\n")
        << Entries{"/m/a.mp3", "@/b.mp3"};
    QTest::newRow("xspf") << "list.xspf"
                          << QByteArray("<playlist version=\"1\" xmlns=\"http://xspf.org/ns/0/\">"
                                        "<trackList><track><location>file:///m/a%20b.mp3"
                                        "</location></track></trackList></playlist>")
                          << Entries{"/m/a b.mp3"};
    QTest::newRow("asx 3.0 under another name")
        << "list.wax"
        << QByteArray("<ASX version=\"3.0\"><Entry><Ref href=\"/m/a.mp3\"/></Entry></ASX>")
        << Entries{"/m/a.mp3"};
    QTest::newRow("wpl") << "list.wpl"
                         << QByteArray("<?wpl version=\"1.0\"?><smil><body><seq><media src="
                                       "\"/m/a.wma\"/></seq></body></smil>")
                         << Entries{"/m/a.wma"};
    // A header alone is a playlist of no entries: it opens without a message and becomes the
    // current file, unlike the files in openNotAPlaylist.
    QTest::newRow("valid, without entries") << "empty.m3u8" << QByteArray("#EXTM3U\n") << Entries{};
}

void tst_EditorFormats::open()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, text);
    QFETCH(Entries, entries);
    // Entries are bytes as the file system has them, so the folder is encoded the same way. With
    // the folder /tmp/x, "@/sub/b.ogg" is expected as /tmp/x/sub/b.ogg.
    const QByteArray base = QFile::encodeName(m_dir->path());
    write(path(name), text);
    for (QByteArray &e : entries)
        e.replace("@", base);
    // An entry from before, which must be gone afterwards: opening replaces the list instead of
    // adding to it.
    setPlaylist({"/m/old.mp3"});
    dialogs::answerNextFile({true, path(name), 1});
    frmVelloren->btnOpenClick();
    QVERIFY(dialogs::asked().isEmpty());
    QCOMPARE(frmVelloren->lstFiles->Items(), entries);
    QVERIFY(frmVelloren->FileNamed);
    QVERIFY(!frmVelloren->Modified);
    QCOMPARE(frmVelloren->CurrentFile, path(name));
    QVERIFY(!saveShown());
}

void tst_EditorFormats::openNotAPlaylist_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("text");
    // The length is given because the text ends in zero bytes, at which a plain C string would
    // stop. The literal is split after \x7f, or the E would be read as another hex digit.
    QTest::newRow("binary named .asx") << "garbage.asx"
                                       << QByteArray("\x7f"
                                                     "ELF\x02\x01\x01\0\0",
                                                     9);
    // One line that looks like an ASX reference does not make plain text a playlist.
    QTest::newRow("text named .txt")
        << "notes.txt" << QByteArray("Shopping\r\n<ref href=\"/m/a.mp3\"/>\r\n");
    QTest::newRow("web page named .xspf")
        << "page.xspf" << QByteArray("<!DOCTYPE html><html></html>");
}

// Reported by name; the list stays empty and the file does not become the playlist's own, so a
// later save asks for a name instead of overwriting it.
void tst_EditorFormats::openNotAPlaylist()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, text);
    write(path(name), text);
    dialogs::answerNextFile({true, path(name), 1});
    frmVelloren->btnOpenClick();
    QCOMPARE(dialogs::asked().size(), 1);
    QCOMPARE(dialogs::asked()[0].text,
             name + QStringLiteral(" is not a playlist Velloren can read"));
    QCOMPARE(dialogs::asked()[0].flags, unsigned(MB_OK));
    QCOMPARE(frmVelloren->lstFiles->Count(), 0);
    QVERIFY(!frmVelloren->FileNamed);
    QVERIFY(frmVelloren->CurrentFile.isEmpty());
    QVERIFY(!frmVelloren->PlaylistStream.isOpen());
    frmVelloren->lstFiles->Add("/m/b.mp3");
    dialogs::answerNextFile({false, {}, 1});
    frmVelloren->SavePlaylist();
    // The first request was for opening, so the second one shows that saving asked for a name.
    QCOMPARE(dialogs::fileRequests().size(), 2);
    QCOMPARE(contents(path(name)), text);
}

void tst_EditorFormats::openSkipsLongLines_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<QString>("told");
    QTest::newRow("one") << 1 << "1 line was left out of %1: it is longer";
    QTest::newRow("three") << 3 << "3 lines were left out of %1: each is longer";
}

// Lines longer than the reader takes are left out with one message per open that says how many
// and why; the rest of the file is the playlist.
void tst_EditorFormats::openSkipsLongLines()
{
    QFETCH(int, lines);
    QFETCH(QString, told);
    QByteArray text = "#EXTM3U\n/m/a.mp3\n";
    // Each long line is kMaxLine + 7 bytes, with "/m/" and ".mp3" around the x's. The short name
    // after it must still be found, so three rounds give a.mp3 and then b.mp3 three times.
    for (int i = 0; i < lines; ++i)
        text += "/m/" + QByteArray(playlistimport::Reader::kMaxLine, 'x') + ".mp3\n/m/b.mp3\n";
    write(path("long.m3u"), text);
    Entries entries = {"/m/a.mp3"};
    for (int i = 0; i < lines; ++i)
        entries << "/m/b.mp3";
    // The limit is spelled out here but the lines are built from kMaxLine, so a new limit has to
    // be entered here as well.
    const QString message =
        told.arg(path("long.m3u")) +
        QStringLiteral(" than 65536 bytes, more than any file name or address.");
    // The record is not cleared between the two rounds, so its size equals the round's number only
    // if each open gives exactly one message.
    for (int open = 1; open <= 2; ++open) {
        dialogs::answerNextFile({true, path("long.m3u"), 1});
        frmVelloren->btnOpenClick();
        QCOMPARE(frmVelloren->lstFiles->Items(), entries);
        QCOMPARE(frmVelloren->CurrentFile, path("long.m3u"));
        QVERIFY(frmVelloren->FileNamed);
        QVERIFY(!frmVelloren->Modified);
        QCOMPARE(dialogs::asked().size(), open);
        QCOMPARE(dialogs::asked().back().text, message);
        QCOMPARE(dialogs::asked().back().flags, unsigned(MB_OK));
    }
}

// The windows need the application object that QTEST_MAIN creates. The moc file is included
// because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(tst_EditorFormats)
#include "tst_editor_formats.moc"
