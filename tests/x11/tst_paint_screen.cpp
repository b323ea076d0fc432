// What the screen shows of the main window's boxes after the focus leaves them and after their
// rows scroll: nothing left over from before, the same pixels as a fresh paint.

#include "app/windowset.h"
#include "core/placement.h"
#include "main/velloren.h"
#include "screenevidence.h"
#include "serverposition.h"
#include "widgets/browser.h"
#include "widgets/dialogs.h"
#include "widgets/formpictures.h"
#include "widgets/listbox.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

class tst_PaintScreen : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void focusLeavesNoRing_data();
    void focusLeavesNoRing();
    void wheelScrollPaintsAsFresh_data();
    void wheelScrollPaintsAsFresh();

private:
    QImage screen() { return QGuiApplication::primaryScreen()->grabWindow(0).toImage(); }
    // The part of the screen where the main window's `area` (in its own pixels) shows.
    QImage shown(const QRect &area)
    {
        return screen()
            .copy(area.translated(serverPosition(frmVelloren)))
            .convertToFormat(QImage::Format_RGB32);
    }
    QWidget *box(const QString &name);
    // Clicks the real pointer at `at` in the main window's pixels.
    bool click(QPoint at, const char *button = "1");
};

namespace {

constexpr int kRing = 2; // the focus ring's width around a box

// Saves `shot` with the test's evidence (E2E_EVIDENCE), for a look at what was compared.
void keep(const QImage &shot, const QString &name)
{
    const QString folder = qEnvironmentVariable("E2E_EVIDENCE");
    if (!folder.isEmpty() && QDir().mkpath(folder))
        shot.save(
            QDir(folder).filePath(QString(name).replace(u' ', u'_') + QStringLiteral(".png")));
}

// The points of `a` and `b` (of one size) that differ, as "x,y" in the main window's pixels.
QStringList differences(const QImage &a, const QImage &b, QPoint origin)
{
    QStringList out;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                out << QStringLiteral("%1,%2").arg(origin.x() + x).arg(origin.y() + y);
    return out;
}

// Notes a paint of the widget it watches.
class PaintSeen : public QObject
{
public:
    explicit PaintSeen(QWidget *widget) { widget->installEventFilter(this); }
    bool seen = false;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            seen = true;
        return false;
    }
};

} // namespace

void tst_PaintScreen::init()
{
    dialogs::scriptAnswers(true);
    QVERIFY(CreateWindowSet());
    QVERIFY(QTest::qWaitForWindowExposed(frmVelloren));
    const QRect desktop = QGuiApplication::primaryScreen()->virtualGeometry();
    QTRY_COMPARE(frmVelloren->pos(), placement::desktopCentre(desktop, frmVelloren->size()));
    QTRY_COMPARE(serverPosition(frmVelloren), frmVelloren->pos());
}

void tst_PaintScreen::cleanup()
{
    keepScreenOnFailure();
    DestroyWindowSet();
}

QWidget *tst_PaintScreen::box(const QString &name)
{
    if (name == QLatin1String("folders"))
        return frmVelloren->DirectoryListBox;
    if (name == QLatin1String("files"))
        return frmVelloren->FileListBox;
    return frmVelloren->lstFiles;
}

bool tst_PaintScreen::click(QPoint at, const char *button)
{
    const QPoint global = serverPosition(frmVelloren) + at;
    return QProcess::execute(QStringLiteral("xdotool"),
                             {"mousemove", QString::number(global.x()), QString::number(global.y()),
                              "click", button}) == 0;
}

void tst_PaintScreen::focusLeavesNoRing_data()
{
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("then"); // a box, or "window": another program's window
    QTest::newRow("folder tree, then the file list") << "folders"
                                                     << "files";
    QTest::newRow("file list, then the playlist") << "files"
                                                  << "playlist";
    QTest::newRow("playlist, then the folder tree") << "playlist"
                                                    << "folders";
    QTest::newRow("folder tree, then another window") << "folders"
                                                      << "window";
    QTest::newRow("file list, then another window") << "files"
                                                    << "window";
}

// A click in a box rings it in yellow on the skin; once the focus has gone elsewhere the skin
// around the box shows as it is drawn, the right edge too.
void tst_PaintScreen::focusLeavesNoRing()
{
    QFETCH(QString, left);
    QFETCH(QString, then);
    QWidget *first = box(left);
    const QRect around = first->geometry().adjusted(-kRing, -kRing, kRing, kRing);
    // Inside the box, near its bottom: below the folder tree's few rows, the empty lists' ground.
    const auto inside = [](QWidget *w) {
        return w->geometry().center() + QPoint(0, w->height() / 2 - 12);
    };
    QVERIFY(click(inside(first)));
    QTRY_VERIFY(first->hasFocus());
    const QColor yellow(0xFF, 0xFF, 0x00);
    const QPoint rightEdge(around.right(), around.center().y());
    QTRY_COMPARE(shown(QRect(rightEdge, QSize(1, 1))).pixelColor(0, 0), yellow);

    QWidget other;
    if (then == QLatin1String("window")) {
        other.setGeometry(20, 20, 200, 100);
        other.show();
        QVERIFY(QTest::qWaitForWindowExposed(&other));
        QProcess::execute(QStringLiteral("xdotool"),
                          {"windowactivate", "--sync", QString::number(other.winId())});
        QTRY_VERIFY(!frmVelloren->isActiveWindow());
        QTRY_VERIFY(QApplication::focusWidget() != first);
    } else {
        QWidget *next = box(then);
        QVERIFY(click(inside(next)));
        QTRY_VERIFY(next->hasFocus());
    }

    // The skin as the picture has it, on every pixel of the ring's place.
    const QImage skin = FormPicture("skin").convertToFormat(QImage::Format_RGB32).copy(around);
    QRegion ring = QRegion(QRect(QPoint(), around.size())) -
                   QRegion(QRect(QPoint(kRing, kRing), first->size()));
    QImage expected = skin;
    QImage seen;
    QStringList wrong;
    const auto ringGone = [&] {
        seen = shown(around);
        wrong.clear();
        for (const QRect &r : ring)
            wrong += differences(seen.copy(r), expected.copy(r), around.topLeft() + r.topLeft());
        return wrong.isEmpty();
    };
    const bool gone = QTest::qWaitFor(ringGone, 5000);
    keep(seen, QStringLiteral("ring-") + QTest::currentDataTag());
    QVERIFY2(gone, qPrintable(QStringLiteral("%1 pixels around the box are not the skin's: %2")
                                  .arg(wrong.size())
                                  .arg(wrong.mid(0, 12).join(u' '))));
}

void tst_PaintScreen::wheelScrollPaintsAsFresh_data()
{
    QTest::addColumn<QString>("list");
    QTest::newRow("playlist") << "playlist";
    QTest::newRow("file list") << "files";
    QTest::newRow("folder tree") << "folders";
}

// Rows moved by the wheel, three at a time, are painted on the screen as a fresh paint of the
// window paints them: the rounded corners of the box stay the skin's, and no piece of a corner
// travels along the rows.
void tst_PaintScreen::wheelScrollPaintsAsFresh()
{
    QFETCH(QString, list);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    for (int i = 0; i < 80; ++i) {
        const QString name = QStringLiteral("item%1").arg(i, 2, 10, QLatin1Char('0'));
        if (list == QLatin1String("folders"))
            QVERIFY(QDir(dir.path()).mkdir(name));
        else
            QVERIFY(QFile(dir.filePath(name + QStringLiteral(".mp3"))).open(QIODevice::WriteOnly));
        if (list == QLatin1String("playlist"))
            frmVelloren->lstFiles->Add(QFile::encodeName(dir.filePath(name + ".mp3")));
    }
    frmVelloren->DirectoryListBox->SetDirectory(dir.path());
    QAbstractScrollArea *view = qobject_cast<QAbstractScrollArea *>(box(list));
    QVERIFY(view);
    QTRY_VERIFY(view->verticalScrollBar()->maximum() > 20);
    const int start = view->verticalScrollBar()->value();
    const QRect area = view->geometry();
    // Over the rows, away from the scroll bar.
    const QPoint over = area.center() - QPoint(area.width() / 4, 0);
    QVERIFY(click(over, "5"));
    QTRY_VERIFY(view->verticalScrollBar()->value() > start);
    const int perClick = view->verticalScrollBar()->value() - start;
    for (int turn = 2; turn <= 4; ++turn) {
        QVERIFY(click(over, "5"));
        QTRY_COMPARE(view->verticalScrollBar()->value(), start + turn * perClick);
    }
    // What the scroll left on the screen, once the window has painted what it had to.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    const QImage scrolled = shown(area);
    // A fresh paint of the whole window, every box and row of it, and what the screen shows then.
    PaintSeen painted(view->viewport());
    for (QWidget *w : frmVelloren->findChildren<QWidget *>())
        w->update();
    frmVelloren->update();
    QTRY_VERIFY(painted.seen);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QImage fresh;
    QStringList wrong;
    const auto same = [&] {
        fresh = shown(area);
        wrong = differences(scrolled, fresh, area.topLeft());
        return wrong.isEmpty();
    };
    const bool equal = same();
    keep(scrolled, QStringLiteral("scrolled-") + QTest::currentDataTag());
    keep(fresh, QStringLiteral("fresh-") + QTest::currentDataTag());
    QVERIFY2(equal, qPrintable(QStringLiteral("%1 pixels differ from a fresh paint: %2")
                                   .arg(wrong.size())
                                   .arg(wrong.mid(0, 12).join(u' '))));
}

QTEST_MAIN(tst_PaintScreen)
#include "tst_paint_screen.moc"
