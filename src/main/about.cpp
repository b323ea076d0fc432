#include "velloren.h"

#include "about/about.h"
#include "app/windowset.h"
#include "core/aboutwindow.h"

void TfrmVelloren::btnAboutClick()
{
    if (!frmAbout)
        return;
    frmAbout->SetLeft(about::centredLeft(Left(), Width(), frmAbout->Width()));
    frmAbout->SetTop(Top());
    frmAbout->SetVisible(true);
}
