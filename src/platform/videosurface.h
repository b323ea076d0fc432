#pragma once

#include <QImage>
#include <QWidget>

#include <atomic>

struct mpv_handle;
struct mpv_render_context;

// The surface on which the engine draws video, laid over the whole of its display control and
// letting mouse presses through to that control. The engine draws each frame into a picture in
// the program's memory, scaled to the surface, and the surface paints that picture like any
// other widget: no OpenGL, so no graphics driver is loaded into the program for a preview, and
// nothing of one stays behind once the preview is over.
class TVideoSurface : public QWidget
{
    Q_OBJECT
public:
    explicit TVideoSurface(QWidget *display);
    ~TVideoSurface() override;

    // Starts the engine's renderer on this surface; false when the engine refuses it. The
    // engine then draws here until Detach.
    bool Attach(mpv_handle *mpv);
    void Detach();

    // Draws a frame the engine has waiting, now: the engine holds back until its frame is
    // drawn, and the program's thread may be waiting for the engine.
    void RenderPending();

    // New frames put on the screen so far.
    int FramesShown() const { return m_frames; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void frameReady();
    // Takes the engine's new frame, if it has one, into the picture.
    void takeFrame();
    // Draws the engine's latest frame into the picture, made anew when the size has changed.
    void renderFrame();

    mpv_render_context *m_render = nullptr;
    std::atomic<bool> m_updateQueued{false};
    QImage m_picture;
    bool m_newFrame = false; // drawn, not yet on the screen
    int m_frames = 0;
};
