#pragma once

#include <QImage>
#include <QWidget>

class TMpvSession;

// The surface on which the engine draws video, laid over the whole of its display control and
// letting mouse presses through to that control. The engine process draws each frame, scaled to
// the surface, into one of two pictures in memory it shares with the program, and the surface
// paints the latest like any other widget while the engine draws the next into the other: no
// OpenGL, so no graphics driver is loaded for a preview.
class TVideoSurface : public QWidget
{
    Q_OBJECT
public:
    explicit TVideoSurface(QWidget *display);
    ~TVideoSurface() override;

    // Starts the engine's renderer on this surface; false when the engine refuses it. The
    // engine then draws here until Detach, which must come before the engine ends.
    bool Attach(TMpvSession *engine);
    void Detach();

    // New frames put on the screen so far.
    int FramesShown() const { return m_frames; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // Shows the frame the engine has drawn into buffer `index`, and frees the other for it.
    void takeFrame(quint32 generation, int index);
    // Gives the engine new pictures to draw into when the surface's size has changed.
    void makeBuffers();

    TMpvSession *m_engine = nullptr;
    quint32 m_generation = 0;
    QImage m_buffers[2];
    QImage m_picture;        // the one shown
    bool m_newFrame = false; // drawn, not yet on the screen
    int m_frames = 0;
};
