/*
 * Drives a Document through sequences of calls and checks the state it reports, its answers on
 * asking before entries are lost, and the name and format a save would use. Rows of two tables
 * hold lists of steps, callables that make one call each. The test slot builds a fresh Document
 * for its row, runs the steps in order and compares the outcome, so no row depends on another. The
 * last test instead follows one document through a chain of calls, where later checks rest on
 * earlier ones.
 */
#include "core/document.h"

#include <QtTest>

#include <functional>

using document::Document;
using document::State;

namespace document {
// A state as a failing comparison prints it.
char *toString(const State &state)
{
    // Qt Test frees the returned string itself, so it must come from QTest::toString and not point
    // into a local. The overload sits in State's own namespace, where QCOMPARE finds it by
    // argument-dependent lookup.
    return QTest::toString(QStringLiteral("{named %1, modified %2, file \"%3\", save %4}")
                               .arg(state.fileNamed)
                               .arg(state.modified)
                               .arg(state.currentFile)
                               .arg(state.saveShown));
}
} // namespace document

namespace {

using Step = std::function<void(Document &)>;
using Steps = QList<Step>;

Step opened(const QString &file)
{
    // The file is captured by value because the step runs later, after the data function that made
    // it has returned.
    return [file](Document &d) { d.opened(file); };
}
Step saved(const QString &file)
{
    return [file](Document &d) { d.saved(file); };
}
Step discarded()
{
    return [](Document &d) { d.discarded(); };
}
Step changed(qsizetype count)
{
    return [count](Document &d) { d.changed(count); };
}
Step editedNothing(qsizetype count)
{
    // Unlike changed(), this goes through edited() with false for its first argument: a command
    // ran, yet no entry moved. The count still matters, as it decides whether Save is offered.
    return [count](Document &d) { d.edited(false, count); };
}
Step cleared()
{
    return [](Document &d) { d.cleared(); };
}
Step historyToSaved(const QString &file, qsizetype count)
{
    // The true flag says the undo or redo landed on the saved state; historyAway passes false in
    // its place. Both also hand over the file name and entry count that hold at that point.
    return [file, count](Document &d) { d.historyMoved(file, true, count); };
}
Step historyAway(const QString &file, qsizetype count)
{
    return [file, count](Document &d) { d.historyMoved(file, false, count); };
}
Step shown(qsizetype count)
{
    return [count](Document &d) { d.shown(count); };
}

// {fileNamed, modified, currentFile, saveShown}
State state(bool named, bool modified, const QString &file, bool save)
{
    return State{named, modified, file, save};
}

const QString kList = QStringLiteral("/m/list.asx");
const QString kOther = QStringLiteral("/m/other.m3u8");

} // namespace

// Lets the step list serve as a column type for addColumn and QFETCH. The macro must stand at
// global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Steps)

class tst_Document : public QObject
{
    Q_OBJECT
private slots:
    void transitions_data();
    void transitions();
    void questions_data();
    void questions();
    void saveTarget_data();
    void saveTarget();
    void fileBytes();
};

void tst_Document::transitions_data()
{
    QTest::addColumn<Steps>("steps");
    QTest::addColumn<State>("after");

    QTest::newRow("new") << Steps{} << state(false, false, {}, false);
    QTest::newRow("files added to a new list") << Steps{changed(3)} << state(false, true, {}, true);
    QTest::newRow("an edit that moved nothing offers Save, marks nothing")
        << Steps{opened(kList), editedNothing(3)} << state(true, false, kList, true);
    // The count falls from 1 to 0, so the modified mark and the Save offer raised by the first
    // change are both withdrawn.
    QTest::newRow("the last entry removed: nothing to save")
        << Steps{changed(1), changed(0)} << state(false, false, {}, false);
    QTest::newRow("an edit of nothing into an empty list")
        << Steps{editedNothing(0)} << state(false, false, {}, false);
    QTest::newRow("opened") << Steps{changed(2), discarded(), opened(kList)}
                            << state(true, false, kList, false);
    QTest::newRow("opened, then edited")
        << Steps{opened(kList), changed(4)} << state(true, true, kList, true);
    QTest::newRow("a list given up for another")
        << Steps{opened(kList), changed(4), discarded()} << state(false, false, {}, false);
    QTest::newRow("saved under a name")
        << Steps{changed(2), saved(kOther)} << state(true, false, kOther, false);
    QTest::newRow("saved under another name")
        << Steps{opened(kList), changed(2), saved(kOther)} << state(true, false, kOther, false);
    // Only the text of the name stays: fileNamed turns false while currentFile still holds the
    // path.
    QTest::newRow("cleared keeps the name for undo")
        << Steps{opened(kList), changed(2), cleared()} << state(false, false, kList, false);
    QTest::newRow("undo of Clear back to the opened state")
        << Steps{opened(kList), cleared(), historyToSaved(kList, 5)}
        << state(true, false, kList, false);
    QTest::newRow("undo away from the saved state")
        << Steps{opened(kList), historyAway(kList, 5)} << state(true, true, kList, true);
    // The position is not the saved one, yet with a count of 0 nothing is marked modified and Save
    // is not offered.
    QTest::newRow("redo to an empty list")
        << Steps{opened(kList), historyAway(QString(), 0)} << state(false, false, {}, false);
    // The saved file's name goes too: the history hands back an empty name with 1 entry, which
    // leaves an unnamed, modified list.
    QTest::newRow("undo back before the first file")
        << Steps{changed(2), saved(kList), historyAway(QString(), 1)}
        << state(false, true, {}, true);
    QTest::newRow("shown with unsaved entries")
        << Steps{changed(3), shown(3)} << state(false, true, {}, true);
    // saved() takes the Save offer away and shown(3) brings it back without marking the list
    // modified; with shown(0) on a new document it stays off.
    QTest::newRow("shown with saved entries")
        << Steps{changed(3), saved(kList), shown(3)} << state(true, false, kList, true);
    QTest::newRow("shown empty") << Steps{shown(0)} << state(false, false, {}, false);
}

void tst_Document::transitions()
{
    QFETCH(Steps, steps);
    QFETCH(State, after);
    Document document;
    for (const Step &step : steps)
        step(document);
    QCOMPARE(document.state(), after);
}

void tst_Document::questions_data()
{
    QTest::addColumn<Steps>("steps");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("asksBeforeReplacing");
    QTest::addColumn<bool>("asksBeforeClosing");

    QTest::newRow("new") << Steps{} << 0 << false << false;
    QTest::newRow("unsaved entries") << Steps{changed(2)} << 2 << true << true;
    QTest::newRow("opened, unchanged") << Steps{opened(kList)} << 3 << false << false;
    QTest::newRow("saved") << Steps{changed(2), saved(kList)} << 2 << false << false;
    QTest::newRow("undone to the saved state")
        << Steps{opened(kList), changed(2), historyToSaved(kList, 3)} << 3 << false << false;
    QTest::newRow("cleared") << Steps{changed(2), cleared()} << 0 << false << false;
}

void tst_Document::questions()
{
    QFETCH(Steps, steps);
    QFETCH(int, count);
    QFETCH(bool, asksBeforeReplacing);
    QFETCH(bool, asksBeforeClosing);
    Document document;
    for (const Step &step : steps)
        step(document);
    // The entry count is passed in here, so a row's count has to agree with its steps, as
    // changed(2) goes with 2. The closing question takes no count and rests on the document's
    // state alone.
    QCOMPARE(document.asksBeforeReplacing(count), asksBeforeReplacing);
    QCOMPARE(document.asksBeforeClosing(), asksBeforeClosing);
}

void tst_Document::saveTarget_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("name");
    QTest::addColumn<playlistwrite::Format>("format");

    QTest::newRow("asx") << "/m/a.asx"
                         << "/m/a.asx" << playlistwrite::Format::Asx;
    QTest::newRow("m3u8") << "/m/a.m3u8"
                          << "/m/a.m3u8" << playlistwrite::Format::M3u8;
    // Both .m3u and .m3u8 give the M3u8 format. The extension is matched without regard to case,
    // but the name comes back with its capitals intact.
    QTest::newRow("m3u, any case") << "/m/a.M3U"
                                   << "/m/a.M3U" << playlistwrite::Format::M3u8;
    QTest::newRow("xspf") << "/m/a.xspf"
                          << "/m/a.xspf" << playlistwrite::Format::Xspf;
}

void tst_Document::saveTarget()
{
    QFETCH(QString, file);
    QFETCH(QString, name);
    QFETCH(playlistwrite::Format, format);
    Document document;
    document.opened(file);
    const playlistwrite::Target target = document.saveTarget();
    QCOMPARE(target.name, name);
    QCOMPARE(target.format, format);
}

// The file's name keeps its bytes through every transition that names it, while the window's
// text for it is theirs; a name set as other text stands for that text's bytes.
void tst_Document::fileBytes()
{
    // The byte e9 followed by a dot is not valid UTF-8, so under a UTF-8 locale decoding loses it
    // and the name can't be rebuilt from its text.
    const QByteArray cafe("/m/caf\xe9.m3u");
    Document document;
    QVERIFY(document.file().isEmpty());
    document.opened(cafe);
    QCOMPARE(document.state().currentFile, QFile::decodeName(cafe));
    QCOMPARE(document.file(), cafe);
    QCOMPARE(document.saveFile().file, cafe);
    QCOMPARE(document.saveFile().format, playlistwrite::Format::M3u8);
    // A look-alike: its text is the same, its bytes are not.
    const QByteArray lookAlike("/m/caf\xe8.m3u");
    document.saved(lookAlike);
    QCOMPARE(document.state().currentFile, QFile::decodeName(cafe));
    QCOMPARE(document.file(), lookAlike);
    document.historyMoved(cafe, true, 2);
    QCOMPARE(document.file(), cafe);
    // Only the text is set here, with no bytes given. The bytes kept from the last transition no
    // longer match it, so file() must answer with the new text encoded.
    document.view().currentFile = QStringLiteral("/m/other.asx");
    QCOMPARE(document.file(), QByteArray("/m/other.asx"));
    // Puts the raw bytes back first, so that the next save, given as text, has something to
    // replace: é must come out as the two bytes c3 a9, not the earlier e9.
    document.saved(cafe);
    document.saved(QStringLiteral("/m/caf\u00e9.m3u"));
    QCOMPARE(document.file(), QByteArray("/m/caf\xc3\xa9.m3u"));
    document.opened(cafe);
    document.discarded();
    QVERIFY(document.file().isEmpty());
}

QTEST_APPLESS_MAIN(tst_Document)
#include "tst_document.moc"
