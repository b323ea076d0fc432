/*
 * Each test drives a freshly built set of windows through its public controls and checks what the
 * main window then shows, holds or has asked. QtTest calls init before every test function and
 * every data row and cleanup after it, so the rows share no window. The tests reach the windows
 * through global pointers such as frmVelloren, which are valid only between CreateWindowSet and
 * DestroyWindowSet. Message boxes and file dialogs are answered from a script that must be filled
 * before the action that opens them; what was asked is read back afterwards.
 */
#include "about/about.h"
#include "app/windowset.h"
#include "controls/leftctl.h"
#include "controls/middlectl.h"
#include "controls/rightctl.h"
#include "main/velloren.h"
#include "movie/movie.h"
#include "platform/mediaplayer.h"
#include "platform/regions.h"
#include "platform/systemmove.h"
#include "widgets/bitbtn.h"
#include "widgets/browser.h"
#include "widgets/dialogs.h"
#include "widgets/image.h"
#include "widgets/listbox.h"

#include <QtTest>

// The main window as a window: start-up, shape, moving, showing and closing.
class tst_Frame : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void startUpOrder();
    void windowShape_data();
    void windowShape();
    void controlShapes_data();
    void controlShapes();
    void saveButtonAfterEveryShow();
    void titleStripMoves_data();
    void titleStripMoves();
    void closeWithoutChanges();
    void closePrompt_data();
    void closePrompt();
    void sessionEnding_data();
    void sessionEnding();
    void playerDestroyedOnce();
    void shapingFailureEndsCleanly();

private:
    // Counts destroyed signals since the last watchPlayer call, which sets it back to zero.
    int m_playerDestroyed = 0;
    void watchPlayer();
};

namespace {

// A snapshot taken while one window is being constructed, so start-up order can be checked after
// the fact.
struct Created
{
    // Holds the window's address as decimal text, not a class name. startUpOrder turns the
    // finished pointers into the same text to compare them.
    QString className;
    bool mainVisible;
    bool saveHidden;
};
QList<Created> g_created;

// The null checks cover calls made before frmVelloren is assigned; both flags are then false.
void recordCreation(TForm *form)
{
    // Called from the base constructor: the window is identified by the pointer once built.
    g_created.append({QString::number(quintptr(form)), frmVelloren && frmVelloren->isVisible(),
                      frmVelloren && !frmVelloren->btnSave->isVisible()});
}

} // namespace

void tst_Frame::init()
{
    // The record is cleared before the windows are built, so a question raised during start-up
    // would also show up in a test that expects none.
    dialogs::scriptAnswers(true);
    dialogs::clearRecord();
    g_created.clear();
    // The hook has to be in place before CreateWindowSet because it fires inside the constructors.
    // It is taken out again afterwards so that g_created holds the start-up windows alone.
    TForm::OnCreate = &recordCreation;
    QVERIFY(CreateWindowSet());
    TForm::OnCreate = nullptr;
}

void tst_Frame::cleanup()
{
    // Some tests have already destroyed the set themselves, so this call must also work when there
    // is nothing left to destroy.
    DestroyWindowSet();
    // Resets the failure switch here as well, because a failed check leaves
    // shapingFailureEndsCleanly before its own reset and the next init would then fail.
    FailRegionCreation(false);
}

// Call this while the player still exists, before the action under test. The signal is delivered
// directly, so the count is right as soon as the player is deleted, without running the event
// loop.
void tst_Frame::watchPlayer()
{
    m_playerDestroyed = 0;
    connect(frmVelloren->Player, &QObject::destroyed, this, [this] { ++m_playerDestroyed; });
}

void tst_Frame::startUpOrder()
{
    // The expected order of construction, main window first.
    const QList<QWidget *> order{frmVelloren, frmAbout,     frmMovie,
                                 frmCtlLeft,  frmCtlMiddle, frmCtlRight};
    // A wrong size ends the test here, which keeps the indexing of g_created below within range.
    QCOMPARE(g_created.size(), order.size());
    for (int i = 0; i < order.size(); ++i)
        QCOMPARE(g_created[i].className, QString::number(quintptr(order[i])));
    // Every window after the main window finds it shown, FormShow done.
    for (int i = 1; i < order.size(); ++i) {
        QVERIFY2(g_created[i].mainVisible, qPrintable(QString::number(i)));
        QVERIFY(g_created[i].saveHidden);
    }
    QVERIFY(frmVelloren->isVisible());
    for (QWidget *w : order.mid(1))
        QVERIFY(!w->isVisible());
    // The window is larger than its visible shape, which ends at 800 by 600; windowShape checks
    // that the extra 8 columns and 27 rows are masked off.
    QCOMPARE(frmVelloren->size(), QSize(808, 627));
    QVERIFY(frmVelloren->ControlsLocked);
    QVERIFY(!frmVelloren->Modified);
    QVERIFY(!frmVelloren->FileNamed);
    QVERIFY(frmVelloren->CurrentFile.isEmpty());
    QVERIFY(frmVelloren->Player);
    QVERIFY(!frmVelloren->Timer->isActive());
    QCOMPARE(frmVelloren->Timer->interval(), 500);
    // The virtual geometry covers all screens together. On a 1920 by 1080 desktop the window
    // belongs at (556, 226); on 800 by 600 the halves come out negative and qMax puts it at (0,
    // 0).
    const QRect desktop = QGuiApplication::primaryScreen()->virtualGeometry();
    QCOMPARE(frmVelloren->pos(),
             QPoint(qMax(0, (desktop.width() - 808) / 2), qMax(0, (desktop.height() - 627) / 2)));
}

// Pixels are in window coordinates and several sit in pairs across an edge: x 799 is inside and
// 800 outside, y 599 inside and 600 outside. A shape that is off by one pixel therefore fails a
// row.
void tst_Frame::windowShape_data()
{
    QTest::addColumn<QPoint>("pixel");
    QTest::addColumn<bool>("inside");
    QTest::newRow("cut-away corner") << QPoint(200, 50) << false;
    QTest::newRow("cut-away corner edge") << QPoint(374, 99) << false;
    QTest::newRow("right block top") << QPoint(500, 0) << true;
    QTest::newRow("right block rounded corner") << QPoint(375, 0) << false;
    QTest::newRow("left block") << QPoint(10, 250) << true;
    QTest::newRow("left block rounded corner") << QPoint(0, 100) << false;
    QTest::newRow("open strip left of the lower block") << QPoint(100, 500) << false;
    QTest::newRow("lower block left edge") << QPoint(200, 500) << true;
    QTest::newRow("last column inside") << QPoint(799, 300) << true;
    QTest::newRow("past 800 on the right") << QPoint(800, 300) << false;
    QTest::newRow("8 pixels past the right") << QPoint(807, 300) << false;
    QTest::newRow("last row inside") << QPoint(500, 599) << true;
    QTest::newRow("27 pixels below") << QPoint(500, 600) << false;
    QTest::newRow("bottom right corner") << QPoint(807, 626) << false;
}

void tst_Frame::windowShape()
{
    QFETCH(QPoint, pixel);
    QFETCH(bool, inside);
    // A widget without a mask returns an empty region that contains no pixel, so the rows
    // expecting true are the ones that notice a shape that was never applied.
    QCOMPARE(frmVelloren->mask().contains(pixel), inside);
}

void tst_Frame::controlShapes_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QPoint>("pixel");
    QTest::addColumn<bool>("inside");
    // Six buttons with four pixels each give 24 rows. Pixels are relative to the control, not to
    // the window.
    for (const char *button :
         {"btnClear", "btnOpen", "btnSave", "btnSelectAll", "btnUnSelectAll", "btnRandomize"}) {
        QTest::addRow("%s corner", button) << QString(button) << QPoint(0, 0) << false;
        QTest::addRow("%s bottom left", button) << QString(button) << QPoint(0, 24) << false;
        QTest::addRow("%s middle", button) << QString(button) << QPoint(16, 12) << true;
        // The region is 35 wide on a 33-pixel button: its right corners are rounded less.
        QTest::addRow("%s right edge", button) << QString(button) << QPoint(32, 1) << true;
    }
    QTest::newRow("launch corner") << "btnLaunch" << QPoint(0, 24) << false;
    QTest::newRow("launch right") << "btnLaunch" << QPoint(80, 12) << true;
    QTest::newRow("filter corner") << "FilterComboBox" << QPoint(0, 0) << false;
    QTest::newRow("filter middle") << "FilterComboBox" << QPoint(190, 10) << true;
    QTest::newRow("drive corner") << "DriveComboBox" << QPoint(0, 18) << false;
    QTest::newRow("drive middle") << "DriveComboBox" << QPoint(130, 9) << true;
    QTest::newRow("directory corner") << "DirectoryListBox" << QPoint(1, 1) << false;
    QTest::newRow("directory middle") << "DirectoryListBox" << QPoint(128, 100) << true;
    QTest::newRow("file list corner") << "FileListBox" << QPoint(0, 247) << false;
    QTest::newRow("file list middle") << "FileListBox" << QPoint(233, 124) << true;
    QTest::newRow("playlist corner") << "lstFiles" << QPoint(559, 192) << false;
    QTest::newRow("playlist middle") << "lstFiles" << QPoint(280, 96) << true;
}

void tst_Frame::controlShapes()
{
    QFETCH(QString, control);
    QFETCH(QPoint, pixel);
    QFETCH(bool, inside);
    // Rows carry names because the data function cannot keep pointers: init builds new controls
    // for every row.
    const QHash<QString, QWidget *> controls{{"btnClear", frmVelloren->btnClear},
                                             {"btnOpen", frmVelloren->btnOpen},
                                             {"btnSave", frmVelloren->btnSave},
                                             {"btnSelectAll", frmVelloren->btnSelectAll},
                                             {"btnUnSelectAll", frmVelloren->btnUnSelectAll},
                                             {"btnRandomize", frmVelloren->btnRandomize},
                                             {"btnLaunch", frmVelloren->btnLaunch},
                                             {"FilterComboBox", frmVelloren->FilterComboBox},
                                             {"DriveComboBox", frmVelloren->DriveComboBox},
                                             {"DirectoryListBox", frmVelloren->DirectoryListBox},
                                             {"FileListBox", frmVelloren->FileListBox},
                                             {"lstFiles", frmVelloren->lstFiles}};
    // Looking up an unknown name in the const hash would give a null pointer, and the mask call
    // below would crash instead of reporting a failure.
    QVERIFY(controls.contains(control));
    QCOMPARE(controls[control]->mask().contains(pixel), inside);
}

void tst_Frame::saveButtonAfterEveryShow()
{
    // Empty: no Save.
    QVERIFY(!frmVelloren->btnSave->isVisible());
    // Showing the window again must not bring Save back while the list is empty.
    frmVelloren->SetVisible(false);
    frmVelloren->SetVisible(true);
    QVERIFY(!frmVelloren->btnSave->isVisible());
    // With entries Save is offered again after every showing, whatever it was before.
    frmVelloren->lstFiles->Add("/m/a.mp3");
    // Save is hidden by hand, so if it is visible at the end, the showing itself must have brought
    // it back.
    frmVelloren->btnSave->SetVisible(false);
    const QPoint placed = frmVelloren->pos();
    // The offset takes the window away from its centred start position; a show that centred it
    // again would give back `placed` and fail the last check.
    frmVelloren->move(placed + QPoint(13, 7));
    frmVelloren->SetVisible(false);
    frmVelloren->SetVisible(true);
    QVERIFY(frmVelloren->btnSave->isVisible());
    // Later showings leave the window where it was.
    QCOMPARE(frmVelloren->pos(), placed + QPoint(13, 7));
}

void tst_Frame::titleStripMoves_data()
{
    // Button and modifiers travel as int and are cast back in the test; `moves` is how many system
    // moves the press should start.
    QTest::addColumn<QString>("where");
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("moves");
    QTest::newRow("left on the strip") << "strip" << int(Qt::LeftButton) << 0 << 1;
    QTest::newRow("left with ctrl on the strip")
        << "strip" << int(Qt::LeftButton) << int(Qt::ControlModifier) << 1;
    QTest::newRow("right on the strip") << "strip" << int(Qt::RightButton) << 0 << 0;
    QTest::newRow("middle on the strip") << "strip" << int(Qt::MiddleButton) << 0 << 0;
    QTest::newRow("left on the skin") << "skin" << int(Qt::LeftButton) << 0 << 0;
}

void tst_Frame::titleStripMoves()
{
    QFETCH(QString, where);
    QFETCH(int, button);
    QFETCH(int, modifiers);
    QFETCH(int, moves);
    // The two controls have different types, so both are cast to QWidget for the conditional
    // expression to compile.
    QWidget *target = where == "strip" ? static_cast<QWidget *>(frmVelloren->ToolBar)
                                       : static_cast<QWidget *>(frmVelloren->imgMain);
    // The counter runs on across tests, so only the difference counts.
    const int before = SystemMoveCount();
    // A target taller than 300 pixels is pressed at y 300, a lower one at y 7, so that the point
    // lies inside it. Press and release share the point, so the pointer never drags.
    QTest::mousePress(target, Qt::MouseButton(button), Qt::KeyboardModifiers(modifiers),
                      QPoint(100, 300 < target->height() ? 300 : 7));
    QTest::mouseRelease(target, Qt::MouseButton(button), Qt::KeyboardModifiers(modifiers),
                        QPoint(100, 300 < target->height() ? 300 : 7));
    QCOMPARE(SystemMoveCount() - before, moves);
}

void tst_Frame::closeWithoutChanges()
{
    watchPlayer();
    QTest::mouseClick(frmVelloren->btnClose, Qt::LeftButton, {}, QPoint(8, 7));
    QVERIFY(dialogs::asked().isEmpty());
    QVERIFY(frmVelloren->Closed());
    QVERIFY(!frmVelloren->isVisible());
    // DestroyWindowSet has not run yet, so it is the close itself that must have destroyed the
    // player.
    QCOMPARE(m_playerDestroyed, 1);
}

namespace {

// The ways a user closes the program: the close tile, the window manager's close (Alt+F4, the
// close of a task list), and Exit in the command menu.
void closeBy(const QString &route)
{
    if (route == "close tile")
        QTest::mouseClick(frmVelloren->btnClose, Qt::LeftButton, {}, QPoint(8, 7));
    else if (route == "window manager")
        frmVelloren->windowHandle()->close();
    else if (route == "exit")
        frmVelloren->mnuExit->trigger();
    else
        QFAIL("unknown route");
}

} // namespace

namespace {

// How the save that Yes leads to ends: its dialog cancelled, a name whose file cannot be
// created, an existing file the user will not overwrite, or saved.
enum class SaveEnd { Cancelled, CannotCreate, OverwriteRefused, Saved };

// Scripts the answers of the save that Yes leads to, into `dir`.
void scriptSave(SaveEnd end, const QTemporaryDir &dir)
{
    // Queues only what follows the Yes. The caller must queue the Yes first, because answers are
    // used up in order.
    switch (end) {
    case SaveEnd::Cancelled:
        dialogs::answerNextFile({false, {}, 1});
        break;
    case SaveEnd::CannotCreate:
        // The parent folder does not exist, so creating the file fails although the dialog was
        // accepted.
        dialogs::answerNextFile({true, dir.filePath("no such folder/list.asx"), 1});
        break;
    case SaveEnd::OverwriteRefused: {
        // Opening for writing creates the file, which is what makes the save ask about
        // overwriting; the IDNO below answers that question.
        QFile old(dir.filePath("old.asx"));
        QVERIFY(old.open(QIODevice::WriteOnly));
        dialogs::answerNextFile({true, old.fileName(), 1});
        dialogs::answerNext(IDNO);
        break;
    }
    case SaveEnd::Saved:
        dialogs::answerNextFile({true, dir.filePath("list.asx"), 1});
        break;
    }
}

} // namespace

// Lets SaveEnd be a test data column. It must stand at global scope, after the enum and before the
// first addColumn or QFETCH that uses the type.
Q_DECLARE_METATYPE(SaveEnd)

void tst_Frame::closePrompt_data()
{
    QTest::addColumn<QString>("route");
    QTest::addColumn<int>("answer");
    QTest::addColumn<SaveEnd>("saveEnd");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<int>("saveDialogs");
    // Three routes with six outcomes each give 18 rows, which holds all routes to the same
    // behaviour.
    for (const char *route : {"close tile", "window manager", "exit"}) {
        // For Cancel and No the SaveEnd value is only a filler: the test scripts a save for Yes
        // alone.
        QTest::addRow("%s: cancel keeps everything", route)
            << route << int(IDCANCEL) << SaveEnd::Cancelled << false << 0;
        QTest::addRow("%s: no closes without saving", route)
            << route << int(IDNO) << SaveEnd::Cancelled << true << 0;
        QTest::addRow("%s: yes, save dialog cancelled: stays open", route)
            << route << int(IDYES) << SaveEnd::Cancelled << false << 1;
        QTest::addRow("%s: yes, file not created: stays open", route)
            << route << int(IDYES) << SaveEnd::CannotCreate << false << 1;
        QTest::addRow("%s: yes, overwrite refused: stays open", route)
            << route << int(IDYES) << SaveEnd::OverwriteRefused << false << 1;
        QTest::addRow("%s: yes saves, then closes", route)
            << route << int(IDYES) << SaveEnd::Saved << true << 1;
    }
}

// Every close asks the same question and takes the same steps, whichever way it came; it ends
// the program only once the list is saved or given up.
void tst_Frame::closePrompt()
{
    QFETCH(QString, route);
    QFETCH(int, answer);
    QFETCH(SaveEnd, saveEnd);
    QFETCH(bool, closed);
    QFETCH(int, saveDialogs);
    QTemporaryDir dir;
    // The window manager route closes through windowHandle, so the native window has to be up
    // first.
    QVERIFY(QTest::qWaitForWindowExposed(frmVelloren));
    // The add must leave the list modified, or the close would ask nothing; sessionEnding sets
    // that flag by hand instead.
    frmVelloren->AddToPlaylist(-1, {"/m/a.mp3"});
    dialogs::answerNext(answer);
    if (answer == IDYES)
        scriptSave(saveEnd, dir);
    closeBy(route);
    // Only the first question is examined, because a refused overwrite or a failed save can raise
    // further ones.
    QVERIFY(!dialogs::asked().isEmpty());
    QCOMPARE(dialogs::asked()[0].text, QString("Do you wish to save changes before exiting"));
    QCOMPARE(dialogs::asked()[0].caption, QString("Velloren"));
    QCOMPARE(dialogs::asked()[0].flags, unsigned(MB_YESNOCANCEL));
    QCOMPARE(frmVelloren->Closed(), closed);
    QCOMPARE(frmVelloren->isVisible(), !closed);
    QCOMPARE(frmVelloren->Player == nullptr, closed);
    int saves = 0;
    for (const auto &request : dialogs::fileRequests())
        saves += request.save ? 1 : 0;
    QCOMPARE(saves, saveDialogs);
    // Only Yes with a completed save clears Modified. After No the window is closed, yet Modified
    // stays true and no list.asx exists.
    const bool saved = answer == IDYES && saveEnd == SaveEnd::Saved;
    QCOMPARE(frmVelloren->Modified, !saved);
    QCOMPARE(frmVelloren->lstFiles->Items(), QList<QByteArray>{"/m/a.mp3"});
    QCOMPARE(QFileInfo::exists(dir.filePath("list.asx")), saved);
    if (closed)
        return;
    // Left open, the list is as it was: unsaved, Save offered, and the next close asks again.
    QVERIFY(!frmVelloren->FileNamed);
    QVERIFY(frmVelloren->btnSave->isVisible());
    // Clearing the record makes the count below that of the second close alone.
    dialogs::clearRecord();
    dialogs::answerNext(IDNO);
    closeBy(route);
    QCOMPARE(dialogs::asked().size(), 1);
    QVERIFY(frmVelloren->Closed());
}

void tst_Frame::sessionEnding_data()
{
    QTest::addColumn<bool>("modified");
    QTest::addColumn<bool>("mayAsk");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("saveTo"); // the save dialog's answer; empty: cancelled
    QTest::addColumn<bool>("mayEnd");
    QTest::addColumn<int>("questions");
    // Cancel is scripted although no question is expected: were one asked, the logout would be
    // stopped and the row would fail.
    QTest::newRow("nothing unsaved") << false << true << int(IDCANCEL) << "" << true << 0;
    QTest::newRow("cancel stops the logout") << true << true << int(IDCANCEL) << "" << false << 1;
    QTest::newRow("no ends without saving") << true << true << int(IDNO) << "" << true << 1;
    QTest::newRow("yes saves") << true << true << int(IDYES) << "list.asx" << true << 1;
    QTest::newRow("yes, save dialog cancelled: the logout stops")
        << true << true << int(IDYES) << "" << false << 1;
    // Two questions: the one about saving, then the message about the file that could not be
    // created.
    QTest::newRow("yes, file not created: the logout stops")
        << true << true << int(IDYES) << "no such folder/list.asx" << false << 2;
    QTest::newRow("not allowed to ask") << true << false << int(IDCANCEL) << "" << true << 0;
}

// A logout asks before the session ends; once answered, the close that ends the program asks
// nothing more, and a cancelled logout (or a save that did not complete) leaves the program as
// it was.
void tst_Frame::sessionEnding()
{
    QFETCH(bool, modified);
    QFETCH(bool, mayAsk);
    QFETCH(int, answer);
    QFETCH(QString, saveTo);
    QFETCH(bool, mayEnd);
    QFETCH(int, questions);
    QTemporaryDir dir;
    QVERIFY(QTest::qWaitForWindowExposed(frmVelloren));
    frmVelloren->lstFiles->Add("/m/a.mp3");
    // Set after the add, so the row's value holds whatever the add did to the flag.
    frmVelloren->Modified = modified;
    dialogs::answerNext(answer);
    // An empty saveTo makes the first field false, which stands for a cancelled dialog.
    dialogs::answerNextFile({!saveTo.isEmpty(), dir.filePath(saveTo), 1});
    QCOMPARE(frmVelloren->SessionEnding(mayAsk), mayEnd);
    QCOMPARE(dialogs::asked().size(), questions);
    // SessionEnding only decides whether the session may end; the window stays open and the list
    // intact until the close that follows.
    QVERIFY(!frmVelloren->Closed());
    QVERIFY(frmVelloren->isVisible());
    QCOMPARE(frmVelloren->lstFiles->Count(), 1);
    if (!mayEnd) {
        QVERIFY(frmVelloren->Modified);
        return;
    }
    // After a No the list is still unsaved, so this close stays silent only if the answer given to
    // SessionEnding is remembered.
    frmVelloren->windowHandle()->close();
    QVERIFY(frmVelloren->Closed());
    QCOMPARE(dialogs::asked().size(), questions);
}

void tst_Frame::playerDestroyedOnce()
{
    watchPlayer();
    frmVelloren->Close();
    frmVelloren->Close();
    QCOMPARE(m_playerDestroyed, 1);
    QVERIFY(frmVelloren->Player == nullptr);
    // Destroying the windows after the close must not destroy the player a second time.
    DestroyWindowSet();
    QCOMPARE(m_playerDestroyed, 1);
}

void tst_Frame::shapingFailureEndsCleanly()
{
    // init has already built a complete set, which must go before creation can be tried again with
    // failing regions.
    DestroyWindowSet();
    FailRegionCreation(true);
    QVERIFY(!CreateWindowSet());
    // The main window object outlives the failed creation, so its state can still be read here.
    QVERIFY(frmVelloren->Closed());
    QVERIFY(frmVelloren->Player == nullptr);
    QVERIFY(!frmVelloren->isVisible());
    // The about window comes second in the creation order, so a null pointer shows that creation
    // stopped at the main window.
    QVERIFY(frmAbout == nullptr);
    FailRegionCreation(false);
}

// Creates the QApplication that widgets need and runs the private slots. The moc file is included
// because the Q_OBJECT class is defined in this source file, not in a header.
QTEST_MAIN(tst_Frame)
#include "tst_frame.moc"
