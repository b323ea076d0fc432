#include "about.h"

#include <QCoreApplication>

#include "core/aboutwindow.h"
#include "core/logging.h"
#include "platform/exception.h"
#include "platform/regions.h"
#include "platform/systemmove.h"
#include "widgets/formpictures.h"
#include "widgets/image.h"

TfrmAbout::TfrmAbout(QWidget *owner)
    : TForm(fsStayOnTop, owner)
{
    setWindowTitle(QCoreApplication::translate("TfrmAbout", "About"));
    move(895, 107);
    setFixedSize(640, 600);
    // The picture is one column narrower than the window; the form colour shows in that column
    // when the window keeps its rectangle.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xF0, 0xF0, 0xF0));
    setPalette(pal);

    Image = new TImage(this, FormPicture("about"));
    Image->setGeometry(0, 0, 640, 600);
    Image->OnMouseDown = [this](TMouseButton b, TShiftState s, int x, int y) {
        ImageMouseDown(b, s, x, y);
    };

    // A shape that cannot be made leaves the window rectangular; nothing is reported.
    try {
        SetWindowRgn(this, CreatePolygonRgn(about::outline()), true);
    } catch (const Exception &e) {
        qCWarning(lcDesktop).noquote() << "the About window keeps its rectangle:" << e.Message();
    }
}

void TfrmAbout::ImageMouseDown(TMouseButton Button, TShiftState, int X, int Y)
{
    switch (about::pressAction(Button == mbLeft, X, Y)) {
    case about::Press::Hide:
        SetVisible(false);
        break;
    case about::Press::Move:
        StartSystemMove(this, Image, QPoint(X, Y));
        break;
    case about::Press::Ignore:
        break;
    }
}

void TfrmAbout::ShowOver(const QRect &Owner)
{
    SetLeft(about::centredLeft(Owner.left(), Owner.width(), Width()));
    SetTop(Owner.top());
    SetVisible(true);
}
