// GLib's headers come first: Qt's keyword macros (signals, slots) clash with them.
#include <gio/gio.h>

#include "launcher.h"

bool LaunchDefaultApplication(const QByteArray &mimeType)
{
    GAppInfo *app = g_app_info_get_default_for_type(mimeType.constData(), FALSE);
    if (!app)
        return false;
    GError *error = nullptr;
    const bool started = g_app_info_launch(app, nullptr, nullptr, &error);
    if (error)
        g_error_free(error);
    g_object_unref(app);
    return started;
}
