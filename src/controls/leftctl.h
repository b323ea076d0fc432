#pragma once

#include "platform/form.h"

// The pause button window.
class TfrmCtlLeft : public TForm
{
    Q_OBJECT
public:
    explicit TfrmCtlLeft(QWidget *owner = nullptr);
};
