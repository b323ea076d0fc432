// GLib's headers come first: Qt's keyword macros (signals, slots) clash with them.
#include <gio/gio.h>

#include "launcher.h"

#include "core/logging.h"

#include <QFile>

#include <dlfcn.h>

namespace {

// The desktop's library of applications and content types, loaded the first time it is asked:
// the program starts without it, and most sessions never need it.
struct Gio
{
    decltype(&::g_content_type_guess) content_type_guess;
    decltype(&::g_content_type_get_mime_type) content_type_get_mime_type;
    decltype(&::g_free) free;
    decltype(&::g_app_info_get_id) app_info_get_id;
    decltype(&::g_app_info_get_default_for_type) app_info_get_default_for_type;
    decltype(&::g_app_info_get_recommended_for_type) app_info_get_recommended_for_type;
    decltype(&::g_app_info_launch) app_info_launch;
    decltype(&::g_object_ref) object_ref;
    decltype(&::g_object_unref) object_unref;
    decltype(&::g_list_free_full) list_free_full;
    decltype(&::g_error_free) error_free;
};

template <typename F> bool resolve(void *library, F &function, const char *name)
{
    function = reinterpret_cast<F>(dlsym(library, name));
    return function != nullptr;
}

// Null when the library cannot be had: then no name has a type and no application starts.
const Gio *gio()
{
    static const Gio *const loaded = []() -> const Gio * {
        void *library = dlopen("libgio-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!library)
            return nullptr;
        static Gio api{};
        const bool ok =
            resolve(library, api.content_type_guess, "g_content_type_guess") &&
            resolve(library, api.content_type_get_mime_type, "g_content_type_get_mime_type") &&
            resolve(library, api.free, "g_free") &&
            resolve(library, api.app_info_get_id, "g_app_info_get_id") &&
            resolve(library, api.app_info_get_default_for_type,
                    "g_app_info_get_default_for_type") &&
            resolve(library, api.app_info_get_recommended_for_type,
                    "g_app_info_get_recommended_for_type") &&
            resolve(library, api.app_info_launch, "g_app_info_launch") &&
            resolve(library, api.object_ref, "g_object_ref") &&
            resolve(library, api.object_unref, "g_object_unref") &&
            resolve(library, api.list_free_full, "g_list_free_full") &&
            resolve(library, api.error_free, "g_error_free");
        // Left loaded either way: GLib's type system cannot be unloaded.
        return ok ? &api : nullptr;
    }();
    return loaded;
}

} // namespace

QByteArray DesktopContentType(const QString &fileName)
{
    const Gio *g = gio();
    if (!g)
        return {};
    gboolean uncertain = FALSE;
    gchar *type =
        g->content_type_guess(QFile::encodeName(fileName).constData(), nullptr, 0, &uncertain);
    QByteArray result;
    // An uncertain guess from a name alone is the catch-all type, no type of the name's own.
    if (type && !uncertain) {
        gchar *mime = g->content_type_get_mime_type(type);
        result = mime ? QByteArray(mime) : QByteArray();
        g->free(mime);
    }
    g->free(type);
    return result;
}

namespace {

bool hasId(const Gio &g, GAppInfo *app, const QByteArray &desktopId)
{
    const char *id = g.app_info_get_id(app);
    return id && desktopId == id;
}

// The application to start for `mimeType`: its default, unless that is `passOver`; then the
// first other one that declares the type itself (a handler of a parent type, say a text editor
// for a text-based playlist, is no player). Null when there is none; the caller owns it.
GAppInfo *applicationFor(const Gio &g, const QByteArray &mimeType, const QByteArray &passOver)
{
    GAppInfo *app = g.app_info_get_default_for_type(mimeType.constData(), FALSE);
    if (!app || !hasId(g, app, passOver))
        return app;
    g.object_unref(app);
    app = nullptr;
    GList *recommended = g.app_info_get_recommended_for_type(mimeType.constData());
    for (GList *item = recommended; item && !app; item = item->next)
        if (!hasId(g, static_cast<GAppInfo *>(item->data), passOver))
            app = static_cast<GAppInfo *>(g.object_ref(item->data));
    g.list_free_full(recommended, g.object_unref);
    return app;
}

} // namespace

bool LaunchDefaultApplication(const QList<QByteArray> &mimeTypes, const QByteArray &passOver)
{
    const Gio *g = gio();
    if (!g)
        return false;
    for (const QByteArray &mimeType : mimeTypes) {
        if (mimeType.isEmpty())
            continue;
        GAppInfo *app = applicationFor(*g, mimeType, passOver);
        if (!app)
            continue;
        GError *error = nullptr;
        const bool started = g->app_info_launch(app, nullptr, nullptr, &error);
        if (!started)
            qCWarning(lcDesktop) << "launching the player for" << mimeType.constData()
                                 << "failed:" << (error ? error->message : "no reason given");
        if (error)
            g->error_free(error);
        g->object_unref(app);
        return started;
    }
    return false;
}
