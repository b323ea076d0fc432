// The engine process: one libmpv engine, driven by the program over the socket it inherits as
// descriptor 3 (platform/engineprotocol.h). It draws video frames into the two shared buffers
// the program gives it and ends when the socket closes, or when the program ends: whatever ends
// the program, the kernel ends this process too.

#include "platform/engineprotocol.h"

#include <mpv/client.h>
#include <mpv/render.h>

#include <atomic>
#include <clocale>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <string>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <thread>
#include <unistd.h>

using engineproto::Msg;
using engineproto::Reader;
using engineproto::Writer;

namespace {

int g_socket = engineproto::kChildFd;
std::mutex g_sendLock; // the main thread and the drawing thread both send

// Sends one whole message under the lock, so messages from the two threads cannot mix on the
// socket. A failed send ends the process at once through _Exit, without destructors or exit
// handlers, which works from either thread, even while the drawing thread holds Drawer's m_lock.
void sendMessage(Writer &message)
{
    std::lock_guard lock(g_sendLock);
    if (!engineproto::send(g_socket, message.bytes()))
        std::_Exit(0); // the program is gone: nothing left to do
}

// Answers a request. The message names no request, so the order of the replies is the order in
// which requests were handled. Integer and flag results travel in number, doubles in real, and
// text explains a failure while starting; Buffers and Shown get no reply.
void reply(int error, int64_t number = 0, double real = 0, const std::string &text = {})
{
    Writer message(Msg::Reply);
    message.put(int32_t(error)).put(number).put(real).str(text);
    sendMessage(message);
}

// Carries the engine's own messages and the warnings of start() alike. prefix must not be null,
// since its length is taken with strlen.
void sendLog(uint32_t level, const char *prefix, const std::string &text)
{
    Writer message(Msg::Log);
    message.put(level).str(prefix, std::strlen(prefix)).str(text);
    sendMessage(message);
}

// Shared memory the program paints from; the engine draws into one buffer while the program
// shows the other.
struct Buffer
{
    // Null means nothing is mapped, which is also how run() sees that it has nowhere to draw. The
    // size is kept because munmap needs it.
    void *pixels = nullptr;
    size_t size = 0;
};

// Draws the engine's frames on a thread of its own, so that a command that waits for the
// engine's video output never waits for a frame only this process can draw.
class Drawer
{
public:
    // Takes ownership of the render context. The callback runs on the engine's threads, where
    // libmpv forbids calls back into its API, so it only sets a flag and wakes run(), which makes
    // the update call itself. News that comes before the thread runs is not lost: m_update stays
    // set until run() looks at it.
    explicit Drawer(mpv_render_context *render)
        : m_render(render)
    {
        mpv_render_context_set_update_callback(
            m_render,
            [](void *self) {
                auto *drawer = static_cast<Drawer *>(self);
                std::lock_guard lock(drawer->m_lock);
                drawer->m_update = true;
                drawer->m_wake.notify_one();
            },
            this);
        m_thread = std::thread([this] { run(); });
    }
    // The order matters: the thread is joined first, so that nobody renders with the context when
    // it is freed, and the buffers are unmapped last. The callback may still come until the
    // context is freed, so the lock and the flags it touches must outlive that call, as members do
    // here.
    ~Drawer()
    {
        {
            std::lock_guard lock(m_lock);
            m_stop = true;
            m_wake.notify_one();
        }
        m_thread.join();
        // Returns once the engine no longer uses the renderer.
        mpv_render_context_free(m_render);
        unmap();
    }
    // Replaces both buffers and takes ownership of the two descriptors. Called on the main thread,
    // it blocks while a frame is being drawn. Afterwards either both buffers are mapped or neither
    // is; with neither, run() keeps a waiting frame pending until usable buffers arrive.
    void setBuffers(uint32_t generation, int width, int height, int64_t stride, int fd0, int fd1)
    {
        std::unique_lock lock(m_lock);
        // The buffers a frame is being drawn into stay until it is drawn.
        m_idle.wait(lock, [this] { return !m_drawing; });
        unmap();
        m_generation = generation;
        m_width = width;
        m_height = height;
        m_stride = size_t(stride);
        const size_t size = size_t(stride) * size_t(height);
        int fds[2] = {fd0, fd1};
        // Four bytes go to a pixel, so a width of 100 needs a stride of at least 400; padding
        // beyond that is allowed. The size test also keeps zero and negative dimensions away from
        // mmap.
        bool ok = width > 0 && height > 0 && stride >= int64_t(width) * 4;
        for (int i = 0; i < 2; ++i) {
            void *pixels = ok && fds[i] >= 0
                               ? mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fds[i], 0)
                               : MAP_FAILED;
            if (pixels == MAP_FAILED)
                ok = false;
            else
                m_buffers[i] = {pixels, size};
            // The mapping stays valid after its descriptor is closed, and the descriptor is closed
            // on failure too, so none leaks when buffers are replaced often.
            if (fds[i] >= 0)
                ::close(fds[i]);
        }
        if (!ok)
            unmap();
        // The new pair starts afresh at buffer 0. A frame in the old pair that was never
        // acknowledged must not hold back drawing into the new one, as its acknowledgement will
        // carry an old generation and be ignored.
        m_next = 0;
        m_awaitingShown = false;
        // The latest frame again, at the new size.
        m_redraw = m_drawnOnce;
        m_wake.notify_one();
    }
    // The program has taken the last frame, so the other buffer is free to draw into. An answer
    // for earlier buffers is dropped; taken as current, it could release a buffer the program is
    // still showing.
    void shown(uint32_t generation)
    {
        std::lock_guard lock(m_lock);
        if (generation != m_generation)
            return;
        m_awaitingShown = false;
        m_wake.notify_one();
    }

private:
    void unmap()
    {
        for (Buffer &buffer : m_buffers) {
            if (buffer.pixels)
                munmap(buffer.pixels, buffer.size);
            buffer = {};
        }
    }
    // The drawing thread's loop. It holds m_lock except while waiting and during the two calls
    // into the renderer. Engine news comes before drawing, and at most one frame is out at a time:
    // after sending one, the loop draws no other until shown() or setBuffers() clears
    // m_awaitingShown. Frames announced meanwhile merge into the single flag m_frameWaiting, so a
    // slow program gets the latest frame and not a queue.
    void run()
    {
        std::unique_lock lock(m_lock);
        for (;;) {
            m_wake.wait(lock, [this] {
                return m_stop || m_update ||
                       ((m_frameWaiting || m_redraw) && !m_awaitingShown && m_buffers[0].pixels);
            });
            if (m_stop)
                return;
            if (m_update) {
                // Cleared before the call, so that news arriving during it sets the flag again and
                // gets another round. The lock is let go because the callback needs it.
                m_update = false;
                lock.unlock();
                const uint64_t flags = mpv_render_context_update(m_render);
                lock.lock();
                if (flags & MPV_RENDER_UPDATE_FRAME)
                    m_frameWaiting = true;
                // Back to the wait, so that a stop or further news set while the lock was free is
                // seen before any drawing.
                continue;
            }
            // Drawn outside the lock, which the engine's update call takes; new buffers wait
            // until this frame is in the old ones.
            const int index = m_next;
            int size[2] = {m_width, m_height};
            size_t stride = m_stride;
            // The bytes of a native 0xffRRGGBB word, as the program paints them.
            const char *format = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? "bgr0" : "0rgb";
            mpv_render_param params[] = {
                {MPV_RENDER_PARAM_SW_SIZE, size},
                {MPV_RENDER_PARAM_SW_FORMAT, const_cast<char *>(format)},
                {MPV_RENDER_PARAM_SW_STRIDE, &stride},
                {MPV_RENDER_PARAM_SW_POINTER, m_buffers[index].pixels},
                {MPV_RENDER_PARAM_INVALID, nullptr},
            };
            // Both flags are cleared before the lock is let go; a frame announced while this one
            // is drawn sets m_update and is handled in a later round. m_drawing keeps setBuffers()
            // from unmapping the memory being written.
            m_frameWaiting = false;
            m_redraw = false;
            m_drawing = true;
            lock.unlock();
            const int drawn = mpv_render_context_render(m_render, params);
            lock.lock();
            m_drawing = false;
            m_idle.notify_all();
            // Nothing is announced after a failed draw, and m_next stays, so the next frame goes
            // into the same buffer.
            if (drawn < 0)
                continue;
            m_drawnOnce = true;
            m_awaitingShown = true;
            // The buffers take turns: after index 0 comes 1 - 0 = 1, then 1 - 1 = 0. The lock is
            // held from the end of the drawing until the message is sent, so m_generation still
            // names the buffers this frame is in.
            m_next = 1 - index;
            Writer message(Msg::Frame);
            message.put(m_generation).put(uint32_t(index));
            sendMessage(message);
        }
    }

    mpv_render_context *m_render;
    std::thread m_thread;
    std::mutex m_lock;
    std::condition_variable m_wake;
    std::condition_variable m_idle; // no frame is being drawn
    bool m_drawing = false;
    bool m_stop = false;
    bool m_update = false;        // the engine has news for the renderer
    bool m_frameWaiting = false;  // a new frame is to be drawn
    bool m_redraw = false;        // the latest frame is to be drawn again
    bool m_drawnOnce = false;     // a frame has been drawn
    bool m_awaitingShown = false; // the program has not taken the last frame drawn yet
    uint32_t m_generation = 0;
    int m_width = 0, m_height = 0;
    size_t m_stride = 0;
    Buffer m_buffers[2];
    int m_next = 0;
};

// Runs the request loop on the main thread and owns the mpv handle, the optional Drawer and the
// wakeup pipe. Requests come in from the socket and are handled one at a time; engine events reach
// the same loop through the pipe, so events and replies are all sent from this thread. Start must
// come first, as it creates the handle the other requests use.
class Engine
{
public:
    // The renderer must be freed before the mpv handle it was made from, and the pipe is closed
    // last because the wakeup callback writes to it as long as the handle lives.
    ~Engine()
    {
        m_drawer.reset();
        if (m_mpv)
            mpv_terminate_destroy(m_mpv);
        if (m_wakeup[0] >= 0) {
            ::close(m_wakeup[0]);
            ::close(m_wakeup[1]);
        }
    }

    // Returns the exit status: 0 when the socket closes or handle() asks to end, 1 when the pipe,
    // poll or the message stream fails.
    int run()
    {
        // Non-blocking at both ends: the drain loop below stops when the pipe is empty, and the
        // callback never stalls an engine thread when it is full.
        if (pipe2(m_wakeup, O_CLOEXEC | O_NONBLOCK) != 0)
            return 1;
        engineproto::Receiver receiver;
        std::string body;
        for (;;) {
            pollfd fds[2] = {{g_socket, POLLIN, 0}, {m_wakeup[0], POLLIN, 0}};
            // Before Start only the socket is polled; the second entry's revents then keeps its
            // initial 0, so the event branch is skipped.
            if (poll(fds, m_mpv ? 2 : 1, -1) < 0) {
                if (errno == EINTR)
                    continue;
                return 1;
            }
            if (fds[1].revents) {
                char drained[64];
                // Emptied before the events are read, not after: a wakeup that comes while events
                // are being forwarded leaves a byte behind, and the next poll returns at once.
                while (read(m_wakeup[0], drained, sizeof drained) > 0) {
                }
                forwardEvents();
            }
            if (fds[0].revents) {
                if (receiver.fill(g_socket) == engineproto::Receiver::Read::Closed)
                    return 0;
                // One read may bring several messages, so all complete ones are handled before
                // polling again; poll would not report bytes the receiver already holds.
                while (receiver.next(body))
                    if (!handle(body, receiver))
                        return 0;
                if (receiver.broken)
                    return 1;
            }
        }
    }

private:
    // Handles one request; false once the engine is to end.
    bool handle(const std::string &body, engineproto::Receiver &receiver)
    {
        Reader in(body.data(), body.size());
        const Msg type = in.type();
        if (type == Msg::Start)
            return start(in);
        if (!m_mpv) {
            // Only requests are answered; the stream is read on.
            if (type != Msg::Buffers && type != Msg::Shown)
                reply(MPV_ERROR_UNINITIALIZED);
            return true;
        }
        switch (type) {
        case Msg::SetProperty: {
            // Each declarator is evaluated in full before the next, so name is read before value,
            // the order they have in the message.
            const std::string name = in.str(), value = in.str();
            reply(mpv_set_property_string(m_mpv, name.c_str(), value.c_str()));
            break;
        }
        case Msg::SetFlag: {
            const std::string name = in.str();
            int flag = in.get<uint8_t>() ? 1 : 0;
            reply(mpv_set_property(m_mpv, name.c_str(), MPV_FORMAT_FLAG, &flag));
            break;
        }
        case Msg::GetDouble: {
            double value = 0;
            const int error = mpv_get_property(m_mpv, in.str().c_str(), MPV_FORMAT_DOUBLE, &value);
            reply(error, 0, value);
            break;
        }
        case Msg::GetInt: {
            int64_t value = 0;
            const int error = mpv_get_property(m_mpv, in.str().c_str(), MPV_FORMAT_INT64, &value);
            reply(error, value);
            break;
        }
        case Msg::GetFlag: {
            int value = 0;
            const int error = mpv_get_property(m_mpv, in.str().c_str(), MPV_FORMAT_FLAG, &value);
            reply(error, value);
            break;
        }
        case Msg::Command:
            command(in);
            break;
        case Msg::Observe:
            // Flags and numbers are observed in different formats, and forwardEvents() tells them
            // apart by that format.
            reply(mpv_observe_property(m_mpv, 0, in.str().c_str(), MPV_FORMAT_FLAG));
            break;
        case Msg::ObserveNumber:
            reply(mpv_observe_property(m_mpv, 0, in.str().c_str(), MPV_FORMAT_DOUBLE));
            break;
        case Msg::AttachVideo:
            reply(attachVideo());
            break;
        case Msg::DetachVideo:
            // The reply goes out only after the drawing thread has ended and the buffers are
            // unmapped, so no frame follows it.
            m_drawer.reset();
            reply(0);
            break;
        case Msg::Buffers: {
            const uint32_t generation = in.get<uint32_t>();
            const int width = in.get<int32_t>(), height = in.get<int32_t>();
            const int64_t stride = in.get<int64_t>();
            // Taken from the receiver even without a Drawer, so that they do not stay queued for a
            // later message; they are then closed here, while setBuffers() closes them otherwise.
            const int fd0 = receiver.takeFd(), fd1 = receiver.takeFd();
            if (m_drawer)
                m_drawer->setBuffers(generation, width, height, stride, fd0, fd1);
            else
                for (int fd : {fd0, fd1})
                    if (fd >= 0)
                        ::close(fd);
            break;
        }
        case Msg::Shown: {
            const uint32_t generation = in.get<uint32_t>();
            if (m_drawer)
                m_drawer->shown(generation);
            break;
        }
        default:
            return false; // not a request: the stream is broken
        }
        return !in.broken();
    }

    // Creates the engine, sets its options, initialises it and only then replies with success.
    // Options must be set before mpv_initialize, since some have no effect later. A failure sends
    // its reply first and then returns false, which ends the process; the destructor frees a
    // handle already created.
    bool start(Reader &in)
    {
        if (m_mpv) {
            reply(MPV_ERROR_INVALID_PARAMETER, 0, 0, "the engine has started already");
            return true;
        }
        const std::string level = in.str();
        const uint32_t count = in.get<uint32_t>();
        // The engine reads numbers in the C locale and refuses to start in any other.
        std::setlocale(LC_NUMERIC, "C");
        m_mpv = mpv_create();
        if (!m_mpv) {
            reply(MPV_ERROR_NOMEM, 0, 0, mpv_error_string(MPV_ERROR_NOMEM));
            return false;
        }
        // Sent before any option is tried, so the program has the texts before the reply to Start.
        sendErrorTexts();
        for (uint32_t i = 0; i < count && !in.broken(); ++i) {
            const std::string name = in.str(), value = in.str();
            const bool required = in.get<uint8_t>();
            const int result = mpv_set_option_string(m_mpv, name.c_str(), value.c_str());
            if (result >= 0)
                continue;
            sendLog(MPV_LOG_LEVEL_WARN, "",
                    "The engine refused the option " + name + "=" + value + ": " +
                        mpv_error_string(result));
            // An optional setting that is refused costs only the warning above; a required one
            // ends the start.
            if (required) {
                reply(result, 0, 0, "The media engine refused the option " + name);
                return false;
            }
        }
        const int result = mpv_initialize(m_mpv);
        if (result < 0) {
            reply(result, 0, 0, mpv_error_string(result));
            return false;
        }
        const int logged = mpv_request_log_messages(m_mpv, level.c_str());
        if (logged < 0)
            sendLog(MPV_LOG_LEVEL_WARN, "",
                    std::string("The engine's messages are not to be had: ") +
                        mpv_error_string(logged));
        mpv_set_wakeup_callback(
            m_mpv,
            [](void *self) {
                // Runs on an engine thread: only wakes the main loop up.
                const char byte = 1;
                (void)!write(static_cast<Engine *>(self)->m_wakeup[1], &byte, 1);
            },
            this);
        reply(0);
        return true;
    }

    void sendErrorTexts()
    {
        Writer message(Msg::ErrorTexts);
        // Codes -1 down to -30 are sent, so the count written first is 30 and must match the
        // number of loop rounds.
        constexpr int kLowest = -30;
        message.put(uint32_t(-kLowest));
        for (int code = -1; code >= kLowest; --code) {
            const char *text = mpv_error_string(code);
            message.put(int32_t(code)).str(text, std::strlen(text));
        }
        sendMessage(message);
    }

    // Runs one mpv command given as a list of words and replies with its error and, for commands
    // such as loadfile that return one, the playlist entry id; -1 stands for none.
    void command(Reader &in)
    {
        const uint32_t count = in.get<uint32_t>();
        std::vector<std::string> words;
        for (uint32_t i = 0; i < count && !in.broken() && i < 64; ++i)
            words.push_back(in.str());
        // The pointers are taken only once words is complete, because a growing vector may move
        // its strings. mpv expects a null pointer after the last word.
        std::vector<const char *> args;
        for (const std::string &word : words)
            args.push_back(word.c_str());
        args.push_back(nullptr);
        mpv_node result{};
        const int error = mpv_command_ret(m_mpv, args.data(), &result);
        int64_t entry = -1;
        if (error >= 0 && result.format == MPV_FORMAT_NODE_MAP) {
            const mpv_node_list *map = result.u.list;
            for (int i = 0; i < map->num; ++i)
                if (std::strcmp(map->keys[i], "playlist_entry_id") == 0 &&
                    map->values[i].format == MPV_FORMAT_INT64)
                    entry = map->values[i].u.int64;
        }
        // The result is filled, and so has to be freed, only when the command succeeded.
        if (error >= 0)
            mpv_free_node_contents(&result);
        reply(error, entry);
    }

    // Attaching twice is harmless: the existing Drawer stays and 0 is returned. Software rendering
    // needs no window or graphics context here, only memory to draw into, and that comes later
    // with Buffers.
    int attachVideo()
    {
        if (m_drawer)
            return 0;
        int advanced = 0;
        char api[] = MPV_RENDER_API_TYPE_SW;
        mpv_render_param params[] = {
            {MPV_RENDER_PARAM_API_TYPE, api},
            {MPV_RENDER_PARAM_ADVANCED_CONTROL, &advanced},
            {MPV_RENDER_PARAM_INVALID, nullptr},
        };
        mpv_render_context *render = nullptr;
        const int error = mpv_render_context_create(&render, m_mpv, params);
        if (error < 0)
            return error;
        m_drawer = std::make_unique<Drawer>(render);
        return 0;
    }

    // Empties mpv's event queue, as one wakeup may stand for many events. The timeout of 0 makes
    // mpv_wait_event return at once, with MPV_EVENT_NONE when the queue is empty. An event's data
    // is valid only until the next call, so each is sent before the next is fetched.
    void forwardEvents()
    {
        for (;;) {
            const mpv_event *event = mpv_wait_event(m_mpv, 0);
            if (event->event_id == MPV_EVENT_NONE)
                return;
            if (event->event_id == MPV_EVENT_LOG_MESSAGE) {
                const auto *log = static_cast<const mpv_event_log_message *>(event->data);
                sendLog(uint32_t(log->log_level), log->prefix, log->text);
                continue;
            }
            // Every event goes out with the same fields in the same order; those its kind does not
            // use keep these defaults.
            int64_t entry = -1;
            int32_t error = 0;
            uint32_t reason = 0;
            std::string name;
            uint8_t flag = 0;
            double number = 0;
            switch (event->event_id) {
            case MPV_EVENT_START_FILE:
                entry = static_cast<const mpv_event_start_file *>(event->data)->playlist_entry_id;
                break;
            case MPV_EVENT_END_FILE: {
                const auto *end = static_cast<const mpv_event_end_file *>(event->data);
                entry = end->playlist_entry_id;
                error = end->error;
                reason = uint32_t(end->reason);
                break;
            }
            case MPV_EVENT_PROPERTY_CHANGE: {
                const auto *property = static_cast<const mpv_event_property *>(event->data);
                name = property->name;
                // For a number, flag says whether there is a value: 12.5 gives flag 1 and number
                // 12.5. A property that is unavailable comes with MPV_FORMAT_NONE and no data, so
                // it gives flag 0, the same as a flag that is off.
                if (property->format == MPV_FORMAT_DOUBLE) {
                    flag = 1;
                    number = *static_cast<double *>(property->data);
                } else {
                    flag =
                        property->format == MPV_FORMAT_FLAG && *static_cast<int *>(property->data);
                }
                break;
            }
            case MPV_EVENT_FILE_LOADED:
            case MPV_EVENT_SEEK:
            case MPV_EVENT_PLAYBACK_RESTART:
                break;
            default:
                continue; // nothing the program waits for
            }
            Writer message(Msg::Event);
            message.put(uint32_t(event->event_id))
                .put(entry)
                .put(error)
                .put(reason)
                .str(name)
                .put(flag)
                .put(number);
            sendMessage(message);
        }
    }

    mpv_handle *m_mpv = nullptr;
    std::unique_ptr<Drawer> m_drawer;
    int m_wakeup[2] = {-1, -1};
};

} // namespace

int main(int argc, char **argv)
{
    // Ends with the program that started it, even when that one is killed; the program's id is
    // checked after, for a program that ended before this was set.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (argc < 2 || getppid() != pid_t(std::atoll(argv[1]))) {
        std::fprintf(stderr, "%s: runs only as the player's engine\n", argv[0]);
        return 2;
    }
    // Writing to a closed socket then returns an error instead of killing the process, and
    // sendMessage() can end it with status 0.
    std::signal(SIGPIPE, SIG_IGN);
    Engine engine;
    return engine.run();
}
