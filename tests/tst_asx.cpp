/*
 * Checks the writer that turns a list of entries into ASX text and the scanner that reads the
 * entries back. Small tables pin down the single rules: titles, header, line ends, quotes, the
 * longest line and what cannot be written. The later tests move awkward lines across the scanner's
 * block and batch edges and try random texts. For these, readEverywhere runs each available
 * instruction set, whole and in pieces, and compares the result with a fixed list or with
 * readLineByLine, a plain model of the rules. The chosen instruction set outlives a call, so
 * whoever changes it must put the first one back.
 */
#include "core/asx.h"
#include "core/entrylist.h"

#include <QtTest>

#include <random>

// Qt Test runs a slot once for each row of the slot with the same name and "_data" at its end;
// those without such a partner run once.
class tst_Asx : public QObject
{
    Q_OBJECT
private slots:
    void workedExample();
    void oneEntry();
    void numbering();
    void title_data();
    void title();
    void titleAgainstPlainScan();
    void unescaped();
    void savedName_data();
    void savedName();
    void writable_data();
    void writable();

    void roundTrip();
    void header_data();
    void header();
    void lineEnds_data();
    void lineEnds();
    void reference_data();
    void reference();
    void longLine_data();
    void longLine();
    void chunked();
    void blockEdges_data();
    void blockEdges();
    void batchEdges_data();
    void batchEdges();
    void lineModel();
    void markers();
};

namespace {

// The exact bytes the writer must give for two entries, down to the mixed case of the Title tags
// and the closing tags that share a line. Five lines stand before the entries, each entry takes
// five, and one line closes the text.
QByteArray workedText()
{
    return QByteArrayLiteral("<ASX VERSION=\"3\">\r\n"
                             "  <Title></TITLE>\r\n"
                             "  <AUTHOR>none</AUTHOR>\r\n"
                             "  <ABSTRACT>none</ABSTRACT>\r\n"
                             "  <REPEAT COUNT=\"1\">\r\n"
                             "<ENTRY>\r\n"
                             "   <! This is entry 1. (Note how comments work)>\r\n"
                             "   <ref href=\"C:\\Music\\First Song.mp3\" />\r\n"
                             "   <TITLE>First Song</TITLE>\r\n"
                             "</ENTRY>\r\n"
                             "<ENTRY>\r\n"
                             "   <! This is entry 2. (Note how comments work)>\r\n"
                             "   <ref href=\"D:\\Video\\clip.final.avi\" />\r\n"
                             "   <TITLE>clip</TITLE>\r\n"
                             "</ENTRY>\r\n"
                             "</REPEAT></ASX>\r\n");
}

// The scanner accepts references only after this line, so a test text has to begin with it.
QByteArray headerLine()
{
    return QByteArrayLiteral("<ASX VERSION=\"3\">\r\n");
}

// The reading rules applied the slow and obvious way, line by line: what the scanner must give.
QList<QByteArray> readLineByLine(QByteArray text)
{
    // The cut comes before the split, so the line that holds byte 26 still counts up to that byte.
    // A reference cut inside its path keeps one quote and so gives an empty entry.
    const qsizetype eof = text.indexOf('\x1a');
    if (eof >= 0)
        text.truncate(eof);
    QList<QByteArray> entries;
    const QList<QByteArray> lines = text.split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QByteArray line = lines[i];
        // CRs go first, before the length is measured and the keyword is looked for. A line of
        // 9999 bytes plus its CR is therefore still short enough, and a keyword with a CR inside
        // it still counts.
        line.replace("\r", "");
        // A line that is too long ends the reading but keeps the entries found before it; the
        // lines after it are lost even if they are good.
        if (line.size() > asx::Scanner::kMaxLine)
            break;
        if (i == 0) {
            // Letter case is ignored and nothing else is: a blank before or after the tag, or a
            // version written "3.0", means that no entry is read at all.
            if (line.toUpper() != "<ASX VERSION=\"3\">")
                break;
            continue;
        }
        if (!line.toUpper().contains("<REF HREF="))
            continue;
        // Two quotes split a line into three parts, so more than two parts means a complete pair.
        // The pair is the first on the line, even if it stands before the reference. A line gives
        // one entry however many references it has, and an empty one when the pair is missing.
        const QList<QByteArray> quoted = line.split('"');
        entries.append(quoted.size() > 2 ? quoted[1] : QByteArray());
    }
    return entries;
}

// Reads `text` with every instruction set the scanner can use here, whole and in pieces of each
// of the `pieces` sizes; the first failure's description, empty when each gave `entries`.
QString readEverywhere(const QByteArray &text, std::initializer_list<qsizetype> pieces,
                       const QList<QByteArray> &entries)
{
    QString failure;
    for (const QByteArray &marker : asx::markers()) {
        asx::useMarker(marker);
        const QList<QByteArray> whole = asx::readEntries(text);
        if (whole != entries) {
            failure = QStringLiteral("%1: %2 entries read whole, %3 expected")
                          .arg(QLatin1StringView(marker))
                          .arg(whole.size())
                          .arg(entries.size());
            break;
        }
        QList<qsizetype> sizes(pieces);
        // For an empty text the loop below does not run, and the scanner sees finish() alone.
        sizes.append(std::max<qsizetype>(text.size(), 1)); // whole, as a file's 256 KiB pieces
        // Into the scanner's own entries, or into a list's blocks as a file is opened (short
        // entries are copied there in fixed lengths, past their ends).
        const auto readInPieces = [&](qsizetype piece, edit::EntryList *list) {
            // A new scanner for each run, since it carries an unfinished line from one piece to
            // the next.
            asx::Scanner scanner;
            scanner.setSink(list);
            for (qsizetype i = 0; i < text.size(); i += piece)
                scanner.feed(QByteArrayView(text).sliced(i, std::min(piece, text.size() - i)));
            // The last line may have no line end, so the scanner has to be told that no more bytes
            // will come.
            scanner.finish();
            return list ? list->toList() : scanner.entries();
        };
        for (qsizetype piece : sizes) {
            // A new list for each size; just one of the two passes below fills it, so entries of
            // different runs do not add up.
            edit::EntryList list;
            // The cast gives both items one type; a bare nullptr beside &list would leave the type
            // of the braced list undeduced.
            for (edit::EntryList *into : {static_cast<edit::EntryList *>(nullptr), &list}) {
                const QList<QByteArray> read = readInPieces(piece, into);
                if (read != entries) {
                    failure = QStringLiteral("%1: %2 entries read %3in pieces of %4, %5 expected")
                                  .arg(QLatin1StringView(marker))
                                  .arg(read.size())
                                  .arg(into ? QStringLiteral("into a list ") : QString())
                                  .arg(piece)
                                  .arg(entries.size());
                    break;
                }
            }
            // A failure leaves the loops by break and not by return, so the line that puts the
            // first instruction set back is reached in that case too.
            if (!failure.isEmpty())
                break;
        }
        if (!failure.isEmpty())
            break;
    }
    asx::useMarker(asx::markers().constFirst());
    return failure;
}

} // namespace

void tst_Asx::workedExample()
{
    const QByteArray text =
        asx::playlistText({"C:\\Music\\First Song.mp3", "D:\\Video\\clip.final.avi"});
    QCOMPARE(text, workedText());
    QCOMPARE(text.size(), 409);
    // 5 lines before the entries, 2 times 5 for them and 1 at the end make 16. The count of bare
    // LFs is the same, so no line ends without a CR.
    QCOMPARE(text.count("\r\n"), 16);
    QCOMPARE(text.count('\n'), 16);
}

void tst_Asx::oneEntry()
{
    const QByteArray text = asx::playlistText({"/m/a.mp3"});
    // By the same sum one entry gives 5 + 5 + 1 = 11 lines, and an empty list still gives the 6
    // lines around the entries.
    QCOMPARE(text.count("\r\n"), 11);
    QCOMPARE(text.count('\n'), 11);
    QVERIFY(text.endsWith("</ENTRY>\r\n</REPEAT></ASX>\r\n"));
    QCOMPARE(asx::playlistText({}).count("\r\n"), 6);
}

void tst_Asx::numbering()
{
    QList<QByteArray> entries;
    // Twelve entries take the number in the comment line to two digits.
    for (int i = 0; i < 12; ++i)
        entries << QByteArray("/m/x") + QByteArray::number(i);
    const QList<QByteArray> lines = asx::playlistText(entries).split('\n');
    for (int k = 1; k <= 12; ++k)
        QCOMPARE(lines[5 * k + 1],
                 "   <! This is entry " + QByteArray::number(k) + ". (Note how comments work)>\r");
    QCOMPARE(lines[6 + 5 * 12 - 1], QByteArray("</REPEAT></ASX>\r"));
}

// A title is what follows the last slash or backslash, up to the first dot after it. "My.Song.mp3"
// gives "My", a name that starts with a dot gives an empty title, and a dot in a folder does not
// matter. Both separators count in any path, so "/m/a\b.c.mp3" gives "b".
void tst_Asx::title_data()
{
    QTest::addColumn<QByteArray>("entry");
    QTest::addColumn<QByteArray>("title");
    QTest::newRow("two dots") << QByteArray("C:\\Music\\My.Song.mp3") << QByteArray("My");
    QTest::newRow("leading dot") << QByteArray("C:\\m\\.hidden.mp3") << QByteArray();
    QTest::newRow("ends in backslash") << QByteArray("C:\\Music\\") << QByteArray();
    QTest::newRow("no folder") << QByteArray("SONG.MP3") << QByteArray("SONG");
    QTest::newRow("drive root, two backslashes")
        << QByteArray("C:\\\\song.one.wav") << QByteArray("song");
    QTest::newRow("slash path") << QByteArray("/home/u/Music/First Song.mp3")
                                << QByteArray("First Song");
    QTest::newRow("slash root, two slashes") << QByteArray("//clip.avi") << QByteArray("clip");
    QTest::newRow("ends in slash") << QByteArray("/home/u/") << QByteArray();
    QTest::newRow("leading dot after slash") << QByteArray("/m/.x") << QByteArray();
    QTest::newRow("backslash in a Linux name") << QByteArray("/m/a\\b.c.mp3") << QByteArray("b");
    QTest::newRow("dot in a folder only") << QByteArray("/m.v/song") << QByteArray("song");
    QTest::newRow("not UTF-8") << QByteArray("/m/\xe9t\xe9.mp3") << QByteArray("\xe9t\xe9");
    QTest::newRow("empty") << QByteArray() << QByteArray();
}

void tst_Asx::title()
{
    QFETCH(QByteArray, entry);
    QFETCH(QByteArray, title);
    QCOMPARE(asx::entryTitle(entry).toByteArray(), title);
    // The same title must also stand in the written text, so that the writer and entryTitle cannot
    // drift apart.
    QVERIFY(asx::playlistText({entry}).contains("   <TITLE>" + title + "</TITLE>\r\n"));
}

// The title's folder separator is looked for eight bytes at a time: random names of separators,
// dots, letters and the two bytes that differ from '/' and '\\' only in their high bit, beside
// the rule read byte by byte.
void tst_Asx::titleAgainstPlainScan()
{
    const char kBytes[] = {'/', '\\', '.', 'a', '\xAF', '\xDC'};
    // The fixed seed gives the same names on each run, so a failure can be repeated.
    std::mt19937 random(2026);
    for (int n = 0; n < 20000; ++n) {
        // Lengths from 0 to 40 cover no full group of eight bytes up to five of them, with every
        // possible remainder.
        QByteArray entry(int(random() % 41), Qt::Uninitialized);
        for (char &c : entry)
            c = kBytes[random() % sizeof kBytes];
        // Without any separator the start stays 0 and the whole entry is the name.
        qsizetype start = 0;
        for (qsizetype i = entry.size() - 1; i >= 0; --i)
            if (entry[i] == '/' || entry[i] == '\\') {
                start = i + 1;
                break;
            }
        QByteArray name = entry.mid(start);
        if (const qsizetype dot = name.indexOf('.'); dot >= 0)
            name.truncate(dot);
        QCOMPARE(asx::entryTitle(entry).toByteArray(), name);
    }
}

void tst_Asx::unescaped()
{
    // The bytes go into the text as they are, with no XML escapes. The quotes in this name could
    // not be read back, which is why only the written text is checked here.
    const QByteArray entry("/m/100% <rock> & \"roll\".mp3");
    const QByteArray text = asx::playlistText({entry});
    QVERIFY(text.contains("   <ref href=\"" + entry + "\" />\r\n"));
    QVERIFY(!text.contains("&amp;"));
}

void tst_Asx::writable_data()
{
    QTest::addColumn<QByteArray>("entry");
    // A reason is a fragment to look for in the message, not the whole wording.
    QTest::addColumn<QString>("reason"); // empty: the entry can be held
    QTest::newRow("double quote") << QByteArray("/m/say \"hi\".mp3") << "double quote";
    QTest::newRow("line feed") << QByteArray("/m/two\nlines.mp3") << "line break";
    // The reader drops CRs, so this entry would come back as "/m/cat.mp3", the name of another
    // file.
    QTest::newRow("carriage return") << QByteArray("/m/ca\rt.mp3") << "carriage return";
    QTest::newRow("CR in a folder") << QByteArray("/m\r/cat.mp3") << "carriage return";
    QTest::newRow("byte 26") << QByteArray("/m/end\x1aof.mp3") << "byte 26";
    // The name up to its first dot is also written as the title. The title's line would then hold
    // a reference of its own, and the reader would return one entry too many.
    QTest::newRow("reference in the name")
        << QByteArray("/m/a <ref href=\x27x\x27> b.mp3") << "<ref href=";
    QTest::newRow("reference, other case") << QByteArray("/m/<REF HREF=x") << "<ref href=";
    QTest::newRow("too long") << "/m/" + QByteArray(asx::Scanner::kMaxLine, 'x') << "longer";
    // The reference line adds 18 bytes around the entry: 14 before it and 4 after. With the slash
    // the entry has kMaxLine - 18 bytes, so the line is exactly as long as allowed.
    QTest::newRow("longest held") << "/" + QByteArray(asx::Scanner::kMaxLine - 19, 'x') << "";
    // A folder does not reach the title, and a second keyword on the reference line itself adds no
    // entry. The next row is harmless for the same reason: its title ends at the dot.
    QTest::newRow("reference in a folder") << QByteArray("/m/<ref href=x/a.mp3") << "";
    QTest::newRow("reference after the dot") << QByteArray("/m/a.<ref href=x") << "";
    QTest::newRow("ampersand") << QByteArray("/m/Tom & Jerry.avi") << "";
    QTest::newRow("percent") << QByteArray("/m/100%.mp3") << "";
    QTest::newRow("angle brackets") << QByteArray("/m/<b>bold</b>.mp3") << "";
    QTest::newRow("apostrophe") << QByteArray("/m/rock 'n' roll.mp3") << "";
    QTest::newRow("tab") << QByteArray("/m/a\tb.mp3") << "";
    QTest::newRow("not UTF-8") << QByteArray("/m/caf\xe9/\xff\xfe.avi") << "";
}

// An entry is refused exactly when the text cannot give it back: the reason names what is in the
// way, and every other entry survives writing and reading unchanged.
void tst_Asx::writable()
{
    QFETCH(QByteArray, entry);
    QFETCH(QString, reason);
    const QString found = asx::unwritableReason(entry);
    // The neighbours show harm beyond the entry itself: a byte 26 in the middle, for example,
    // would also lose the last one.
    const QList<QByteArray> entries = {"/m/before.mp3", entry, "/m/after.mp3"};
    if (reason.isEmpty()) {
        QCOMPARE(found, QString());
        QCOMPARE(asx::readEntries(asx::playlistText(entries)), entries);
    } else {
        QVERIFY2(found.contains(reason), qPrintable(found));
        // The other direction of the rule: refusing an entry that would have survived fails here.
        QVERIFY(asx::readEntries(asx::playlistText(entries)) != entries);
    }
}

// Filter 1 adds ".asx" unless ".asx" or ".ASX" already occurs somewhere in the full path, a
// folder's name included; "Asx" counts as neither. Filter 2 does the same job with ".txt", and any
// other index leaves the name alone.
void tst_Asx::savedName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("filter");
    QTest::addColumn<QString>("saved");
    QTest::newRow("asx appended") << "/d/party" << 1 << "/d/party.asx";
    QTest::newRow("asx kept") << "/d/party.asx" << 1 << "/d/party.asx";
    QTest::newRow("ASX kept") << "/d/PARTY.ASX" << 1 << "/d/PARTY.ASX";
    QTest::newRow("Asx is neither") << "/d/list.Asx" << 1 << "/d/list.Asx.asx";
    QTest::newRow(".asx in a folder") << "/d/music.asx.old/list" << 1 << "/d/music.asx.old/list";
    QTest::newRow(".asx inside the name") << "/d/a.asxy" << 1 << "/d/a.asxy";
    QTest::newRow("txt under asx filter") << "/d/notes.txt" << 1 << "/d/notes.txt.asx";
    QTest::newRow("text appended") << "/d/notes" << 2 << "/d/notes.txt";
    QTest::newRow("TXT kept") << "/d/NOTES.TXT" << 2 << "/d/NOTES.TXT";
    QTest::newRow("asx under text filter") << "/d/a.asx" << 2 << "/d/a.asx.txt";
    QTest::newRow("all files unchanged") << "/d/notes" << 3 << "/d/notes";
    QTest::newRow("other index unchanged") << "/d/notes" << 0 << "/d/notes";
}

void tst_Asx::savedName()
{
    QFETCH(QString, name);
    QFETCH(int, filter);
    QFETCH(QString, saved);
    QCOMPARE(asx::savedName(name, filter), saved);
}

void tst_Asx::roundTrip()
{
    // Equal entries must both come back, and bytes that are not UTF-8 must not be converted on the
    // way.
    const QList<QByteArray> entries = {"/home/u/First Song.mp3",
                                       "//clip.final.avi",
                                       "/m/\xff\xfe not utf8.wav",
                                       "/m/dup.mp3",
                                       "/m/dup.mp3",
                                       "/m/Mixed Case.MP3"};
    QCOMPARE(asx::readEntries(asx::playlistText(entries)), entries);
    QCOMPARE(asx::readEntries(workedText()),
             QList<QByteArray>({"C:\\Music\\First Song.mp3", "D:\\Video\\clip.final.avi"}));
}

void tst_Asx::header_data()
{
    QTest::addColumn<QByteArray>("first");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("as written") << QByteArray("<ASX VERSION=\"3\">") << true;
    QTest::newRow("small letters") << QByteArray("<asx version=\"3\">") << true;
    QTest::newRow("mixed case") << QByteArray("<aSx VeRsIoN=\"3\">") << true;
    QTest::newRow("leading blank") << QByteArray(" <ASX VERSION=\"3\">") << false;
    QTest::newRow("trailing blank") << QByteArray("<ASX VERSION=\"3\"> ") << false;
    QTest::newRow("other version") << QByteArray("<ASX VERSION=\"3.0\">") << false;
    QTest::newRow("byte-order mark") << QByteArray("\xef\xbb\xbf<ASX VERSION=\"3\">") << false;
    QTest::newRow("empty first line") << QByteArray() << false;
    QTest::newRow("not a playlist") << QByteArray("Shopping list") << false;
}

void tst_Asx::header()
{
    QFETCH(QByteArray, first);
    QFETCH(bool, accepted);
    // The reference after the first line is a good one, so an empty result can come only from a
    // refused header.
    const QByteArray text = first + "\r\n<ENTRY>\r\n<ref href=\"/m/a.mp3\" />\r\n";
    const QList<QByteArray> expected =
        accepted ? QList<QByteArray>{"/m/a.mp3"} : QList<QByteArray>{};
    QCOMPARE(asx::readEntries(text), expected);
}

void tst_Asx::lineEnds_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QList<QByteArray>>("entries");
    const QList<QByteArray> ab = {"/m/a", "/m/b"};
    QTest::newRow("CR LF") << QByteArray("<ASX VERSION=\"3\">\r\n<ref href=\"/m/a\"/>\r\n"
                                         "<ref href=\"/m/b\"/>\r\n")
                           << ab;
    QTest::newRow("LF") << QByteArray("<ASX VERSION=\"3\">\n<ref href=\"/m/a\"/>\n"
                                      "<ref href=\"/m/b\"/>\n")
                        << ab;
    QTest::newRow("no final line end") << QByteArray("<ASX VERSION=\"3\">\n<ref href=\"/m/a\"/>\n"
                                                     "<ref href=\"/m/b\"/>")
                                       << ab;
    QTest::newRow("CR inside a path is dropped")
        << QByteArray("<ASX VERSION=\"3\">\r\n<ref href=\"/m/a\r\"/>\r\n<ref href=\"/m/\rb\"/>")
        << ab;
    // The path is cut after its first quote, which gives the empty second entry; the third line is
    // not read. The literal is split after \x1a because a following b would be taken as one more
    // hex digit.
    QTest::newRow("byte 26 ends the file")
        << QByteArray("<ASX VERSION=\"3\">\r\n<ref href=\"/m/a\"/>\r\n<ref href=\"/m/\x1a"
                      "b\"/>\r\n<ref href=\"/m/c\"/>\r\n")
        << QList<QByteArray>{"/m/a", ""};
    QTest::newRow("empty file") << QByteArray() << QList<QByteArray>{};
    QTest::newRow("header only") << QByteArray("<ASX VERSION=\"3\">") << QList<QByteArray>{};
    QTest::newRow("references anywhere, any case")
        << QByteArray("<asx version=\"3\">\n<ReF hReF=\"/m/a\">\n<ENTRY><REF HREF=\"/m/b\"/>\n")
        << ab;
    // The keyword has to be written without blanks at the equals sign, so the first line here is
    // no reference at all and does not even give an empty entry.
    QTest::newRow("blanks around the equals sign")
        << QByteArray("<ASX VERSION=\"3\">\n<ref href = \"/m/a\"/>\n<ref href=\"/m/b\"/>\n")
        << QList<QByteArray>{"/m/b"};
}

void tst_Asx::lineEnds()
{
    QFETCH(QByteArray, text);
    QFETCH(QList<QByteArray>, entries);
    QCOMPARE(asx::readEntries(text), entries);
}

// A reference line gives an entry in every case here, an empty one when a pair of quotes is
// missing, so damaged lines keep their place in the list.
void tst_Asx::reference_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QByteArray>("entry");
    QTest::newRow("written") << QByteArray("   <ref href=\"/m/a b.mp3\" />")
                             << QByteArray("/m/a b.mp3");
    QTest::newRow("one quote") << QByteArray("<ref href=\"/m/a.mp3 />") << QByteArray();
    QTest::newRow("no quote") << QByteArray("<ref href=/m/a.mp3 />") << QByteArray();
    QTest::newRow("empty quotes") << QByteArray("<ref href=\"\" />") << QByteArray();
    QTest::newRow("first two quotes of the line win")
        << QByteArray("<ENTRY CLIENTSKIP=\"no\"><ref href=\"/m/a.mp3\"/>") << QByteArray("no");
    QTest::newRow("letters kept as written")
        << QByteArray("<REF HREF=\"/Home/Mixed.Mp3\"/>") << QByteArray("/Home/Mixed.Mp3");
}

void tst_Asx::reference()
{
    QFETCH(QByteArray, line);
    QFETCH(QByteArray, entry);
    const QList<QByteArray> read = asx::readEntries(headerLine() + line + "\r\n");
    QCOMPARE(read, QList<QByteArray>{entry});
}

void tst_Asx::longLine_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("lineEnd");
    QTest::addColumn<QString>("crlf");
    QTest::addColumn<int>("entries");
    // A reference line of the given length (without its line end) between two short ones.
    QTest::newRow("9999 read") << 9999 << true << "LF" << 3;
    QTest::newRow("10000 stops") << 10000 << true << "LF" << 1;
    QTest::newRow("9999 plus CR read") << 9999 << true << "CRLF" << 3;
    QTest::newRow("10000 plus CR stops") << 10000 << true << "CRLF" << 1;
    // Without a line end the third reference is not added, so 2 means that both lines present were
    // read.
    QTest::newRow("9999 at the end") << 9999 << false << "LF" << 2;
    QTest::newRow("10000 at the end") << 10000 << false << "LF" << 1;
}

void tst_Asx::longLine()
{
    QFETCH(int, length);
    QFETCH(bool, lineEnd);
    QFETCH(QString, crlf);
    QFETCH(int, entries);
    const QByteArray end = crlf == QLatin1String("CRLF") ? "\r\n" : "\n";
    QByteArray ref("<ref href=\"/m/");
    // The start has 14 bytes and the closing quote is one more, so a length of 9999 needs 9984
    // letters between them. The quotes are complete, so only the length can stop the line from
    // being read.
    ref += QByteArray(length - ref.size() - 1, 'x') + '"';
    QCOMPARE(ref.size(), length);
    QByteArray text = headerLine() + "<ref href=\"/m/a\"/>" + end + ref;
    if (lineEnd)
        text += end + "<ref href=\"/m/c\"/>" + end;
    const QList<QByteArray> read = asx::readEntries(text);
    QCOMPARE(read.size(), entries);
    QCOMPARE(read.front(), QByteArray("/m/a"));
}

void tst_Asx::chunked()
{
    // Any cut of the input into pieces gives the same entries as one piece.
    QByteArray text = asx::playlistText({"/m/a.mp3", "/m/b\xc3\xa9.mp3", "/m/c.mp3"});
    // Byte 26 lands in the title of the second entry, after its reference line, so two entries are
    // left and the third is cut off.
    text.replace("<TITLE>b", "<TITLE>b\x1a");
    const QList<QByteArray> whole = asx::readEntries(text);
    QCOMPARE(whole, QList<QByteArray>({"/m/a.mp3", "/m/b\xc3\xa9.mp3"}));
    // Pieces of one byte cut everything that can be cut: keywords, paths, the two bytes of the
    // accented letter and each CR LF pair.
    for (qsizetype piece : {1, 2, 3, 7, 64}) {
        asx::Scanner scanner;
        for (qsizetype i = 0; i < text.size(); i += piece)
            scanner.feed(QByteArrayView(text).sliced(i, std::min(piece, text.size() - i)));
        scanner.finish();
        QCOMPARE(scanner.entries(), whole);
    }
    // A line too long is noticed even when it arrives in pieces.
    asx::Scanner scanner;
    scanner.feed(headerLine() + "<ref href=\"/m/a\"/>\r\n");
    // 20 pieces of 600 bytes make one line of 12000, though no single piece comes near the limit.
    // The length must add up over the calls, and the good reference after the line must not be
    // read.
    for (int i = 0; i < 20; ++i)
        scanner.feed(QByteArray(600, 'x'));
    scanner.feed("\r\n<ref href=\"/m/b\"/>\r\n");
    scanner.finish();
    QCOMPARE(scanner.entries(), QList<QByteArray>{"/m/a"});
}

void tst_Asx::blockEdges_data()
{
    QTest::addColumn<QByteArray>("lines");
    QTest::addColumn<QList<QByteArray>>("entries");
    const QList<QByteArray> a = {"/m/a"};
    QTest::newRow("reference line") << QByteArray("<ref href=\"/m/a\"/>\r\n") << a;
    QTest::newRow("LF only") << QByteArray("<ref href=\"/m/a\"/>\n") << a;
    // Entries of every length about the 64 bytes that a list copies at once.
    QByteArray lengths;
    QList<QByteArray> ofLengths;
    // The letter changes with the length, so bytes left over from a neighbouring entry would show.
    // Length 0 must give an empty entry, not none.
    for (int length = 0; length <= 70; ++length) {
        ofLengths.append(QByteArray(length, char('a' + length % 26)));
        lengths += "<ref href=\"" + ofLengths.last() + "\" />\r\n";
    }
    QTest::newRow("entries of 0 to 70 bytes") << lengths << ofLengths;
    // Its entry has no bytes at all; the list has room for more, and text follows.
    QTest::newRow("reference without quotes after others")
        << QByteArray("<ref href=\"/m/a\"/>\r\n<ref href=\"/m/b\"/>\r\n<ref href=x>\r\n") +
               QByteArray(200, ' ') + "\r\n"
        << QList<QByteArray>{"/m/a", "/m/b", ""};
    // In the second line the escape is \r followed by "ef": the CR splits the keyword's name, and
    // the reader must still find it.
    QTest::newRow("CR inside the keyword")
        << QByteArray("<REF\r HREF=\"/m/a\"/>\r\n<r\ref href=\"/m/b\"/>\r\n")
        << QList<QByteArray>{"/m/a", "/m/b"};
    QTest::newRow("CR inside the path") << QByteArray("<ref href=\"/m/\ra\"/>\r\n") << a;
    QTest::newRow("two CRs before the LF") << QByteArray("<ref href=\"/m/a\"/>\r\r\n") << a;
    // A CR is dropped but an LF always ends a line, so the last reference falls apart into two
    // lines, neither of which has the whole keyword.
    QTest::newRow("CR LF in the middle of a line")
        << QByteArray("<ref href=\"/m/a\"/>\r\n\r\r\n<ref\r\n href=\"/m/b\"/>\r\n") << a;
    QTest::newRow("the second < of a line") << QByteArray("<r<rEf HrEf=\"/m/a\"/>\r\n") << a;
    QTest::newRow("near misses") << QByteArray("<ref hre=\"/m/a\"/>\r\n<rref href=\"/m/b\"/>\n"
                                               "<ref href\n=\"/m/c\"/>\n<\nref href=\"/m/d\"\n")
                                 << QList<QByteArray>{};
    QTest::newRow("byte 26")
        << QByteArray(
               "<ref href=\"/m/a\"/>\r\n<ref href=\"/m/b\x1a\"/>\r\n<ref href=\"/m/c\"/>\r\n")
        << QList<QByteArray>{"/m/a", ""};
    QTest::newRow("byte 26 right after a line")
        << QByteArray("<ref href=\"/m/a\"/>\r\n\x1a<ref href=\"/m/b\"/>\r\n") << a;
    QTest::newRow("longest line") << QByteArray(9999, 'y') + "\r\n<ref href=\"/m/a\"/>\r\n" << a;
    QTest::newRow("line too long") << QByteArray(10000, 'y') + "\r\n<ref href=\"/m/a\"/>\r\n"
                                   << QList<QByteArray>{};
    // 10099 bytes in the text, but 5000 + 4999 = 9999 once the CRs are dropped, so the line may
    // still be read.
    QTest::newRow("longest line with CRs inside")
        << QByteArray(5000, 'y') + QByteArray(100, '\r') + QByteArray(4999, 'y') +
               "\r\n<ref href=\"/m/a\"/>\r\n"
        << a;
}

void tst_Asx::blockEdges()
{
    // The scanner looks at the text in blocks of 64 bytes: each case is moved across a block's
    // end byte by byte, read whole and in pieces of several sizes.
    QFETCH(QByteArray, lines);
    QFETCH(QList<QByteArray>, entries);
    // 140 steps are more than two blocks, so each byte of a case lies once on either side of a
    // block's end.
    for (int pad = 0; pad < 140; ++pad) {
        const QByteArray text = headerLine() + QByteArray(pad, 'x') + "\r\n" + lines;
        // The sizes lie below, at and above the block of 64, so pieces both agree and disagree
        // with the blocks.
        const QString failure = readEverywhere(text, {1, 5, 63, 64, 100}, entries);
        QVERIFY2(failure.isEmpty(), qPrintable(QStringLiteral("pad %1: ").arg(pad) + failure));
    }
}

void tst_Asx::batchEdges_data()
{
    QTest::addColumn<QByteArray>("line");
    // Lines among plain reference lines that the scanner cannot read from their references alone
    // (and two that it can), each put twice where the text is marked in batches of 4 KiB.
    QTest::newRow("plain reference") << QByteArray("<ref href=\"/m/odd\" />\r\n");
    QTest::newRow("two references in a line")
        << QByteArray("<ref href=\"/m/a\"/><ref href=\"/m/b\"/>\r\n");
    QTest::newRow("CR inside the path") << QByteArray("<ref href=\"/m/o\rdd\" />\r\n");
    QTest::newRow("CR CR LF") << QByteArray("<ref href=\"/m/odd\" />\r\r\n");
    QTest::newRow("CR inside the keyword") << QByteArray("<r\ref href=\"/m/odd\" />\r\n");
    // Split after \x1a because the letters d that follow are hex digits and would join the escape.
    QTest::newRow("byte 26") << QByteArray("<ref href=\"/m/o\x1a"
                                           "dd\" />\r\n");
    QTest::newRow("quote before the reference")
        << QByteArray("<ENTRY CLIENTSKIP=\"no\"><ref href=\"/m/odd\"/>\r\n");
    // 14 bytes before the letters, 282 letters and 4 bytes after them make 300, without the line
    // end.
    QTest::newRow("reference line of 300 bytes")
        << "<ref href=\"/m/" + QByteArray(282, 'l') + "\" />\r\n";
    // Longer than one batch of 4096 bytes, so the scanner has to carry a line with no end in sight
    // from one batch into the next.
    QTest::newRow("5000 bytes without a line end") << QByteArray(5000, 'y') + "\r\n";
    QTest::newRow("longest line") << QByteArray(9999, 'y') + "\n";
    QTest::newRow("line too long") << QByteArray(10000, 'y') + "\n";
}

void tst_Asx::batchEdges()
{
    QFETCH(QByteArray, line);
    // Plain reference lines of several lengths, about `bytes` of them.
    const auto plainLines = [](qsizetype bytes, int seed) {
        QByteArray text;
        // Path lengths and letters change from line to line, so the references do not fall at
        // regular distances. The text stops at the first pair of lines that reaches the size asked
        // for.
        for (int i = seed; text.size() < bytes; ++i)
            text += "   <ref href=\"/m/" + QByteArray(i % 97, char('a' + i % 26)) +
                    ".mp3\" />\r\n" + "   <TITLE>x</TITLE>\r\n";
        return text;
    };
    const QByteArray first = plainLines(3900, 1);
    const QByteArray second = plainLines(3950, 2);
    const QByteArray third = plainLines(4500, 3);
    // With pad 0 the odd line starts at byte 3999: 19 for the header, 5 around the padding and
    // 3975 for the first lines, which overshoot their 3900. With pad 258 it starts at 4257, so its
    // start passes byte 4096 on the way. A short line's second copy passes byte 8192 in the same
    // way.
    for (int pad = 0; pad < 260; pad += 3) {
        const QByteArray text = headerLine() + "<!" + QByteArray(pad, 'x') + ">\r\n" + first +
                                line + second + line + third;
        // The expected entries come from the model, because the odd lines differ in what they
        // give: one entry, an empty one, none, or an end to the reading.
        const QString failure = readEverywhere(text, {4096, 999}, readLineByLine(text));
        QVERIFY2(failure.isEmpty(), qPrintable(QStringLiteral("pad %1: ").arg(pad) + failure));
    }
}

void tst_Asx::lineModel()
{
    // Texts made of the pieces that matter to the scanner, in any order, against the rules
    // applied line by line: lines of any length (near the longest too) that cross the 64-byte
    // blocks and the 4 KiB the scanner marks at a time, CRs anywhere, quotes before a reference.
    // Every third text is plain (no CR but before an LF, no byte 26, no line near the longest)
    // and longer, so that the reference lines are read from their marks across many batches; the
    // others have CRs and bytes 26 among their pieces too.
    const QList<QByteArray> plainPieces = {
        "<ref href=\"",
        "<REF HREF=\"",
        "<rEf hReF=",
        "\"",
        "\n",
        "\r\n",
        "<",
        "r",
        "x",
        "/m/a b.mp3",
        "<ENTRY CLIENTSKIP=\"no\">",
        "<ref href=\"/m/a\" />\r\n",
        "   <ref href=\"/home/user/Music/A/B/C/D/E/F/G/Song.mp3\" />\r\n"};
    const QList<QByteArray> pieces =
        plainPieces +
        QList<QByteArray>{"\r", "\x1a", "<r\ref href=\"/m/b\"\r\n", "<\rREF HREF=\"/m/c\"\n"};
    // A fixed seed again, so the round number in a failure message is enough to find the same
    // text.
    QRandomGenerator random(20261216);
    for (int round = 0; round < 600; ++round) {
        // Every tenth text starts without a line end after its header, so the next piece joins the
        // first line. An "x" there spoils the header and both readers must give nothing; a "\n"
        // completes it.
        QByteArray text = round % 10 == 0 ? QByteArray("<asx version=\"3\">") : headerLine();
        const bool plain = round % 3 == 1;
        const int count = random.bounded(plain ? 1500 : 150);
        for (int i = 0; i < count; ++i) {
            if (plain) {
                // One number beyond the list stands for a run of up to 299 letters, which varies
                // the distance between the pieces that matter.
                const int pick = random.bounded(int(plainPieces.size()) + 1);
                text += pick < int(plainPieces.size()) ? plainPieces[pick]
                                                       : QByteArray(random.bounded(300), 'p');
                continue;
            }
            // Three numbers beyond the list make the long pieces: a short run of letters, a run
            // about as long as the limit, and one that nears the limit only with its CRs left out.
            const int pick = random.bounded(int(pieces.size()) + 3);
            if (pick < int(pieces.size()))
                text += pieces[pick];
            else if (pick == int(pieces.size()))
                text += QByteArray(random.bounded(130), 'p');
            else if (pick == int(pieces.size()) + 1)
                text += QByteArray(9990 + random.bounded(20), 'y');
            else
                text += QByteArray(4990 + random.bounded(20), 'y') +
                        QByteArray(random.bounded(30), '\r') + QByteArray(4990, 'z');
        }
        const QList<QByteArray> expected = readLineByLine(text);
        // One random piece size from 1 to 5000 for each text; readEverywhere adds the whole text
        // as a further size.
        const QString failure = readEverywhere(text, {1 + random.bounded(5000)}, expected);
        QVERIFY2(failure.isEmpty(), qPrintable(QStringLiteral("round %1: ").arg(round) + failure));
    }
}

void tst_Asx::markers()
{
    const QList<QByteArray> markers = asx::markers();
    QVERIFY(markers.contains("portable"));
    // The portable one stands last and is there on every machine, so the list is not empty and
    // taking its first item is valid.
    QCOMPARE(markers.constLast(), QByteArray("portable"));
#if defined(__x86_64__)
    // SSE2 belongs to the x86-64 base instruction set, so it must be offered on each such machine.
    QVERIFY(markers.contains("sse2"));
#endif
    // An unknown name is refused by the return value. The next line then chooses the first one,
    // the same that readEverywhere leaves in place.
    QVERIFY(!asx::useMarker("no such set"));
    QVERIFY(asx::useMarker(markers.constFirst()));
}

QTEST_GUILESS_MAIN(tst_Asx)
#include "tst_asx.moc"
