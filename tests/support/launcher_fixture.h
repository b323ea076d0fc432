#pragma once

// A private desktop for the launcher tests: the application directories, the MIME associations
// and the configuration all point into a temporary folder, so that the machine's own media
// players take no part. GIO reads these variables once, at its first use: make the fixture
// before the QApplication exists.

#include <QMap>
#include <QStringList>
#include <QTemporaryDir>

class LauncherFixture
{
public:
    LauncherFixture();

    // Installs an application `id` (its desktop file is id.desktop) for the MIME types
    // `mimeTypes`, as a desktop registers it: the desktop file names the types, and the folder's
    // cache of them (update-desktop-database's mimeinfo.cache, which is what GIO reads) lists it
    // for each. Unless `asDefault` is false it becomes the default for the types. Its program is
    // a shell script; each start appends the number of arguments it got to the file marker(id).
    // Without `installed` the desktop file names a program that is not there.
    void addApplication(const QString &id, const QStringList &mimeTypes, bool installed = true,
                        bool asDefault = true);
    void addApplication(const QString &id, const QString &mimeType, bool installed = true)
    {
        addApplication(id, QStringList{mimeType}, installed);
    }

    // Makes the desktop give files whose names match `glob` the content type `mimeType` (the
    // shared MIME database's glob list, read by GIO).
    void addGlob(const QString &mimeType, const QString &glob);

    // Makes `mimeType` a kind of `parent` in the shared MIME database (GIO falls back on the
    // parent's applications).
    void addParent(const QString &mimeType, const QString &parent);

    QString marker(const QString &id) const { return root + "/" + id + ".started"; }

    // Starts the witness, an application the fixture installs for a type of its own, through
    // the launcher, and waits for its start to show. A start the program asked for before shows
    // by then too: it went through the same machinery first. False when the witness did not
    // show within 20 s.
    bool startWitness() const;

    // The lines the application's starts have written so far.
    QStringList starts(const QString &id) const;

    QString root;

private:
    QTemporaryDir m_dir;
    QString m_defaults;
    QString m_globs;
    QString m_parents;
    QMap<QString, QString> m_registered; // MIME type: the desktop ids registered for it
};

// Checks the launcher's answer when no player can be started: one message, then the button is
// disabled for good, and nothing is started.
void checkFailedStartDisablesTheButton(const LauncherFixture &desktop);
