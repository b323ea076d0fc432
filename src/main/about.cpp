/*
 * Emits the about request together with the window's current position and size.
 */
#include "velloren.h"

void TfrmVelloren::btnAboutClick()
{
    emit AboutRequested(QRect(Left(), Top(), Width(), Height()));
}
