#pragma once

#include "core/lamps.h"
#include "core/transport.h"
#include "widgets/form.h"
#include "widgets/mouse.h"

class TImage;

// The pause button window, shown on its own while the controls are unlocked.
class TfrmCtlLeft : public TForm
{
    Q_OBJECT
public:
    explicit TfrmCtlLeft(QWidget *owner = nullptr);

    TImage *Image1 = nullptr;

    void Image1Click();
    void Image1MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
    // Paints the pause bars: yellow while paused, black otherwise.
    void SetLampState(lamps::State State);

signals:
    // A click on the button: pause the preview, or resume it.
    void PauseRequested();
};
