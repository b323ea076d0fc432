#pragma once

#include "platform/form.h"

// The play button window.
class TfrmCtlMiddle : public TForm
{
    Q_OBJECT
public:
    explicit TfrmCtlMiddle(QWidget *owner = nullptr);
};
