#pragma once

#include "core/lamps.h"
#include "core/transport.h"
#include "widgets/form.h"
#include "widgets/mouse.h"

class TImage;

// The play button window, shown on its own while the controls are unlocked.
class TfrmCtlMiddle : public TForm
{
    Q_OBJECT
public:
    explicit TfrmCtlMiddle(QWidget *owner = nullptr);

    TImage *Image1 = nullptr;

    void Image1Click();
    void Image1MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
    // Paints the play triangle: lime while playing, black otherwise.
    void SetLampState(lamps::State State);

signals:
    // A click on the button: play the selected entry, or resume a paused preview.
    void PlayRequested();
};
