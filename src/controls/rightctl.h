#pragma once

#include "core/lamps.h"
#include "core/transport.h"
#include "widgets/form.h"
#include "widgets/mouse.h"

class TImage;

// The stop button window; the whole pause-play-stop strip while the controls are locked.
class TfrmCtlRight : public TForm
{
    Q_OBJECT
public:
    explicit TfrmCtlRight(QWidget *owner = nullptr);

    TImage *Image1 = nullptr;

    void Image1MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
    // The stop button alone (unlocked layout).
    void ShapeUnlocked();
    // The three buttons in one strip (locked layout). A press acts by the layout the window
    // has at that moment.
    void ShapeLocked();
    // Paints the strip's three lamps: the state's own lit, the others black.
    void SetLampState(lamps::State State);

signals:
    // A press on a button of the strip, or anywhere on the lone stop button.
    void PauseRequested();
    void PlayRequested();
    void StopRequested();

private:
    bool m_locked = false; // shaped as the strip
};
