#pragma once

#include "core/transport.h"
#include "platform/form.h"
#include "platform/mouse.h"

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
    // The three buttons in one strip (locked layout).
    void ShapeLocked();
    // Each lamp lights or darkens its glyph in the strip and in its own window; lighting one
    // darkens all the others, in all three windows.
    void ShowPlaying(bool lit);
    void ShowPaused(bool lit);
    void ShowStopped(bool lit);
};
