#pragma once

#include "platform/form.h"

// The floating preview window: a navy frame around the video panel with a position bar.
class TfrmMovie : public TForm
{
    Q_OBJECT
public:
    explicit TfrmMovie(QWidget *owner = nullptr);
};
