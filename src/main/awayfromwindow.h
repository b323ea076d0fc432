#pragma once

#include <functional>

// Runs `work` on a worker thread while the window's thread goes on handling events; `tick`
// runs every 100 ms meanwhile. Returns once the work is done.
void awayFromWindow(const std::function<void()> &work, const std::function<void()> &tick = {});
