#include "windowset.h"

#include "about/about.h"
#include "controls/leftctl.h"
#include "controls/middlectl.h"
#include "controls/rightctl.h"
#include "main/velloren.h"
#include "movie/movie.h"

TfrmVelloren *frmVelloren = nullptr;
TfrmAbout *frmAbout = nullptr;
TfrmMovie *frmMovie = nullptr;
TfrmCtlLeft *frmCtlLeft = nullptr;
TfrmCtlMiddle *frmCtlMiddle = nullptr;
TfrmCtlRight *frmCtlRight = nullptr;

bool CreateWindowSet()
{
    // The main window sets its own pointer before its constructor body runs on, so that the
    // construction can already reach it.
    new TfrmVelloren();
    if (frmVelloren->Closed())
        return false;
    frmVelloren->SetVisible(true);
    frmAbout = new TfrmAbout();
    frmMovie = new TfrmMovie();
    frmCtlLeft = new TfrmCtlLeft();
    frmCtlMiddle = new TfrmCtlMiddle();
    frmCtlRight = new TfrmCtlRight();
    // Queued: it runs once the preview's map request has gone out, so that the window manager
    // has taken the preview on when it learns that the transport windows belong above it.
    QObject::connect(frmMovie, &TForm::shown, frmVelloren, &TfrmVelloren::KeepControlsAbovePreview,
                     Qt::QueuedConnection);
    return true;
}

void DestroyWindowSet()
{
    delete frmVelloren;
    frmVelloren = nullptr;
    delete frmAbout;
    frmAbout = nullptr;
    delete frmMovie;
    frmMovie = nullptr;
    delete frmCtlLeft;
    frmCtlLeft = nullptr;
    delete frmCtlMiddle;
    frmCtlMiddle = nullptr;
    delete frmCtlRight;
    frmCtlRight = nullptr;
}
