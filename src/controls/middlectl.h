#pragma once

#include "core/transport.h"
#include "platform/form.h"
#include "platform/mouse.h"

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
    // Paints the play triangle lime when lit, black otherwise.
    void SetPlayLamp(bool lit);
};
