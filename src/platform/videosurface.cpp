#include "videosurface.h"

#include <QEvent>
#include <QGuiApplication>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QWindow>

#include <mpv/render_gl.h>

namespace {

void *procAddress(void *, const char *name)
{
    QOpenGLContext *context = QOpenGLContext::currentContext();
    return context ? reinterpret_cast<void *>(context->getProcAddress(name)) : nullptr;
}

} // namespace

TVideoSurface::TVideoSurface(QWidget *display)
    : QOpenGLWidget(display)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // The engine's frames are drawn into the framebuffer as they come; painting the widget only
    // shows what is there.
    setUpdateBehavior(QOpenGLWidget::PartialUpdate);
    setGeometry(display->rect());
    display->installEventFilter(this);
    show();
}

TVideoSurface::~TVideoSurface()
{
    Detach();
}

bool TVideoSurface::Available()
{
    static const bool available = [] {
        const QString platform = QGuiApplication::platformName();
        if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal"))
            return false;
        QOpenGLContext probe;
        return probe.create();
    }();
    return available;
}

bool TVideoSurface::Attach(mpv_handle *mpv)
{
    if (m_render)
        return true;
    // The context is made when the widget is first drawn; a hidden window has not been drawn
    // yet, and grabbing the surface once makes it.
    if (!context()) {
        // The context is made when the widget is first shown with its window. A window that is
        // hidden still is shown once without being put on the screen: a context made any other
        // way would not be the window's to draw with.
        // (It needs a size of its own meanwhile, whatever the display's.)
        m_sizing = false;
        if (size().isEmpty())
            resize(16, 16);
        QWidget *top = window();
        if (!top->isVisible()) {
            const bool offScreen = top->testAttribute(Qt::WA_DontShowOnScreen);
            top->setAttribute(Qt::WA_DontShowOnScreen);
            top->show();
            top->hide();
            top->setAttribute(Qt::WA_DontShowOnScreen, offScreen);
        }
        m_sizing = true;
        setGeometry(parentWidget()->rect());
    }
    if (!context() || !context()->isValid())
        return false;
    makeCurrent();
    mpv_opengl_init_params gl{procAddress, nullptr};
    int advanced = 0;
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_API_TYPE, const_cast<char *>(MPV_RENDER_API_TYPE_OPENGL)},
        {MPV_RENDER_PARAM_OPENGL_INIT_PARAMS, &gl},
        {MPV_RENDER_PARAM_ADVANCED_CONTROL, &advanced},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    const bool ok = mpv_render_context_create(&m_render, mpv, params) >= 0;
    doneCurrent();
    if (!ok) {
        m_render = nullptr;
        return false;
    }
    // The context goes when the widget moves to another window: the renderer goes first.
    connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, &TVideoSurface::Detach,
            Qt::DirectConnection);
    mpv_render_context_set_update_callback(
        m_render,
        [](void *self) {
            // Runs on an engine thread: only queue the redraw.
            auto *surface = static_cast<TVideoSurface *>(self);
            if (!surface->m_updateQueued.exchange(true))
                QMetaObject::invokeMethod(surface, &TVideoSurface::frameReady,
                                          Qt::QueuedConnection);
        },
        this);
    return true;
}

void TVideoSurface::Detach()
{
    if (!m_render)
        return;
    if (context())
        disconnect(context(), &QOpenGLContext::aboutToBeDestroyed, this, &TVideoSurface::Detach);
    makeCurrent();
    // Returns only after the engine has stopped using the renderer; no update callback follows.
    mpv_render_context_free(m_render);
    m_render = nullptr;
    doneCurrent();
}

void TVideoSurface::frameReady()
{
    m_updateQueued = false;
    drawNow();
}

void TVideoSurface::RenderPending()
{
    if (m_updateQueued.exchange(false))
        drawNow();
}

// The engine's frame goes into the surface's framebuffer at once, shown or not: the engine waits
// for it to be drawn before it goes on, and a hidden widget gets no paint. The window then only
// puts the framebuffer on the screen.
void TVideoSurface::drawNow()
{
    if (!m_render || !(mpv_render_context_update(m_render) & MPV_RENDER_UPDATE_FRAME))
        return;
    makeCurrent();
    renderFrame();
    doneCurrent();
    m_stale = false;
    m_newFrame = true;
    update();
}

void TVideoSurface::renderFrame()
{
    const qreal ratio = devicePixelRatioF();
    mpv_opengl_fbo fbo{static_cast<int>(defaultFramebufferObject()), int(width() * ratio),
                       int(height() * ratio), 0};
    // Our framebuffer's rows run from the bottom up.
    int flipY = 1;
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_OPENGL_FBO, &fbo},
        {MPV_RENDER_PARAM_FLIP_Y, &flipY},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    mpv_render_context_render(m_render, params);
}

void TVideoSurface::resizeGL(int, int)
{
    // A new size comes with a new, empty framebuffer.
    m_stale = true;
}

void TVideoSurface::paintGL()
{
    if (!m_render) {
        QOpenGLFunctions *gl = context()->functions();
        gl->glClearColor(0, 0, 0, 1);
        gl->glClear(GL_COLOR_BUFFER_BIT);
        return;
    }
    // The framebuffer keeps the last frame drawn; it is drawn again only into a new one.
    if (m_stale) {
        renderFrame();
        m_stale = false;
    }
    // A frame counts as shown once it is painted into a window that is on the screen.
    const QWindow *shown = window()->windowHandle();
    if (m_newFrame && shown && shown->isExposed()) {
        m_newFrame = false;
        ++m_frames;
    }
}

bool TVideoSurface::eventFilter(QObject *watched, QEvent *event)
{
    if (m_sizing && watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QOpenGLWidget::eventFilter(watched, event);
}
