#include "x11.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <optional>
#include <vector>

namespace {

xcb_atom_t internAtom(xcb_connection_t *c, const char *name)
{
    auto cookie = xcb_intern_atom(c, 0, uint16_t(strlen(name)), name);
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(c, cookie, nullptr);
    if (!reply)
        return XCB_ATOM_NONE;
    const xcb_atom_t atom = reply->atom;
    free(reply);
    return atom;
}

} // namespace

void SkipTaskbar(QWidget *window, bool skip)
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return;
    xcb_connection_t *c = x11->connection();
    const auto id = xcb_window_t(window->winId());
    const xcb_atom_t state = internAtom(c, "_NET_WM_STATE");
    const xcb_atom_t atoms[] = {internAtom(c, "_NET_WM_STATE_SKIP_TASKBAR"),
                                internAtom(c, "_NET_WM_STATE_SKIP_PAGER")};
    if (window->isVisible()) {
        // A managed window's states change through the window manager.
        xcb_client_message_event_t event = {};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = id;
        event.type = state;
        event.data.data32[0] = skip ? 1 : 0; // _NET_WM_STATE_ADD or _REMOVE
        event.data.data32[1] = atoms[0];
        event.data.data32[2] = atoms[1];
        event.data.data32[3] = 1; // from an application
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        xcb_send_event(c, 0, root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char *>(&event));
        xcb_flush(c);
        return;
    }
    // Before the window is mapped the window manager takes the states from this property; the
    // states set there by others are kept.
    std::vector<xcb_atom_t> states;
    auto cookie = xcb_get_property(c, 0, id, state, XCB_ATOM_ATOM, 0, 64);
    if (xcb_get_property_reply_t *reply = xcb_get_property_reply(c, cookie, nullptr)) {
        const auto *values = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply));
        const int count = xcb_get_property_value_length(reply) / int(sizeof(xcb_atom_t));
        for (int i = 0; i < count; ++i)
            if (values[i] != atoms[0] && values[i] != atoms[1])
                states.push_back(values[i]);
        free(reply);
    }
    if (skip)
        states.insert(states.end(), std::begin(atoms), std::end(atoms));
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, state, XCB_ATOM_ATOM, 32,
                        uint32_t(states.size()), states.data());
    xcb_flush(c);
}

bool X11DisplayReachable()
{
    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    const bool reachable = xcb_connection_has_error(c) == 0;
    xcb_disconnect(c);
    return reachable;
}

bool Minimized(QWidget *window)
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return window->isMinimized();
    if (!window->isVisible())
        return false;
    xcb_connection_t *c = x11->connection();
    const xcb_atom_t wmState = internAtom(c, "WM_STATE");
    auto cookie = xcb_get_property(c, 0, xcb_window_t(window->winId()), wmState, wmState, 0, 2);
    xcb_get_property_reply_t *reply = xcb_get_property_reply(c, cookie, nullptr);
    if (!reply)
        return false;
    constexpr uint32_t IconicState = 3;
    const bool iconic =
        xcb_get_property_value_length(reply) >= 4 &&
        *static_cast<const uint32_t *>(xcb_get_property_value(reply)) == IconicState;
    free(reply);
    return iconic;
}

namespace {

xcb_connection_t *x11Connection()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_window_t rootOf(xcb_connection_t *c)
{
    return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
}

} // namespace

QList<quint32> StackingOrder()
{
    xcb_connection_t *c = x11Connection();
    if (!c)
        return {};
    const xcb_atom_t atom = internAtom(c, "_NET_CLIENT_LIST_STACKING");
    auto cookie = xcb_get_property(c, 0, rootOf(c), atom, XCB_ATOM_WINDOW, 0, 4096);
    xcb_get_property_reply_t *reply = xcb_get_property_reply(c, cookie, nullptr);
    if (!reply)
        return {};
    QList<quint32> order;
    const auto *windows = static_cast<const xcb_window_t *>(xcb_get_property_value(reply));
    const int count = xcb_get_property_value_length(reply) / int(sizeof(xcb_window_t));
    for (int i = 0; i < count; ++i)
        order.append(windows[i]);
    free(reply);
    return order;
}

void SetTransientFor(QWidget *window, QWidget *parent)
{
    // Qt writes the hint from the transient parent each time it shows the window.
    window->winId();
    parent->winId();
    window->windowHandle()->setTransientParent(parent->windowHandle());
    xcb_connection_t *c = x11Connection();
    if (!c || !window->isVisible())
        return;
    // Written again on a shown window, it makes the window manager read it again. Sent after
    // the parent's map request on the same connection, it reaches the manager after that.
    const auto parentId = xcb_window_t(parent->winId());
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, xcb_window_t(window->winId()),
                        XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 32, 1, &parentId);
    xcb_flush(c);
}

namespace {

// Where the server has the top-level window `id` on the root window.
std::optional<QPoint> serverPlace(xcb_connection_t *c, xcb_window_t id)
{
    auto cookie = xcb_translate_coordinates(c, id, rootOf(c), 0, 0);
    xcb_translate_coordinates_reply_t *reply = xcb_translate_coordinates_reply(c, cookie, nullptr);
    if (!reply)
        return std::nullopt;
    const QPoint place(reply->dst_x, reply->dst_y);
    free(reply);
    return place;
}

class ServerPositions : public QAbstractNativeEventFilter
{
public:
    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        if ((event->response_type & 0x7f) != XCB_EXPOSE)
            return false;
        // The last of a series: the window is on the screen, in its frame where the frame
        // stands now. Every notice before it has reached Qt already.
        const auto *expose = reinterpret_cast<const xcb_expose_event_t *>(event);
        if (expose->count == 0)
            check(expose->window);
        return false;
    }

private:
    static void check(xcb_window_t id)
    {
        QWindow *window = nullptr;
        for (QWindow *w : QGuiApplication::topLevelWindows())
            if (w->handle() && xcb_window_t(w->winId()) == id)
                window = w;
        xcb_connection_t *c = x11Connection();
        if (!window || !c || window->parent() || !window->isVisible())
            return;
        const std::optional<QPoint> server = serverPlace(c, id);
        const qreal ratio = window->devicePixelRatio();
        const QRect qt = window->geometry();
        const QPoint qtNative(qRound(qt.x() * ratio), qRound(qt.y() * ratio));
        if (!server || *server == qtNative)
            return;
        // A notice as from the window manager: Qt takes its place as it stands. It is queued
        // behind whatever the server sends before it, and a later move brings a notice of its own.
        xcb_configure_notify_event_t notice = {};
        notice.response_type = XCB_CONFIGURE_NOTIFY;
        notice.event = id;
        notice.window = id;
        notice.above_sibling = XCB_WINDOW_NONE;
        notice.x = int16_t(server->x());
        notice.y = int16_t(server->y());
        notice.width = uint16_t(qRound(qt.width() * ratio));
        notice.height = uint16_t(qRound(qt.height() * ratio));
        xcb_send_event(c, 0, id, XCB_EVENT_MASK_STRUCTURE_NOTIFY,
                       reinterpret_cast<const char *>(&notice));
        xcb_flush(c);
    }
};

} // namespace

void KeepServerPositions()
{
    // Once per application object; the filter itself lives as long as the program.
    static QPointer<QGuiApplication> installedOn;
    static ServerPositions filter;
    if (installedOn == qGuiApp || !x11Connection())
        return;
    installedOn = qGuiApp;
    qGuiApp->installNativeEventFilter(&filter);
}
