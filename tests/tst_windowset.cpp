// The start of the window set: the main window is on the screen and painted before the five
// hidden windows are built, and files handed over meanwhile wait until all six exist.
#include "about/about.h"
#include "app/startup.h"
#include "app/windowset.h"
#include "controls/leftctl.h"
#include "controls/middlectl.h"
#include "controls/rightctl.h"
#include "main/velloren.h"
#include "movie/movie.h"
#include "widgets/dialogs.h"
#include "widgets/listbox.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// What stood at the main window's first paint.
struct AtFirstPaint
{
    bool seen = false;
    bool visible = false;
    int hiddenWindows = -1; // of the five, how many existed
    qsizetype entries = -1; // in the playlist
};

class FirstPaintWatch : public QObject
{
public:
    AtFirstPaint state;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !state.seen && frmVelloren &&
            watched == frmVelloren) {
            state.seen = true;
            state.visible = frmVelloren->isVisible();
            state.hiddenWindows = int(frmAbout != nullptr) + int(frmMovie != nullptr) +
                                  int(frmCtlLeft != nullptr) + int(frmCtlMiddle != nullptr) +
                                  int(frmCtlRight != nullptr);
            state.entries = frmVelloren->lstFiles->Items().size();
        }
        return false;
    }
};

} // namespace

class tst_WindowSet : public QObject
{
    Q_OBJECT
private slots:
    void init() { dialogs::scriptAnswers(true); }
    void cleanup() { DestroyWindowSet(); }
    void mainWindowPaintsFirst();
    void filesWaitForTheWholeSet();
    void closeDuringStartEndsProgram();
};

// The main window is shown and painted while none of the other five exists; once the set is
// built, all six do and only the main window shows.
void tst_WindowSet::mainWindowPaintsFirst()
{
    FirstPaintWatch watch;
    qApp->installEventFilter(&watch);
    QVERIFY(CreateWindowSet());
    qApp->removeEventFilter(&watch);
    QVERIFY(watch.state.seen);
    QVERIFY(watch.state.visible);
    QCOMPARE(watch.state.hiddenWindows, 0);
    QVERIFY(WindowSetComplete());
    QVERIFY(frmAbout && frmMovie && frmCtlLeft && frmCtlMiddle && frmCtlRight);
    QVERIFY(frmVelloren->isVisible());
    for (QWidget *hidden : std::initializer_list<QWidget *>{frmAbout, frmMovie, frmCtlLeft,
                                                            frmCtlMiddle, frmCtlRight})
        QVERIFY(!hidden->isVisible());
}

// Files handed over before the windows exist (a second start racing the first) reach the
// playlist only after the whole set is built, and are not lost.
void tst_WindowSet::filesWaitForTheWholeSet()
{
    QTemporaryDir dir;
    const QByteArray song = QFile::encodeName(dir.filePath(QStringLiteral("song.mp3")));
    QFile file(QFile::decodeName(song));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();

    TOpenRequests requests;
    requests.Add({song});
    FirstPaintWatch watch;
    qApp->installEventFilter(&watch);
    QVERIFY(CreateWindowSet());
    qApp->removeEventFilter(&watch);
    QVERIFY(watch.state.seen);
    QCOMPARE(watch.state.entries, 0);
    QCOMPARE(frmVelloren->lstFiles->Items().size(), 0);
    QTRY_COMPARE(frmVelloren->lstFiles->Items(), QList<QByteArray>{song});
}

// A close of the main window while the start waits for its first paint (Alt+F4 as soon as it
// shows) ends the program: the rest of the set is not built, and the event loop is not entered
// to wait for a close that has been and gone.
void tst_WindowSet::closeDuringStartEndsProgram()
{
    // Posted ahead of the window's own events, so it runs in the start's wait.
    QMetaObject::invokeMethod(
        qApp,
        [] {
            if (frmVelloren)
                frmVelloren->close();
        },
        Qt::QueuedConnection);
    QVERIFY(CreateWindowSet());
    QVERIFY(frmVelloren->Closed());
    QVERIFY(!frmVelloren->isVisible());
    QVERIFY(!WindowSetComplete());
    bool stillRunning = false;
    QTimer::singleShot(3000, qApp, [&stillRunning] {
        stillRunning = true;
        QCoreApplication::quit();
    });
    RunWindowSet();
    QVERIFY2(!stillRunning, "the event loop ran on after the close");
}

QTEST_MAIN(tst_WindowSet)
#include "tst_windowset.moc"
