#include "leftctl.h"

TfrmCtlLeft::TfrmCtlLeft(QWidget *owner)
    : TForm(fsStayOnTop, owner)
{
    move(1260, 109);
    resize(45, 65);
}
