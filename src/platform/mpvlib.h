#pragma once

#include <mpv/client.h>
#include <mpv/render_gl.h>

#include <QString>

// The engine's library, loaded when the first preview starts rather than with the program, and
// unloaded again with the libraries it brought once the last engine is gone. Only the calls the
// player and the video surface make are taken from it.
namespace mpvlib {

struct Api
{
    decltype(&::mpv_create) create;
    decltype(&::mpv_initialize) initialize;
    decltype(&::mpv_terminate_destroy) terminate_destroy;
    decltype(&::mpv_error_string) error_string;
    decltype(&::mpv_free_node_contents) free_node_contents;
    decltype(&::mpv_set_option_string) set_option_string;
    decltype(&::mpv_set_property) set_property;
    decltype(&::mpv_set_property_string) set_property_string;
    decltype(&::mpv_get_property) get_property;
    decltype(&::mpv_observe_property) observe_property;
    decltype(&::mpv_command) command;
    decltype(&::mpv_command_ret) command_ret;
    decltype(&::mpv_wait_event) wait_event;
    decltype(&::mpv_request_log_messages) request_log_messages;
    decltype(&::mpv_set_wakeup_callback) set_wakeup_callback;
    decltype(&::mpv_render_context_create) render_context_create;
    decltype(&::mpv_render_context_free) render_context_free;
    decltype(&::mpv_render_context_render) render_context_render;
    decltype(&::mpv_render_context_set_update_callback) render_context_set_update_callback;
    decltype(&::mpv_render_context_update) render_context_update;
};

// Loads the library (once) and returns its calls; null when it cannot be loaded, with the
// reason in `error`.
const Api *load(QString *error = nullptr);
// The calls of the library loaded; only valid after a successful load().
const Api &api();
bool loaded();
// Unloads the library and what it brought, but for the few libraries that cannot be loaded
// again without losing memory or that keep threads of their own. Call only with no engine, no
// renderer and nothing the engine allocated left; api() is invalid until the next load().
void unload();

} // namespace mpvlib
