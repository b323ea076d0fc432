#include "movie.h"

TfrmMovie::TfrmMovie(QWidget *owner)
    : TForm(fsStayOnTop, owner)
{
    move(338, 110);
    resize(134, 39);
}
