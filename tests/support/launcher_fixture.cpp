/*
 * Builds a throwaway desktop on disk and checks how the launch button behaves on it. The
 * constructor points the XDG variables into the temporary folder, then the add methods write the
 * files GIO looks up there. Each of them collects its entries in members and rewrites the whole
 * file, so earlier registrations survive later calls. Started programs leave lines in marker
 * files, and starts() reads these back as the only evidence of a launch.
 */
#include "launcher_fixture.h"

#include "app/windowset.h"
#include "main/velloren.h"
#include "platform/launcher.h"
#include "widgets/bitbtn.h"
#include "widgets/dialogs.h"

#include <QDir>
#include <QFile>
#include <QTextStream>
#include <QtTest>

#include <cstdlib>

namespace {

// An application with a MIME type of its own, so starting it leaves the markers and defaults of
// the tested ones alone.
const QString kWitness = QStringLiteral("witness");
const QString kWitnessType = QStringLiteral("application/x-velloren-test-witness");

void write(const QString &path, const QString &text)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        QTextStream(&f) << text;
}

} // namespace

LauncherFixture::LauncherFixture()
{
    root = m_dir.path();
    for (const char *sub : {"data/applications", "system-data", "config", "system-config"})
        QDir(root).mkpath(QLatin1String(sub));
    // setenv copies its value, so the temporary string behind qPrintable may die at the end of the
    // statement.
    setenv("XDG_DATA_HOME", qPrintable(root + "/data"), 1);
    setenv("XDG_DATA_DIRS", qPrintable(root + "/system-data"), 1);
    setenv("XDG_CONFIG_HOME", qPrintable(root + "/config"), 1);
    setenv("XDG_CONFIG_DIRS", qPrintable(root + "/system-config"), 1);
    // With a desktop name set, GIO would also consult that desktop's own mimeapps.list variant.
    unsetenv("XDG_CURRENT_DESKTOP");
    // Comes after the folders exist, because write() silently does nothing when it can't open the
    // file.
    addApplication(kWitness, kWitnessType);
}

// Returns true once the witness has written a new line, false if the launch is refused or nothing
// shows within 20 seconds. Counting from the earlier lines lets it be called repeatedly: after one
// start it waits for a second line.
bool LauncherFixture::startWitness() const
{
    const int before = starts(kWitness).size();
    if (!LaunchDefaultApplication({kWitnessType.toLatin1()}, QByteArray()))
        return false;
    return QTest::qWaitFor([&] { return starts(kWitness).size() > before; }, 20000);
}

void LauncherFixture::addApplication(const QString &id, const QStringList &mimeTypes,
                                     bool installed, bool asDefault)
{
    const QString program = root + "/" + id + ".sh";
    if (installed) {
        write(program, "#!/bin/sh\necho \"args=$#\" >> '" + marker(id) + "'\n");
        // A newly written file isn't executable, and Exec names the script directly.
        QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                           QFile::ReadGroup | QFile::ExeGroup);
    }
    const QString applications = root + "/data/applications/";
    write(applications + id + ".desktop", "[Desktop Entry]\nType=Application\nName=" + id +
                                              "\nExec=" + program +
                                              " %U\nMimeType=" + mimeTypes.join(';') + ";\n");
    QString cache = QStringLiteral("[MIME Cache]\n");
    // Ids add up per type: registering player and then viewer for one type gives
    // "player.desktop;viewer.desktop;".
    for (const QString &type : mimeTypes)
        m_registered[type] += id + ".desktop;";
    for (auto it = m_registered.cbegin(); it != m_registered.cend(); ++it)
        cache += it.key() + "=" + it.value() + "\n";
    write(applications + "mimeinfo.cache", cache);
    // Leaves the type registered but mimeapps.list as it was, so an earlier default stays.
    if (!asDefault)
        return;
    for (const QString &type : mimeTypes)
        m_defaults += type + "=" + id + ".desktop\n";
    write(root + "/config/mimeapps.list", "[Default Applications]\n" + m_defaults);
}

void LauncherFixture::addGlob(const QString &mimeType, const QString &glob)
{
    QDir(root).mkpath(QStringLiteral("data/mime"));
    m_globs += "50:" + mimeType + ":" + glob + "\n";
    write(root + "/data/mime/globs2", m_globs);
}

void LauncherFixture::addParent(const QString &mimeType, const QString &parent)
{
    QDir(root).mkpath(QStringLiteral("data/mime"));
    m_parents += mimeType + " " + parent + "\n";
    write(root + "/data/mime/subclasses", m_parents);
}

QStringList LauncherFixture::starts(const QString &id) const
{
    QFile f(marker(id));
    // The first start creates the marker, so a missing file means no starts yet.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
}

// Needs the main window created and the dialog record empty. A failed check returns from this
// function only, so the calling test goes on.
void checkFailedStartDisablesTheButton(const LauncherFixture &desktop)
{
    TBitBtn *button = frmVelloren->btnLaunch;
    QVERIFY(QTest::qWaitForWindowExposed(frmVelloren));
    QVERIFY(button->Enabled());

    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    // The click is handled before mouseClick returns, so the message is already recorded here.
    QCOMPARE(dialogs::asked().size(), 1);
    const dialogs::Question q = dialogs::asked().first();
    QCOMPARE(q.text,
             QStringLiteral("No media player is set up for ASX playlists on this desktop."));
    QCOMPARE(q.caption, QStringLiteral("Unable to RUN Program"));
    QCOMPARE(q.flags, unsigned(MB_OK));
    QVERIFY(!button->Enabled());

    // Later clicks ask nothing and start nothing.
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    // A start shows only later, in the marker its program writes: once a start asked for after
    // the clicks has shown, one the clicks made would have shown as well.
    QVERIFY(desktop.startWitness());
    QCOMPARE(dialogs::asked().size(), 1);
    QVERIFY(!button->Enabled());
    QVERIFY(desktop.starts("player").isEmpty());
    QVERIFY(desktop.starts("viewer").isEmpty());
}
