#include "mpvlib.h"

#include <dlfcn.h>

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
    return &g_api;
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
