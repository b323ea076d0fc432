#pragma once

#include "platform/form.h"

// The About window: the credits picture cut to the outline of its armchair.
class TfrmAbout : public TForm
{
    Q_OBJECT
public:
    explicit TfrmAbout(QWidget *owner = nullptr);
};
