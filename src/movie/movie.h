#pragma once

#include "widgets/form.h"
#include "widgets/mouse.h"

class TImage;
class TPanel;
class TTrackBar;

// The floating preview window: a navy frame around the video panel with a position bar, cut to
// a rounded rectangle that fits tightly around the video.
class TfrmMovie : public TForm
{
    Q_OBJECT
public:
    explicit TfrmMovie(QWidget *owner = nullptr);

    TImage *Image1 = nullptr; // left strip of the frame
    TImage *Image2 = nullptr; // top strip
    TImage *Image3 = nullptr; // bottom strip, under the position bar
    TImage *Image4 = nullptr; // right strip
    TTrackBar *Tracker = nullptr;
    TPanel *MovieScreen = nullptr; // the video is drawn inside it

    // Sizes the window around a video area of Width x Height pixels and cuts it to shape; the
    // top-left corner stays where it is.
    void FitToVideo(int Width, int Height);
    // A preview starts: the window fits around its Video (a sound has no picture), the position
    // bar spans its Length from the start, and the window shows.
    void ShowMedia(QSize Video, int Length);

    void MovieScreenMouseDown(QWidget *Sender, TMouseButton Button, TShiftState Shift, int X,
                              int Y);
    void TrackerChange();
    // Moves the position bar to where playback is now; unlike a move by the user, this seeks
    // nowhere.
    void FollowPlayback(int position);

    // The sunken edge drawn just inside the window's outline, around the client area.
    static constexpr int ClientEdge = 2;
    // How far Left and Right move playback, in milliseconds.
    static constexpr int KeySeekMs = 5000;

signals:
    // A right click on the window: pause the preview, or resume it.
    void PauseRequested();
    // The user moved the position bar.
    void SeekRequested(int Position);

protected:
    // Space pauses and plays, Left and Right seek back and on (Escape, which stops, is the
    // program's own shortcut in every window).
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void LayoutComponents();

    bool m_following = false; // the bar is being moved to follow playback
};
