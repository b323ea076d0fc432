#include "about.h"

TfrmAbout::TfrmAbout(QWidget *owner)
    : TForm(fsStayOnTop, owner)
{
    move(895, 107);
    resize(640, 600);
}
