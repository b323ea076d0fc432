#include "app/windowset.h"
#include "main/velloren.h"
#include "movie/movie.h"
#include "platform/mediaplayer.h"
#include "testmedia.h"
#include "widgets/bitbtn.h"
#include "widgets/browser.h"
#include "widgets/dialogs.h"
#include "widgets/image.h"
#include "widgets/listbox.h"

#include <QAccessible>
#include <QSignalSpy>
#include <QtTest>

// The main window used from the keyboard alone: the Tab order, the keys of the lists, the
// window's shortcuts, the buttons' focus mark and the names assistive technology reads.
class tst_Keyboard : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void tabVisitsEveryControl();
    void enterAddsSelectedFiles_data();
    void enterAddsSelectedFiles();
    void spacePreviewsAndEscapeStops();
    void shortcuts_data();
    void shortcuts();
    void selectAllInFocusedList_data();
    void selectAllInFocusedList();
    void buttonShowsFocusMark();
    void boxesShowFocusRing();
    void accessibleNames();
    void accessibleRoles();

private:
    TListBox *list() const { return frmVelloren->lstFiles; }
    TFileListBox *files() const { return frmVelloren->FileListBox; }
    void focus(QWidget *w);
    TestMedia m_media;
    std::unique_ptr<QTemporaryDir> m_dir;
};

void tst_Keyboard::initTestCase()
{
    QVERIFY(m_media.make());
    TestMedia::useHeadlessEngine(false);
}

void tst_Keyboard::init()
{
    dialogs::scriptAnswers(true);
    // The record outlives a single test, and later checks count its entries, so each test must
    // start with it empty.
    dialogs::clearRecord();
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // The files are empty, as the tests use only their names. Rows 0, 1 and 2 of the file list are
    // a.mp3, b.flac and c.mkv, and the row numbers in the data tables rely on that order.
    for (const char *name : {"a.mp3", "b.flac", "c.mkv"}) {
        QFile f(m_dir->filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    QVERIFY(CreateWindowSet());
    frmVelloren->DirectoryListBox->SetDirectory(m_dir->path());
    // Only the folder list was told of the new folder; this confirms that the file list followed
    // it and that the starting filter lets all three names through.
    QCOMPARE(files()->Count(), 3);
    frmVelloren->show();
    frmVelloren->activateWindow();
    // Activation is up to the window system and comes later than the call, and without it no
    // widget would get the focus.
    QVERIFY(QTest::qWaitForWindowActive(frmVelloren));
}

void tst_Keyboard::cleanup()
{
    // The windows go before the folder, so it still exists for as long as they show it.
    DestroyWindowSet();
    m_dir.reset();
}

// Activates the window that holds w first, because w may belong to the preview window rather than
// the main one, and a widget gets the application's focus only in the active window. Returns once
// the focus has arrived, so a key sent next finds it there.
void tst_Keyboard::focus(QWidget *w)
{
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w->window()));
    w->setFocus(Qt::OtherFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), w);
}

void tst_Keyboard::tabVisitsEveryControl()
{
    // With entries in the playlist the Save button is there and takes its turn.
    frmVelloren->AddToPlaylist(-1, {"/x.mp3"});
    QVERIFY(frmVelloren->btnSave->isVisible());
    TfrmVelloren *f = frmVelloren;
    // The complete round of 12 stops. The About and Close buttons, though named in
    // accessibleNames, are not among them, and a control added to the window's Tab order must be
    // added here in its place.
    const QList<QWidget *> order = {f->DriveComboBox,  f->DirectoryListBox, f->FilterComboBox,
                                    f->FileListBox,    f->lstFiles,         f->btnClear,
                                    f->btnOpen,        f->btnSave,          f->btnSelectAll,
                                    f->btnUnSelectAll, f->btnRandomize,     f->btnLaunch};
    // The window opens with the focus on the first of them.
    QTRY_COMPARE(QApplication::focusWidget(), order.first());
    // Round the whole window and back to the start.
    for (int i = 1; i <= order.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // The index wraps at the end: the twelfth Tab gives 12 % 12 = 0, the drive box where the
        // round began.
        QCOMPARE(QApplication::focusWidget(), order[i % order.size()]);
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), order.last());
    // A hidden Save button is passed over.
    f->btnSave->SetVisible(false);
    focus(f->btnOpen);
    QTest::keyClick(f->btnOpen, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), f->btnSelectAll);
    // A click on a button leaves the focus in the list.
    focus(f->lstFiles);
    QTest::mouseClick(f->btnSelectAll, Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), f->lstFiles);
    // The click still did its work, selecting all three files, although the focus stayed in the
    // playlist.
    QCOMPARE(files()->SelCount(), 3);
}

void tst_Keyboard::enterAddsSelectedFiles_data()
{
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QByteArrayList>("added");
    const Qt::KeyboardModifiers none;
    QTest::newRow("return, one file")
        << QList<int>{1} << int(Qt::Key_Return) << none << QByteArrayList{"b.flac"};
    // Rows are selected as 2, then 0, but a.mp3 is expected before c.mkv. The keypad's Enter
    // arrives with KeypadModifier set, so the add key must accept that modifier while refusing
    // Ctrl, as the last row checks.
    QTest::newRow("keypad enter, two files in list order")
        << QList<int>{2, 0} << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier)
        << QByteArrayList{"a.mp3", "c.mkv"};
    QTest::newRow("nothing selected")
        << QList<int>{} << int(Qt::Key_Return) << none << QByteArrayList{};
    QTest::newRow("ctrl+return is not the add key")
        << QList<int>{0} << int(Qt::Key_Return) << Qt::KeyboardModifiers(Qt::ControlModifier)
        << QByteArrayList{};
}

void tst_Keyboard::enterAddsSelectedFiles()
{
    QFETCH(QList<int>, selected);
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QByteArrayList, added);
    // The entry already there shows that Enter appends to the playlist and does not replace it.
    list()->Assign({"/old.mp3"}, -1);
    // Cleared after the list is filled, so that the check below sees only what the key press did:
    // the flag must stay false when nothing is added.
    frmVelloren->Modified = false;
    focus(files());
    files()->SetAllSelected(false);
    for (int row : selected)
        files()->SetSelected(row, true);
    QTest::keyClick(files(), Qt::Key(key), modifiers);
    QByteArrayList expected{"/old.mp3"};
    // Playlist entries are bytes, so the folder is converted with the file system's encoding
    // before the name is joined to it.
    for (const QByteArray &name : added)
        expected << QFile::encodeName(m_dir->path()) + '/' + name;
    QCOMPARE(list()->Items(), expected);
    QCOMPARE(frmVelloren->Modified, !added.isEmpty());
    // The key leaves the file list's selection as it was.
    QCOMPARE(files()->SelCount(), selected.size());
}

void tst_Keyboard::spacePreviewsAndEscapeStops()
{
    list()->Assign({"/nowhere/first.wav", QFile::encodeName(m_media.audio())}, 1);
    focus(list());
    QTest::keyClick(list(), Qt::Key_Space);
    QTRY_VERIFY(frmVelloren->Player->DeviceID() != 0);
    QTRY_COMPARE(frmVelloren->Player->Mode(), mpPlaying);
    QVERIFY(dialogs::asked().isEmpty());
    // Space is no search key: the current entry stays.
    QCOMPARE(list()->ItemIndex(), 1);
    // Escape stops the preview from the preview window as from any control of the main window.
    for (QWidget *w : {static_cast<QWidget *>(frmMovie), static_cast<QWidget *>(files())}) {
        if (frmVelloren->Player->DeviceID() == 0) {
            focus(list());
            QTest::keyClick(list(), Qt::Key_Space);
            QTRY_COMPARE(frmVelloren->Player->Mode(), mpPlaying);
        }
        focus(w);
        QTest::keyClick(w, Qt::Key_Escape);
        QTRY_COMPARE(frmVelloren->Player->DeviceID(), 0);
        QVERIFY(!frmVelloren->Timer->isActive());
        QVERIFY(!frmMovie->isVisible());
    }
    // An entry that cannot be played gets the engine's message, as with the play button.
    focus(list());
    list()->SetItemIndex(0);
    QTest::keyClick(list(), Qt::Key_Space);
    QTRY_COMPARE(dialogs::asked().size(), 1); // once the engine has tried
    QCOMPARE(frmVelloren->Player->DeviceID(), 0);
}

void tst_Keyboard::shortcuts_data()
{
    QTest::addColumn<QKeySequence>("keys");
    QTest::addColumn<bool>("withEntries");
    QTest::addColumn<int>("fileRequests");
    QTest::addColumn<bool>("saveRequest");
    QTest::newRow("ctrl+o opens") << QKeySequence(QKeySequence::Open) << false << 1 << false;
    QTest::newRow("ctrl+s saves") << QKeySequence(QKeySequence::Save) << true << 1 << true;
    // With no request expected, the last column is not looked at; its false is only a filler.
    QTest::newRow("ctrl+s with nothing to save")
        << QKeySequence(QKeySequence::Save) << false << 0 << false;
}

void tst_Keyboard::shortcuts()
{
    QFETCH(QKeySequence, keys);
    QFETCH(bool, withEntries);
    QFETCH(int, fileRequests);
    QFETCH(bool, saveRequest);
    if (withEntries)
        frmVelloren->AddToPlaylist(-1, {"/x.mp3"});
    // From any control of the window.
    for (QWidget *w : {static_cast<QWidget *>(files()), static_cast<QWidget *>(list())}) {
        // Emptied for each control, so the count is that of one key press and not the sum over
        // both lists.
        dialogs::clearRecord();
        focus(w);
        QTest::keySequence(w, keys);
        QCOMPARE(dialogs::fileRequests().size(), fileRequests);
        if (fileRequests > 0)
            QCOMPARE(dialogs::fileRequests().first().save, saveRequest);
    }
}

void tst_Keyboard::selectAllInFocusedList_data()
{
    QTest::addColumn<bool>("inPlaylist");
    QTest::newRow("file list") << false;
    QTest::newRow("playlist") << true;
}

void tst_Keyboard::selectAllInFocusedList()
{
    QFETCH(bool, inPlaylist);
    // Four playlist entries against three files: both lists have something to select, so a
    // selection count of zero in the other list proves that the shortcut left it alone.
    list()->Assign({"/1.mp3", "/2.mp3", "/3.mp3", "/4.mp3"}, 0);
    TByteListView *focused = inPlaylist ? static_cast<TByteListView *>(list()) : files();
    TByteListView *other = inPlaylist ? static_cast<TByteListView *>(files()) : list();
    focus(focused);
    QTest::keySequence(focused, QKeySequence::SelectAll);
    QCOMPARE(focused->SelCount(), focused->Count());
    QCOMPARE(other->SelCount(), 0);
}

void tst_Keyboard::buttonShowsFocusMark()
{
    TBitBtn *button = frmVelloren->btnOpen;
    // Taken while the focus is still elsewhere, as the picture to compare with both during and
    // after the focus.
    const QImage plain = button->grab().toImage();
    focus(button);
    const QImage marked = button->grab().toImage();
    // The ring runs along the inside of the outline: the middle of the left edge turns yellow.
    const QPoint edge(2, button->height() / 2);
    QCOMPARE(QColor(marked.pixel(edge)), QColor(Qt::yellow));
    QVERIFY(QColor(plain.pixel(edge)) != QColor(Qt::yellow));
    // The glyph in the middle stays as it was.
    const QPoint middle(button->width() / 2, button->height() / 2);
    QCOMPARE(marked.pixel(middle), plain.pixel(middle));
    focus(list());
    // The whole picture is compared, so no trace of the mark may remain once the focus has moved
    // on.
    QCOMPARE(button->grab().toImage(), plain);
}

void tst_Keyboard::boxesShowFocusRing()
{
    TfrmVelloren *f = frmVelloren;
    // The five boxes share one ring widget, found by its object name, which moves to whichever box
    // has the focus.
    auto *ring = f->findChild<QWidget *>(QStringLiteral("FocusRing"));
    QVERIFY(ring);
    for (QWidget *box :
         {static_cast<QWidget *>(f->DriveComboBox), static_cast<QWidget *>(f->DirectoryListBox),
          static_cast<QWidget *>(f->FilterComboBox), static_cast<QWidget *>(f->FileListBox),
          static_cast<QWidget *>(f->lstFiles)}) {
        focus(box);
        QTRY_VERIFY(ring->isVisible());
        // Round the box, on the skin: it covers the rim but not the box itself.
        const QRect outer = ring->geometry();
        QVERIFY(outer.contains(box->geometry()) && outer != box->geometry());
        // The mask is in the ring's own coordinates and the box's geometry in the window's, hence
        // the mapping. The centre must lie outside the mask, or the ring would cover the box's
        // contents; the next check finds the left edge inside it, so the ring is not masked away
        // altogether.
        QVERIFY(!ring->mask().contains(ring->mapFrom(f, box->geometry().center())));
        QVERIFY(ring->mask().contains(QPoint(0, outer.height() / 2)));
    }
    // A button has its own mark.
    focus(f->btnOpen);
    QTRY_VERIFY(!ring->isVisible());
}

void tst_Keyboard::accessibleNames()
{
    TfrmVelloren *f = frmVelloren;
    const QList<QPair<QWidget *, QString>> names = {
        {f->btnClear, QStringLiteral("Clear List")},
        {f->btnOpen, QStringLiteral("Open File")},
        {f->btnSave, QStringLiteral("Save File")},
        {f->btnSelectAll, QStringLiteral("Select All Files")},
        {f->btnUnSelectAll, QStringLiteral("UnSelect All Files")},
        {f->btnRandomize, QStringLiteral("Randomize Music List")},
        {f->btnLaunch, QStringLiteral("Launch Media Player")},
        {f->btnAbout, QStringLiteral("About")},
        {f->btnClose, QStringLiteral("Exit Program")},
        {f->DriveComboBox, QStringLiteral("Drive")},
        {f->DirectoryListBox, QStringLiteral("Folders")},
        {f->FilterComboBox, QStringLiteral("File Type")},
        {f->FileListBox, QStringLiteral("Files")},
        {f->lstFiles, QStringLiteral("Playlist")},
    };
    for (const auto &[widget, name] : names) {
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(widget);
        QVERIFY2(iface, qPrintable(name));
        // A combo box reads out its current choice as its name on Linux; its description says
        // what it is for.
        const bool combo = iface->role() == QAccessible::ComboBox;
        QCOMPARE(iface->text(combo ? QAccessible::Description : QAccessible::Name), name);
    }
    // The Media Player button's hint says what its name says.
    QCOMPARE(f->btnLaunch->toolTip(), QStringLiteral("Launch Media Player"));
}

// The main window is a window, not a filler; the title strip's tiles are buttons that a screen
// reader can press.
void tst_Keyboard::accessibleRoles()
{
    QAccessibleInterface *window = QAccessible::queryAccessibleInterface(frmVelloren);
    QVERIFY(window);
    QCOMPARE(window->role(), QAccessible::Window);
    for (TImage *tile : {frmVelloren->btnAbout, frmVelloren->btnClose}) {
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(tile);
        QVERIFY(iface);
        QCOMPARE(iface->role(), QAccessible::Button);
        QVERIFY(iface->actionInterface());
        QVERIFY(iface->actionInterface()->actionNames().contains(
            QAccessibleActionInterface::pressAction()));
    }
    QSignalSpy about(frmVelloren, &TfrmVelloren::AboutRequested);
    QAccessible::queryAccessibleInterface(frmVelloren->btnAbout)
        ->actionInterface()
        ->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(about.count(), 1);
}

// Widgets need a full QApplication, so the guiless main will not do here.
QTEST_MAIN(tst_Keyboard)
#include "tst_keyboard.moc"
