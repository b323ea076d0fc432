/*
 * Drives the main window with key presses and direct calls, and checks how URLs enter the playlist
 * and how the find box selects entries. The prompt for URLs is scripted: init() points the AskUrls
 * hook at scriptedUrls, which records what it was given in `asked` and takes its reply from the
 * front of `answers`. The tests share both lists, so init() empties them each time, and a test has
 * to fill `answers` before it triggers a prompt. The find tests load rows through entriesOf and
 * judge the result by selectedRows, the current index and the box's count text.
 */
#include "app/windowset.h"
#include "main/velloren.h"
#include "playlistfiles.h"
#include "widgets/bitbtn.h"
#include "widgets/dialogs.h"
#include "widgets/findbox.h"
#include "widgets/listbox.h"

#include <QLineEdit>

#include <QMenu>
#include <QtTest>

// Adding URLs by hand and finding entries, through the main window.
class tst_PlaylistSearch : public QObject, public PlaylistWindowFixture
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void addUrl_data();
    void addUrl();
    void addUrlKeyAndMenu();
    void commandLineUrls();
    void find();
    void findFollowsChanges();
};

namespace {

// One call of the prompt, kept so that a test can check what the user would have been shown.
struct Asked
{
    QString text;
    QString problems;
};
QList<Asked> asked;
// Replies in the order the prompts come; nullopt stands for a cancelled prompt.
QList<std::optional<QString>> answers;

std::optional<QString> scriptedUrls(QWidget *, const QString &text, const QString &problems)
{
    // Recorded before the reply is chosen, so a cancelled prompt counts too.
    asked.append({text, problems});
    // With no reply left the prompt counts as cancelled, so an unexpected extra one ends the
    // asking and shows up in the size of `asked`; takeFirst() must not be called on an empty list.
    return answers.isEmpty() ? std::nullopt : answers.takeFirst();
}

} // namespace

void tst_PlaylistSearch::init()
{
    startWindows();
    asked.clear();
    answers.clear();
    TfrmVelloren::AskUrls = scriptedUrls;
    frmVelloren->show();
    frmVelloren->activateWindow();
    // Keyboard focus needs an active window: without this wait the hasFocus() checks and the
    // shortcuts could fail by timing alone.
    QVERIFY(QTest::qWaitForWindowActive(frmVelloren));
}

void tst_PlaylistSearch::cleanup()
{
    stopWindows();
}

void tst_PlaylistSearch::addUrl_data()
{
    // `typed` holds one reply for each prompt expected. `askedAgain` and `reasons` describe the
    // prompts after the first, so they are one shorter: two replies go with one text and one
    // reason.
    QTest::addColumn<QList<std::optional<QString>>>("typed");
    QTest::addColumn<Entries>("added");
    QTest::addColumn<QStringList>("askedAgain"); // the text given back each time
    QTest::addColumn<QStringList>("reasons");    // what the problems say each time

    QTest::newRow("cancelled") << QList<std::optional<QString>>{std::nullopt} << Entries{}
                               << QStringList{} << QStringList{};
    // Blank lines are neither entries nor errors, so there is no second prompt.
    QTest::newRow("nothing typed") << QList<std::optional<QString>>{QStringLiteral("\n  \n")}
                                   << Entries{} << QStringList{} << QStringList{};
    QTest::newRow("several schemes, in order")
        << QList<std::optional<QString>>{QStringLiteral(
               "http://radio.example/a.mp3\nrtsp://cam/1\n\nmms://m.example/s\r\n"
               "smb://nas/x.flac\nftp://f.example/y.ogg\nrtmp://live.example/app\n")}
        << Entries{"http://radio.example/a.mp3", "rtsp://cam/1",          "mms://m.example/s",
                   "smb://nas/x.flac",           "ftp://f.example/y.ogg", "rtmp://live.example/app"}
        << QStringList{} << QStringList{};
    // The good lines go in at once; the refused ones come back with why, to be mended.
    QTest::newRow("refused lines asked again, then mended")
        << QList<std::optional<QString>>{QStringLiteral("gopher://g/1\nhttp://ok/1\nwww.x.example"),
                                         QStringLiteral("http://www.x.example")}
        << Entries{"http://ok/1", "http://www.x.example"}
        << QStringList{"gopher://g/1\nwww.x.example"}
        << QStringList{"These lines were not added:\ngopher://g/1: \"gopher:\" is not a scheme a "
                       "player streams\nwww.x.example: it is not a URL"};
    // Cancelling the second prompt drops the refused line; nothing was added, so the playlist must
    // not count as modified.
    QTest::newRow("refused line, then cancelled")
        << QList<std::optional<QString>>{QStringLiteral("javascript:alert(1)"), std::nullopt}
        << Entries{} << QStringList{"javascript:alert(1)"}
        << QStringList{"This line was not added:\njavascript:alert(1): \"javascript:\" is not a "
                       "scheme a player streams"};
}

void tst_PlaylistSearch::addUrl()
{
    QFETCH(QList<std::optional<QString>>, typed);
    QFETCH(Entries, added);
    QFETCH(QStringList, askedAgain);
    QFETCH(QStringList, reasons);
    setPlaylist({"/m/first.mp3"});
    // Cleared after the playlist is set up, so that the flag checked below can come from AddUrl
    // alone.
    frmVelloren->Modified = false;
    answers = typed;
    frmVelloren->AddUrl();
    QCOMPARE(frmVelloren->lstFiles->Items(), Entries{"/m/first.mp3"} + added);
    QCOMPARE(frmVelloren->Modified, !added.isEmpty());
    // This also keeps the indexing below in range: asked.first() exists, and prompt i is compared
    // with element i - 1 of the two shorter lists.
    QCOMPARE(asked.size(), typed.size());
    QCOMPARE(asked.first().text, QString());
    QCOMPARE(asked.first().problems, QString());
    for (int i = 1; i < asked.size(); ++i) {
        QCOMPARE(asked[i].text, askedAgain[i - 1]);
        // The row gives just the beginning of the message; more text may follow it.
        QVERIFY2(asked[i].problems.startsWith(reasons[i - 1]), qPrintable(asked[i].problems));
    }
    // They went in through the one add function, as steps to undo.
    while (frmVelloren->lstFiles->CanUndo())
        frmVelloren->UndoPlaylist();
    // The undo steps are used up, yet the starting entry is still there: setting up the playlist
    // is not expected to leave a step of its own.
    QCOMPARE(frmVelloren->lstFiles->Items(), Entries{"/m/first.mp3"});
}

void tst_PlaylistSearch::addUrlKeyAndMenu()
{
    answers = {QStringLiteral("https://a.example/1")};
    frmVelloren->lstFiles->setFocus();
    QTest::keyClick(frmVelloren->lstFiles, Qt::Key_U, Qt::ControlModifier);
    QCOMPARE(asked.size(), 1);
    QCOMPARE(frmVelloren->lstFiles->Items(), Entries{"https://a.example/1"});
    QVERIFY(saveShown());

    frmVelloren->lstFilesContextMenu(QPoint(5, 5));
    QMenu *menu = frmVelloren->PlaylistMenu;
    QAction *add = nullptr;
    for (QAction *a : menu->actions())
        if (a->text() == QLatin1String("Add URL..."))
            add = a;
    // A failed QVERIFY returns from the test, so `add` is not used below when the menu has no such
    // action.
    QVERIFY(add);
    QVERIFY(add->isEnabled());
    QCOMPARE(add->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_U));
    // The key press used up the first reply, so the menu action needs one of its own.
    answers = {QStringLiteral("rtsp://b/2")};
    add->trigger();
    menu->close();
    QCOMPARE(frmVelloren->lstFiles->Items(), (Entries{"https://a.example/1", "rtsp://b/2"}));
}

// URLs named on the command line are entries as they are; the ones no player streams are
// named in the message with their reason.
void tst_PlaylistSearch::commandLineUrls()
{
    const QString file = path(QStringLiteral("song.mp3"));
    write(file, "x");
    frmVelloren->OpenArguments({QFile::encodeName(file), "http://radio.example/live",
                                "gopher://old.example/1", "rtsp://cam/s"});
    QCOMPARE(frmVelloren->lstFiles->Items(),
             (Entries{QFile::encodeName(file), "http://radio.example/live", "rtsp://cam/s"}));
    // dialogs::asked() holds the program's message boxes, unlike the `asked` list of URL prompts
    // above. One message is expected for the whole command line.
    QCOMPARE(dialogs::asked().size(), 1);
    QCOMPARE(
        dialogs::asked().first().text,
        QStringLiteral("These could not be opened or added to the playlist:\n"
                       "gopher://old.example/1: \"gopher:\" is not a scheme a player streams"));
}

namespace {

// Entries as "location|title|artist".
edit::EntryList entriesOf(const QList<QByteArray> &rows)
{
    edit::EntryList list;
    for (const QByteArray &row : rows) {
        // split() gives at least one field, so fields[0] exists. A row without "|" sets neither
        // title nor artist.
        const QList<QByteArray> fields = row.split('|');
        edit::EntryMeta meta;
        if (fields.size() > 1)
            meta.setTitle(fields[1]);
        if (fields.size() > 2)
            meta.setArtist(fields[2]);
        list.append(fields[0], meta);
    }
    return list;
}

// Selected rows in ascending order, whatever order they were selected in, so they can be compared
// with a sorted list.
std::vector<int> selectedRows()
{
    std::vector<int> rows;
    for (int i = 0; i < frmVelloren->lstFiles->Count(); ++i)
        if (frmVelloren->lstFiles->Selected(i))
            rows.push_back(i);
    return rows;
}

} // namespace

// Ctrl+F, typing, Enter, F3 and Shift+F3 around the ends, Escape, as a user does them.
void tst_PlaylistSearch::find()
{
    QList<QByteArray> rows;
    for (int i = 0; i < 100; ++i)
        rows.append("/m/song " + QByteArray::number(i) + ".mp3");
    // Three ways to match: an accented artist, an unaccented name in capitals within the location,
    // and an artist in lower case.
    rows[3] = "/m/x.mp3|Halo|Beyonc\xc3\xa9";
    rows[50] = "/m/BEYONCE - Crazy.mp3";
    rows[97] = "/m/y.flac|Single Ladies|beyonce";
    TListBox *list = frmVelloren->lstFiles;
    list->Assign(entriesOf(rows), 10);
    // A selection made beforehand, which the search has to replace: row 20 is not among the rows
    // expected below.
    list->SetSelected(20, true);
    TFindBox *box = frmVelloren->FindBox;
    QVERIFY(!box->isVisible());
    list->setFocus();
    QTest::keyClick(list, Qt::Key_F, Qt::ControlModifier);
    QVERIFY(box->isVisible());
    QVERIFY(box->Edit()->hasFocus());
    // It lies over the playlist.
    QVERIFY(list->geometry().contains(box->geometry()));

    // Typed in capitals with an accent, it still finds the unaccented spellings, so neither case
    // nor accents count.
    QTest::keyClicks(box->Edit(), QStringLiteral("BEYONCÉ"));
    QCOMPARE(selectedRows(), (std::vector<int>{3, 50, 97}));
    QCOMPARE(list->ItemIndex(), 3);
    QCOMPARE(box->Count(), QStringLiteral("1 of 3"));
    QTest::keyClick(box->Edit(), Qt::Key_Return);
    QCOMPARE(list->ItemIndex(), 50);
    QCOMPARE(box->Count(), QStringLiteral("2 of 3"));
    QTest::keyClick(box->Edit(), Qt::Key_F3);
    QCOMPARE(list->ItemIndex(), 97);
    // Row 97 of 100 must also have been scrolled into view, not just made current.
    QVERIFY(list->visualRect(list->model()->index(97, 0)).intersects(list->viewport()->rect()));
    QTest::keyClick(box->Edit(), Qt::Key_F3); // around the end
    QCOMPARE(list->ItemIndex(), 3);
    QCOMPARE(box->Count(), QStringLiteral("1 of 3"));
    QTest::keyClick(box->Edit(), Qt::Key_F3, Qt::ShiftModifier); // back around the start
    QCOMPARE(list->ItemIndex(), 97);
    QCOMPARE(box->Count(), QStringLiteral("3 of 3"));
    QTest::keyClick(box->Edit(), Qt::Key_F3, Qt::ShiftModifier);
    QCOMPARE(list->ItemIndex(), 50);

    // A title found, then nothing.
    box->Edit()->clear();
    QTest::keyClicks(box->Edit(), QStringLiteral("ladies"));
    QCOMPARE(selectedRows(), std::vector<int>{97});
    QTest::keyClicks(box->Edit(), QStringLiteral("x"));
    QCOMPARE(selectedRows(), std::vector<int>{});
    QCOMPARE(box->Count(), QStringLiteral("No matches"));
    QTest::keyClick(box->Edit(), Qt::Key_Backspace);
    QCOMPARE(selectedRows(), std::vector<int>{97});

    // Escape closes the box and keeps the selection; F3 does nothing then.
    QTest::keyClick(box->Edit(), Qt::Key_Escape);
    QVERIFY(!box->isVisible());
    QCOMPARE(selectedRows(), std::vector<int>{97});
    QVERIFY(list->hasFocus());
    // Remembered to show that F3 leaves the current row alone while the box is closed.
    const int current = list->ItemIndex();
    QTest::keyClick(list, Qt::Key_F3);
    QCOMPARE(list->ItemIndex(), current);
    // Opened again, the text is there, selected, and found again.
    QTest::keyClick(list, Qt::Key_F, Qt::ControlModifier);
    QCOMPARE(box->Edit()->selectedText(), QStringLiteral("ladies"));
    QCOMPARE(selectedRows(), std::vector<int>{97});
    // F3 with the focus in the list goes on while the box is open.
    list->setFocus();
    // New text goes to its first match, row 3, as typing did above, so a single F3 then lands on
    // row 50.
    box->Edit()->setText(QStringLiteral("beyonce"));
    QTest::keyClick(list, Qt::Key_F3);
    QCOMPARE(list->ItemIndex(), 50);
}

// Entries added, removed or moved while the box is open are found where they now are.
void tst_PlaylistSearch::findFollowsChanges()
{
    TListBox *list = frmVelloren->lstFiles;
    list->Assign(entriesOf({"/m/a.mp3", "/m/needle 1.mp3", "/m/b.mp3"}), 0);
    frmVelloren->FindInPlaylist();
    TFindBox *box = frmVelloren->FindBox;
    QTest::keyClicks(box->Edit(), QStringLiteral("needle"));
    QCOMPARE(selectedRows(), std::vector<int>{1});
    // Inserted at the front, the new entry takes row 0 and pushes "needle 1" from row 1 to row 2.
    frmVelloren->AddToPlaylist(0, {"/m/needle 2.mp3"});
    QTest::keyClick(box->Edit(), Qt::Key_Return);
    QCOMPARE(selectedRows(), (std::vector<int>{0, 2}));
    QCOMPARE(box->Count(), QStringLiteral("2 of 2"));
    QCOMPARE(list->ItemIndex(), 2);
    // The four rows turn from needle 2, a, needle 1, b into b, needle 1, a, needle 2, which puts
    // the matches at rows 1 and 3.
    frmVelloren->ReversePlaylist();
    QTest::keyClick(box->Edit(), Qt::Key_Return);
    QCOMPARE(selectedRows(), (std::vector<int>{1, 3}));
}

QTEST_MAIN(tst_PlaylistSearch)
#include "tst_playlistsearch.moc"
