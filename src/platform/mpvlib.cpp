#include "mpvlib.h"

#include <cstring>
#include <dlfcn.h>
#include <link.h>

namespace mpvlib {
namespace {

void *g_library = nullptr;
Api g_api{};

#define VELLOREN_MPV_STRINGIFY2(x) #x
#define VELLOREN_MPV_STRINGIFY(x) VELLOREN_MPV_STRINGIFY2(x)

// The library the program was built against, by its versioned name.
constexpr const char *kLibrary = "libmpv.so." VELLOREN_MPV_STRINGIFY(VELLOREN_MPV_MAJOR);

template <typename F> bool resolve(F &function, const char *name)
{
    function = reinterpret_cast<F>(dlsym(g_library, name));
    return function != nullptr;
}

// Libraries the engine brings that stay loaded once it has brought them, by the start of their
// file names. Some set up tables or certificates in their own globals when they are loaded and
// never free them when they are unloaded, so every load would lose them again: the video and
// network codecs (x264, GnuTLS and its ASN.1 trees, SRT), pixman, fontconfig and a speech
// voice. Sound systems keep threads and state of their own across the engine's sound outputs.
// What they depend on stays with them.
constexpr const char *kKeptLibraries[] = {
    "libx264.so",     "libgnutls.so",     "libsrt",
    "libpixman-1.so", "libfontconfig.so", "libflite_cmu_us_awb.so",
    "libgomp.so",     "libpipewire-",     "libasound.so",
    "libjack.so",
};

void keepLibraries()
{
    dl_iterate_phdr(
        [](dl_phdr_info *info, size_t, void *) {
            const char *path = info->dlpi_name;
            const char *slash = path ? std::strrchr(path, '/') : nullptr;
            if (!slash)
                return 0;
            for (const char *kept : kKeptLibraries) {
                if (std::strncmp(slash + 1, kept, std::strlen(kept)) == 0) {
                    // Only marks the library loaded already; the reference is never dropped.
                    dlopen(path, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
                    break;
                }
            }
            return 0;
        },
        nullptr);
}

} // namespace

const Api *load(QString *error)
{
    if (g_library)
        return &g_api;
    g_library = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
    if (!g_library) {
        if (error)
            *error = QString::fromLocal8Bit(dlerror());
        return nullptr;
    }
    Api api{};
    const bool ok =
        resolve(api.create, "mpv_create") && resolve(api.initialize, "mpv_initialize") &&
        resolve(api.terminate_destroy, "mpv_terminate_destroy") &&
        resolve(api.error_string, "mpv_error_string") &&
        resolve(api.free_node_contents, "mpv_free_node_contents") &&
        resolve(api.set_option_string, "mpv_set_option_string") &&
        resolve(api.set_property, "mpv_set_property") &&
        resolve(api.set_property_string, "mpv_set_property_string") &&
        resolve(api.get_property, "mpv_get_property") &&
        resolve(api.observe_property, "mpv_observe_property") &&
        resolve(api.command, "mpv_command") && resolve(api.command_ret, "mpv_command_ret") &&
        resolve(api.wait_event, "mpv_wait_event") &&
        resolve(api.request_log_messages, "mpv_request_log_messages") &&
        resolve(api.set_wakeup_callback, "mpv_set_wakeup_callback") &&
        resolve(api.render_context_create, "mpv_render_context_create") &&
        resolve(api.render_context_free, "mpv_render_context_free") &&
        resolve(api.render_context_render, "mpv_render_context_render") &&
        resolve(api.render_context_set_update_callback, "mpv_render_context_set_update_callback") &&
        resolve(api.render_context_update, "mpv_render_context_update");
    if (!ok) {
        if (error)
            *error = QString::fromLocal8Bit(dlerror());
        dlclose(g_library);
        g_library = nullptr;
        return nullptr;
    }
    g_api = api;
    keepLibraries();
    return &g_api;
}

void unload()
{
    if (!g_library)
        return;
    g_api = Api{};
    dlclose(g_library);
    g_library = nullptr;
}

const Api &api()
{
    return g_api;
}

bool loaded()
{
    return g_library != nullptr;
}

} // namespace mpvlib
