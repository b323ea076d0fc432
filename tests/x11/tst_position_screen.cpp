#include "platform/x11.h"
#include "screenevidence.h"
#include "serverposition.h"

#include <QWindow>
#include <QtTest>

#include <xcb/xcb.h>

#include <memory>

// Where Qt has a window against where the X server has it, when the window's frame moves behind
// Qt's back as a window manager may move it while it manages a new window: whatever moved it,
// once the window has been on the screen again Qt maps points through the server's place.
class tst_PositionScreen : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void followsTheServer_data();
    void followsTheServer();

private:
    xcb_window_t frameOf(xcb_window_t window) const;
    void moveWindow(xcb_window_t window, QPoint to) const;
    void exposeAll() const;

    // A connection of the test's own, standing for another program or the window manager.
    xcb_connection_t *m_c = nullptr;
    xcb_window_t m_root = 0;
    std::unique_ptr<QWidget> m_form;
};

void tst_PositionScreen::initTestCase()
{
    m_c = xcb_connect(nullptr, nullptr);
    QVERIFY(xcb_connection_has_error(m_c) == 0);
    m_root = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data->root;
    // As every window of the program has it.
    KeepServerPositions();
}

void tst_PositionScreen::cleanup()
{
    keepScreenOnFailure();
    m_form.reset();
}

void tst_PositionScreen::cleanupTestCase()
{
    xcb_disconnect(m_c);
}

// The window the window manager put `window` in (the window itself when it has no frame).
xcb_window_t tst_PositionScreen::frameOf(xcb_window_t window) const
{
    for (;;) {
        xcb_query_tree_reply_t *tree =
            xcb_query_tree_reply(m_c, xcb_query_tree(m_c, window), nullptr);
        if (!tree)
            return window;
        const xcb_window_t parent = tree->parent;
        free(tree);
        if (parent == m_root || parent == XCB_WINDOW_NONE)
            return window;
        window = parent;
    }
}

void tst_PositionScreen::moveWindow(xcb_window_t window, QPoint to) const
{
    const uint32_t values[] = {uint32_t(to.x()), uint32_t(to.y())};
    xcb_configure_window(m_c, window, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, values);
    xcb_flush(m_c);
}

// Lays a window of another program over the whole screen and takes it away: every window is
// exposed.
void tst_PositionScreen::exposeAll() const
{
    const xcb_window_t cover = xcb_generate_id(m_c);
    const uint32_t values[] = {1}; // override-redirect: no window manager in between
    xcb_create_window(m_c, XCB_COPY_FROM_PARENT, cover, m_root, 0, 0, 4096, 4096, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_OVERRIDE_REDIRECT,
                      values);
    xcb_map_window(m_c, cover);
    // Mapped and drawn by the server before it goes.
    free(xcb_get_input_focus_reply(m_c, xcb_get_input_focus(m_c), nullptr));
    xcb_destroy_window(m_c, cover);
    xcb_flush(m_c);
}

void tst_PositionScreen::followsTheServer_data()
{
    QTest::addColumn<QString>("mover");
    QTest::addColumn<QPoint>("to");
    // The frame moved as the window manager moves it while it takes a window in, without a word
    // to the window: Qt kept the place it had before.
    QTest::newRow("frame to the corner") << "frame" << QPoint(0, 0);
    QTest::newRow("frame elsewhere") << "frame" << QPoint(510, 430);
    // Moves Qt hears of must come out the same, with a window exposed meanwhile.
    QTest::newRow("window manager") << "manager" << QPoint(470, 350);
    QTest::newRow("program") << "program" << QPoint(430, 310);
}

void tst_PositionScreen::followsTheServer()
{
    QFETCH(QString, mover);
    QFETCH(QPoint, to);
    // A borderless window as the program's, without their placement held against the window
    // manager's (which would take the moves below for one).
    m_form = std::make_unique<QWidget>(nullptr, Qt::Tool | Qt::FramelessWindowHint);
    QWidget *form = m_form.get();
    form->resize(300, 200);
    const QPoint placed(236, 198);
    form->move(placed);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    QTRY_COMPARE(serverPosition(form), placed);
    QTRY_COMPARE(form->windowHandle()->geometry().topLeft(), placed);

    const auto id = xcb_window_t(form->winId());
    if (mover == QLatin1String("frame")) {
        // Out of the window manager's hands, the frame moves at once, and no one tells the
        // window.
        const xcb_window_t frame = frameOf(id);
        QVERIFY(frame != id);
        const uint32_t unmanaged[] = {1};
        xcb_change_window_attributes(m_c, frame, XCB_CW_OVERRIDE_REDIRECT, unmanaged);
        moveWindow(frame, to);
        const uint32_t managed[] = {0};
        xcb_change_window_attributes(m_c, frame, XCB_CW_OVERRIDE_REDIRECT, managed);
        xcb_flush(m_c);
    } else if (mover == QLatin1String("manager")) {
        moveWindow(id, to); // a request the window manager carries out
    } else {
        form->move(to);
    }
    // Exposed at once: a move Qt asked for may not have been carried out yet.
    exposeAll();
    QTRY_COMPARE(serverPosition(form), to);

    // Points map through the server's place: a drop at the screen's `to + (50, 60)` lands at
    // (50, 60) in the window.
    QTRY_COMPARE(form->windowHandle()->geometry().topLeft(), to);
    QCOMPARE(form->mapFromGlobal(to + QPoint(50, 60)), QPoint(50, 60));
    QCOMPARE(form->mapToGlobal(QPoint(0, 0)), to);
    QTRY_COMPARE(form->pos(), to);
    // Qt was told; nothing was moved.
    QCOMPARE(serverPosition(form), to);
    QCOMPARE(form->size(), QSize(300, 200));
}

QTEST_MAIN(tst_PositionScreen)
#include "tst_position_screen.moc"
