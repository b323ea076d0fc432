#include "app/windowset.h"
#include "controls/leftctl.h"
#include "controls/middlectl.h"
#include "controls/rightctl.h"
#include "core/lamps.h"
#include "core/transport.h"
#include "main/velloren.h"
#include "movie/movie.h"
#include "platform/mediaplayer.h"
#include "platform/regions.h"
#include "platform/systemmove.h"
#include "testmedia.h"
#include "widgets/dialogs.h"
#include "widgets/image.h"
#include "widgets/listbox.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QSignalSpy>
#include <QtTest>

using lamps::Glyph;
using lamps::State;
using transport::Command;

Q_DECLARE_METATYPE(transport::Command)
Q_DECLARE_METATYPE(lamps::State)

namespace {

enum class Lamp { Dark, Lit, Other };

// The state of one glyph in its picture: every lamp pixel black, every one lit, or neither.
Lamp lampOf(const QImage &picture, Glyph glyph)
{
    int lit = 0, dark = 0, total = 0;
    for (const QPoint &p : lamps::pixels(glyph)) {
        const QRgb c = picture.pixel(p) | 0xFF000000;
        lit += c == lamps::litColour(glyph) ? 1 : 0;
        dark += c == lamps::kDark ? 1 : 0;
        ++total;
    }
    return lit == total ? Lamp::Lit : dark == total ? Lamp::Dark : Lamp::Other;
}

const QImage &pictureOf(Glyph glyph)
{
    switch (glyph) {
    case Glyph::Pause:
        return frmCtlLeft->Image1->Picture();
    case Glyph::Play:
        return frmCtlMiddle->Image1->Picture();
    default:
        return frmCtlRight->Image1->Picture();
    }
}

const Glyph kAllGlyphs[] = {Glyph::Pause, Glyph::Play, Glyph::StripPause, Glyph::StripPlay,
                            Glyph::StripStop};

// Lights every glyph of the three pictures, as a starting point no sequence of lamp calls gives.
void lightEverything()
{
    for (Glyph g : kAllGlyphs) {
        QImage &picture = const_cast<QImage &>(pictureOf(g));
        for (const QPoint &p : lamps::pixels(g))
            picture.setPixel(p, lamps::litColour(g));
    }
}

QString describe()
{
    QStringList out;
    const char *names[] = {"pause", "play", "strip pause", "strip play", "strip stop"};
    int i = 0;
    for (Glyph g : kAllGlyphs) {
        const Lamp l = lampOf(pictureOf(g), g);
        out << QStringLiteral("%1 %2").arg(QLatin1String(names[i++]),
                                           l == Lamp::Lit    ? QStringLiteral("lit")
                                           : l == Lamp::Dark ? QStringLiteral("dark")
                                                             : QStringLiteral("other"));
    }
    return out.join(QStringLiteral(", "));
}

// The lit glyphs, as a set of names.
QSet<Glyph> litGlyphs()
{
    QSet<Glyph> out;
    for (Glyph g : kAllGlyphs)
        if (lampOf(pictureOf(g), g) == Lamp::Lit)
            out.insert(g);
    return out;
}

bool allLitOrDark()
{
    for (Glyph g : kAllGlyphs)
        if (lampOf(pictureOf(g), g) == Lamp::Other)
            return false;
    return true;
}

QString nameOf(Command command)
{
    switch (command) {
    case Command::Pause:
        return QStringLiteral("pause");
    case Command::Play:
        return QStringLiteral("play");
    case Command::Stop:
        return QStringLiteral("stop");
    case Command::Move:
        return QStringLiteral("move");
    case Command::None:
        break;
    }
    return {};
}

QStringList namesOf(const QList<Command> &commands)
{
    QStringList out;
    for (Command c : commands)
        out << nameOf(c);
    return out;
}

TImage *pictureNamed(const QString &name)
{
    return name == "pause"  ? frmCtlLeft->Image1
           : name == "play" ? frmCtlMiddle->Image1
                            : frmCtlRight->Image1;
}

QPoint pos(const TForm *w)
{
    return {w->Left(), w->Top()};
}

// A double click as the window system delivers it: press, release, double-click press, release.
void doubleClick(QWidget *widget, QPoint at)
{
    const QPointF local(at), global(widget->mapToGlobal(at));
    auto send = [&](QEvent::Type type, Qt::MouseButtons buttons) {
        QMouseEvent e(type, local, global, Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(widget, &e);
    };
    send(QEvent::MouseButtonPress, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, Qt::NoButton);
    send(QEvent::MouseButtonDblClick, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, Qt::NoButton);
}

} // namespace

class tst_Transport : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void windowsAtStartUp();
    void lampsLit_data();
    void lampsLit();
    void lampsDarkened_data();
    void lampsDarkened();
    void lampsPaintedWhileHidden();
    void stripZones_data();
    void stripZones();
    void stripDoubleClickActsTwice();
    void pressFollowsTheShownLayout();
    void looseWindows_data();
    void looseWindows();
    void ctrlPressMoves_data();
    void ctrlPressMoves();
    void firstShowIsLockedAtTheCorner();
    void unlockedRow();
    void movedStripStays();
    void stripFollowsTheMainWindow();
    void buttonsReadByScreenReaders();
    void comesBackToTheCornerAfterHide();
    void relayoutSwitchesLayouts();
    void stoppedLampWithoutPlayer();
    void layoutSwitchLightsThePlayersState_data();
    void layoutSwitchLightsThePlayersState();

private:
    // Plays the first playlist entry, then leaves no entry selected and clears the record, so
    // that every command shows by its own effect: a pause pauses the player, a play finds no
    // entry and says so, a stop hides the preview window, a move is counted.
    bool arm();
    // The commands carried out since arm(), read from their effects.
    QStringList done() const;

    TestMedia m_media;
    int m_moves = 0;
};

void tst_Transport::initTestCase()
{
    QVERIFY(m_media.make());
}

void tst_Transport::init()
{
    // Real time: a playing or paused state holds while it is looked at.
    TestMedia::useHeadlessEngine(false);
    dialogs::scriptAnswers(true);
    dialogs::clearRecord();
    QVERIFY(CreateWindowSet());
    frmVelloren->move(200, 150);
}

void tst_Transport::cleanup()
{
    DestroyWindowSet();
}

bool tst_Transport::arm()
{
    TListBox *list = frmVelloren->lstFiles;
    if (list->Count() == 0)
        list->Add(QFile::encodeName(m_media.video()));
    list->SetItemIndex(0);
    frmVelloren->PlaySelected(); // a paused player resumes, any other opens the entry afresh
    // The open ends from the event loop; the preview starts there.
    if (!frmVelloren->Player->WaitOpened(10000))
        return false;
    QCoreApplication::sendPostedEvents(frmVelloren->Player, QEvent::MetaCall);
    if (frmVelloren->Player->Mode() != mpPlaying || !frmMovie->isVisible())
        return false;
    list->SetItemIndex(-1);
    dialogs::clearRecord();
    m_moves = SystemMoveCount();
    return true;
}

QStringList tst_Transport::done() const
{
    QStringList out;
    if (frmVelloren->Player->Mode() == mpPaused)
        out << nameOf(Command::Pause);
    for (const dialogs::Question &q : dialogs::asked())
        out << (q.text == QLatin1String("List index out of bounds (-1)")
                    ? nameOf(Command::Play)
                    : QStringLiteral("message ") + q.text);
    if (!frmMovie->isVisible())
        out << nameOf(Command::Stop);
    for (int i = m_moves; i < SystemMoveCount(); ++i)
        out << nameOf(Command::Move);
    return out;
}

void tst_Transport::windowsAtStartUp()
{
    QVERIFY(!frmCtlLeft->Visible());
    QVERIFY(!frmCtlMiddle->Visible());
    QVERIFY(!frmCtlRight->Visible());
    QCOMPARE(frmCtlLeft->size(), QSize(45, 65));
    QCOMPARE(frmCtlMiddle->size(), QSize(40, 39));
    QCOMPARE(frmCtlRight->size(), QSize(215, 65));
    QCOMPARE(frmCtlLeft->Image1->size(), QSize(37, 38));
    QCOMPARE(frmCtlMiddle->Image1->size(), QSize(40, 39));
    QCOMPARE(frmCtlRight->Image1->size(), QSize(179, 39));
    QCOMPARE(frmCtlLeft->mask(), ToQRegion(transport::pauseShape()));
    QCOMPARE(frmCtlMiddle->mask(), ToQRegion(transport::playShape()));
    // The stop window starts with the lone stop button.
    QCOMPARE(frmCtlRight->mask(), ToQRegion(transport::stopShape()));
    QCOMPARE(frmCtlRight->Image1->pos(), QPoint(-104, 0));
    // Until the first lamp, the pictures show their drawn glyphs.
    for (Glyph g : kAllGlyphs)
        QCOMPARE(lampOf(pictureOf(g), g), Lamp::Other);
}

void tst_Transport::lampsLit_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<State>("state");
    QTest::addColumn<QList<Glyph>>("lit");
    const QList<Glyph> playing{Glyph::Play, Glyph::StripPlay};
    const QList<Glyph> paused{Glyph::Pause, Glyph::StripPause};
    const QList<Glyph> stopped{Glyph::StripStop};
    const struct
    {
        const char *name;
        State state;
        QList<Glyph> lit;
    } states[] = {{"playing", State::Playing, playing},
                  {"paused", State::Paused, paused},
                  {"stopped", State::Stopped, stopped}};
    for (const auto &to : states) {
        QTest::addRow("%s from the drawn pictures", to.name) << "" << to.state << to.lit;
        QTest::addRow("%s after everything lit", to.name) << "all" << to.state << to.lit;
        for (const auto &from : states)
            if (from.state != to.state)
                QTest::addRow("%s after %s", to.name, from.name) << from.name << to.state << to.lit;
    }
}

// The main window's one lamp state leaves exactly its lamps (in the strip and in its own window)
// lit and every other glyph in the three pictures black.
void tst_Transport::lampsLit()
{
    QFETCH(QString, before);
    QFETCH(State, state);
    QFETCH(QList<Glyph>, lit);
    if (before == "all")
        lightEverything();
    else if (!before.isEmpty())
        emit frmVelloren->LampStateChanged(before == "playing"  ? State::Playing
                                           : before == "paused" ? State::Paused
                                                                : State::Stopped);
    emit frmVelloren->LampStateChanged(state);
    QVERIFY2(allLitOrDark(), qPrintable(describe()));
    QCOMPARE(litGlyphs(), QSet<Glyph>(lit.begin(), lit.end()));
}

void tst_Transport::lampsDarkened_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<State>("state");
    QTest::addColumn<QList<Glyph>>("darkened");
    QTest::newRow("pause window, playing")
        << "pause" << State::Playing << QList<Glyph>{Glyph::Pause};
    QTest::newRow("pause window, paused") << "pause" << State::Paused << QList<Glyph>{};
    QTest::newRow("play window, stopped") << "play" << State::Stopped << QList<Glyph>{Glyph::Play};
    QTest::newRow("play window, playing") << "play" << State::Playing << QList<Glyph>{};
    QTest::newRow("stop window, stopped")
        << "stop" << State::Stopped << QList<Glyph>{Glyph::StripPause, Glyph::StripPlay};
    QTest::newRow("stop window, paused")
        << "stop" << State::Paused << QList<Glyph>{Glyph::StripPlay, Glyph::StripStop};
}

// A window's own lamp state paints its own glyphs and nothing in the other windows.
void tst_Transport::lampsDarkened()
{
    QFETCH(QString, window);
    QFETCH(State, state);
    QFETCH(QList<Glyph>, darkened);
    lightEverything();
    if (window == "pause")
        frmCtlLeft->SetLampState(state);
    else if (window == "play")
        frmCtlMiddle->SetLampState(state);
    else
        frmCtlRight->SetLampState(state);
    for (Glyph g : kAllGlyphs)
        QCOMPARE(lampOf(pictureOf(g), g), darkened.contains(g) ? Lamp::Dark : Lamp::Lit);
}

// The loose windows are painted while hidden; shown later they show the lamps as painted.
void tst_Transport::lampsPaintedWhileHidden()
{
    frmVelloren->ShowControls(); // locked: the loose windows stay hidden
    QVERIFY(!frmCtlLeft->Visible());
    emit frmVelloren->LampStateChanged(State::Paused);
    frmCtlLeft->SetVisible(true);
    frmCtlMiddle->SetVisible(true);
    const QImage pause = frmCtlLeft->grab().toImage();
    const QImage play = frmCtlMiddle->grab().toImage();
    QCOMPARE(pause.pixel(16, 18) | 0xFF000000, lamps::litColour(Glyph::Pause));
    QCOMPARE(pause.pixel(22, 14) | 0xFF000000, lamps::litColour(Glyph::Pause));
    QCOMPARE(play.pixel(20, 17) | 0xFF000000, lamps::kDark);
    QCOMPARE(play.pixel(14, 10) | 0xFF000000, lamps::kDark);
}

void tst_Transport::stripZones_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<Command>("command");
    QTest::newRow("35") << 35 << Command::Pause;
    QTest::newRow("36") << 36 << Command::None;
    QTest::newRow("67") << 67 << Command::None;
    QTest::newRow("68") << 68 << Command::Play;
    QTest::newRow("109") << 109 << Command::Play;
    QTest::newRow("110") << 110 << Command::None;
    QTest::newRow("142") << 142 << Command::None;
    QTest::newRow("143") << 143 << Command::Stop;
}

// A left press on the strip acts by its column alone, at any row, at the press.
void tst_Transport::stripZones()
{
    QFETCH(int, x);
    QFETCH(Command, command);
    frmVelloren->ShowControls();
    const QStringList expected =
        namesOf(command == Command::None ? QList<Command>{} : QList<Command>{command});
    for (int y : {0, 20, 38}) {
        QVERIFY(arm());
        QTest::mousePress(frmCtlRight->Image1, Qt::LeftButton, {}, QPoint(x, y));
        QCOMPARE(done(), expected);
        QTest::mouseRelease(frmCtlRight->Image1, Qt::LeftButton, {}, QPoint(x, y));
        QCOMPARE(done(), expected);
    }
    // Right and middle presses do nothing.
    QVERIFY(arm());
    for (auto button : {Qt::RightButton, Qt::MiddleButton})
        QTest::mouseClick(frmCtlRight->Image1, button, {}, QPoint(x, 20));
    QCOMPARE(done(), QStringList());
}

// Every press counts on the strip; the loose windows act once per click.
void tst_Transport::stripDoubleClickActsTwice()
{
    frmVelloren->ShowControls();
    QVERIFY(arm());
    doubleClick(frmCtlRight->Image1, QPoint(80, 20));
    QCOMPARE(done(), (QStringList{"play", "play"}));

    QVERIFY(arm());
    doubleClick(frmCtlMiddle->Image1, QPoint(20, 20));
    QCOMPARE(done(), QStringList{"play"});

    // A second pause would resume.
    QVERIFY(arm());
    doubleClick(frmCtlLeft->Image1, QPoint(20, 20));
    QCOMPARE(done(), QStringList{"pause"});
}

// The stop window's press acts by the layout it is shaped in, also when the lock flag has
// changed since without a new layout.
void tst_Transport::pressFollowsTheShownLayout()
{
    frmVelloren->ShowControls();
    frmVelloren->ControlsLocked = false;
    QVERIFY(arm());
    QTest::mousePress(frmCtlRight->Image1, Qt::LeftButton, {}, QPoint(20, 20));
    QCOMPARE(done(), QStringList{"pause"});
}

void tst_Transport::looseWindows_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<Command>("command");
    QTest::newRow("pause") << "pause" << Command::Pause;
    QTest::newRow("play") << "play" << Command::Play;
    QTest::newRow("stop") << "stop" << Command::Stop;
}

// Unlocked: the pause and play windows act on the click, the stop window on the press wherever
// it falls; right and middle buttons do nothing.
void tst_Transport::looseWindows()
{
    QFETCH(QString, window);
    QFETCH(Command, command);
    frmVelloren->ControlsLocked = false;
    frmVelloren->ShowControls();
    TImage *image = pictureNamed(window);
    // For the stop window, picture column 40 lies in the strip's gap: unlocked, it stops.
    const QPoint at = window == "stop" ? QPoint(40, 20) : QPoint(20, 20);
    QVERIFY(arm());
    QTest::mousePress(image, Qt::LeftButton, {}, at);
    QCOMPARE(done(), command == Command::Stop ? QStringList{"stop"} : QStringList());
    QTest::mouseRelease(image, Qt::LeftButton, {}, at);
    QCOMPARE(done(), QStringList{nameOf(command)});

    QVERIFY(arm());
    for (auto button : {Qt::RightButton, Qt::MiddleButton})
        QTest::mouseClick(image, button, {}, at);
    QCOMPARE(done(), QStringList());
    // A press that leaves the picture before its release is no click.
    if (command != Command::Stop) {
        QTest::mousePress(image, Qt::LeftButton, {}, at);
        QTest::mouseRelease(image, Qt::LeftButton, {}, QPoint(-5, -5));
        QCOMPARE(done(), QStringList());
    }
}

void tst_Transport::ctrlPressMoves_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<bool>("locked");
    QTest::addColumn<QPoint>("at");
    QTest::newRow("strip, in the play zone") << "stop" << true << QPoint(90, 20);
    QTest::newRow("lone stop") << "stop" << false << QPoint(160, 20);
    QTest::newRow("pause") << "pause" << false << QPoint(20, 20);
    QTest::newRow("play") << "play" << false << QPoint(20, 20);
}

// A left press with Ctrl moves the window with the mouse and starts no action, neither at the
// press nor as a click at the release.
void tst_Transport::ctrlPressMoves()
{
    QFETCH(QString, window);
    QFETCH(bool, locked);
    QFETCH(QPoint, at);
    frmVelloren->ControlsLocked = locked;
    frmVelloren->ShowControls();
    TImage *image = pictureNamed(window);
    QVERIFY(arm());
    QTest::mousePress(image, Qt::LeftButton, Qt::ControlModifier, at);
    QTest::mouseRelease(image, Qt::LeftButton, Qt::ControlModifier, at);
    QCOMPARE(done(), QStringList{"move"});
    // Right with Ctrl neither moves nor acts.
    QVERIFY(arm());
    QTest::mouseClick(image, Qt::RightButton, Qt::ControlModifier, at);
    QCOMPARE(done(), QStringList());
}

void tst_Transport::firstShowIsLockedAtTheCorner()
{
    frmVelloren->ShowControls();
    QVERIFY(frmCtlRight->Visible());
    QVERIFY(!frmCtlLeft->Visible());
    QVERIFY(!frmCtlMiddle->Visible());
    QCOMPARE(pos(frmCtlRight), QPoint(200, 150));
    QCOMPARE(frmCtlRight->size(), QSize(215, 65));
    QCOMPARE(frmCtlRight->Image1->pos(), QPoint(0, 0));
    QCOMPARE(frmCtlRight->mask(), ToQRegion(transport::stripShape()));
    // No media open: the stop lamp is red, the others black, in all three pictures.
    QCOMPARE(litGlyphs(), QSet<Glyph>{Glyph::StripStop});
    QVERIFY2(allLitOrDark(), qPrintable(describe()));
    QCOMPARE(frmVelloren->ControlsRelayout, false);
}

void tst_Transport::unlockedRow()
{
    frmVelloren->ControlsLocked = false;
    frmVelloren->ShowControls();
    QVERIFY(frmCtlLeft->Visible());
    QVERIFY(frmCtlMiddle->Visible());
    QVERIFY(frmCtlRight->Visible());
    QCOMPARE(pos(frmCtlLeft), QPoint(200, 150));
    QCOMPARE(pos(frmCtlMiddle), QPoint(245, 150));
    QCOMPARE(pos(frmCtlRight), QPoint(255, 150));
    QCOMPARE(frmCtlRight->Image1->pos(), QPoint(-104, 0));
    QCOMPARE(frmCtlRight->mask(), ToQRegion(transport::stopShape()));
    QCOMPARE(litGlyphs(), QSet<Glyph>{Glyph::StripStop});
}

void tst_Transport::movedStripStays()
{
    frmVelloren->ShowControls();
    frmCtlRight->move(500, 400);
    emit frmVelloren->LampStateChanged(State::Playing);
    frmVelloren->ShowControls();
    QCOMPARE(pos(frmCtlRight), QPoint(500, 400));
    QVERIFY(!frmCtlLeft->Visible());
    // Only the lamps changed: back to the player's state.
    QCOMPARE(litGlyphs(), QSet<Glyph>{Glyph::StripStop});
}

void tst_Transport::stripFollowsTheMainWindow()
{
    frmVelloren->ShowControls();
    const QPoint corner = pos(frmCtlRight);
    const QPoint main = frmVelloren->pos();
    frmVelloren->move(main + QPoint(40, 25));
    QCOMPARE(pos(frmCtlRight), corner + QPoint(40, 25));
    // Put elsewhere by the user, it keeps its place beside the window.
    frmCtlRight->move(500, 400);
    frmVelloren->move(main);
    QCOMPARE(pos(frmCtlRight), QPoint(460, 375));
    // Hidden, it does not move; loose windows stay where they are.
    frmVelloren->HideControls();
    frmVelloren->move(main + QPoint(5, 5));
    QCOMPARE(pos(frmCtlRight), QPoint(460, 375));
    frmVelloren->ControlsLocked = false;
    frmVelloren->ShowControls();
    const QPoint left = pos(frmCtlLeft);
    const QPoint right = pos(frmCtlRight);
    frmVelloren->move(main);
    QCOMPARE(pos(frmCtlLeft), left);
    QCOMPARE(pos(frmCtlRight), right);
}

// The transport windows' buttons are named buttons to assistive technology, in both layouts, and
// pressing one there does what a click does.
void tst_Transport::buttonsReadByScreenReaders()
{
    QSignalSpy pause(frmCtlRight, &TfrmCtlRight::PauseRequested);
    QSignalSpy play(frmCtlRight, &TfrmCtlRight::PlayRequested);
    QSignalSpy stop(frmCtlRight, &TfrmCtlRight::StopRequested);
    frmVelloren->ShowControls(); // locked: the strip
    QAccessibleInterface *strip = QAccessible::queryAccessibleInterface(frmCtlRight->Image1);
    QVERIFY(strip);
    QCOMPARE(strip->childCount(), 3);
    QStringList names;
    for (int i = 0; i < 3; ++i) {
        QAccessibleInterface *button = strip->child(i);
        QCOMPARE(button->role(), QAccessible::Button);
        names << button->text(QAccessible::Name);
        // Each stands where its press is found.
        const QPoint centre = frmCtlRight->Image1->mapFromGlobal(button->rect().center());
        const transport::Command want[] = {transport::Command::Pause, transport::Command::Play,
                                           transport::Command::Stop};
        QCOMPARE(transport::stripZone(centre.x()), want[i]);
        QCOMPARE(strip->childAt(button->rect().center().x(), button->rect().center().y()), button);
    }
    QCOMPARE(names, (QStringList{"Pause", "Play", "Stop"}));
    strip->child(1)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(play.count(), 1);
    strip->child(0)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(pause.count(), 1);

    // Unlocked: one button per window.
    frmVelloren->HideControls();
    frmVelloren->ControlsLocked = false;
    frmVelloren->ShowControls();
    const QList<QPair<QWidget *, QString>> loose = {{frmCtlLeft->Image1, "Pause"},
                                                    {frmCtlMiddle->Image1, "Play"},
                                                    {frmCtlRight->Image1, "Stop"}};
    for (const auto &[image, name] : loose) {
        QAccessibleInterface *button = QAccessible::queryAccessibleInterface(image);
        QVERIFY(button);
        QCOMPARE(button->role(), QAccessible::Button);
        QCOMPARE(button->text(QAccessible::Name), name);
        QCOMPARE(button->childCount(), 0);
    }
    QAccessible::queryAccessibleInterface(frmCtlRight->Image1)
        ->actionInterface()
        ->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(stop.count(), 1);
    QCOMPARE(play.count(), 1);
}

void tst_Transport::comesBackToTheCornerAfterHide()
{
    frmVelloren->ControlsLocked = false;
    frmVelloren->ShowControls();
    frmCtlLeft->move(10, 10);
    frmCtlMiddle->move(600, 20);
    frmVelloren->HideControls();
    QVERIFY(!frmCtlLeft->Visible());
    QVERIFY(!frmCtlMiddle->Visible());
    QVERIFY(!frmCtlRight->Visible());
    frmVelloren->move(300, 100);
    frmVelloren->ShowControls();
    QCOMPARE(pos(frmCtlLeft), QPoint(300, 100));
    QCOMPARE(pos(frmCtlMiddle), QPoint(345, 100));
    QCOMPARE(pos(frmCtlRight), QPoint(355, 100));
}

void tst_Transport::relayoutSwitchesLayouts()
{
    frmVelloren->ShowControls();
    frmCtlRight->move(500, 400);
    frmVelloren->ControlsLocked = false;
    frmVelloren->ControlsRelayout = true;
    frmVelloren->ShowControls();
    QCOMPARE(frmVelloren->ControlsRelayout, false);
    QVERIFY(frmCtlLeft->Visible() && frmCtlMiddle->Visible() && frmCtlRight->Visible());
    QCOMPARE(pos(frmCtlRight), QPoint(255, 150));
    QCOMPARE(frmCtlRight->mask(), ToQRegion(transport::stopShape()));

    frmVelloren->ControlsLocked = true;
    frmVelloren->ControlsRelayout = true;
    frmVelloren->ShowControls();
    QVERIFY(!frmCtlLeft->Visible() && !frmCtlMiddle->Visible() && frmCtlRight->Visible());
    QCOMPARE(pos(frmCtlRight), QPoint(200, 150));
    QCOMPARE(frmCtlRight->Image1->pos(), QPoint(0, 0));
    QCOMPARE(frmCtlRight->mask(), ToQRegion(transport::stripShape()));
}

// After the close step the player is gone; the transport still shows stopped.
void tst_Transport::stoppedLampWithoutPlayer()
{
    delete frmVelloren->Player;
    frmVelloren->Player = nullptr;
    emit frmVelloren->LampStateChanged(State::Playing);
    frmVelloren->ShowControls();
    QCOMPARE(litGlyphs(), QSet<Glyph>{Glyph::StripStop});
}

void tst_Transport::layoutSwitchLightsThePlayersState_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<QList<Glyph>>("lit");
    QTest::newRow("playing") << "playing" << QList<Glyph>{Glyph::Play, Glyph::StripPlay};
    QTest::newRow("paused") << "paused" << QList<Glyph>{Glyph::Pause, Glyph::StripPause};
    QTest::newRow("stopped, not yet closed") << "stopped" << QList<Glyph>{Glyph::StripStop};
}

// Switching the layout shows the windows with the lamp of the player's state, whatever the
// pictures showed before.
void tst_Transport::layoutSwitchLightsThePlayersState()
{
    QFETCH(QString, state);
    QFETCH(QList<Glyph>, lit);
    frmVelloren->ShowControls();
    frmVelloren->lstFiles->Add(QFile::encodeName(m_media.video()));
    frmVelloren->lstFiles->SetItemIndex(0);
    frmVelloren->PlaySelected();
    // The open ends; the preview starts and the open's notification comes and goes.
    QVERIFY(frmVelloren->Player->WaitOpened(10000));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    TMediaPlayer *player = frmVelloren->Player;
    if (state == "paused")
        frmVelloren->PausePreview();
    else if (state == "stopped")
        player->Stop(); // open until its notification is handled
    QCOMPARE(player->Mode(), state == "playing"  ? int(mpPlaying)
                             : state == "paused" ? int(mpPaused)
                                                 : int(mpStopped));
    QVERIFY(player->DeviceID() != 0);
    lightEverything();
    frmVelloren->mnuLockClick();
    QVERIFY(!frmVelloren->ControlsLocked);
    QVERIFY(frmCtlLeft->Visible() && frmCtlMiddle->Visible() && frmCtlRight->Visible());
    QVERIFY2(allLitOrDark(), qPrintable(describe()));
    QCOMPARE(litGlyphs(), QSet<Glyph>(lit.begin(), lit.end()));
}

QTEST_MAIN(tst_Transport)
#include "tst_transport.moc"
