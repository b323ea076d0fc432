/*
 * Takes the playlist through undo and redo in a real main window. The fixture supplies the windows
 * and a temporary folder, into which init writes three files; a test then loads a known list,
 * changes it through a handler, a key or the menu, and steps back and forth. After the steps it
 * compares the entries, the Modified flag and the visibility of Save. The tests share the global
 * frmVelloren, so init must have run first, and setLetters has to come before the change under
 * test because it resets flag and button by hand.
 */
#include "app/windowset.h"
#include "main/velloren.h"
#include "playlistfiles.h"
#include "widgets/bitbtn.h"
#include "widgets/browser.h"
#include "widgets/dialogs.h"
#include "widgets/listbox.h"

#include <QMenu>
#include <QtTest>

// Undo and redo of the playlist's changes through the main window: every command, the keys and
// the menu, and the change flag and Save button that follow the saved state.
class tst_PlaylistUndo : public QObject, public PlaylistWindowFixture
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void everyCommand_data();
    void everyCommand();
    void savedState();
    void openStartsAnew();
    void clearBringsTheNameBack();
    void menu();

private:
    TListBox *list() const { return frmVelloren->lstFiles; }
    TFileListBox *files() const { return frmVelloren->FileListBox; }
    void setLetters(const QByteArray &letters);
    QByteArray letters() const;
    QPoint pointOf(int row) const;
    void key(QWidget *target, Qt::Key key, Qt::KeyboardModifiers modifiers);
};

// Qt Test calls this before each test function and each data row, so no list, history or file name
// carries over from one to the next.
void tst_PlaylistUndo::init()
{
    startWindows();
    for (const char *name : {"f1.mp3", "f2.mp3", "f3.mp3"})
        write(path(QLatin1String(name)), {});
    // The folder is shown only once its files exist. The count of 3 guards rows 0 to 2, which
    // everyCommand selects by number.
    frmVelloren->DirectoryListBox->SetDirectory(m_dir->path());
    QCOMPARE(files()->Count(), 3);
    frmVelloren->show();
    frmVelloren->activateWindow();
    // Keyboard focus needs an active window; without this wait the key presses of key() could miss
    // their target.
    QVERIFY(QTest::qWaitForWindowActive(frmVelloren));
}

void tst_PlaylistUndo::cleanup()
{
    stopWindows();
}

// One-letter entries; "1", "2", "3" stand for the fixture's files. The list starts as opened.
void tst_PlaylistUndo::setLetters(const QByteArray &letters)
{
    Entries entries;
    // With the folder /tmp/x, "1A" gives the entries /tmp/x/f1.mp3, which exists, and the bare
    // name A.
    for (char c : letters)
        entries << (c >= '1' && c <= '3' ? QFile::encodeName(m_dir->path()) + "/f" + c + ".mp3"
                                         : QByteArray(1, c));
    list()->Assign(entries, -1);
    // Set by hand so that the list counts as unchanged. everyCommand also relies on Assign leaving
    // no undo step, since it expects none to remain after one undo.
    frmVelloren->Modified = false;
    frmVelloren->btnSave->SetVisible(false);
}

QByteArray tst_PlaylistUndo::letters() const
{
    QByteArray out;
    // The reverse of setLetters: the last five bytes of /tmp/x/f1.mp3 are "1.mp3", whose first is
    // the 1. It works only for the fixture's paths and for entries that are not empty.
    for (const QByteArray &e : list()->Items())
        out += e.startsWith('/') ? e.right(5).at(0) : e.at(0);
    return out;
}

QPoint tst_PlaylistUndo::pointOf(int row) const
{
    // The view lays its rows out lazily, so the layout is forced before a row's rectangle is asked
    // for.
    list()->doItemsLayout();
    return list()->visualRect(list()->model()->index(row, 0)).center();
}

// The target gets the focus first, so a test can send the same shortcut from either list.
void tst_PlaylistUndo::key(QWidget *target, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    target->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(target, key, modifiers);
}

enum Command {
    AddDoubleClick,
    AddEnter,
    DropFromFiles,
    CommandLine,
    Move,
    DeleteKey,
    RemoveDoubleClick,
    Shuffle,
    Clear,
    // The menu's cleaning commands, in the order of Cleaning.
    Duplicates,
    Missing,
    ByName,
    ByPath,
    Reverse
};

// Each starting list is one its command must alter, as everyCommand insists on a difference: ABAB
// holds repeats, CAB is unsorted, and 1A2B mixes two existing files with two bare names. Twelve
// letters make it very unlikely that a shuffle returns the same order.
void tst_PlaylistUndo::everyCommand_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<QByteArray>("start");
    QTest::newRow("add by double click") << int(AddDoubleClick) << QByteArray("AB");
    QTest::newRow("add with Enter") << int(AddEnter) << QByteArray("AB");
    QTest::newRow("drop from the file list") << int(DropFromFiles) << QByteArray("ABC");
    QTest::newRow("command line") << int(CommandLine) << QByteArray("A");
    QTest::newRow("move") << int(Move) << QByteArray("ABCDE");
    QTest::newRow("Delete key") << int(DeleteKey) << QByteArray("ABCDE");
    QTest::newRow("remove by double click") << int(RemoveDoubleClick) << QByteArray("ABC");
    QTest::newRow("shuffle") << int(Shuffle) << QByteArray("ABCDEFGHIJKL");
    QTest::newRow("clear") << int(Clear) << QByteArray("ABC");
    QTest::newRow("remove duplicates") << int(Duplicates) << QByteArray("ABAB");
    QTest::newRow("remove missing files") << int(Missing) << QByteArray("1A2B");
    QTest::newRow("sort by name") << int(ByName) << QByteArray("CAB");
    QTest::newRow("sort by path") << int(ByPath) << QByteArray("CAB");
    QTest::newRow("reverse") << int(Reverse) << QByteArray("ABC");
}

// Each command, undone with Ctrl+Z and redone with Ctrl+Shift+Z and Ctrl+Y: the list comes back
// each time, and the change flag and Save button say whether it is the opened list.
void tst_PlaylistUndo::everyCommand()
{
    QFETCH(int, command);
    QFETCH(QByteArray, start);
    setLetters(start);
    // Set up for the commands that add from the file list: a selection with a gap, rows 0 and 2,
    // and the current row between them.
    files()->SetAllSelected(false);
    files()->SetSelected(0, true);
    files()->SetSelected(2, true);
    files()->SetItemIndex(1);
    switch (Command(command)) {
    case AddDoubleClick:
        frmVelloren->FileListBoxDblClick();
        break;
    case AddEnter:
        key(files(), Qt::Key_Return, Qt::NoModifier);
        break;
    case DropFromFiles: {
        const QPoint p = pointOf(1);
        // The handler is called directly with a point over row 1, without a real drag. The first
        // argument is the source: the file list here, the playlist itself in Move.
        frmVelloren->lstFilesDragDrop(files(), p.x(), p.y());
        break;
    }
    case CommandLine:
        frmVelloren->OpenArguments({QFile::encodeName(m_dir->path())});
        break;
    case Move: {
        list()->SetSelected(0, true);
        list()->SetSelected(2, true);
        const QPoint p = pointOf(3);
        frmVelloren->lstFilesDragDrop(list(), p.x(), p.y());
        break;
    }
    case DeleteKey:
        // Rows 1 and 3 do not touch, so the deletion takes out two separate pieces that a single
        // undo must bring back.
        list()->SetSelected(1, true);
        list()->SetSelected(3, true);
        key(list(), Qt::Key_Delete, Qt::NoModifier);
        break;
    case RemoveDoubleClick:
        list()->SetItemIndex(1);
        frmVelloren->lstFilesDblClick();
        break;
    case Shuffle:
        frmVelloren->btnRandomizeClick();
        break;
    case Clear:
        frmVelloren->btnClearClick();
        break;
    case Duplicates:
    case Missing:
    case ByName:
    case ByPath:
    case Reverse:
        // The enum's tail is mapped by subtraction: Reverse is 13 and Duplicates 9, giving
        // Cleaning(4). A command inserted among these five must be inserted in Cleaning too.
        runCleaning(Cleaning(command - Duplicates));
        break;
    }
    const QByteArray after = letters();
    // An unchanged order is a legal result of a shuffle, but leaves nothing to compare, so the row
    // is skipped instead of failed.
    if (command == Shuffle && after == start)
        QSKIP("the shuffle happened to give the same order");
    QVERIFY(after != start);
    QVERIFY(frmVelloren->lstFiles->CanUndo());

    key(list(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(letters(), start);
    QVERIFY(!frmVelloren->Modified);
    QVERIFY(!saveShown());
    // One undo must take back the whole command, however many entries it touched.
    QVERIFY(!frmVelloren->lstFiles->CanUndo());

    key(files(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(letters(), after);
    // Clear leaves an empty list, which counts as nothing to save, so the flag and the button are
    // expected off for it.
    QCOMPARE(frmVelloren->Modified, !after.isEmpty());
    QCOMPARE(saveShown(), !after.isEmpty());

    key(list(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(letters(), start);
    key(list(), Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(letters(), after);
    QVERIFY(!frmVelloren->lstFiles->CanRedo());
}

// Saving marks the state the undo and redo come back to.
void tst_PlaylistUndo::savedState()
{
    setLetters("");
    frmVelloren->AddToPlaylist(-1, {"/m/a.mp3"});
    frmVelloren->CurrentFile = m_dir->filePath("list.asx");
    frmVelloren->FileNamed = true;
    frmVelloren->SavePlaylist();
    QVERIFY(QFile::exists(m_dir->filePath("list.asx")));
    QVERIFY(!saveShown());
    frmVelloren->AddToPlaylist(-1, {"/m/b.mp3"});
    QVERIFY(frmVelloren->Modified && saveShown());
    frmVelloren->UndoPlaylist();
    QVERIFY(!frmVelloren->Modified);
    QVERIFY(!saveShown());
    frmVelloren->UndoPlaylist(); // before the saved state: a change again
    QVERIFY(list()->Items().isEmpty());
    // The first redo lands on the saved list with a.mp3 alone, the second goes past it to a.mp3
    // and b.mp3.
    frmVelloren->RedoPlaylist();
    QVERIFY(!frmVelloren->Modified && !saveShown());
    frmVelloren->RedoPlaylist();
    QVERIFY(frmVelloren->Modified && saveShown());
    // Saving does not change the history.
    frmVelloren->SavePlaylist();
    QVERIFY(list()->CanUndo());
    frmVelloren->UndoPlaylist();
    QCOMPARE(list()->Items(), Entries{"/m/a.mp3"});
    // The list with a.mp3 alone was the saved state before; the second save moved the mark to the
    // two entries, so the same list is now a change.
    QVERIFY(frmVelloren->Modified && saveShown());
}

void tst_PlaylistUndo::openStartsAnew()
{
    const QString file = m_dir->filePath("list.m3u");
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("/m/x.mp3\n/m/y.mp3\n");
    f.close();
    frmVelloren->AddToPlaylist(-1, {"/m/a.mp3"});
    frmVelloren->OpenPlaylist(file);
    QCOMPARE(list()->Items(), (Entries{"/m/x.mp3", "/m/y.mp3"}));
    QVERIFY(!list()->CanUndo());
    // With no history this has to leave both opened entries in place.
    frmVelloren->UndoPlaylist();
    QCOMPARE(list()->Count(), 2);
    frmVelloren->AddToPlaylist(0, {"/m/a.mp3"});
    frmVelloren->UndoPlaylist();
    QVERIFY(!frmVelloren->Modified && !saveShown());
}

// An accidental Clear of a saved playlist is undone as if it never happened: the entries, the
// file name, and nothing left to save.
void tst_PlaylistUndo::clearBringsTheNameBack()
{
    setLetters("ABC");
    frmVelloren->CurrentFile = m_dir->filePath("list.asx");
    frmVelloren->FileNamed = true;
    frmVelloren->btnClearClick();
    // Clear drops the name as well as the entries, so its undo step has to carry both.
    QVERIFY(!frmVelloren->FileNamed);
    QCOMPARE(list()->Count(), 0);
    key(list(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(letters(), QByteArray("ABC"));
    QVERIFY(frmVelloren->FileNamed);
    QCOMPARE(frmVelloren->CurrentFile, m_dir->filePath("list.asx"));
    QVERIFY(!frmVelloren->Modified && !saveShown());
    key(list(), Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(list()->Count(), 0);
    QVERIFY(!frmVelloren->FileNamed);
}

// The menu's Undo and Redo are there when there is something to undo or redo.
void tst_PlaylistUndo::menu()
{
    setLetters("A");
    // Opens the menu, notes each of the two actions with + for enabled or - for disabled, and
    // closes it again. The menu is opened anew for each reading so that the states are current.
    const auto states = [] {
        frmVelloren->lstFilesContextMenu(QPoint(5, 5));
        QString out;
        for (QAction *a : frmVelloren->PlaylistMenu->actions())
            if (a->text() == QLatin1String("Undo") || a->text() == QLatin1String("Redo"))
                out += a->text() + (a->isEnabled() ? "+" : "-");
        frmVelloren->PlaylistMenu->close();
        return out;
    };
    QCOMPARE(states(), QStringLiteral("Undo-Redo-"));
    frmVelloren->AddToPlaylist(-1, {"B"});
    QCOMPARE(states(), QStringLiteral("Undo+Redo-"));
    frmVelloren->lstFilesContextMenu(QPoint(5, 5));
    for (QAction *a : frmVelloren->PlaylistMenu->actions())
        if (a->text() == QLatin1String("Undo"))
            a->trigger();
    QCOMPARE(letters(), QByteArray("A"));
    QCOMPARE(states(), QStringLiteral("Undo-Redo+"));
}

// The tests use widgets, so they need the full application object and a platform that can activate
// a window.
QTEST_MAIN(tst_PlaylistUndo)
#include "tst_playlistundo.moc"
