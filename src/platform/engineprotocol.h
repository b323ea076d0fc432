#pragma once

// The messages between the program and its engine process, over a stream socket pair: each is a
// 32-bit length, then that many bytes: a type byte and its fields. Numbers are in the machine's
// own byte order (both ends run on it); strings are a 32-bit length and their bytes, passed
// unchanged (file names need not be UTF-8). File descriptors travel beside a message's first
// bytes (SCM_RIGHTS). Plain C++: the engine process links no Qt.

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <deque>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace engineproto {

// The descriptor number of the socket in the engine process.
constexpr int kChildFd = 3;
// The longest message either side accepts; a longer length is a broken stream.
constexpr uint32_t kMaxMessage = 16 * 1024 * 1024;

enum class Msg : uint8_t {
    // Program -> engine. Every request but Buffers and Shown gets one Reply, in order.
    Start = 1,     // string log level, u32 count, (string name, string value, u8 required)...
    SetProperty,   // string name, string value
    SetFlag,       // string name, u8 value
    GetDouble,     // string name
    GetInt,        // string name
    GetFlag,       // string name
    Command,       // u32 count, string argument...; the reply's number: the new file's entry id
    Observe,       // string name: its changes come as PropertyChange events
    AttachVideo,   // the engine draws frames into the buffers given next
    DetachVideo,   // and stops drawing
    Buffers,       // u32 generation, i32 width, i32 height, i64 stride; two memfds beside it
    Shown,         // u32 generation: the program has taken the last frame; the other is free
    ObserveNumber, // string name: its changes come as PropertyChange events with the number
    // Engine -> program.
    Reply = 64, // i32 error (the engine's code, negative on failure), i64 number, f64 number,
                // string text (Start: why it did not start)
    Event,      // u32 event id, i64 entry id, i32 error, u32 reason, string name, u8 flag,
                // f64 number (a number property's value; its flag says whether it has one)
    Log,        // u32 level (the engine's), string prefix, string text
    Frame,      // u32 generation, u32 buffer index
    ErrorTexts, // u32 count, (i32 code, string text)...: the engine's text for each error code
};

// Builds one message.
class Writer
{
public:
    explicit Writer(Msg type)
        : m_data(4, '\0')
    {
        put(uint8_t(type));
    }
    template <typename T> Writer &put(T value)
    {
        m_data.append(reinterpret_cast<const char *>(&value), sizeof value);
        return *this;
    }
    Writer &str(const char *data, size_t size)
    {
        put(uint32_t(size));
        m_data.append(data, size);
        return *this;
    }
    Writer &str(const std::string &text) { return str(text.data(), text.size()); }
    // The message with its length in front.
    const std::string &bytes()
    {
        const uint32_t length = uint32_t(m_data.size() - 4);
        std::memcpy(m_data.data(), &length, 4);
        return m_data;
    }

private:
    std::string m_data;
};

// Reads the fields of one message; a field past the end reads as zero or empty and marks the
// message broken.
class Reader
{
public:
    Reader(const char *data, size_t size)
        : m_data(data)
        , m_size(size)
    {
    }
    Msg type() { return Msg(get<uint8_t>()); }
    template <typename T> T get()
    {
        T value{};
        if (m_size - m_at < sizeof value) {
            m_broken = true;
            m_at = m_size;
            return value;
        }
        std::memcpy(&value, m_data + m_at, sizeof value);
        m_at += sizeof value;
        return value;
    }
    std::string str()
    {
        const uint32_t size = get<uint32_t>();
        if (m_size - m_at < size) {
            m_broken = true;
            m_at = m_size;
            return {};
        }
        std::string text(m_data + m_at, size);
        m_at += size;
        return text;
    }
    bool broken() const { return m_broken; }

private:
    const char *m_data;
    size_t m_size;
    size_t m_at = 0;
    bool m_broken = false;
};

// Sends a whole message, with descriptors beside its first byte; false when the peer is gone.
inline bool send(int fd, const std::string &bytes, const std::vector<int> &fds = {})
{
    size_t sent = 0;
    while (sent < bytes.size()) {
        iovec io{const_cast<char *>(bytes.data() + sent), bytes.size() - sent};
        msghdr message{};
        message.msg_iov = &io;
        message.msg_iovlen = 1;
        std::vector<char> control;
        if (sent == 0 && !fds.empty()) {
            control.resize(CMSG_SPACE(sizeof(int) * fds.size()));
            message.msg_control = control.data();
            message.msg_controllen = control.size();
            cmsghdr *header = CMSG_FIRSTHDR(&message);
            header->cmsg_level = SOL_SOCKET;
            header->cmsg_type = SCM_RIGHTS;
            header->cmsg_len = CMSG_LEN(sizeof(int) * fds.size());
            std::memcpy(CMSG_DATA(header), fds.data(), sizeof(int) * fds.size());
        }
        const ssize_t n = ::sendmsg(fd, &message, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EAGAIN) {
            // A full socket on a non-blocking end: the peer reads again soon.
            ::usleep(1000);
            continue;
        }
        if (n <= 0)
            return false;
        sent += size_t(n);
    }
    return true;
}

// Collects the bytes and descriptors that arrive, and cuts them into messages.
class Receiver
{
public:
    ~Receiver()
    {
        for (int fd : m_fds)
            ::close(fd);
    }
    enum class Read { Some, None, Closed };
    // Reads what waits on the socket: Some, None (it would block), Closed (the peer is gone or
    // the stream is broken).
    Read fill(int fd)
    {
        char buffer[65536];
        iovec io{buffer, sizeof buffer};
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * 8)];
        msghdr message{};
        message.msg_iov = &io;
        message.msg_iovlen = 1;
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        ssize_t n;
        do
            n = ::recvmsg(fd, &message, MSG_CMSG_CLOEXEC);
        while (n < 0 && errno == EINTR);
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return Read::None;
        if (n <= 0)
            return Read::Closed;
        for (cmsghdr *header = CMSG_FIRSTHDR(&message); header;
             header = CMSG_NXTHDR(&message, header)) {
            if (header->cmsg_level != SOL_SOCKET || header->cmsg_type != SCM_RIGHTS)
                continue;
            const size_t count = (header->cmsg_len - CMSG_LEN(0)) / sizeof(int);
            for (size_t i = 0; i < count; ++i) {
                int received;
                std::memcpy(&received, CMSG_DATA(header) + i * sizeof(int), sizeof(int));
                m_fds.push_back(received);
            }
        }
        m_data.append(buffer, size_t(n));
        return Read::Some;
    }
    // Takes the next whole message into `body`; false when none is whole yet. A length past the
    // limit breaks the stream: `broken` is set.
    bool next(std::string &body)
    {
        if (m_data.size() - m_at < 4)
            return compact();
        uint32_t length;
        std::memcpy(&length, m_data.data() + m_at, 4);
        if (length == 0 || length > kMaxMessage) {
            broken = true;
            return false;
        }
        if (m_data.size() - m_at - 4 < length)
            return compact();
        body.assign(m_data, m_at + 4, length);
        m_at += 4 + length;
        return true;
    }
    // The next descriptor that came, or -1; the caller owns it.
    int takeFd()
    {
        if (m_fds.empty())
            return -1;
        const int fd = m_fds.front();
        m_fds.pop_front();
        return fd;
    }
    bool broken = false;

private:
    bool compact()
    {
        m_data.erase(0, m_at);
        m_at = 0;
        return false;
    }
    std::string m_data;
    size_t m_at = 0;
    std::deque<int> m_fds;
};

} // namespace engineproto
