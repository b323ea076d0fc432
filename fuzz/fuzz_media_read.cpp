// Fuzz target for the tag reader's reading entry point (src/tagreader/mediaread.h), as the
// reader process runs it: an input's first byte chooses the file's extension (so the library
// its name sends it to), the rest is the file. Neither TagLib nor libavformat may crash, hang or
// leak on it, and what comes back is whole.
#include "mediaread.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

const char *const kExtensions[] = {"mp3", "flac", "ogg",  "opus", "m4a", "wav",
                                   "mp4", "mkv",  "webm", "avi",  "ts",  "mov"};

std::string folder()
{
    static std::string made = [] {
        char name[] = "/tmp/velloren-fuzz-media-XXXXXX";
        if (!::mkdtemp(name))
            std::abort();
        return std::string(name);
    }();
    return made;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    mediaread::quietLibraries();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const std::string path =
        folder() + "/input." + kExtensions[data[0] % (sizeof kExtensions / sizeof *kExtensions)];
    FILE *file = std::fopen(path.c_str(), "wb");
    if (!file)
        std::abort();
    if (size > 1 && std::fwrite(data + 1, 1, size - 1, file) != size - 1)
        std::abort();
    std::fclose(file);
    const mediaread::Result result = mediaread::read(path.c_str());
    // A result says it was read, or why not; a length is known or -1.
    if (result.readable == !result.error.empty() && !result.readable)
        std::abort();
    if (result.durationMs < -1)
        std::abort();
    ::unlink(path.c_str());
    return 0;
}
