#pragma once

#include <system_error>
#include <thread>

namespace edit {

// Runs `first` here and `second` on a thread beside it, and returns once both are done; one after
// the other when no thread is to be had (only the thread's start is caught for that). Should
// `first` throw, the thread is still waited for before the exception goes on.
template <typename First, typename Second> void sideBySide(const First &first, const Second &second)
{
    std::thread other;
    try {
        other = std::thread(second);
    } catch (const std::system_error &) {
        first();
        second();
        return;
    }
    struct Join
    {
        std::thread &thread;
        ~Join() { thread.join(); }
    } join{other};
    first();
}

} // namespace edit
