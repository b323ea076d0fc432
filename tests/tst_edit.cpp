#include "core/edit.h"
#include "core/mask.h"

#include <QtTest>

using Entries = QList<QByteArray>;

class tst_Edit : public QObject
{
    Q_OBJECT
private slots:
    void moveBlock_data();
    void moveBlock();
    void removeMarked_data();
    void removeMarked();
    void shuffle();
    void shuffleSmall();
    void browserEntry();

    void matches_data();
    void matches();
    void filters();
    void filterShows_data();
    void filterShows();
};

namespace {

Entries letters(const char *s)
{
    Entries out;
    for (; *s; ++s)
        out << QByteArray(1, *s);
    return out;
}

edit::Marks marks(const Entries &list, const char *selected)
{
    edit::Marks m(size_t(list.size()), false);
    for (qsizetype i = 0; i < list.size(); ++i)
        m[size_t(i)] = std::strchr(selected, list[i][0]) != nullptr;
    return m;
}

} // namespace

void tst_Edit::moveBlock_data()
{
    QTest::addColumn<QByteArray>("selected");
    QTest::addColumn<int>("target");
    QTest::addColumn<QByteArray>("result");
    QTest::addColumn<int>("first");
    // All on [A, B, C, D, E]; target is the index under the drop point before the move.
    QTest::newRow("B onto D") << QByteArray("B") << 3 << QByteArray("ACDBE") << 3;
    QTest::newRow("D onto B") << QByteArray("D") << 1 << QByteArray("ADBCE") << 1;
    QTest::newRow("A onto E appends") << QByteArray("A") << 4 << QByteArray("BCDEA") << 4;
    QTest::newRow("B and C onto blank area") << QByteArray("BC") << -1 << QByteArray("ADEBC") << 3;
    QTest::newRow("B and D onto A") << QByteArray("BD") << 0 << QByteArray("BDACE") << 0;
    QTest::newRow("A and C onto E") << QByteArray("AC") << 4 << QByteArray("BDEAC") << 3;
    QTest::newRow("onto itself") << QByteArray("C") << 2 << QByteArray("ABCDE") << 2;
    // Three entries dropped where the block runs past the end: every entry stays in the list.
    QTest::newRow("A, B, C onto D") << QByteArray("ABC") << 3 << QByteArray("DEABC") << 2;
    QTest::newRow("all onto blank") << QByteArray("ABCDE") << -1 << QByteArray("ABCDE") << 0;
    QTest::newRow("nothing selected") << QByteArray() << 2 << QByteArray("ABCDE") << -1;
}

void tst_Edit::moveBlock()
{
    QFETCH(QByteArray, selected);
    QFETCH(int, target);
    QFETCH(QByteArray, result);
    QFETCH(int, first);
    Entries entries = letters("ABCDE");
    QCOMPARE(edit::moveBlock(entries, marks(entries, selected.constData()), target), first);
    QCOMPARE(entries, letters(result.constData()));
}

void tst_Edit::removeMarked_data()
{
    QTest::addColumn<QByteArray>("selected");
    QTest::addColumn<int>("current");
    QTest::addColumn<QByteArray>("result");
    QTest::addColumn<int>("newCurrent");
    QTest::newRow("none") << QByteArray() << 2 << QByteArray("ABCDE") << 2;
    QTest::newRow("current removed, next takes its place")
        << QByteArray("C") << 2 << QByteArray("ABDE") << 2;
    QTest::newRow("before the current") << QByteArray("AB") << 3 << QByteArray("CDE") << 1;
    QTest::newRow("after the current") << QByteArray("DE") << 1 << QByteArray("ABC") << 1;
    QTest::newRow("tail removed with the current")
        << QByteArray("DE") << 4 << QByteArray("ABC") << 2;
    QTest::newRow("alternate") << QByteArray("ACE") << 0 << QByteArray("BD") << 0;
    QTest::newRow("all") << QByteArray("ABCDE") << 1 << QByteArray() << -1;
    QTest::newRow("no current") << QByteArray("A") << -1 << QByteArray("BCDE") << -1;
}

void tst_Edit::removeMarked()
{
    QFETCH(QByteArray, selected);
    QFETCH(int, current);
    QFETCH(QByteArray, result);
    QFETCH(int, newCurrent);
    Entries entries = letters("ABCDE");
    const edit::Marks m = marks(entries, selected.constData());
    QCOMPARE(edit::indexAfterRemoval(m, current, entries.size()), newCurrent);
    QCOMPARE(edit::removeMarked(entries, m), selected.size());
    QCOMPARE(entries, letters(result.constData()));
}

void tst_Edit::shuffle()
{
    const qsizetype n = 1000;
    const auto order = edit::shuffle(n, 1234);
    QCOMPARE(edit::shuffle(n, 1234), order);
    QVERIFY(edit::shuffle(n, 1235) != order);
    // A permutation: every entry once.
    std::vector<qsizetype> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    for (qsizetype i = 0; i < n; ++i)
        QCOMPARE(sorted[size_t(i)], i);
    // Five passes of n exchanges with the same generator, written out plainly.
    std::mt19937 generator(1234);
    std::vector<qsizetype> expected(n);
    std::iota(expected.begin(), expected.end(), 0);
    for (int pass = 0; pass < 5; ++pass)
        for (qsizetype j = 0; j < n; ++j)
            std::swap(expected[size_t(j)], expected[size_t((generator() >> 1) % n)]);
    QCOMPARE(order, expected);

    Entries entries;
    for (qsizetype i = 0; i < n; ++i)
        entries << QByteArray::number(i);
    Entries shuffled = entries;
    edit::reorder(shuffled, order);
    for (qsizetype i = 0; i < n; ++i)
        QCOMPARE(shuffled[i], entries[order[size_t(i)]]);
    QCOMPARE(shuffled[edit::indexAfterReorder(order, 17)], QByteArray("17"));
}

void tst_Edit::shuffleSmall()
{
    QVERIFY(edit::shuffle(0, 1).empty());
    QCOMPARE(edit::shuffle(1, 99), std::vector<qsizetype>{0});
    QCOMPARE(edit::indexAfterReorder(edit::shuffle(3, 5), -1), -1);
}

void tst_Edit::browserEntry()
{
    QCOMPARE(edit::browserEntry("/home/u", "a b.mp3"), QByteArray("/home/u/a b.mp3"));
    QCOMPARE(edit::browserEntry("/", "a.mp3"), QByteArray("//a.mp3"));
    QCOMPARE(edit::browserEntry("/m", "\xff.wav"), QByteArray("/m/\xff.wav"));
}

void tst_Edit::matches_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<bool>("match");
    QTest::newRow("extension") << "song.mp3"
                               << "*.mp3" << true;
    QTest::newRow("capitals") << "SONG.MP3"
                              << "*.mp3" << true;
    QTest::newRow("accented capitals") << "\u00c9T\u00c9.mp3"
                                       << "\u00e9t\u00e9.*" << true;
    QTest::newRow("longer extension") << "a.mpeg"
                                      << "*.mpe" << false;
    QTest::newRow("shorter extension") << "a.mp"
                                       << "*.mpe" << false;
    QTest::newRow("two dots") << "a.b.aif"
                              << "*.aif" << true;
    QTest::newRow("question mark") << "a1.wav"
                                   << "a?.wav" << true;
    QTest::newRow("question mark needs one") << "a.wav"
                                             << "a?.wav" << false;
    QTest::newRow("question mark, two units") << "a\U0001F3B5.wav"
                                              << "a?.wav" << true;
    QTest::newRow("star runs") << "abcabcx"
                               << "*abc*x" << true;
    QTest::newRow("star at the end") << "abc"
                                     << "a*" << true;
    QTest::newRow("no dot") << "README"
                            << "*.mp3" << false;
    QTest::newRow("empty star") << ".mp3"
                                << "*.mp3" << true;
}

void tst_Edit::matches()
{
    QFETCH(QString, name);
    QFETCH(QString, pattern);
    QFETCH(bool, match);
    QCOMPARE(mask::matches(name, pattern), match);
}

void tst_Edit::filters()
{
    const auto &list = mask::filters();
    QCOMPARE(list.size(), 12);
    QCOMPARE(list[0].label, QStringLiteral("Media Files (All Types)"));
    QCOMPARE(mask::patterns(list[0].mask).size(), 36);
    QCOMPARE(mask::patterns(list[7].mask),
             QStringList({"*.mlv", "*.mp2", "*.mpa", "*.mpe", "*.mpg", "*.mpeg", "*.m2v"}));
    QCOMPARE(list[11].label, QStringLiteral("All Files (*.*)"));
    QVERIFY(mask::filterText().startsWith(
        QStringLiteral("Media Files (All Types)|*.asf;*.mlv;*.mpa;")));
    QCOMPARE(mask::filterText().count(QLatin1Char('|')), 23);
    // Every pattern of the two kind-wide filters is also one of the all-media filter.
    for (int kind : {1, 2})
        for (const QString &p : mask::patterns(list[kind].mask))
            QVERIFY2(mask::patterns(list[0].mask).contains(p), qPrintable(p));
    // "All Files" lists every file, also one without a dot.
    QVERIFY(mask::matchesMask(u"README", mask::patterns(list[11].mask)));
    QVERIFY(!mask::matchesMask(u"README", mask::patterns(list[0].mask)));
    QVERIFY(mask::matchesMask(u"x.AIFF", mask::patterns(list[0].mask)));
}

void tst_Edit::filterShows_data()
{
    // Which filters of the filter box list a file name; "All Files" lists every name.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("shownBy");
    const QString media = QStringLiteral("Media Files (All Types)");
    const QString movie = QStringLiteral("All Movie Files (All Types)");
    const QString audio = QStringLiteral("All Audio Files (All Types)");
    const QString all = QStringLiteral("All Files (*.*)");
    for (const char *name :
         {"clip.mp4", "clip.m4v", "clip.mkv", "clip.webm", "clip.ogv", "phone.3gp", "CLIP.MKV"})
        QTest::newRow(name) << QString::fromLatin1(name) << QStringList{media, movie, all};
    for (const char *name : {"song.m4a", "song.mka", "song.ogg", "song.oga", "song.opus",
                             "song.flac", "song.aac", "Song.FLAC"})
        QTest::newRow(name) << QString::fromLatin1(name) << QStringList{media, audio, all};
    // The filters named after their extensions keep just those.
    QTest::newRow("mpeg") << "old.mpeg"
                          << QStringList{
                                 QStringLiteral("Mpeg File (*.mlv, *.mp2, *.mpa, *.mpe, *.mpg, "
                                                "*.mpeg)"),
                                 all};
    QTest::newRow("mp3") << "old.mp3"
                         << QStringList{media, audio, QStringLiteral("Mp3 (*.mp3, *.m3u)"), all};
    QTest::newRow("avi") << "old.avi"
                         << QStringList{media, movie, QStringLiteral("Audio Video (*.avi)"), all};
    // Near misses: a partial download, a backup copy, an extension that merely starts alike.
    QTest::newRow("partial download") << "clip.mp4.part" << QStringList{all};
    QTest::newRow("backup copy") << "song.flac~" << QStringList{all};
    QTest::newRow("longer extension") << "clip.mp4x" << QStringList{all};
    QTest::newRow("extension only in the stem") << "flac.txt" << QStringList{all};
}

void tst_Edit::filterShows()
{
    QFETCH(QString, name);
    QFETCH(QStringList, shownBy);
    QStringList shown;
    for (const mask::Filter &f : mask::filters())
        if (mask::matchesMask(name, mask::patterns(f.mask)))
            shown << f.label;
    QCOMPARE(shown, shownBy);
}

QTEST_GUILESS_MAIN(tst_Edit)
#include "tst_edit.moc"
