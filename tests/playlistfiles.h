#pragma once

// Playlist files in the tests: reading and writing them whole, long playlists, and the main
// window that saves and opens them.

#include "app/windowset.h"
#include "main/velloren.h"
#include "widgets/bitbtn.h"
#include "widgets/dialogs.h"
#include "widgets/listbox.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <sys/stat.h>

using Entries = QList<QByteArray>;

inline QByteArray contents(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

inline void write(const QString &file, const QByteArray &data)
{
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(data);
}

// `count` entries of some length, each one different.
inline Entries manyEntries(int count)
{
    Entries entries;
    entries.reserve(count);
    for (int i = 0; i < count; ++i)
        entries << "/m/a rather long folder name/song number " + QByteArray::number(i) + ".mp3";
    return entries;
}

// The main window in a temporary folder, with the dialogs answered by the test.
class PlaylistWindowFixture
{
protected:
    void startWindows()
    {
        dialogs::scriptAnswers(true);
        dialogs::clearRecord();
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        QVERIFY(CreateWindowSet());
    }
    void stopWindows()
    {
        DestroyWindowSet();
        if (m_dir)
            ::chmod(QFile::encodeName(m_dir->path()).constData(), 0700);
        m_dir.reset();
    }
    QString path(const QString &name) const { return m_dir->filePath(name); }
    QStringList folder() const { return QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden); }
    void setPlaylist(const Entries &entries) { frmVelloren->lstFiles->Assign(entries, -1); }
    bool saveShown() const { return frmVelloren->btnSave->isVisibleTo(frmVelloren); }
    std::unique_ptr<QTemporaryDir> m_dir;
};

// The cleaning commands of the playlist's menu, run as the menu runs them.
enum class Cleaning { Duplicates, Missing, ByName, ByPath, Reverse };

inline void runCleaning(Cleaning command)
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
