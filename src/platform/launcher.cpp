// GLib's headers come first: Qt's keyword macros (signals, slots) clash with them.
#include <gio/gio.h>

#include "launcher.h"

#include <QFile>

QByteArray DesktopContentType(const QString &fileName)
{
    gboolean uncertain = FALSE;
    gchar *type =
        g_content_type_guess(QFile::encodeName(fileName).constData(), nullptr, 0, &uncertain);
    QByteArray result;
    // An uncertain guess from a name alone is the catch-all type, no type of the name's own.
    if (type && !uncertain) {
        gchar *mime = g_content_type_get_mime_type(type);
        result = mime ? QByteArray(mime) : QByteArray();
        g_free(mime);
    }
    g_free(type);
    return result;
}

namespace {

bool isApplication(GAppInfo *app, const QByteArray &desktopId)
{
    const char *id = g_app_info_get_id(app);
    return id && desktopId == id;
}

// The default application for `mimeType`, or when that is `ownDesktopId`, the first other one
// registered for the type; null when there is none. The caller owns the result.
GAppInfo *applicationFor(const QByteArray &mimeType, const QByteArray &ownDesktopId)
{
    GAppInfo *app = g_app_info_get_default_for_type(mimeType.constData(), FALSE);
    if (!app || !isApplication(app, ownDesktopId))
        return app;
    g_object_unref(app);
    app = nullptr;
    GList *all = g_app_info_get_all_for_type(mimeType.constData());
    for (GList *item = all; item && !app; item = item->next) {
        GAppInfo *candidate = G_APP_INFO(item->data);
        if (!isApplication(candidate, ownDesktopId))
            app = G_APP_INFO(g_object_ref(candidate));
    }
    g_list_free_full(all, g_object_unref);
    return app;
}

} // namespace

bool LaunchDefaultApplication(const QList<QByteArray> &mimeTypes, const QByteArray &ownDesktopId)
{
    for (const QByteArray &mimeType : mimeTypes) {
        if (mimeType.isEmpty())
            continue;
        GAppInfo *app = applicationFor(mimeType, ownDesktopId);
        if (!app)
            continue;
        GError *error = nullptr;
        const bool started = g_app_info_launch(app, nullptr, nullptr, &error);
        if (error)
            g_error_free(error);
        g_object_unref(app);
        return started;
    }
    return false;
}
