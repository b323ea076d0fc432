#include "app/windowset.h"
#include "controls/leftctl.h"
#include "controls/middlectl.h"
#include "controls/rightctl.h"
#include "main/velloren.h"
#include "widgets/bitbtn.h"
#include "widgets/browser.h"
#include "widgets/dialogs.h"
#include "widgets/image.h"
#include "widgets/listbox.h"

#include <QAction>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QtTest>

// The tray icon's menu: its items, their states, and what each command does.
class tst_Tray : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void iconAndMenuAtStartUp();
    void minimizeAndRestore();
    void restoreKeepsSave_data();
    void restoreKeepsSave();
    void lockedControls_data();
    void lockedControls();
    void exit_data();
    void exit();
    void iconActivation_data();
    void iconActivation();
    void skinMenu_data();
    void skinMenu();
    void trayComesAndGoes();

private:
    void checkInvariants();
};

namespace {
// Whether the tray host is there, as the main window sees it.
bool g_tray = true;
} // namespace

void tst_Tray::init()
{
    g_tray = true;
    TfrmVelloren::TrayAvailable = [] { return g_tray; };
    dialogs::scriptAnswers(true);
    dialogs::clearRecord();
    QVERIFY(CreateWindowSet());
    frmVelloren->move(120, 80);
}

void tst_Tray::cleanup()
{
    if (frmVelloren && frmVelloren->PopupMenu)
        frmVelloren->PopupMenu->hide();
    DestroyWindowSet();
}

void tst_Tray::checkInvariants()
{
    QCOMPARE(frmVelloren->mnuMin->isEnabled(), frmVelloren->isVisible());
    QCOMPARE(frmVelloren->mnuMax->isEnabled(), !frmVelloren->isVisible());
    QCOMPARE(frmVelloren->mnuLock->isChecked(), frmVelloren->ControlsLocked);
}

void tst_Tray::iconAndMenuAtStartUp()
{
    QVERIFY(frmVelloren->TrayIcon);
    QCOMPARE(frmVelloren->TrayIcon->toolTip(), QStringLiteral("Velloren"));
    QVERIFY(!frmVelloren->TrayIcon->icon().isNull());
    // A right click on the icon opens the same menu as a left click.
    QCOMPARE(frmVelloren->TrayIcon->contextMenu(), frmVelloren->PopupMenu);
    const QList<QAction *> items = frmVelloren->PopupMenu->actions();
    QCOMPARE(items.size(), 6);
    QCOMPARE(items.at(0), frmVelloren->mnuMin);
    QCOMPARE(items.at(1), frmVelloren->mnuMax);
    QVERIFY(items.at(2)->isSeparator());
    QCOMPARE(items.at(3), frmVelloren->mnuLock);
    QVERIFY(items.at(4)->isSeparator());
    QCOMPARE(items.at(5), frmVelloren->mnuExit);
    QVERIFY(frmVelloren->mnuLock->isChecked());
    QVERIFY(frmVelloren->ControlsLocked);
    QVERIFY(frmVelloren->mnuExit->isEnabled());
    checkInvariants();
}

// Minimize hides only the main window; Restore shows it where it was.
void tst_Tray::minimizeAndRestore()
{
    frmVelloren->lstFiles->Add("/media/a.avi");
    frmVelloren->ShowControls();
    frmVelloren->mnuMin->trigger();
    QVERIFY(!frmVelloren->isVisible());
    QVERIFY(frmCtlRight->Visible());
    checkInvariants();
    // Disabled now: choosing it again changes nothing.
    frmVelloren->mnuMin->trigger();
    checkInvariants();

    frmVelloren->btnSave->SetVisible(false);
    frmVelloren->mnuMax->trigger();
    QVERIFY(frmVelloren->isVisible());
    QCOMPARE(frmVelloren->pos(), QPoint(120, 80));
    QVERIFY(frmVelloren->btnSave->isVisible()); // the show step ran
    QVERIFY(frmCtlRight->Visible());
    QCOMPARE(frmCtlRight->pos(), QPoint(120, 80));
    checkInvariants();
    frmVelloren->mnuMax->trigger();
    checkInvariants();
}

void tst_Tray::restoreKeepsSave_data()
{
    QTest::addColumn<bool>("saved");
    QTest::newRow("unsaved entries") << false;
    QTest::newRow("entries saved") << true;
}

// Files added, Minimize, Restore: the Save tile is there again, and Ctrl+S saves; the same with a
// list that was saved before.
void tst_Tray::restoreKeepsSave()
{
    QFETCH(bool, saved);
    QTemporaryDir dir;
    frmVelloren->AddToPlaylist(-1, {"/media/a.avi", "/media/b.avi"});
    if (saved) {
        dialogs::answerNextFile({true, dir.filePath("list.asx"), 1});
        QVERIFY(frmVelloren->SavePlaylist());
        QVERIFY(!frmVelloren->btnSave->isVisibleTo(frmVelloren));
    }
    frmVelloren->mnuMin->trigger();
    frmVelloren->mnuMax->trigger();
    QVERIFY(frmVelloren->isVisible());
    QVERIFY(frmVelloren->btnSave->isVisible());
    QCOMPARE(frmVelloren->Modified, !saved);
    dialogs::clearRecord();
    dialogs::answerNextFile({true, dir.filePath("again.asx"), 1});
    // What is on disk goes, so that only a save now brings it back.
    QFile::remove(dir.filePath("list.asx"));
    frmVelloren->lstFiles->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(frmVelloren));
    QTest::keySequence(frmVelloren->lstFiles, QKeySequence::Save);
    // A named list is written again without the dialog; an unnamed one asks for its name.
    QCOMPARE(dialogs::fileRequests().size(), saved ? 0 : 1);
    QVERIFY(QFileInfo::exists(dir.filePath(saved ? "list.asx" : "again.asx")));
    QVERIFY(!frmVelloren->Modified);
    QVERIFY(!frmVelloren->btnSave->isVisible());
}

void tst_Tray::lockedControls_data()
{
    QTest::addColumn<bool>("withEntries");
    QTest::newRow("empty playlist") << false;
    QTest::newRow("playlist with entries") << true;
}

// Locked Controls flips the flag and its check mark together; with entries the windows take
// the new layout at once, without them at the next showing.
void tst_Tray::lockedControls()
{
    QFETCH(bool, withEntries);
    if (withEntries)
        frmVelloren->lstFiles->Add("/media/a.avi");
    frmVelloren->mnuLock->trigger();
    QVERIFY(!frmVelloren->ControlsLocked);
    checkInvariants();
    if (withEntries) {
        QVERIFY(!frmVelloren->ControlsRelayout);
        QVERIFY(frmCtlLeft->Visible() && frmCtlMiddle->Visible() && frmCtlRight->Visible());
        QCOMPARE(frmCtlRight->pos(), QPoint(120 + 55, 80));
    } else {
        QVERIFY(frmVelloren->ControlsRelayout);
        QVERIFY(!frmCtlLeft->Visible() && !frmCtlMiddle->Visible() && !frmCtlRight->Visible());
        frmVelloren->lstFiles->Add("/media/a.avi");
        frmVelloren->ShowControls();
        QVERIFY(frmCtlLeft->Visible() && frmCtlMiddle->Visible() && frmCtlRight->Visible());
        QVERIFY(!frmVelloren->ControlsRelayout);
    }

    // Back to locked while the loose windows are shown: the strip replaces them at once.
    frmVelloren->mnuLock->trigger();
    QVERIFY(frmVelloren->ControlsLocked);
    checkInvariants();
    QVERIFY(!frmCtlLeft->Visible() && !frmCtlMiddle->Visible() && frmCtlRight->Visible());
    QCOMPARE(frmCtlRight->pos(), QPoint(120, 80));
}

void tst_Tray::exit_data()
{
    QTest::addColumn<bool>("minimized");
    QTest::addColumn<bool>("modified");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closed");
    QTest::newRow("nothing unsaved: closes at once") << false << false << int(IDCANCEL) << true;
    QTest::newRow("nothing unsaved, minimized") << true << false << int(IDCANCEL) << true;
    QTest::newRow("unsaved, minimized: cancel keeps running")
        << true << true << int(IDCANCEL) << false;
    QTest::newRow("unsaved, minimized: no closes") << true << true << int(IDNO) << true;
}

// Exit asks about unsaved changes as the close tile does, also with the main window minimized;
// a completed exit removes the icon.
void tst_Tray::exit()
{
    QFETCH(bool, minimized);
    QFETCH(bool, modified);
    QFETCH(int, answer);
    QFETCH(bool, closed);
    frmVelloren->lstFiles->Add("/media/a.avi");
    frmVelloren->Modified = modified;
    if (minimized)
        frmVelloren->mnuMin->trigger();
    QPointer<QSystemTrayIcon> icon = frmVelloren->TrayIcon;
    dialogs::answerNext(answer);
    frmVelloren->mnuExit->trigger();
    QCOMPARE(dialogs::asked().size(), modified ? 1 : 0);
    if (modified)
        QCOMPARE(dialogs::asked()[0].text, QString("Do you wish to save changes before exiting"));
    QCOMPARE(frmVelloren->Closed(), closed);
    if (!closed) {
        QVERIFY(frmVelloren->TrayIcon);
        QVERIFY(frmVelloren->Player);
        QCOMPARE(frmVelloren->isVisible(), !minimized);
        QCOMPARE(frmVelloren->lstFiles->Count(), 1);
        checkInvariants();
        return;
    }
    QVERIFY(!frmVelloren->TrayIcon);
    QVERIFY(!icon || !icon->isVisible());
    QTRY_VERIFY(!icon); // destroyed once the event loop runs
    QVERIFY(!frmVelloren->Player);
}

void tst_Tray::iconActivation_data()
{
    QTest::addColumn<QSystemTrayIcon::ActivationReason>("reason");
    QTest::addColumn<bool>("opens");
    QTest::newRow("left click") << QSystemTrayIcon::Trigger << true;
    QTest::newRow("double click") << QSystemTrayIcon::DoubleClick << true;
    QTest::newRow("right click") << QSystemTrayIcon::Context << false;
    QTest::newRow("middle click") << QSystemTrayIcon::MiddleClick << false;
    QTest::newRow("unknown") << QSystemTrayIcon::Unknown << false;
}

// Only a left click on the icon opens the menu, at the cursor; the main window need not be
// visible.
void tst_Tray::iconActivation()
{
    QFETCH(QSystemTrayIcon::ActivationReason, reason);
    QFETCH(bool, opens);
    frmVelloren->mnuMin->trigger();
    QCursor::setPos(60, 40);
    emit frmVelloren->TrayIcon->activated(reason);
    QCOMPARE(frmVelloren->PopupMenu->isVisible(), opens);
    if (opens)
        QCOMPARE(frmVelloren->PopupMenu->pos(), QPoint(60, 40));
    QVERIFY(!frmVelloren->isVisible());
}

void tst_Tray::skinMenu_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QPoint>("at"); // in the control
    QTest::addColumn<bool>("opens");
    QTest::newRow("skin between the lists") << "imgMain" << QPoint(600, 376) << true;
    QTest::newRow("skin right of the file list") << "imgMain" << QPoint(790, 250) << true;
    QTest::newRow("skin left of the playlist") << "imgMain" << QPoint(210, 500) << true;
    QTest::newRow("title strip") << "ToolBar" << QPoint(100, 7) << true;
    QTest::newRow("playlist") << "lstFiles" << QPoint(100, 50) << false;
    QTest::newRow("file list") << "FileListBox" << QPoint(100, 50) << false;
    QTest::newRow("folder list") << "DirectoryListBox" << QPoint(100, 50) << false;
    QTest::newRow("a command button") << "btnOpen" << QPoint(16, 12) << false;
}

// A right click on the skin opens the command menu at the cursor; the lists keep theirs.
void tst_Tray::skinMenu()
{
    QFETCH(QString, control);
    QFETCH(QPoint, at);
    QFETCH(bool, opens);
    QVERIFY(QTest::qWaitForWindowExposed(frmVelloren));
    frmVelloren->move(0, 0); // every point of the window on the 800-pixel screen
    const QHash<QString, QWidget *> controls{
        {"imgMain", frmVelloren->imgMain},
        {"ToolBar", frmVelloren->ToolBar},
        {"lstFiles", frmVelloren->lstFiles->viewport()},
        {"FileListBox", frmVelloren->FileListBox->viewport()},
        {"DirectoryListBox", frmVelloren->DirectoryListBox->viewport()},
        {"btnOpen", frmVelloren->btnOpen}};
    QWidget *target = controls.value(control);
    QVERIFY(target);
    // The click lands on what lies at that point of the window.
    const QPoint inWindow = target->mapTo(frmVelloren, at);
    QCOMPARE(frmVelloren->childAt(inWindow), target);
    const QPoint global = target->mapToGlobal(at);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, global);
    QApplication::sendEvent(target, &event);
    QCOMPARE(frmVelloren->PopupMenu->isVisible(), opens);
    if (!opens)
        return;
    // At the cursor, pushed left where the screen ends.
    const QRect menu = frmVelloren->PopupMenu->geometry();
    QCOMPARE(menu.top(), global.y());
    QVERIFY(menu.left() <= global.x() && global.x() <= menu.right() + 1);
    QCOMPARE(menu.left() == global.x(), global.x() + menu.width() <= 800);
}

// Without a tray the window keeps a taskbar entry and Minimize minimizes to the taskbar; a tray
// that appears takes the window over, and one that goes away gives it back.
void tst_Tray::trayComesAndGoes()
{
    QVERIFY(!frmVelloren->TaskbarEntry());
    g_tray = false;
    frmVelloren->CheckTray();
    QVERIFY(frmVelloren->TaskbarEntry());
    QVERIFY(frmVelloren->isVisible());
    frmVelloren->mnuMin->trigger();
    QVERIFY(frmVelloren->isMinimized());
    QVERIFY(frmVelloren->isVisible()); // on the taskbar
    checkInvariants();

    // A tray appears while the window is minimized to the taskbar: it moves to the tray.
    g_tray = true;
    frmVelloren->CheckTray();
    QVERIFY(!frmVelloren->TaskbarEntry());
    QVERIFY(!frmVelloren->isVisible());
    checkInvariants();
    frmVelloren->mnuMax->trigger();
    QVERIFY(frmVelloren->isVisible());
    QVERIFY(!frmVelloren->isMinimized());
    QCOMPARE(frmVelloren->pos(), QPoint(120, 80));
    checkInvariants();

    // The tray goes away with the window in it: the window comes back, with its taskbar entry.
    frmVelloren->mnuMin->trigger();
    QVERIFY(!frmVelloren->isVisible());
    g_tray = false;
    frmVelloren->CheckTray();
    QVERIFY(frmVelloren->isVisible());
    QVERIFY(frmVelloren->TaskbarEntry());
    checkInvariants();
    // Nothing changed: nothing happens.
    frmVelloren->CheckTray();
    QVERIFY(frmVelloren->isVisible());
    QVERIFY(frmVelloren->TaskbarEntry());
}

QTEST_MAIN(tst_Tray)
#include "tst_tray.moc"
