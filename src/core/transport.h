#pragma once

#include "region.h"

namespace transport {

// Outlines of the transport windows, in window pixels.
region::Shape pauseShape(); // the pause window: a wedge with a bite on its right
region::Shape playShape();  // the play window: a round button
region::Shape stopShape();  // the stop window alone: the mirrored wedge, bite on its left
region::Shape stripShape(); // the locked strip: pause, play and stop side by side

// Where the stop window puts its picture: the stop button alone shows picture columns 104 on
// at the window's left edge; the strip shows the whole picture.
constexpr int kStopPictureLeft = -104;
constexpr int kStripPictureLeft = 0;
// The stop window's size in both layouts.
constexpr int kStopWindowWidth = 215;
constexpr int kStopWindowHeight = 65;
// In the unlocked row the stop window overlaps the play window's width by this much.
constexpr int kStopOverlap = 30;

enum class Command { None, Move, Pause, Play, Stop };

// The strip's button under picture column x; the row never matters.
Command stripZone(int x);

// What a press on the stop window does. A left press with Ctrl moves the window; any other
// button does nothing; a plain left press stops the preview on the lone stop button, or acts by
// the strip's zones while the controls are locked.
Command stopWindowPress(bool leftButton, bool ctrl, bool locked, int x);

// What a press on the pause or play window does: a left press with Ctrl moves the window;
// every other press leaves the action to the click.
Command buttonWindowPress(bool leftButton, bool ctrl);

} // namespace transport
