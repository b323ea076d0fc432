#include "videosurface.h"

#include "mpvlib.h"

#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QSysInfo>

#include <cstdlib>

namespace {

// The picture's rows and first pixel lie on 64-byte boundaries, which lets the engine's scaler
// write whole vector registers instead of copying the frame once more.
constexpr qsizetype kAlign = 64;

// The engine's name for the byte order of QImage::Format_RGB32 (0xffRRGGBB in a native word).
const char *const kPixelFormat = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? "bgr0" : "0rgb";

QImage alignedPicture(QSize size)
{
    const qsizetype stride = (qsizetype(size.width()) * 4 + kAlign - 1) / kAlign * kAlign;
    void *data = std::aligned_alloc(size_t(kAlign), size_t(stride * size.height()));
    if (!data)
        return QImage();
    return QImage(
        static_cast<uchar *>(data), size.width(), size.height(), stride, QImage::Format_RGB32,
        [](void *pixels) { std::free(pixels); }, data);
}

} // namespace

TVideoSurface::TVideoSurface(QWidget *display)
    : QWidget(display)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Every pixel is painted each time: nothing below needs painting first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setGeometry(display->rect());
    display->installEventFilter(this);
    show();
}

TVideoSurface::~TVideoSurface()
{
    Detach();
}

bool TVideoSurface::Attach(mpv_handle *mpv)
{
    if (m_render)
        return true;
    int advanced = 0;
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_API_TYPE, const_cast<char *>(MPV_RENDER_API_TYPE_SW)},
        {MPV_RENDER_PARAM_ADVANCED_CONTROL, &advanced},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    if (mpvlib::api().render_context_create(&m_render, mpv, params) < 0) {
        m_render = nullptr;
        return false;
    }
    mpvlib::api().render_context_set_update_callback(
        m_render,
        [](void *self) {
            // Runs on an engine thread: only queue the drawing.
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
    // Returns only after the engine has stopped using the renderer; no update callback follows.
    mpvlib::api().render_context_free(m_render);
    m_render = nullptr;
    // The last picture goes with the renderer; the surface shows black until the next one.
    m_picture = QImage();
    m_newFrame = false;
    update();
}

void TVideoSurface::RenderPending()
{
    if (m_updateQueued.exchange(false))
        takeFrame();
}

void TVideoSurface::frameReady()
{
    m_updateQueued = false;
    takeFrame();
}

// The engine's frame is drawn into the picture at once, on the screen or not: the engine waits
// for it to be drawn before it goes on. The picture reaches the screen with the next paint.
void TVideoSurface::takeFrame()
{
    if (!m_render || !(mpvlib::api().render_context_update(m_render) & MPV_RENDER_UPDATE_FRAME))
        return;
    renderFrame();
    m_newFrame = true;
    update();
}

void TVideoSurface::renderFrame()
{
    const QSize size = (QSizeF(this->size()) * devicePixelRatioF()).toSize();
    if (size.isEmpty())
        return;
    if (m_picture.size() != size) {
        m_picture = alignedPicture(size);
        if (m_picture.isNull())
            return;
        m_picture.setDevicePixelRatio(devicePixelRatioF());
    }
    int surfaceSize[2] = {size.width(), size.height()};
    size_t stride = size_t(m_picture.bytesPerLine());
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_SW_SIZE, surfaceSize},
        {MPV_RENDER_PARAM_SW_FORMAT, const_cast<char *>(kPixelFormat)},
        {MPV_RENDER_PARAM_SW_STRIDE, &stride},
        {MPV_RENDER_PARAM_SW_POINTER, m_picture.bits()},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    mpvlib::api().render_context_render(m_render, params);
}

void TVideoSurface::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    if (m_picture.isNull()) {
        painter.fillRect(event->rect(), Qt::black);
        return;
    }
    painter.drawImage(QPoint(0, 0), m_picture);
    if (m_newFrame) {
        m_newFrame = false;
        ++m_frames;
    }
}

void TVideoSurface::resizeEvent(QResizeEvent *)
{
    // The engine scales its latest frame to the new size.
    if (m_render)
        renderFrame();
}

bool TVideoSurface::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}
