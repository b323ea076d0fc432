#pragma once

// Reading what a media file says about itself: its tags (title, artist, album, track), its
// length and a short description of its format ("FLAC 44.1 kHz stereo", "H.264 1920×1080").
// Audio formats are read with TagLib, containers it does not know (and files it gives no length
// for) with FFmpeg's libavformat. Plain C++: this runs in the reader's own process
// (velloren-tagreader), in the fuzz target and in the benches, never in the program.

#include <cstdint>
#include <string>

namespace mediaread {

struct Result
{
    bool readable = false;
    int64_t durationMs = -1; // -1: not known
    int32_t track = 0;       // 0: none
    std::string title;
    std::string artist;
    std::string album;
    std::string format;
    // Why a file could not be read (for the log), when it could not.
    std::string error;
};

enum class Library : uint8_t { TagLib, AvFormat };

// The library a file's name sends it to first (its extension, letter case ignored).
Library chosenFor(const char *path);

// Reads the file with the library chosen for it; a file TagLib cannot read, or gives no length
// for, is read again with libavformat.
Result read(const char *path);

// Each library alone (for the benches and tests that compare them).
Result readWithTagLib(const char *path);
Result readWithAvFormat(const char *path);

// Quiets the libraries' own messages on standard error; once per process.
void quietLibraries();

} // namespace mediaread
