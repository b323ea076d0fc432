#include "about/about.h"
#include "app/windowset.h"
#include "main/velloren.h"
#include "screenevidence.h"
#include "serverposition.h"
#include "widgets/image.h"

#include <QProcess>
#include <QtTest>

// The About window on a real X server, pressed with the real pointer: the shape lets presses
// outside the chair through to what lies beneath, a press on the figure hides the window and a
// press elsewhere drags it.
class tst_AboutX11 : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup() { keepScreenOnFailure(); }
    void init();
    void pressOutsideTheChairGoesBeneath();
    void pressOnFigureHides();
    void pressElsewhereDrags();

private:
    bool eventFilter(QObject *watched, QEvent *event) override;
    static void pointer(const QStringList &args);
    QPoint onAbout(int x, int y) const { return frmAbout->pos() + QPoint(x, y); }

    int m_aboutPresses = 0;
    int m_mainPresses = 0;
};

void tst_AboutX11::initTestCase()
{
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        QSKIP("xdotool is needed to press the real pointer");
    QVERIFY(CreateWindowSet());
    QVERIFY(QTest::qWaitForWindowExposed(frmVelloren));
    qApp->installEventFilter(this);
}

void tst_AboutX11::cleanupTestCase()
{
    qApp->removeEventFilter(this);
    DestroyWindowSet();
}

void tst_AboutX11::init()
{
    frmVelloren->move(100, 50);
    QTRY_COMPARE(frmVelloren->pos(), QPoint(100, 50));
    frmVelloren->btnAboutClick();
    QVERIFY(QTest::qWaitForWindowExposed(frmAbout));
    QTRY_COMPARE(frmAbout->pos(), QPoint(184, 50));
    // The presses go where the X server has the window.
    QTRY_COMPARE(serverPosition(frmAbout), QPoint(184, 50));
    m_aboutPresses = m_mainPresses = 0;
}

bool tst_AboutX11::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType()) {
        QWidget *window = static_cast<QWidget *>(watched)->window();
        if (window == frmAbout)
            ++m_aboutPresses;
        else if (window == frmVelloren)
            ++m_mainPresses;
    }
    return false;
}

void tst_AboutX11::pointer(const QStringList &args)
{
    QCOMPARE(QProcess::execute(QStringLiteral("xdotool"), args), 0);
}

void tst_AboutX11::pressOutsideTheChairGoesBeneath()
{
    // Left of the left arm, over the main window's skin.
    const QPoint p = onAbout(20, 380);
    pointer({"mousemove", QString::number(p.x()), QString::number(p.y()), "click", "1"});
    QTRY_VERIFY(m_mainPresses > 0);
    QCOMPARE(m_aboutPresses, 0);
    QVERIFY(frmAbout->Visible());
}

void tst_AboutX11::pressOnFigureHides()
{
    const QPoint p = onAbout(330, 200);
    pointer({"mousemove", QString::number(p.x()), QString::number(p.y()), "click", "1"});
    QTRY_VERIFY(!frmAbout->Visible());
    QCOMPARE(m_aboutPresses, 1);
    QCOMPARE(m_mainPresses, 0);
}

void tst_AboutX11::pressElsewhereDrags()
{
    const QPoint from = onAbout(100, 450); // on the left arm
    pointer({"mousemove", QString::number(from.x()), QString::number(from.y()), "mousedown", "1"});
    QTRY_COMPARE(m_aboutPresses, 1);
    // The window manager's move follows the pointer once it has taken the pointer over: the
    // pointer keeps moving to the target until the window has followed.
    const QPoint to = from + QPoint(60, 40);
    const bool followed = QTest::qWaitFor(
        [&] {
            pointer({"mousemove", QString::number(to.x() - 1), QString::number(to.y()), "mousemove",
                     QString::number(to.x()), QString::number(to.y())});
            QCoreApplication::processEvents();
            return frmAbout->pos() == QPoint(184 + 60, 50 + 40);
        },
        10000);
    pointer({"mouseup", "1"});
    QVERIFY(followed);
    QTRY_COMPARE(frmAbout->pos(), QPoint(184 + 60, 50 + 40));
    QVERIFY(frmAbout->Visible());
}

QTEST_MAIN(tst_AboutX11)
#include "tst_about_shape.moc"
