#include "videosurface.h"

#include "mpvsession.h"

#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>

#include <sys/mman.h>
#include <unistd.h>

namespace {

// The picture's rows lie on 64-byte boundaries, which lets the engine's scaler write whole
// vector registers instead of copying the frame once more.
constexpr qsizetype kAlign = 64;

// A picture in shared memory of `size`, and the descriptor that shares it (-1 on failure); the
// memory is unmapped with the last copy of the picture.
QImage sharedPicture(QSize size, int *fd)
{
    *fd = -1;
    const qsizetype stride = (qsizetype(size.width()) * 4 + kAlign - 1) / kAlign * kAlign;
    const size_t bytes = size_t(stride * size.height());
    const int memory = ::memfd_create("velloren-frame", MFD_CLOEXEC);
    if (memory < 0)
        return QImage();
    void *pixels = ::ftruncate(memory, off_t(bytes)) == 0
                       ? ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, memory, 0)
                       : MAP_FAILED;
    if (pixels == MAP_FAILED) {
        ::close(memory);
        return QImage();
    }
    // Black (zeros) until the engine's first frame, with no page touched.
    *fd = memory;
    struct Mapping
    {
        void *pixels;
        size_t bytes;
    };
    return QImage(
        static_cast<uchar *>(pixels), size.width(), size.height(), stride, QImage::Format_RGB32,
        [](void *mapping) {
            auto *m = static_cast<Mapping *>(mapping);
            ::munmap(m->pixels, m->bytes);
            delete m;
        },
        new Mapping{pixels, bytes});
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

bool TVideoSurface::Attach(TMpvSession *engine)
{
    if (m_engine == engine)
        return true;
    Detach();
    // Not waited for: the frames come once the engine draws. Without a renderer the engine
    // would fail on the first video it meets: one it refuses leaves it without video output.
    engine->attachVideo([engine](int error, double) {
        if (error < 0 && error != TMpvSession::kEngineLost)
            engine->setProperty("vo", "null", {});
    });
    m_engine = engine;
    m_engine->SetFrameHandler(
        [this](quint32 generation, int index) { takeFrame(generation, index); });
    makeBuffers();
    return true;
}

void TVideoSurface::Detach()
{
    if (!m_engine)
        return;
    // Frames the engine still sends are not taken; it stops drawing once it reads this.
    m_engine->SetFrameHandler({});
    m_engine->detachVideo();
    m_engine = nullptr;
    // The last picture goes with the renderer; the surface shows black until the next one.
    m_buffers[0] = m_buffers[1] = m_picture = QImage();
    m_newFrame = false;
    update();
}

void TVideoSurface::takeFrame(quint32 generation, int index)
{
    // A frame drawn into buffers since replaced is not shown.
    if (generation != m_generation || m_buffers[index].isNull())
        return;
    m_picture = m_buffers[index];
    m_newFrame = true;
    update();
    m_engine->shown(generation);
}

void TVideoSurface::makeBuffers()
{
    const QSize size = (QSizeF(this->size()) * devicePixelRatioF()).toSize();
    if (size.isEmpty() || (!m_buffers[0].isNull() && m_buffers[0].size() == size))
        return;
    int fds[2] = {-1, -1};
    QImage buffers[2];
    for (int i = 0; i < 2; ++i) {
        buffers[i] = sharedPicture(size, &fds[i]);
        buffers[i].setDevicePixelRatio(devicePixelRatioF());
    }
    if (buffers[0].isNull() || buffers[1].isNull()) {
        for (int fd : fds)
            if (fd >= 0)
                ::close(fd);
        return;
    }
    // The picture shown stays until the engine draws at the new size.
    m_buffers[0] = buffers[0];
    m_buffers[1] = buffers[1];
    m_engine->setBuffers(++m_generation, size, buffers[0].bytesPerLine(), fds[0], fds[1]);
}

void TVideoSurface::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    if (m_picture.isNull()) {
        painter.fillRect(event->rect(), Qt::black);
        return;
    }
    if (m_picture.size() != (QSizeF(size()) * devicePixelRatioF()).toSize())
        painter.fillRect(event->rect(), Qt::black);
    painter.drawImage(QPoint(0, 0), m_picture);
    if (m_newFrame) {
        m_newFrame = false;
        ++m_frames;
    }
}

void TVideoSurface::resizeEvent(QResizeEvent *)
{
    // The engine draws its latest frame again at the new size.
    if (m_engine)
        makeBuffers();
}

bool TVideoSurface::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}
