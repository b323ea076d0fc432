#pragma once

// Playlist files in the tests: reading and writing them whole, long playlists, and the main
// window that saves and opens them.

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

using Entries = QList<QByteArray>;

// The whole file, or "(missing)" when it cannot be read.
QByteArray contents(const QString &file);
// Writes `data` as the whole file; fails the running test when the file cannot be made.
void write(const QString &file, const QByteArray &data);
// `count` entries of some length, each one different.
Entries manyEntries(int count);

// The main window in a temporary folder, with the dialogs answered by the test.
class PlaylistWindowFixture
{
protected:
    void startWindows();
    void stopWindows();
    QString path(const QString &name) const { return m_dir->filePath(name); }
    QStringList folder() const;
    void setPlaylist(const Entries &entries);
    bool saveShown() const;
    std::unique_ptr<QTemporaryDir> m_dir;
};

// The cleaning commands of the playlist's menu, run as the menu runs them.
enum class Cleaning { Duplicates, Missing, ByName, ByPath, Reverse };
void runCleaning(Cleaning command);
