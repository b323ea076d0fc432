/*
 * Drives the main window's playlist box and file list through the form's own handlers and through
 * synthetic mouse and key events, then compares the entries, the Modified and FileNamed flags, the
 * Save button and the model's signals with what is expected. Each test runs against a fresh set of
 * windows and a temporary folder of three empty files, built in init and torn down in cleanup. The
 * usual path is to fill the playlist with one-letter entries, set flags, focus and selection by
 * hand, run one command and read the list back as a string of letters. Functions ending in _data
 * supply the rows that the function of the same stem fetches.
 */
#include "app/windowset.h"
#include "core/edit.h"
#include "main/velloren.h"
#include "widgets/bitbtn.h"
#include "widgets/browser.h"
#include "widgets/dialogs.h"
#include "widgets/listbox.h"

#include <QDrag>
#include <QtTest>

#include <fcntl.h>
#include <unistd.h>

using Entries = QList<QByteArray>;
Q_DECLARE_METATYPE(Entries)

// The playlist editor's commands on the main window, and the flags they keep.
class tst_Editor : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void dropFiles_data();
    void dropFiles();
    void moveInside_data();
    void moveInside();
    void dragOver();
    void dragStarts_data();
    void dragStarts();
    void doubleClickFile();
    void namesNotHeld_data();
    void namesNotHeld();
    void doubleClickRemoves_data();
    void doubleClickRemoves();
    void deleteKey();
    void shuffle();
    void clearKeepsCurrentFile();
    void selectAllFiles();
    void stateTable_data();
    void stateTable();
    void editsReportChangedRows_data();
    void editsReportChangedRows();

private:
    // Looked up through frmVelloren at each call, because init builds the windows again for every
    // test; a pointer kept across tests would dangle.
    TListBox *list() const { return frmVelloren->lstFiles; }
    TFileListBox *files() const { return frmVelloren->FileListBox; }
    QByteArray entry(const char *file) const;
    void setPlaylist(const QByteArray &letters);
    QByteArray letters() const;
    QPoint pointOf(int row) const;
    QPoint blankPoint() const;
    void selectFiles(const QList<int> &rows);
    // Owned here so that the folder outlives the windows that show it; cleanup resets it after
    // they are destroyed.
    std::unique_ptr<QTemporaryDir> m_dir;
};

// The order matters: the files must exist before SetDirectory reads the folder, and the windows
// must exist before any helper goes through frmVelloren. The final count proves that the browser
// sees exactly the three files that rows 0 to 2 refer to in the tests.
void tst_Editor::init()
{
    // Dialogs are answered by script and recorded from here on, so no test waits for a person; the
    // cleared record lets a test count the messages from zero.
    dialogs::scriptAnswers(true);
    dialogs::clearRecord();
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    for (const char *name : {"f1.mp3", "f2.mp3", "f3.mp3"}) {
        QFile f(m_dir->filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    QVERIFY(CreateWindowSet());
    frmVelloren->DirectoryListBox->SetDirectory(m_dir->path());
    QCOMPARE(files()->Count(), 3);
}

void tst_Editor::cleanup()
{
    // The windows go first, while the folder they list still exists; resetting m_dir then deletes
    // the folder with its files.
    DestroyWindowSet();
    m_dir.reset();
}

// Builds the full path in the file system's byte encoding, the form in which the playlist holds
// files added from the file list.
QByteArray tst_Editor::entry(const char *file) const
{
    return QFile::encodeName(m_dir->path()) + '/' + file;
}

// A playlist of one-letter entries; "1", "2", "3" stand for the fixture's files.
void tst_Editor::setPlaylist(const QByteArray &letters)
{
    Entries entries;
    for (char c : letters)
        entries << QByteArray(1, c);
    // Goes straight to the list box and not through a command of the form, so tests that depend on
    // Modified or the Save button set them afterwards.
    list()->Assign(entries, -1);
}

// Reads the playlist back as one character per entry. A path such as "/tmp/x/f2.mp3" gives its
// last six bytes, "f2.mp3", and of those the character at index 1, "2"; any other entry gives its
// first byte. This holds only for non-empty entries and for fixture names of exactly that shape.
QByteArray tst_Editor::letters() const
{
    QByteArray out;
    for (const QByteArray &e : list()->Items())
        out += e.startsWith('/') ? e.right(6).at(1) : e.at(0);
    return out;
}

// Gives the middle of a row in viewport coordinates, which both the synthetic mouse events and the
// drop handler take. The layout is forced first because a view may postpone it after a change, and
// visualRect would then answer from old positions.
QPoint tst_Editor::pointOf(int row) const
{
    list()->doItemsLayout();
    return list()->visualRect(list()->model()->index(row, 0)).center();
}

// A point three pixels above the viewport's bottom edge. It is blank only while the entries end
// above it, so tests that use it keep their playlists short.
QPoint tst_Editor::blankPoint() const
{
    return {20, list()->viewport()->height() - 3};
}

// Clears the old selection first, so exactly the given rows end up selected; an empty list leaves
// none.
void tst_Editor::selectFiles(const QList<int> &rows)
{
    files()->SetAllSelected(false);
    for (int r : rows)
        files()->SetSelected(r, true);
}

void tst_Editor::dropFiles_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<int>("target"); // -1: blank area
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<bool>("modified");
    QTest::addColumn<bool>("saveShown");
    // Dropped files keep the file list's order, before the entry dropped on.
    QTest::newRow("three files on C")
        << QByteArray("ABC") << QList<int>{0, 1, 2} << 2 << QByteArray("AB123C") << true << true;
    QTest::newRow("two files on the first entry")
        << QByteArray("AB") << QList<int>{0, 1} << 0 << QByteArray("12AB") << true << true;
    QTest::newRow("files apart on the last entry")
        << QByteArray("ABC") << QList<int>{0, 2} << 2 << QByteArray("AB13C") << true << true;
    QTest::newRow("on blank area, in file-list order")
        << QByteArray("ABC") << QList<int>{0, 2} << -1 << QByteArray("ABC13") << true << true;
    QTest::newRow("into an empty playlist")
        << QByteArray() << QList<int>{1, 2} << -1 << QByteArray("23") << true << true;
    // With entries in the playlist, a drop that brings nothing still sets Modified and shows Save;
    // with the playlist empty, as in the next row, both stay false.
    QTest::newRow("no file selected")
        << QByteArray("AB") << QList<int>{} << 0 << QByteArray("AB") << true << true;
    QTest::newRow("no file selected, empty playlist")
        << QByteArray() << QList<int>{} << -1 << QByteArray() << false << false;
}

void tst_Editor::dropFiles()
{
    QFETCH(QByteArray, before);
    QFETCH(QList<int>, selected);
    QFETCH(int, target);
    QFETCH(QByteArray, after);
    QFETCH(bool, modified);
    QFETCH(bool, saveShown);
    setPlaylist(before);
    selectFiles(selected);
    const QPoint p = target < 0 ? blankPoint() : pointOf(target);
    // Proves that the point really hits the intended row, or -1 for blank space, before the drop.
    // Without it a change in row height could quietly turn one case into another.
    QCOMPARE(list()->ItemAtPos(p, true), target);
    frmVelloren->lstFilesDragDrop(files(), p.x(), p.y());
    QCOMPARE(letters(), after);
    QCOMPARE(frmVelloren->Modified, modified);
    QCOMPARE(frmVelloren->btnSave->isVisibleTo(frmVelloren), saveShown);
    // letters() keeps only the digit of a path, so this looks for the whole path of f3.mp3 in the
    // rows that expect a "3".
    if (!selected.isEmpty())
        QVERIFY(list()->Items().contains(entry("f3.mp3")) || !after.contains('3'));
}

// The expected orders follow one rule: take the moved entries out, then insert them at the
// target's row number in what is left, or at the end if that is shorter. B onto row 3 leaves
// "ACDE" and gives "ACDBE"; D onto row 1 leaves "ABCE" and gives "ADBCE". With A, B and C moved
// onto row 3 only "DE" is left, so they go to the end: "DEABC".
void tst_Editor::moveInside_data()
{
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<int>("target"); // -1: blank area
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<bool>("modified"); // before the drop
    QTest::newRow("B onto D") << QList<int>{1} << 3 << QByteArray("ACDBE") << false;
    QTest::newRow("D onto B") << QList<int>{3} << 1 << QByteArray("ADBCE") << true;
    QTest::newRow("A onto E") << QList<int>{0} << 4 << QByteArray("BCDEA") << false;
    QTest::newRow("B and C onto blank") << QList<int>{1, 2} << -1 << QByteArray("ADEBC") << true;
    QTest::newRow("A, B, C onto D: none lost")
        << QList<int>{0, 1, 2} << 3 << QByteArray("DEABC") << false;
    // Dropped where it stood: the order is the same, so nothing is changed.
    QTest::newRow("C onto D, saved") << QList<int>{2} << 2 << QByteArray("ABCDE") << false;
    QTest::newRow("C onto D, modified") << QList<int>{2} << 2 << QByteArray("ABCDE") << true;
}

void tst_Editor::moveInside()
{
    QFETCH(QList<int>, selected);
    QFETCH(int, target);
    QFETCH(QByteArray, after);
    QFETCH(bool, modified);
    setPlaylist("ABCDE");
    for (int r : selected)
        list()->SetSelected(r, true);
    // Set after the playlist is filled, and with Save hidden, so that whatever is seen later comes
    // from the drop alone. Save is expected to show even in the rows where the order and Modified
    // stay the same.
    frmVelloren->Modified = modified;
    frmVelloren->btnSave->SetVisible(false);
    const QPoint p = target < 0 ? blankPoint() : pointOf(target);
    frmVelloren->lstFilesDragDrop(list(), p.x(), p.y());
    QCOMPARE(letters(), after);
    // A new order is a change to save.
    QCOMPARE(frmVelloren->Modified, modified || after != "ABCDE");
    QVERIFY(frmVelloren->btnSave->isVisibleTo(frmVelloren));
    // The focus rests on the first moved entry.
    QCOMPARE(list()->ItemIndex(), int(after.indexOf(char('A' + selected[0]))));
}

// The source alone decides: the file list and the playlist itself are accepted, even at a point
// such as (500, 500), while the folder list and a null source are refused.
void tst_Editor::dragOver()
{
    QVERIFY(frmVelloren->lstFilesDragOver(files(), 0, 0));
    QVERIFY(frmVelloren->lstFilesDragOver(list(), 500, 500));
    QVERIFY(!frmVelloren->lstFilesDragOver(frmVelloren->DirectoryListBox, 0, 0));
    QVERIFY(!frmVelloren->lstFilesDragOver(nullptr, 0, 0));
}

void tst_Editor::dragStarts_data()
{
    QTest::addColumn<QList<int>>("moves"); // distances below the press, one move each
    QTest::addColumn<bool>("started");
    // With the distance of 5 set in the test, the first steps of 2 and 4 are too short and the
    // step to 6 starts the drag.
    QTest::newRow("moves in small steps") << QList<int>{2, 4, 6, 8, 10} << true;
    QTest::newRow("one move far away (merged moves)") << QList<int>{40} << true;
    QTest::newRow("within the drag distance") << QList<int>{1, 3} << false;
}

// A drag from a list starts as soon as the mouse is far enough from the press, even when a busy
// program gets all of the moves as one.
void tst_Editor::dragStarts()
{
    QFETCH(QList<int>, moves);
    QFETCH(bool, started);
    // This applies to the whole application. It fixes the threshold between the rows' distances, 3
    // and 6, whatever the desktop's own setting is.
    QApplication::setStartDragDistance(5);
    files()->doItemsLayout();
    const QPoint p = files()->visualRect(files()->model()->index(1, 0)).center();
    QWidget *viewport = files()->viewport();
    QTest::mousePress(viewport, Qt::LeftButton, {}, p);
    bool dragging = false;
    // A drag that starts runs until it is cancelled.
    QTimer watch;
    watch.setInterval(0);
    // A running drag has its own event loop inside sendEvent, so the test's next line is not
    // reached until the drag ends. The zero-interval timer fires within that loop, notes the QDrag
    // object owned by the file list and cancels it.
    connect(&watch, &QTimer::timeout, [&] {
        if (files()->findChild<QDrag *>()) {
            dragging = true;
            QDrag::cancel();
        }
    });
    watch.start();
    for (int dy : moves) {
        const QPoint to = p + QPoint(0, dy);
        // A move event has no button of its own but carries the left one as held down; without the
        // held button a view does not treat the move as part of a drag. sendEvent delivers it at
        // once, so the steps are not merged on the way.
        QMouseEvent move(QEvent::MouseMove, to, viewport->mapToGlobal(to), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
        // Also catches a drag object that still exists after the move has returned, in case the
        // timer did not see it.
        dragging = dragging || files()->findChild<QDrag *>() != nullptr;
    }
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, p + QPoint(0, moves.back()));
    QCOMPARE(dragging, started);
}

void tst_Editor::doubleClickFile()
{
    files()->SetItemIndex(1);
    frmVelloren->FileListBoxDblClick();
    frmVelloren->FileListBoxDblClick();
    // The same file may stand in the playlist more than once: two double clicks give two equal
    // entries.
    QCOMPARE(list()->Items(), Entries({entry("f2.mp3"), entry("f2.mp3")}));
    QVERIFY(frmVelloren->Modified);
    QVERIFY(frmVelloren->btnSave->isVisibleTo(frmVelloren));
    // A real double click on a file.
    files()->doItemsLayout();
    const QPoint p = files()->visualRect(files()->model()->index(2, 0)).center();
    QTest::mouseDClick(files()->viewport(), Qt::LeftButton, {}, p);
    QCOMPARE(list()->Items().back(), entry("f3.mp3"));
    // One real double click adds one entry, 2 + 1 = 3, although it also brings an ordinary press
    // and release.
    QCOMPARE(list()->Count(), 3);
    // An empty file list has no current file.
    frmVelloren->DirectoryListBox->SetDirectory(m_dir->path() + "/..");
    // The mask matches nothing in the parent folder, which empties the file list; the command must
    // then leave the playlist alone instead of using an invalid row.
    files()->SetMask("*.nothing");
    frmVelloren->FileListBoxDblClick();
    QCOMPARE(list()->Count(), 3);
}

void tst_Editor::namesNotHeld_data()
{
    // The reason is a piece of text that the message must contain, not the whole message.
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QString>("reason"); // empty: the file goes in
    QTest::newRow("double quote") << QByteArray("say \"hi\".mp3") << "double quote";
    QTest::newRow("line feed") << QByteArray("two\nlines.mp3") << "line break";
    QTest::newRow("carriage return") << QByteArray("ca\rt.mp3") << "carriage return";
    QTest::newRow("byte 26") << QByteArray("end\x1aof.mp3") << "byte 26";
    QTest::newRow("reference") << QByteArray("a <ref href=x> b.mp3") << "<ref href=";
    QTest::newRow("ampersand") << QByteArray("Tom & Jerry.mp3") << "";
    QTest::newRow("percent") << QByteArray("100%.mp3") << "";
    QTest::newRow("angle brackets") << QByteArray("<b>.mp3") << "";
    QTest::newRow("apostrophe") << QByteArray("rock 'n' roll.mp3") << "";
    QTest::newRow("tab") << QByteArray("a\tb.mp3") << "";
    QTest::newRow("not UTF-8") << QByteArray("caf\xe9.mp3") << "";
}

// A file the playlist file cannot hold is refused by every way of adding, with a message naming
// it and why; the other files still go in.
void tst_Editor::namesNotHeld()
{
    QFETCH(QByteArray, name);
    QFETCH(QString, reason);
    const QByteArray native = QFile::encodeName(m_dir->path()) + '/' + name;
    {
        // Created under its raw bytes with the system call: the name with byte 0xE9 is not valid
        // UTF-8 and would not survive a trip through QString.
        const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        QVERIFY(fd >= 0);
        ::close(fd);
    }
    // Setting the folder again makes the list take in the fourth file.
    frmVelloren->DirectoryListBox->SetDirectory(m_dir->path());
    QCOMPARE(files()->Count(), 4);
    // The new name's row depends on how it sorts among the others, so it is searched for by its
    // bytes.
    int row = -1;
    for (int i = 0; i < files()->Count(); ++i)
        if (files()->Item(i) == name)
            row = i;
    QVERIFY(row >= 0);
    // The list is sorted, so f1.mp3 is in row 0 unless the new file took that row and pushed it to
    // row 1.
    const int f1 = row == 0 ? 1 : 0;
    const bool held = reason.isEmpty();
    // Compares the playlist and requires one message for a refused name and none for an accepted
    // one. It clears the record at the end, so the double click and the drop are each counted from
    // zero.
    auto check = [&](const Entries &expected) {
        QCOMPARE(list()->Items(), expected);
        QCOMPARE(dialogs::asked().size(), held ? 0 : 1);
        if (!held) {
            const QString text = dialogs::asked()[0].text;
            QVERIFY2(text.contains(reason), qPrintable(text));
            // Only the first two characters are looked for. They are plain ASCII in every refused
            // name, so the test does not depend on how a line break or byte 26 is displayed.
            QVERIFY2(text.contains(QString::fromUtf8(name.left(2))), qPrintable(text));
            QCOMPARE(dialogs::asked()[0].flags, unsigned(MB_OK));
        }
        dialogs::clearRecord();
    };
    // Double click.
    files()->SetItemIndex(row);
    frmVelloren->FileListBoxDblClick();
    check(held ? Entries{native} : Entries{});
    // A refused file alone is no change, so the flag follows whether the file went in.
    QCOMPARE(frmVelloren->Modified, held);
    // Drop together with an ordinary file.
    frmVelloren->btnClearClick();
    selectFiles({f1, row});
    frmVelloren->lstFilesDragDrop(files(), blankPoint().x(), blankPoint().y());
    // A drop keeps the file list's order, so the new name comes first exactly when it has row 0.
    const Entries both =
        row == 0 ? Entries{native, entry("f1.mp3")} : Entries{entry("f1.mp3"), native};
    check(held ? both : Entries{entry("f1.mp3")});
    QVERIFY(frmVelloren->Modified);
    QVERIFY(frmVelloren->btnSave->isVisibleTo(frmVelloren));
}

void tst_Editor::doubleClickRemoves_data()
{
    QTest::addColumn<int>("focus");
    QTest::addColumn<bool>("onBlank");
    QTest::addColumn<QByteArray>("after");
    QTest::newRow("on the entry") << 2 << false << QByteArray("AB");
    // Blank space under the pointer does not cancel the command: it acts on the focused entry, A.
    // With no focus nothing is removed.
    QTest::newRow("on blank space: the focused entry") << 0 << true << QByteArray("BC");
    QTest::newRow("no focus") << -1 << true << QByteArray("ABC");
}

void tst_Editor::doubleClickRemoves()
{
    QFETCH(int, focus);
    QFETCH(bool, onBlank);
    QFETCH(QByteArray, after);
    setPlaylist("ABC");
    frmVelloren->Modified = true;
    list()->SetItemIndex(focus);
    if (onBlank)
        QTest::mouseDClick(list()->viewport(), Qt::LeftButton, {}, blankPoint());
    else
        QTest::mouseDClick(list()->viewport(), Qt::LeftButton, {}, pointOf(focus));
    QCOMPARE(letters(), after);
    QVERIFY(frmVelloren->Modified);
    QVERIFY(frmVelloren->btnSave->isVisibleTo(frmVelloren));
    // Removing the last entry hides Save and clears the flag.
    setPlaylist("A");
    // Modified is still true from the first part, so the checks below show that emptying the list
    // really clears it.
    list()->SetItemIndex(0);
    frmVelloren->lstFilesDblClick();
    QCOMPARE(list()->Count(), 0);
    QVERIFY(!frmVelloren->Modified);
    QVERIFY(!frmVelloren->btnSave->isVisibleTo(frmVelloren));
    frmVelloren->lstFilesDblClick(); // on an empty playlist: nothing
    QCOMPARE(list()->Count(), 0);
}

void tst_Editor::deleteKey()
{
    setPlaylist("ABCDE");
    frmVelloren->Modified = false;
    frmVelloren->btnSave->SetVisible(false);
    list()->SetSelected(1, true);
    list()->SetSelected(3, true);
    // The focus is placed on D, one of the two entries about to go, to see where it lands when its
    // own row disappears.
    list()->SetItemIndex(3);
    QTest::keyClick(list(), Qt::Key_Backspace);
    QCOMPARE(letters(), QByteArray("ABCDE"));
    QVERIFY(!frmVelloren->Modified);
    // Delete works with Shift held as well. B and D go; the focus at row 3 moves up by the one
    // entry removed before it, to row 2.
    QTest::keyClick(list(), Qt::Key_Delete, Qt::ShiftModifier);
    QCOMPARE(letters(), QByteArray("ACE"));
    QCOMPARE(list()->ItemIndex(), 2); // E took the removed D's place
    QCOMPARE(list()->SelCount(), 0);
    // The removal is a change: Save shows and closing will ask.
    QVERIFY(frmVelloren->Modified);
    QVERIFY(frmVelloren->btnSave->isVisibleTo(frmVelloren));
    // The key with nothing selected changes nothing.
    frmVelloren->Modified = false;
    // The focus is on E but nothing is selected. Delete acts on the selection, unlike the double
    // click, which acts on the focus.
    frmVelloren->lstFilesKeyDown(Qt::Key_Delete, {});
    QCOMPARE(letters(), QByteArray("ACE"));
    QVERIFY(!frmVelloren->Modified);
    // Removing every entry leaves nothing to save, as with the last double click.
    list()->SetAllSelected(true);
    frmVelloren->lstFilesKeyDown(Qt::Key_Delete, {});
    QCOMPARE(list()->Count(), 0);
    QVERIFY(!frmVelloren->Modified);
    QVERIFY(!frmVelloren->btnSave->isVisibleTo(frmVelloren));
}

void tst_Editor::shuffle()
{
    // Forty different one-byte entries from '0' to 'W'. All come after '/' in ASCII, so none looks
    // like a path.
    QByteArray start;
    for (int i = 0; i < 40; ++i)
        start += char('0' + i);
    for (int attempt = 0; attempt < 5; ++attempt) {
        // From a saved playlist: the new order is a change to save.
        setPlaylist(start);
        list()->SetItemIndex(7);
        frmVelloren->Modified = false;
        frmVelloren->btnSave->SetVisible(false);
        // The shuffle is seeded with the current second. If the clock shows the same second before
        // and after the click, the seed is known and the expected order can be computed with
        // edit::shuffle; otherwise the attempt is thrown away and made again, up to five times.
        const auto before = quint32(QDateTime::currentSecsSinceEpoch());
        frmVelloren->btnRandomizeClick();
        if (quint32(QDateTime::currentSecsSinceEpoch()) != before)
            continue; // the second changed under the click
        Entries expected;
        for (char c : start)
            expected << QByteArray(1, c);
        edit::reorder(expected, edit::shuffle(start.size(), before));
        QCOMPARE(list()->Items(), expected);
        // The focus follows its entry and not its row: it was on '7' before the shuffle and must
        // be on '7' wherever that went.
        QCOMPARE(list()->Item(list()->ItemIndex()), QByteArray(1, start[7]));
        QVERIFY(frmVelloren->Modified);
        QVERIFY(frmVelloren->btnSave->isVisibleTo(frmVelloren));
        // A one-entry playlist keeps its selection.
        setPlaylist("A");
        list()->SetSelected(0, true);
        frmVelloren->Modified = false;
        // One entry has no other order, so the command must not report a change or drop the
        // selection.
        frmVelloren->btnRandomizeClick();
        QCOMPARE(letters(), QByteArray("A"));
        QVERIFY(list()->Selected(0));
        QVERIFY(!frmVelloren->Modified);
        return;
    }
    QFAIL("the clock kept moving");
}

// Clear resets both flags and hides Save but leaves CurrentFile. clearedThenSameName in
// tst_EditorFiles expects a later save under that same name to replace the file without a
// question.
void tst_Editor::clearKeepsCurrentFile()
{
    setPlaylist("AB");
    frmVelloren->FileNamed = true;
    frmVelloren->Modified = true;
    frmVelloren->CurrentFile = "/x/list.asx";
    frmVelloren->btnSave->SetVisible(true);
    frmVelloren->btnClearClick();
    QCOMPARE(list()->Count(), 0);
    QVERIFY(!frmVelloren->FileNamed);
    QVERIFY(!frmVelloren->Modified);
    QCOMPARE(frmVelloren->CurrentFile, QStringLiteral("/x/list.asx"));
    QVERIFY(!frmVelloren->btnSave->isVisibleTo(frmVelloren));
}

void tst_Editor::selectAllFiles()
{
    setPlaylist("ABC");
    list()->SetSelected(1, true);
    frmVelloren->btnSelectAllClick();
    QCOMPARE(files()->SelCount(), 3);
    // One value per playlist row. The playlist starts with a selection that is neither empty nor
    // full, so a command that touched the wrong list would show.
    QCOMPARE(list()->SelectedMask(), std::vector<bool>({false, true, false}));
    frmVelloren->btnUnSelectAllClick();
    QCOMPARE(files()->SelCount(), 0);
    QCOMPARE(list()->SelectedMask(), std::vector<bool>({false, true, false}));
    QCOMPARE(letters(), QByteArray("ABC"));
}

// What an operation does to a flag: leaves it as it was, or sets it to one value.
enum class After { Kept, True, False };
Q_DECLARE_METATYPE(After)

static bool flagAfter(After after, bool before)
{
    // Kept returns the starting value, so over the two starting states such a row is tested
    // against both true and false.
    return after == After::Kept ? before : after == After::True;
}

void tst_Editor::stateTable_data()
{
    // From a playlist [A, B] that belongs to /x/list.asx, run from two starting states: saved
    // (Modified false, FileNamed true, Save hidden) and the opposite (Modified true, FileNamed
    // false, Save shown), so that a flag an operation must leave alone is seen to stay either way.
    QTest::addColumn<QString>("operation");
    QTest::addColumn<bool>("startSaved");
    QTest::addColumn<int>("count");
    QTest::addColumn<After>("modified");
    QTest::addColumn<After>("fileNamed");
    QTest::addColumn<After>("saveShown");
    struct Row
    {
        const char *name;
        const char *operation;
        int count;
        After modified, fileNamed, saveShown;
    };
    // Counts start from two entries: the double click adds the one focused file (3), the drop adds
    // the two selected ones (4), and double click and Delete each remove A (1). The move drops A
    // on blank space, giving "BA", which is a real change.
    const Row rows[] = {
        {"double click on the file list", "file dblclick", 3, After::True, After::Kept,
         After::True},
        {"drop from the file list", "file drop", 4, After::True, After::Kept, After::True},
        {"drop inside the playlist", "move", 2, After::True, After::Kept, After::True},
        {"double click on the playlist", "dblclick", 1, After::True, After::Kept, After::True},
        {"Delete key", "delete", 1, After::True, After::Kept, After::True},
        {"shuffle", "shuffle", 2, After::True, After::Kept, After::True},
        {"clear", "clear", 0, After::False, After::False, After::False},
        {"select all", "select all", 2, After::Kept, After::Kept, After::Kept},
        {"deselect all", "deselect all", 2, After::Kept, After::Kept, After::Kept},
    };
    for (const Row &r : rows) {
        // Each operation becomes two test rows, one for each starting state.
        for (bool saved : {true, false}) {
            QTest::addRow("%s, from %s", r.name, saved ? "saved" : "modified")
                << QString::fromLatin1(r.operation) << saved << r.count << r.modified << r.fileNamed
                << r.saveShown;
        }
    }
}

void tst_Editor::stateTable()
{
    QFETCH(QString, operation);
    QFETCH(bool, startSaved);
    QFETCH(int, count);
    QFETCH(After, modified);
    QFETCH(After, fileNamed);
    QFETCH(After, saveShown);
    setPlaylist("AB");
    frmVelloren->Modified = !startSaved;
    frmVelloren->FileNamed = startSaved;
    frmVelloren->CurrentFile = "/x/list.asx";
    frmVelloren->btnSave->SetVisible(!startSaved);
    // Everything any operation may act on is prepared for all of them: focus and selection on A in
    // the playlist, focus on the first file and two files selected. selectFiles comes after the
    // focus is set, so the selection is exactly rows 0 and 1.
    list()->SetItemIndex(0);
    list()->SetSelected(0, true);
    files()->SetItemIndex(0);
    selectFiles({0, 1});
    if (operation == "file dblclick")
        frmVelloren->FileListBoxDblClick();
    else if (operation == "file drop")
        frmVelloren->lstFilesDragDrop(files(), blankPoint().x(), blankPoint().y());
    else if (operation == "move")
        frmVelloren->lstFilesDragDrop(list(), blankPoint().x(), blankPoint().y());
    else if (operation == "dblclick")
        frmVelloren->lstFilesDblClick();
    else if (operation == "delete")
        frmVelloren->lstFilesKeyDown(Qt::Key_Delete, {});
    else if (operation == "shuffle")
        frmVelloren->btnRandomizeClick();
    else if (operation == "clear")
        frmVelloren->btnClearClick();
    else if (operation == "select all")
        frmVelloren->btnSelectAllClick();
    else if (operation == "deselect all")
        frmVelloren->btnUnSelectAllClick();
    else
        QFAIL("unknown operation");
    QCOMPARE(list()->Count(), count);
    QCOMPARE(frmVelloren->Modified, flagAfter(modified, !startSaved));
    QCOMPARE(frmVelloren->FileNamed, flagAfter(fileNamed, startSaved));
    // The same for every operation in the table: even clear leaves the file's name in place.
    QCOMPARE(frmVelloren->CurrentFile, QStringLiteral("/x/list.asx"));
    QCOMPARE(frmVelloren->btnSave->isVisibleTo(frmVelloren), flagAfter(saveShown, !startSaved));
}

// Each command tells the view which rows changed, never that the whole list is new: the view
// keeps its place and the cost follows the size of the change, however long the list.
void tst_Editor::editsReportChangedRows_data()
{
    QTest::addColumn<QByteArray>("selected");
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<QByteArray>("signal");
    QTest::addColumn<QList<int>>("rows"); // first and last row of each signal, in order
    QTest::addColumn<QByteArray>("result");
    // Rows are numbered as they stand when each signal is sent. B and C go first as rows 1 to 2;
    // F, once row 5, is then at row 3.
    QTest::newRow("Delete key, two runs")
        << QByteArray("BCF") << QByteArray("delete") << QByteArray("rowsRemoved")
        << QList<int>{1, 2, 3, 3} << QByteArray("ADEGH");
    // "ACEBDFGH" differs from "ABCDEFGH" only in rows 1 to 4, so one dataChanged for that range is
    // enough.
    QTest::newRow("drag inside onto D")
        << QByteArray("BD") << QByteArray("move") << QByteArray("dataChanged") << QList<int>{1, 4}
        << QByteArray("ACEBDFGH");
    QTest::newRow("double click removes one")
        << QByteArray("E") << QByteArray("doubleClick") << QByteArray("rowsRemoved")
        << QList<int>{4, 4} << QByteArray("ABCDFGH");
    // The new entry goes behind the eight old ones, at row 8.
    QTest::newRow("add from the file list")
        << QByteArray() << QByteArray("add") << QByteArray("rowsInserted") << QList<int>{8, 8}
        << QByteArray("ABCDEFGH1");
    QTest::newRow("clear") << QByteArray() << QByteArray("clear") << QByteArray("rowsRemoved")
                           << QList<int>{0, 7} << QByteArray();
}

void tst_Editor::editsReportChangedRows()
{
    QFETCH(QByteArray, selected);
    QFETCH(QByteArray, command);
    QFETCH(QByteArray, signal);
    QFETCH(QList<int>, rows);
    QFETCH(QByteArray, result);
    setPlaylist("ABCDEFGH");
    QAbstractItemModel *model = list()->model();
    for (char c : selected)
        list()->SetSelected(int(QByteArray("ABCDEFGH").indexOf(c)), true);
    // The double click removes the focused entry, so the focus goes on the first selected letter,
    // or on A when none is selected.
    list()->SetItemIndex(
        int(QByteArray("ABCDEFGH").indexOf(selected.isEmpty() ? 'A' : selected[0])));
    // The spies are created after the playlist and its selection are set up, so they record only
    // what the command itself sends.
    QSignalSpy resets(model, &QAbstractItemModel::modelReset);
    QSignalSpy layouts(model, &QAbstractItemModel::layoutChanged);
    // The leading "2" is the code that Qt's SIGNAL macro puts before a signature. This form fits
    // rowsInserted and rowsRemoved; dataChanged carries two indexes instead of two numbers and is
    // read from its own spy below.
    QSignalSpy changes(model, ("2" + signal + "(QModelIndex,int,int)").constData());
    QSignalSpy dataChanges(model, &QAbstractItemModel::dataChanged);
    if (command == "delete") {
        frmVelloren->lstFilesKeyDown(Qt::Key_Delete, {});
    } else if (command == "move") {
        frmVelloren->lstFilesDragDrop(list(), pointOf(3).x(), pointOf(3).y());
    } else if (command == "doubleClick") {
        frmVelloren->lstFilesDblClick();
    } else if (command == "add") {
        files()->SetItemIndex(0);
        frmVelloren->FileListBoxDblClick();
    } else {
        frmVelloren->btnClearClick();
    }
    QCOMPARE(letters(), result);
    // A reset or layout change would make the view give up or recompute its positions, even if the
    // resulting entries were right.
    QCOMPARE(resets.count(), 0);
    QCOMPARE(layouts.count(), 0);
    QSignalSpy &spy = signal == "dataChanged" ? dataChanges : changes;
    // Flattens the signals into pairs in the order sent. The rows come from the two corner indexes
    // of dataChanged, or from the second and third arguments of the others, whose first is the
    // parent. Two removals thus read {1, 2, 3, 3}.
    QList<int> reported;
    for (const QList<QVariant> &args : spy) {
        if (signal == "dataChanged") {
            reported << args[0].toModelIndex().row() << args[1].toModelIndex().row();
        } else {
            reported << args[1].toInt() << args[2].toInt();
        }
    }
    QCOMPARE(reported, rows);
    // What the view shows is the list.
    for (int row = 0; row < list()->Count(); ++row)
        QCOMPARE(model->index(row, 0).data().toString(), QFile::decodeName(list()->Item(row)));
}

QTEST_MAIN(tst_Editor)
#include "tst_editor.moc"
