#include "middlectl.h"

TfrmCtlMiddle::TfrmCtlMiddle(QWidget *owner)
    : TForm(fsStayOnTop, owner)
{
    move(1376, 110);
    resize(40, 39);
}
