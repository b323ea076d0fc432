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

bool hasId(GAppInfo *app, const QByteArray &desktopId)
{
    const char *id = g_app_info_get_id(app);
    return id && desktopId == id;
}

// The application to start for `mimeType`: its default, unless that is `passOver`; then the
// first other one that declares the type itself (a handler of a parent type, say a text editor
// for a text-based playlist, is no player). Null when there is none; the caller owns it.
GAppInfo *applicationFor(const QByteArray &mimeType, const QByteArray &passOver)
{
    GAppInfo *app = g_app_info_get_default_for_type(mimeType.constData(), FALSE);
    if (!app || !hasId(app, passOver))
        return app;
    g_object_unref(app);
    app = nullptr;
    GList *recommended = g_app_info_get_recommended_for_type(mimeType.constData());
    for (GList *item = recommended; item && !app; item = item->next)
        if (!hasId(G_APP_INFO(item->data), passOver))
            app = G_APP_INFO(g_object_ref(item->data));
    g_list_free_full(recommended, g_object_unref);
    return app;
}

} // namespace

bool LaunchDefaultApplication(const QList<QByteArray> &mimeTypes, const QByteArray &passOver)
{
    for (const QByteArray &mimeType : mimeTypes) {
        if (mimeType.isEmpty())
            continue;
        GAppInfo *app = applicationFor(mimeType, passOver);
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
