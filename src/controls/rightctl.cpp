#include "rightctl.h"

TfrmCtlRight::TfrmCtlRight(QWidget *owner)
    : TForm(fsStayOnTop, owner)
{
    move(1024, 112);
    resize(215, 65);
}
