// The tag reader process: reads the tags and lengths of the files the program names over the
// socket it inherits as descriptor 3 (platform/tagprotocol.h), one answer per file, in order.
// The libraries parse files from anywhere, so they run here and not in the program: a file that
// crashes or hangs them ends only this process, which the program replaces. It ends when the
// socket closes, or when the program ends.

#include "mediaread.h"
#include "platform/tagprotocol.h"

#include <csignal>
#include <cstdlib>
#include <string>
#include <sys/prctl.h>
#include <sys/resource.h>

using tagproto::Msg;

namespace {

int g_socket = tagproto::kChildFd;

void answer(uint64_t id, const mediaread::Result &result)
{
    tagproto::Writer message = tagproto::writer(Msg::Result);
    message.put(id)
        .put(uint8_t(result.readable))
        .put(int64_t(result.durationMs))
        .put(int32_t(result.track))
        .str(result.title)
        .str(result.artist)
        .str(result.album)
        .str(result.format)
        .str(result.error);
    if (!engineproto::send(g_socket, message.bytes()))
        std::_Exit(0); // the program is gone
}

bool sanitized()
{
#if defined(__SANITIZE_ADDRESS__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return true;
#else
    return false;
#endif
#else
    return false;
#endif
}

} // namespace

int main(int argc, char **argv)
{
    // Ends with the program that started it, whatever ends that one.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (argc > 1 && std::atoll(argv[1]) != int64_t(::getppid()))
        return 0; // the program ended before this process could follow it
    std::signal(SIGPIPE, SIG_IGN);
    // A crash on a damaged file leaves no core file behind, and a file that makes a library ask
    // for gigabytes gets none (the sanitizers' shadow memory needs far more address space).
    rlimit none{0, 0};
    ::setrlimit(RLIMIT_CORE, &none);
    if (!sanitized()) {
        rlimit memory{rlim_t(2) << 30, rlim_t(2) << 30};
        ::setrlimit(RLIMIT_AS, &memory);
    }
    mediaread::quietLibraries();

    tagproto::Receiver receiver;
    std::string body;
    for (;;) {
        const auto read = receiver.fill(g_socket);
        if (read == tagproto::Receiver::Read::Closed)
            return 0;
        while (receiver.next(body)) {
            tagproto::Reader in(body.data(), body.size());
            if (Msg(in.get<uint8_t>()) != Msg::Read)
                return 2;
            const uint32_t count = in.get<uint32_t>();
            for (uint32_t i = 0; i < count && !in.broken(); ++i) {
                const uint64_t id = in.get<uint64_t>();
                const std::string path = in.str();
                if (in.broken())
                    return 2;
                answer(id, mediaread::read(path.c_str()));
            }
        }
        if (receiver.broken)
            return 2;
    }
}
