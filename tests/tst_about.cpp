/*
 * Checks the About window: where it appears, its shape, and what a mouse press on its picture
 * does. The placing and press rules are checked first as plain functions of the about namespace,
 * fed by tables of rows, and then through the real windows, frmVelloren and frmAbout. init() gives
 * each test function, and each of its data rows, a new window set, which cleanup() takes down.
 * frmAbout starts hidden, so the tests that use it on screen call btnAboutClick() first.
 */
#include "about/about.h"
#include "app/windowset.h"
#include "core/aboutwindow.h"
#include "logcapture.h"
#include "main/velloren.h"
#include "platform/regions.h"
#include "platform/systemmove.h"
#include "widgets/dialogs.h"
#include "widgets/image.h"

#include <QtTest>

using about::Press;

// QtTest finds the private slots by name: pressAction() runs once for each row of
// pressAction_data(), so a slot and its table must be renamed together. init() and cleanup() run
// around each of those runs.
class tst_About : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void pressAction_data();
    void pressAction();
    void centredLeft_data();
    void centredLeft();
    void outlineMembership_data();
    void outlineMembership();
    void outlineStaysInPicture();
    void withoutRegionStaysRectangular();

    void aboutButtonPlacesAndShows();
    void secondClickBringsItBack();
    void pressOnPicture_data();
    void pressOnPicture();
    void realPressesReachTheHandler();
};

void tst_About::init()
{
    dialogs::scriptAnswers(true);
    // Emptied before the windows are made, so that an empty dialogs::asked() later means that
    // neither their making nor the test itself brought up a message.
    dialogs::clearRecord();
    QVERIFY(CreateWindowSet());
    // aboutButtonPlacesAndShows() works from this place: its expected 184 and 50 change with it.
    frmVelloren->move(100, 50);
}

void tst_About::cleanup()
{
    // A switch left on by a test that stopped early would make region creation fail in the tests
    // after it.
    FailRegionCreation(false);
    DestroyWindowSet();
}

// The figure takes columns 281 to 384 and rows 141 to 274, both ends included. The corner rows
// stand on its last pixels and the four rows around it one pixel outside, so an edge shifted by
// one fails here.
void tst_About::pressAction_data()
{
    QTest::addColumn<bool>("left");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<Press>("action");
    QTest::newRow("figure top-left corner") << true << QPoint(281, 141) << Press::Hide;
    QTest::newRow("figure bottom-right corner") << true << QPoint(384, 274) << Press::Hide;
    QTest::newRow("figure middle") << true << QPoint(330, 200) << Press::Hide;
    QTest::newRow("left of figure") << true << QPoint(280, 200) << Press::Move;
    QTest::newRow("right of figure") << true << QPoint(385, 200) << Press::Move;
    QTest::newRow("above figure") << true << QPoint(300, 140) << Press::Move;
    QTest::newRow("below figure") << true << QPoint(300, 275) << Press::Move;
    QTest::newRow("far corner") << true << QPoint(10, 590) << Press::Move;
    // The button is judged before the place: another button does nothing, on the figure or off it.
    QTest::newRow("other button on figure") << false << QPoint(330, 200) << Press::Ignore;
    QTest::newRow("other button elsewhere") << false << QPoint(100, 400) << Press::Ignore;
}

void tst_About::pressAction()
{
    QFETCH(bool, left);
    QFETCH(QPoint, at);
    QFETCH(Press, action);
    QCOMPARE(about::pressAction(left, at.x(), at.y()), action);
}

void tst_About::centredLeft_data()
{
    QTest::addColumn<int>("ownerLeft");
    QTest::addColumn<int>("ownerWidth");
    QTest::addColumn<int>("left");
    // Half of the difference in width is added to the owner's left edge: 100 + (808 - 640) / 2 =
    // 100 + 84 = 184.
    QTest::newRow("main window") << 100 << 808 << 184;
    QTest::newRow("same width") << 30 << 640 << 30;
    // (501 - 640) / 2 is -69.5, which integer division cuts to -69. Rounding down, as a right
    // shift of a negative number does, would give -70.
    QTest::newRow("odd narrower, truncated towards zero") << 0 << 501 << -69;
    // The result is not held to the screen: -20 - 69 = -89.
    QTest::newRow("odd narrower, off screen") << -20 << 501 << -89;
    QTest::newRow("odd wider") << 0 << 641 << 0;
}

void tst_About::centredLeft()
{
    QFETCH(int, ownerLeft);
    QFETCH(int, ownerWidth);
    QFETCH(int, left);
    QCOMPARE(about::centredLeft(ownerLeft, ownerWidth, 640), left);
}

// The window's shape, as set on the real window: the chair is in, the white ground around it
// and the picture's missing last column are out.
void tst_About::outlineMembership_data()
{
    QTest::addColumn<QPoint>("pixel");
    QTest::addColumn<bool>("inside");
    QTest::newRow("seat") << QPoint(320, 300) << true;
    QTest::newRow("seated figure") << QPoint(330, 200) << true;
    QTest::newRow("left arm") << QPoint(60, 400) << true;
    QTest::newRow("right arm") << QPoint(600, 400) << true;
    QTest::newRow("top of back") << QPoint(320, 3) << true;
    QTest::newRow("bottom front") << QPoint(320, 590) << true;
    QTest::newRow("top-left corner") << QPoint(0, 0) << false;
    QTest::newRow("above the back") << QPoint(320, 0) << false;
    QTest::newRow("left of the back, above the arm") << QPoint(100, 150) << false;
    QTest::newRow("right of the back, above the arm") << QPoint(580, 150) << false;
    QTest::newRow("outside the left arm") << QPoint(20, 400) << false;
    QTest::newRow("outside the right arm") << QPoint(630, 400) << false;
    QTest::newRow("last column") << QPoint(639, 300) << false;
    QTest::newRow("below the chair") << QPoint(320, 599) << false;
}

// The mask is set when the window is made, so it can be read here without showing the window.
void tst_About::outlineMembership()
{
    QFETCH(QPoint, pixel);
    QFETCH(bool, inside);
    QCOMPARE(frmAbout->mask().contains(pixel), inside);
}

void tst_About::outlineStaysInPicture()
{
    // Pins the number of points in the outline: an edit that adds or drops one has to change this
    // too.
    QCOMPARE(about::outline().size(), 57);
    const QRect bounds = frmAbout->mask().boundingRect();
    // The upper limit for the shape: columns 4 to 635 and rows 1 to 595. The message prints the
    // real bounds, since a bare failure would not tell which side went over.
    QVERIFY2(QRect(4, 1, 632, 595).contains(bounds), qPrintable(QStringLiteral("bounds %1,%2 %3x%4")
                                                                    .arg(bounds.x())
                                                                    .arg(bounds.y())
                                                                    .arg(bounds.width())
                                                                    .arg(bounds.height())));
    // The lower limit: a shape that had shrunk would still pass the check above.
    QVERIFY(bounds.width() > 600 && bounds.height() > 580);
    QCOMPARE(frmAbout->size(), QSize(640, 600));
}

// When the window system cannot make the shape, the window keeps its rectangle, silently: the
// log says why.
void tst_About::withoutRegionStaysRectangular()
{
    // Installed before the window is made, because the message comes from its constructor.
    LogCapture log;
    FailRegionCreation(true);
    // A second window beside frmAbout, which init() made while regions still worked and which
    // therefore has its shape already.
    TfrmAbout about;
    FailRegionCreation(false);
    // The filter drops lines from other sources, such as Qt's own categories. Comparing the whole
    // list also catches a second message from the program.
    QCOMPARE(log.lines.filter(QStringLiteral("velloren.")),
             QStringList{QStringLiteral("velloren.desktop: the About window keeps its rectangle: "
                                        "Cannot create the window region")});
    // Qt returns an empty region for a widget without a mask, so empty here means the full
    // rectangle and not an invisible window.
    QVERIFY(about.mask().isEmpty());
    QCOMPARE(about.size(), QSize(640, 600));
    QVERIFY(dialogs::asked().isEmpty());
    // It works as usual otherwise.
    about.SetVisible(true);
    about.ImageMouseDown(mbLeft, 0, 300, 200);
    QVERIFY(!about.Visible());
}

void tst_About::aboutButtonPlacesAndShows()
{
    QVERIFY(!frmAbout->Visible());
    // The expected left edge rests on this width: 100 + (808 - 640) / 2 = 184. If the main window
    // is resized, this line fails first and shows why.
    QCOMPARE(frmVelloren->Width(), 808);
    frmVelloren->btnAboutClick();
    QVERIFY(frmAbout->Visible());
    QCOMPARE(frmAbout->Left(), 184);
    QCOMPARE(frmAbout->Top(), 50);
}

void tst_About::secondClickBringsItBack()
{
    frmVelloren->btnAboutClick();
    frmAbout->move(700, 420);
    frmVelloren->move(-40, 10);
    frmVelloren->btnAboutClick();
    QVERIFY(frmAbout->Visible());
    // The button places the window anew even while it is showing: -40 + 84 = 44 from the main
    // window's new left edge, and its top edge as it is.
    QCOMPARE(frmAbout->Left(), 44);
    QCOMPARE(frmAbout->Top(), 10);

    // Hidden by a click on the figure, it keeps its place until the button brings it back.
    frmAbout->move(500, 500);
    frmAbout->ImageMouseDown(mbLeft, 0, 300, 200);
    QVERIFY(!frmAbout->Visible());
    QCOMPARE(frmAbout->pos(), QPoint(500, 500));
    frmVelloren->btnAboutClick();
    QVERIFY(frmAbout->Visible());
    QCOMPARE(frmAbout->pos(), QPoint(44, 10));
}

void tst_About::pressOnPicture_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<unsigned>("shift");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<bool>("hides");
    QTest::addColumn<bool>("moves");
    // QtTest wants the type of each value to match its column exactly: a plain 0 is an int and
    // would be refused in the unsigned column.
    const unsigned none = 0;
    QTest::newRow("left on figure") << int(mbLeft) << none << QPoint(281, 141) << true << false;
    QTest::newRow("left on figure corner")
        << int(mbLeft) << none << QPoint(384, 274) << true << false;
    // Modifier keys make no difference to the outcome, on the figure or beside it.
    QTest::newRow("ctrl-left on figure")
        << int(mbLeft) << unsigned(ssCtrl) << QPoint(300, 200) << true << false;
    QTest::newRow("shift-alt-left on figure")
        << int(mbLeft) << unsigned(ssShift | ssAlt) << QPoint(300, 200) << true << false;
    QTest::newRow("left beside figure") << int(mbLeft) << none << QPoint(280, 200) << false << true;
    QTest::newRow("left right of figure")
        << int(mbLeft) << none << QPoint(385, 200) << false << true;
    QTest::newRow("left above figure") << int(mbLeft) << none << QPoint(300, 140) << false << true;
    QTest::newRow("left below figure") << int(mbLeft) << none << QPoint(300, 275) << false << true;
    QTest::newRow("ctrl-left on arm")
        << int(mbLeft) << unsigned(ssCtrl) << QPoint(60, 400) << false << true;
    QTest::newRow("right on figure") << int(mbRight) << none << QPoint(300, 200) << false << false;
    QTest::newRow("middle on figure")
        << int(mbMiddle) << none << QPoint(300, 200) << false << false;
    QTest::newRow("right on arm") << int(mbRight) << unsigned(ssCtrl) << QPoint(60, 400) << false
                                  << false;
}

void tst_About::pressOnPicture()
{
    QFETCH(int, button);
    QFETCH(unsigned, shift);
    QFETCH(QPoint, at);
    QFETCH(bool, hides);
    QFETCH(bool, moves);
    // Without this the window would be hidden from the start, and the rows that hide it would pass
    // whatever the press did.
    frmVelloren->btnAboutClick();
    const int movesBefore = SystemMoveCount();
    frmAbout->ImageMouseDown(TMouseButton(button), shift, at.x(), at.y());
    QCOMPARE(frmAbout->Visible(), !hides);
    // The difference from the earlier count is compared, so moves started before this row do not
    // matter. A press hides, moves or does neither, but does not do both.
    QCOMPARE(SystemMoveCount() - movesBefore, moves ? 1 : 0);
}

// Presses delivered as mouse events reach the same handler through the picture.
void tst_About::realPressesReachTheHandler()
{
    frmVelloren->btnAboutClick();
    QVERIFY(QTest::qWaitForWindowExposed(frmAbout));
    const int movesBefore = SystemMoveCount();
    QTest::mousePress(frmAbout->Image, Qt::RightButton, {}, QPoint(330, 200));
    QTest::mouseRelease(frmAbout->Image, Qt::RightButton, {}, QPoint(330, 200));
    QVERIFY(frmAbout->Visible());
    // This point is left of the figure and below it, so the press starts one move and the window
    // stays.
    QTest::mousePress(frmAbout->Image, Qt::LeftButton, {}, QPoint(100, 450));
    QTest::mouseRelease(frmAbout->Image, Qt::LeftButton, {}, QPoint(100, 450));
    QCOMPARE(SystemMoveCount() - movesBefore, 1);
    QVERIFY(frmAbout->Visible());
    // No release follows: the press alone must hide the window, with Ctrl held too.
    QTest::mousePress(frmAbout->Image, Qt::LeftButton, Qt::ControlModifier, QPoint(330, 200));
    QVERIFY(!frmAbout->Visible());
    // Still one: the press that hid the window started no move.
    QCOMPARE(SystemMoveCount() - movesBefore, 1);
}

// The macro makes the application object before the test object, which the widgets need. The class
// is declared in a source file, so moc's output has to be included after it.
QTEST_MAIN(tst_About)
#include "tst_about.moc"
