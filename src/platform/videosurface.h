#pragma once

#include <QPointer>
#include <QWidget>

struct mpv_handle;
class TVideoWindow;

// The surface on which the engine draws video, laid over the whole of its display control and
// letting mouse presses through to that control. The picture goes straight into a window of its
// own inside the display (an OpenGL window in a container), with no copy through the program's
// own painting. It exists only where the platform has OpenGL.
class TVideoSurface : public QWidget
{
    Q_OBJECT
public:
    explicit TVideoSurface(QWidget *display);
    ~TVideoSurface() override;

    // Whether video surfaces can be made on this platform.
    static bool Available();

    // Starts the engine's renderer on this surface; false when no OpenGL context is to be had.
    // The engine then draws here until Detach.
    bool Attach(mpv_handle *mpv);
    void Detach();

    // Draws a frame the engine has waiting, now: the engine holds back until its frame is
    // drawn, and the program's thread may be waiting for the engine.
    void RenderPending();

    // New frames put on the screen so far.
    int FramesShown() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QPointer<TVideoWindow> m_window;
    QWidget *m_container = nullptr;
};
