#pragma once

// A private desktop for the launcher tests: the application directories, the MIME associations
// and the configuration all point into a temporary folder, so that the machine's own media
// players take no part. GIO reads these variables once, at its first use: call prepare() before
// the QApplication exists.

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdlib>

class LauncherFixture
{
public:
    LauncherFixture()
    {
        root = m_dir.path();
        for (const char *sub : {"data/applications", "system-data", "config", "system-config"})
            QDir(root).mkpath(QLatin1String(sub));
        setenv("XDG_DATA_HOME", qPrintable(root + "/data"), 1);
        setenv("XDG_DATA_DIRS", qPrintable(root + "/system-data"), 1);
        setenv("XDG_CONFIG_HOME", qPrintable(root + "/config"), 1);
        setenv("XDG_CONFIG_DIRS", qPrintable(root + "/system-config"), 1);
        unsetenv("XDG_CURRENT_DESKTOP");
    }

    // Installs an application `id` (its desktop file is id.desktop) for the MIME types
    // `mimeTypes`, as a desktop registers it: the desktop file names the types, and the folder's
    // cache of them (update-desktop-database's mimeinfo.cache, which is what GIO reads) lists it
    // for each. Unless `asDefault` is false it becomes the default for the types. Its program is
    // a shell script; each start appends the number of arguments it got to the file marker(id).
    // Without `installed` the desktop file names a program that is not there.
    void addApplication(const QString &id, const QStringList &mimeTypes, bool installed = true,
                        bool asDefault = true)
    {
        const QString program = root + "/" + id + ".sh";
        if (installed) {
            write(program, "#!/bin/sh\necho \"args=$#\" >> '" + marker(id) + "'\n");
            QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                               QFile::ReadGroup | QFile::ExeGroup);
        }
        const QString applications = root + "/data/applications/";
        write(applications + id + ".desktop", "[Desktop Entry]\nType=Application\nName=" + id +
                                                  "\nExec=" + program +
                                                  " %U\nMimeType=" + mimeTypes.join(';') + ";\n");
        QString cache = QStringLiteral("[MIME Cache]\n");
        for (const QString &type : mimeTypes)
            m_registered[type] += id + ".desktop;";
        for (auto it = m_registered.cbegin(); it != m_registered.cend(); ++it)
            cache += it.key() + "=" + it.value() + "\n";
        write(applications + "mimeinfo.cache", cache);
        if (!asDefault)
            return;
        for (const QString &type : mimeTypes)
            m_defaults += type + "=" + id + ".desktop\n";
        write(root + "/config/mimeapps.list", "[Default Applications]\n" + m_defaults);
    }
    void addApplication(const QString &id, const QString &mimeType, bool installed = true)
    {
        addApplication(id, QStringList{mimeType}, installed);
    }

    // Makes the desktop give files whose names match `glob` the content type `mimeType` (the
    // shared MIME database's glob list, read by GIO).
    void addGlob(const QString &mimeType, const QString &glob)
    {
        QDir(root).mkpath(QStringLiteral("data/mime"));
        m_globs += "50:" + mimeType + ":" + glob + "\n";
        write(root + "/data/mime/globs2", m_globs);
    }

    // Makes `mimeType` a kind of `parent` in the shared MIME database (GIO falls back on the
    // parent's applications).
    void addParent(const QString &mimeType, const QString &parent)
    {
        QDir(root).mkpath(QStringLiteral("data/mime"));
        m_parents += mimeType + " " + parent + "\n";
        write(root + "/data/mime/subclasses", m_parents);
    }

    QString marker(const QString &id) const { return root + "/" + id + ".started"; }

    // The lines the application's starts have written so far.
    QStringList starts(const QString &id) const
    {
        QFile f(marker(id));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
    }

    QString root;

private:
    static void write(const QString &path, const QString &text)
    {
        QFile f(path);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            QTextStream(&f) << text;
    }

    QTemporaryDir m_dir;
    QString m_defaults;
    QString m_globs;
    QString m_parents;
    QMap<QString, QString> m_registered; // MIME type: the desktop ids registered for it
};

// Checks the launcher's answer when no player can be started: one message, then the button is
// disabled for good, and nothing is started.
#include "app/windowset.h"
#include "main/velloren.h"
#include "widgets/bitbtn.h"
#include "widgets/dialogs.h"

#include <QtTest>

inline void checkFailedStartDisablesTheButton(const LauncherFixture &desktop)
{
    TBitBtn *button = frmVelloren->btnLaunch;
    QVERIFY(QTest::qWaitForWindowExposed(frmVelloren));
    QVERIFY(button->Enabled());

    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    QCOMPARE(dialogs::asked().size(), 1);
    const dialogs::Question q = dialogs::asked().first();
    QCOMPARE(q.text, QStringLiteral("Unable to Find Media Player 2 program"));
    QCOMPARE(q.caption, QStringLiteral("Unable to RUN Program"));
    QCOMPARE(q.flags, unsigned(MB_OK));
    QVERIFY(!button->Enabled());

    // Later clicks ask nothing and start nothing.
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    // A start shows only later, in the marker its program writes: give a wrong one time to show.
    QTest::qWait(300);
    QCOMPARE(dialogs::asked().size(), 1);
    QVERIFY(!button->Enabled());
    QVERIFY(desktop.starts("player").isEmpty());
    QVERIFY(desktop.starts("viewer").isEmpty());
}
