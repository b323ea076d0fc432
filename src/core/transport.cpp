/*
 * Builds the outlines of the transport windows by combining simple shapes, and turns mouse presses
 * into commands. A press on the stop window goes through stopWindowPress(), which asks stripZone()
 * only while the controls are locked.
 */
#include "transport.h"

namespace transport {

using region::Mode;

region::Shape pauseShape()
{
    return region::roundRect(1, 0, 89, 37, 175, 175)
        .combined(region::ellipse(31, 0, 49, 37), Mode::Diff)
        .combined(region::rect(40, 0, 150, 40), Mode::Diff);
}

region::Shape playShape()
{
    return region::roundRect(1, 1, 41, 39, 75, 75);
}

region::Shape stopShape()
{
    return region::roundRect(0, 2, 75, 39, 175, 175)
        .combined(region::ellipse(21, 0, 44, 42), Mode::Diff)
        .combined(region::rect(0, 2, 30, 40), Mode::Diff);
}

region::Shape stripShape()
{
    // The play button, columns 69 to 109, is added last, because the cut over columns 100 to 130
    // would otherwise take away its right side.
    return region::roundRect(1, 3, 67, 37, 175, 175)
        .combined(region::ellipse(31, 0, 49, 37), Mode::Diff)
        .combined(region::rect(38, 0, 67, 37), Mode::Diff)
        .combined(region::roundRect(113, 3, 179, 37, 175, 175), Mode::Xor)
        .combined(region::ellipse(124, 0, 149, 40), Mode::Diff)
        .combined(region::rect(100, 0, 130, 40), Mode::Diff)
        .combined(region::roundRect(69, 1, 109, 39, 75, 75), Mode::Xor);
}

// The gaps belong to no button: 35 is Pause, 36 to 67 is None and 68 is Play.
Command stripZone(int x)
{
    if (x >= 0 && x < 36)
        return Command::Pause;
    if (x > 67 && x < 110)
        return Command::Play;
    if (x > 142 && x < 180)
        return Command::Stop;
    return Command::None;
}

Command stopWindowPress(bool leftButton, bool ctrl, bool locked, int x)
{
    if (!leftButton)
        return Command::None;
    // Tested before the lock, so Ctrl moves the window in both layouts.
    if (ctrl)
        return Command::Move;
    return locked ? stripZone(x) : Command::Stop;
}

Command buttonWindowPress(bool leftButton, bool ctrl)
{
    return leftButton && ctrl ? Command::Move : Command::None;
}

} // namespace transport
