#pragma once

// The messages between the program and its tag reader processes (velloren-tagreader), framed as
// the engine's are (engineprotocol.h: a 32-bit length, a type byte, the fields). Plain C++: the
// reader process links no Qt.

#include "engineprotocol.h"

namespace tagproto {

using engineproto::Reader;
using engineproto::Receiver;
using engineproto::Writer;

// The descriptor number of the socket in the reader process.
constexpr int kChildFd = engineproto::kChildFd;

enum class Msg : uint8_t {
    // Program -> reader: u32 count, (u64 id, string path)...: read these files, in order.
    Read = 1,
    // Reader -> program, one per file read, in the order they were asked for: u64 id,
    // u8 readable, i64 duration in ms (-1: not known), i32 track, string title, string artist,
    // string album, string format, string error (why it could not be read).
    Result = 64,
};

inline Writer writer(Msg type)
{
    return Writer(engineproto::Msg(type));
}

} // namespace tagproto
