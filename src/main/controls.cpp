#include "velloren.h"

#include "platform/mediaplayer.h"

void TfrmVelloren::ShowControls()
{
    const bool relayout = ControlsRelayout;
    ControlsRelayout = false;
    emit ControlsShowing(ControlsLocked, relayout, QPoint(Left(), Top()));
    // The mode means something only while media is open; the player is gone after the close.
    emit LampStateChanged(LampStateOf(Player && Player->DeviceID() != 0 ? Player->Mode() : 0));
}

void TfrmVelloren::HideControls()
{
    emit ControlsHiding();
}

lamps::State TfrmVelloren::LampStateOf(int Mode)
{
    switch (Mode) {
    case mpPlaying:
        return lamps::State::Playing;
    case mpPaused:
        return lamps::State::Paused;
    default:
        return lamps::State::Stopped;
    }
}
