#pragma once

#include <QOpenGLWidget>

#include <atomic>

struct mpv_handle;
struct mpv_render_context;

// The surface on which the engine draws video: an OpenGL widget laid over the whole of its
// display control, letting mouse presses through to that control. It exists only where the
// platform has OpenGL.
class TVideoSurface : public QOpenGLWidget
{
    Q_OBJECT
public:
    explicit TVideoSurface(QWidget *display);
    ~TVideoSurface() override;

    // Whether video surfaces can be made on this platform.
    static bool Available();

    // Starts the engine's renderer on this surface's context; false when no context is to be had.
    // The engine then draws here until Detach.
    bool Attach(mpv_handle *mpv);
    void Detach();
    bool Attached() const { return m_render != nullptr; }

    // Draws a frame the engine has waiting, now: the engine holds back until its frame is
    // drawn, and the program's thread may be waiting for the engine.
    void RenderPending();

    // New frames drawn so far.
    int FramesShown() const { return m_frames; }

protected:
    void resizeGL(int w, int h) override;
    void paintGL() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void frameReady();
    void drawNow();
    void renderFrame();

    mpv_render_context *m_render = nullptr;
    std::atomic<bool> m_updateQueued{false};
    bool m_newFrame = false; // drawn, not yet shown
    bool m_stale = true;     // the framebuffer lacks the engine's current frame
    bool m_sizing = true;    // follows the display's size
    int m_frames = 0;
};
