#include "videosurface.h"

#include "mpvlib.h"

#include <QEvent>
#include <QExposeEvent>
#include <QGuiApplication>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QResizeEvent>
#include <QWindow>

#include <atomic>

namespace {

void *procAddress(void *, const char *name)
{
    QOpenGLContext *context = QOpenGLContext::currentContext();
    return context ? reinterpret_cast<void *>(context->getProcAddress(name)) : nullptr;
}

} // namespace

// The window the engine draws into: its frames go into the window's own buffer and are swapped
// onto the screen, one draw and one copy a frame.
class TVideoWindow : public QWindow
{
public:
    TVideoWindow()
    {
        setSurfaceType(QWindow::OpenGLSurface);
        // Presses fall through to the display control below.
        setFlag(Qt::WindowTransparentForInput);
        QSurfaceFormat format = requestedFormat();
        format.setSwapInterval(0); // the engine times its frames itself
        setFormat(format);
    }
    ~TVideoWindow() override { Detach(); }

    bool Attach(mpv_handle *mpv);
    void Detach();
    void RenderPending()
    {
        if (m_updateQueued.exchange(false))
            drawNow();
    }
    int FramesShown() const { return m_frames; }

protected:
    void exposeEvent(QExposeEvent *) override { showFrame(); }
    void resizeEvent(QResizeEvent *) override { showFrame(); }

private:
    void frameReady()
    {
        m_updateQueued = false;
        drawNow();
    }
    void drawNow();
    void showFrame();
    void renderFrame();

    QOpenGLContext *m_context = nullptr;
    mpv_render_context *m_render = nullptr;
    std::atomic<bool> m_updateQueued{false};
    bool m_newFrame = false; // drawn, not yet on the screen
    int m_frames = 0;
};

bool TVideoWindow::Attach(mpv_handle *mpv)
{
    if (m_render)
        return true;
    if (!m_context) {
        m_context = new QOpenGLContext(this);
        m_context->setFormat(format());
        if (!m_context->create()) {
            delete m_context;
            m_context = nullptr;
            return false;
        }
    }
    create();
    if (!m_context->makeCurrent(this))
        return false;
    mpv_opengl_init_params gl{procAddress, nullptr};
    int advanced = 0;
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_API_TYPE, const_cast<char *>(MPV_RENDER_API_TYPE_OPENGL)},
        {MPV_RENDER_PARAM_OPENGL_INIT_PARAMS, &gl},
        {MPV_RENDER_PARAM_ADVANCED_CONTROL, &advanced},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    const bool ok = mpvlib::api().render_context_create(&m_render, mpv, params) >= 0;
    m_context->doneCurrent();
    if (!ok) {
        m_render = nullptr;
        return false;
    }
    mpvlib::api().render_context_set_update_callback(
        m_render,
        [](void *self) {
            // Runs on an engine thread: only queue the drawing.
            auto *window = static_cast<TVideoWindow *>(self);
            if (!window->m_updateQueued.exchange(true))
                QMetaObject::invokeMethod(window, &TVideoWindow::frameReady, Qt::QueuedConnection);
        },
        this);
    return true;
}

void TVideoWindow::Detach()
{
    if (!m_render)
        return;
    m_context->makeCurrent(this);
    // Returns only after the engine has stopped using the renderer; no update callback follows.
    mpvlib::api().render_context_free(m_render);
    m_render = nullptr;
    m_context->doneCurrent();
}

// The engine's frame is drawn at once, on the screen or not: the engine waits for it to be
// drawn before it goes on.
void TVideoWindow::drawNow()
{
    if (!m_render || !(mpvlib::api().render_context_update(m_render) & MPV_RENDER_UPDATE_FRAME))
        return;
    m_newFrame = true;
    if (isExposed()) {
        showFrame();
        return;
    }
    // Taken from the engine, kept by it, and drawn again once the window shows.
    if (m_context->makeCurrent(this)) {
        renderFrame();
        m_context->doneCurrent();
    }
}

// Draws the engine's latest frame and puts it on the screen.
void TVideoWindow::showFrame()
{
    if (!isExposed() || !m_context || !m_context->makeCurrent(this))
        return;
    if (m_render) {
        renderFrame();
    } else {
        QOpenGLFunctions *gl = m_context->functions();
        gl->glClearColor(0, 0, 0, 1);
        gl->glClear(GL_COLOR_BUFFER_BIT);
    }
    m_context->swapBuffers(this);
    m_context->doneCurrent();
    if (m_newFrame) {
        m_newFrame = false;
        ++m_frames;
    }
}

void TVideoWindow::renderFrame()
{
    const qreal ratio = devicePixelRatio();
    mpv_opengl_fbo fbo{static_cast<int>(m_context->defaultFramebufferObject()),
                       int(width() * ratio), int(height() * ratio), 0};
    // The window's rows run from the bottom up.
    int flipY = 1;
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_OPENGL_FBO, &fbo},
        {MPV_RENDER_PARAM_FLIP_Y, &flipY},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    mpvlib::api().render_context_render(m_render, params);
}

TVideoSurface::TVideoSurface(QWidget *display)
    : QWidget(display)
    , m_window(new TVideoWindow)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Takes the window over; it goes with the container.
    m_container = QWidget::createWindowContainer(m_window, this);
    m_container->setAttribute(Qt::WA_TransparentForMouseEvents);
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
    return m_window && m_window->Attach(mpv);
}

void TVideoSurface::Detach()
{
    if (m_window)
        m_window->Detach();
}

void TVideoSurface::RenderPending()
{
    if (m_window)
        m_window->RenderPending();
}

int TVideoSurface::FramesShown() const
{
    return m_window ? m_window->FramesShown() : 0;
}

void TVideoSurface::resizeEvent(QResizeEvent *event)
{
    m_container->setGeometry(QRect(QPoint(0, 0), event->size()));
}

bool TVideoSurface::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}
