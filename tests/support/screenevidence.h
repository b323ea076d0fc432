#pragma once

// What a window test on the X server leaves when one of its functions fails: a screenshot of the
// whole screen as it stood at the failure, in the folder $E2E_EVIDENCE (CTest points it into the
// build tree), with its path printed. Call keepScreenOnFailure() first thing in cleanup(), which
// QtTest runs right after each test function.
void keepScreenOnFailure();
