/*
 * Checks urilist::read against a table of lists and urilist::write against one exact text, then
 * feeds what write gives back to read. Qt Test runs read() once for each row of read_data(), which
 * holds the list, the names expected from it and the number of problems. Names are compared as
 * bytes, so they need not be valid text in any encoding.
 */
#include "core/urilist.h"

#include <QtTest>

using Names = QList<QByteArray>;

// The text/uri-list of drags between programs, read and written.
class tst_UriList : public QObject
{
    Q_OBJECT
private slots:
    void read_data();
    void read();
    void write();
    void roundTrip();
};

void tst_UriList::read_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<Names>("names");
    QTest::addColumn<int>("problems");
    QTest::newRow("file URLs, CR LF, escapes")
        << QByteArray("file:///m/a%20b.mp3\r\nfile:///m/%C3%A9t%C3%A9.ogg\r\n")
        << Names{"/m/a b.mp3", "/m/\xc3\xa9t\xc3\xa9.ogg"} << 0;
    QTest::newRow("bytes that are not UTF-8 stay bytes")
        << QByteArray("file:///m/%FF%FE.mp3\n") << Names{"/m/\xff\xfe.mp3"} << 0;
    QTest::newRow("comments, blank lines, no last line end")
        << QByteArray("# from a file manager\n\nfile:///a.mp3") << Names{"/a.mp3"} << 0;
    // read() passes "thishost" as this machine's name, so the ThisHost line also needs the host
    // compared without regard to case.
    QTest::newRow("localhost, this machine, file:/")
        << QByteArray("file://localhost/a\nfile://ThisHost/b\nfile:/c\n") << Names{"/a", "/b", "/c"}
        << 0;
    QTest::newRow("other URLs as written")
        << QByteArray("https://host/x%20y.mp3?a=1\nsmb://nas/share/s.mp3\n")
        << Names{"https://host/x%20y.mp3?a=1", "smb://nas/share/s.mp3"} << 0;
    // The two problems are the file on another host and the bare path; only their number is
    // checked, not their text.
    QTest::newRow("another machine's file, no URL: problems; the rest go in")
        << QByteArray("file://elsewhere/a.mp3\n/plain/path\nfile:///ok.mp3\n") << Names{"/ok.mp3"}
        << 2;
}

void tst_UriList::read()
{
    QFETCH(QByteArray, data);
    QFETCH(Names, names);
    QFETCH(int, problems);
    const urilist::Dropped dropped = urilist::read(data, "thishost");
    QCOMPARE(dropped.names, names);
    QCOMPARE(dropped.problems.size(), problems);
}

void tst_UriList::write()
{
    const edit::EntryList entries =
        edit::EntryList::fromList({"/m/a b#1.mp3", "relative.mp3", "http://h/x.mp3", "C:\\w\\y.mp3",
                                   "/m/\xff.mp3", "/not/marked.mp3"});
    // One flag for each entry, in order: relative.mp3 and the C: path are marked yet left out, the
    // last entry is left out for want of a mark.
    const QByteArray list = urilist::write(entries, {true, true, true, true, true, false});
    QCOMPARE(list,
             QByteArray("file:///m/a%20b%231.mp3\r\nhttp://h/x.mp3\r\nfile:///m/%FF.mp3\r\n"));
    // With no flags at all, no entry counts as marked.
    QCOMPARE(urilist::write(entries, {}), QByteArray());
}

// What the playlist gives, a playlist takes back unchanged, whatever the names' bytes.
void tst_UriList::roundTrip()
{
    Names names;
    // Zero and '/' cannot stand in a Unix file name; the other 254 byte values can, among them CR,
    // LF, '%' and '#', which would break the list if written unescaped.
    for (int c = 1; c < 256; ++c)
        if (c != '/')
            names << "/m/" + QByteArray(1, char(c)) + "x";
    names << "ftp://h/f.mp3";
    const QByteArray list = urilist::write(edit::EntryList::fromList(names),
                                           std::vector<bool>(size_t(names.size()), true));
    const urilist::Dropped back = urilist::read(list, {});
    QVERIFY(back.problems.isEmpty());
    QCOMPARE(back.names, names);
}

QTEST_GUILESS_MAIN(tst_UriList)
#include "tst_urilist.moc"
