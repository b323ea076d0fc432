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

bool LaunchDefaultApplication(const QList<QByteArray> &mimeTypes)
{
    for (const QByteArray &mimeType : mimeTypes) {
        if (mimeType.isEmpty())
            continue;
        GAppInfo *app = g_app_info_get_default_for_type(mimeType.constData(), FALSE);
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
