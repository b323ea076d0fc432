#include "movie.h"

#include "core/placement.h"
#include "platform/regions.h"
#include "platform/systemmove.h"
#include "widgets/image.h"
#include "widgets/panel.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>

namespace {

const QColor kNavy(0x00, 0x00, 0x80);
const QColor kTeal(0x00, 0x80, 0x80);

} // namespace

TfrmMovie::TfrmMovie(QWidget *owner)
    : TForm(fsStayOnTop, owner)
{
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kNavy);
    setPalette(pal);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    setFont(font);

    Image1 = new TImage(this);
    Image1->resize(17, 447);
    Image2 = new TImage(this);
    Image2->resize(623, 17);
    Image3 = new TImage(this);
    Image3->resize(623, 22);
    Image4 = new TImage(this);
    Image4->resize(17, 447);
    Tracker = new TTrackBar(this);
    MovieScreen = new TPanel(this, kTeal);

    for (TImage *image : {Image1, Image2, Image3, Image4})
        image->OnMouseDown = [this, image](TMouseButton b, TShiftState s, int x, int y) {
            MovieScreenMouseDown(image, b, s, x, y);
        };
    MovieScreen->OnMouseDown = [this](TMouseButton b, TShiftState s, int x, int y) {
        MovieScreenMouseDown(MovieScreen, b, s, x, y);
    };
    Tracker->OnChange = [this] { TrackerChange(); };
    // The window takes the keys, the bar among them: its own arrows would move it by a
    // millisecond.
    Tracker->setFocusPolicy(Qt::NoFocus);
    setFocusPolicy(Qt::StrongFocus);

    move(338, 110);
    resize(623 + 2 * ClientEdge, 486 + 2 * ClientEdge);
    FitToVideo(100, 0);
}

void TfrmMovie::FitToVideo(int Width, int Height)
{
    // The window never outgrows the screen it is on: a larger video is shown scaled down, and
    // the window moves back onto the screen where it would reach past it.
    const QSize frame(Image1->width() + Image4->width(), Image2->height() + Image3->height());
    // No screen is found when the window's corner lies outside them all; the widget's own screen
    // then stands in.
    const QScreen *screen = QGuiApplication::screenAt(pos());
    if (!screen)
        screen = this->screen();
    const QSize video(Width, Height);
    const QRect available =
        screen ? screen->availableGeometry() : QRect(pos(), video.expandedTo({}) + frame);
    const placement::PreviewFit fit = placement::fitPreview(video, frame, pos(), available);
    const int w = fit.window.width();
    const int h = fit.window.height();
    move(fit.window.topLeft());
    resize(w, h);
    LayoutComponents(); // a hidden window gets its resize event only when shown
    // The region is made from the window's size, so it has to be set again after each resize here
    // or the old outline would cut the new window.
    SetWindowRgn(this, CreateRoundRectRgn(1, 1, w - 1, h - 1, 75, 75), true);
}

void TfrmMovie::ShowMedia(QSize Video, int Length)
{
    FitToVideo(Video.width(), Video.height());
    Tracker->SetMin(0);
    Tracker->SetMax(Length);
    // A page is a twenty-fifth of the length: 100000 ms gives steps of 4000.
    Tracker->SetPageSize(Length / 25);
    Tracker->SetPosition(0);
    SetVisible(true);
}

// The strips keep their thickness along the client area's edges, the bar stays 24 pixels from
// the left and 22 from the right with its top 16 pixels above the bottom, and the panel takes
// what is left.
void TfrmMovie::LayoutComponents()
{
    const QRect client = rect().adjusted(ClientEdge, ClientEdge, -ClientEdge, -ClientEdge);
    const int left = Image1->width(), top = Image2->height();
    const int right = Image4->width(), bottom = Image3->height();
    Image2->setGeometry(client.left(), client.top(), client.width(), top);
    // QRect::bottom() is the last row inside, hence the + 1. In a window 490 high the client's
    // last row is 487, so the strip starts at 466.
    Image3->setGeometry(client.left(), client.bottom() + 1 - bottom, client.width(), bottom);
    // Clamped at zero, because a window lower than both strips would give a negative height.
    const int middle = qMax(0, client.height() - top - bottom);
    Image1->setGeometry(client.left(), client.top() + top, left, middle);
    Image4->setGeometry(client.right() + 1 - right, client.top() + top, right, middle);
    MovieScreen->setGeometry(client.left() + left, client.top() + top,
                             qMax(0, client.width() - left - right), middle);
    Tracker->setGeometry(client.left() + 24, client.bottom() + 1 - 16,
                         qMax(0, client.width() - 24 - 22), 17);
}

void TfrmMovie::keyPressEvent(QKeyEvent *event)
{
    if (event->modifiers() & ~Qt::KeypadModifier) {
        TForm::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Space:
        emit PauseRequested();
        break;
    case Qt::Key_Left:
    case Qt::Key_Right: {
        // Moving the bar seeks, as a move by the user does; it stops at either end.
        const int step = event->key() == Qt::Key_Left ? -KeySeekMs : KeySeekMs;
        Tracker->SetPosition(qBound(Tracker->Min(), Tracker->Position() + step, Tracker->Max()));
        break;
    }
    default:
        TForm::keyPressEvent(event);
        return;
    }
    event->accept();
}

void TfrmMovie::resizeEvent(QResizeEvent *event)
{
    TForm::resizeEvent(event);
    LayoutComponents();
}

void TfrmMovie::paintEvent(QPaintEvent *)
{
    // The sunken client edge: grey over white outside, dark over light inside.
    QPainter p(this);
    const QRect r = rect();
    auto edge = [&p](const QRect &box, const QColor &topLeft, const QColor &bottomRight) {
        p.setPen(topLeft);
        p.drawLine(box.topLeft(), box.topRight());
        p.drawLine(box.topLeft(), box.bottomLeft());
        p.setPen(bottomRight);
        p.drawLine(box.bottomLeft(), box.bottomRight());
        p.drawLine(box.topRight(), box.bottomRight());
    };
    // Two one-pixel outlines, the second inset by one, fill the ClientEdge of 2 that
    // LayoutComponents leaves free.
    edge(r, QColor(0x80, 0x80, 0x80), Qt::white);
    edge(r.adjusted(1, 1, -1, -1), QColor(0x40, 0x40, 0x40), QColor(0xD4, 0xD0, 0xC8));
}

void TfrmMovie::MovieScreenMouseDown(QWidget *Sender, TMouseButton Button, TShiftState, int X,
                                     int Y)
{
    if (Button == mbLeft)
        StartSystemMove(this, Sender, QPoint(X, Y));
    else if (Button == mbRight)
        emit PauseRequested();
}

void TfrmMovie::FollowPlayback(int position)
{
    // The flag covers only changes reported before SetPosition returns; TrackerChange then emits
    // no seek, which would otherwise send playback back to its own reported position.
    m_following = true;
    Tracker->SetPosition(position);
    m_following = false;
}

void TfrmMovie::TrackerChange()
{
    if (!m_following)
        emit SeekRequested(Tracker->Position());
}
