/*
 * Lists the places a helper may be in, by preference, and returns the first that holds an
 * executable file.
 */
#include "helperpath.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringList>

QString findHelper(const char *name, const char *buildRelative)
{
    // Needs the application object to exist: Qt gives no program folder before that.
    const QDir here(QCoreApplication::applicationDirPath());
    QStringList candidates = {
        here.filePath(QLatin1String(name)),
        here.filePath(QStringLiteral(VELLOREN_LIBEXEC_RELATIVE "/") + QLatin1String(name)),
        QStringLiteral(VELLOREN_LIBEXEC_FULL "/") + QLatin1String(name),
    };
    // The nearer tree wins: from build/tests, `..` is build, and its cache file ends the search.
    for (const QString &up : {QStringLiteral(".."), QStringLiteral("../..")}) {
        const QDir tree(here.filePath(up));
        if (QFileInfo(tree.filePath(QStringLiteral("CMakeCache.txt"))).isFile()) {
            candidates.append(tree.filePath(QLatin1String(buildRelative)));
            break;
        }
    }
    for (const QString &path : candidates) {
        const QFileInfo info(path);
        // Folders carry the execute permission too, so that test alone would accept one.
        if (info.isFile() && info.isExecutable())
            return info.absoluteFilePath();
    }
    return QString();
}
