/*
 * Reads and writes playlist files for the tests and drives the main window that works on them.
 * startWindows() must come before the fixture's other methods, since it makes both the temporary
 * folder and the windows they use.
 */
#include "playlistfiles.h"

#include "app/windowset.h"
#include "main/velloren.h"
#include "widgets/bitbtn.h"
#include "widgets/dialogs.h"
#include "widgets/listbox.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <sys/stat.h>

QByteArray contents(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

void write(const QString &file, const QByteArray &data)
{
    QFile f(file);
    // A failed QVERIFY leaves only this function: the test is marked as failed, but its next
    // statements still run.
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(data);
}

Entries manyEntries(int count)
{
    Entries entries;
    entries.reserve(count);
    for (int i = 0; i < count; ++i)
        entries << "/m/a rather long folder name/song number " + QByteArray::number(i) + ".mp3";
    return entries;
}

void PlaylistWindowFixture::startWindows()
{
    dialogs::scriptAnswers(true);
    dialogs::clearRecord();
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(CreateWindowSet());
}

void PlaylistWindowFixture::stopWindows()
{
    DestroyWindowSet();
    // A test may have taken away rights on the folder, and without them its files could not be
    // deleted. There is no folder when startWindows() was not reached.
    if (m_dir)
        ::chmod(QFile::encodeName(m_dir->path()).constData(), 0700);
    m_dir.reset();
}

QStringList PlaylistWindowFixture::folder() const
{
    // Hidden files are listed as well, so a leftover whose name starts with a dot shows up in a
    // comparison.
    return QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden);
}

void PlaylistWindowFixture::setPlaylist(const Entries &entries)
{
    frmVelloren->lstFiles->Assign(entries, -1);
}

bool PlaylistWindowFixture::saveShown() const
{
    // isVisibleTo leaves the main window's own state out, so this works even while that window is
    // not shown.
    return frmVelloren->btnSave->isVisibleTo(frmVelloren);
}

void runCleaning(Cleaning command)
{
    switch (command) {
    case Cleaning::Duplicates:
        frmVelloren->RemoveDuplicates();
        break;
    case Cleaning::Missing:
        frmVelloren->RemoveMissingFiles();
        break;
    case Cleaning::ByName:
        frmVelloren->SortByName();
        break;
    case Cleaning::ByPath:
        frmVelloren->SortByPath();
        break;
    case Cleaning::Reverse:
        frmVelloren->ReversePlaylist();
        break;
    }
}
