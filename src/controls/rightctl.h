#pragma once

#include "platform/form.h"

// The stop button window; the whole pause-play-stop strip while the controls are locked.
class TfrmCtlRight : public TForm
{
    Q_OBJECT
public:
    explicit TfrmCtlRight(QWidget *owner = nullptr);
    void ShowPlaying(bool) {}
    void ShowPaused(bool) {}
    void ShowStopped(bool) {}
};
