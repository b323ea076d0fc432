#pragma once

#include "widgets/form.h"
#include "widgets/mouse.h"

class TImage;

// The About window: the credits picture cut to the outline of its armchair. A left press on the
// seated figure hides it; a left press anywhere else drags it.
class TfrmAbout : public TForm
{
    Q_OBJECT
public:
    explicit TfrmAbout(QWidget *owner = nullptr);

    TImage *Image = nullptr;

    void ImageMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
    // Shows the window at the top of the Owner window's frame, centred across it.
    void ShowOver(const QRect &Owner);
};
