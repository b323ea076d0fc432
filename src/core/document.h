#pragma once

#include "core/playlistwrite.h"

#include <QByteArray>
#include <QFile>
#include <QString>

// The playlist as a document: the file it was opened from or saved to, whether it changed since,
// and whether Save is offered. Every change of that state is one of the named transitions below;
// the main window calls them and shows the state under its own names (`FileNamed`, `Modified`,
// `CurrentFile`).
namespace document {

struct State
{
    // The playlist has a file of its own: Save writes `currentFile` without asking for a name.
    bool fileNamed = false;
    // The playlist differs from what was last opened or saved.
    bool modified = false;
    // The file last opened or saved; kept by Clear, so that undoing it brings the name back.
    QString currentFile;
    // The Save button and Ctrl+S are there.
    bool saveShown = false;

    friend bool operator==(const State &, const State &) = default;
};

class Document
{
public:
    // A playlist file was read into the list (`file` its name's bytes, or its text).
    void opened(const QByteArray &file);
    void opened(const QString &file) { opened(QFile::encodeName(file)); }
    // The list was written to `file`.
    void saved(const QByteArray &file);
    void saved(const QString &file) { saved(QFile::encodeName(file)); }
    // The old list was given up for another one: no file, nothing to save.
    void discarded();
    // An edit ran that left `count` entries and changed the list.
    void changed(qsizetype count) { edited(true, count); }
    // An edit ran that left `count` entries and changed the list when `listChanged`. Save is
    // offered whenever there are entries, also after an edit that moved nothing; an empty list
    // has nothing to save.
    void edited(bool listChanged, qsizetype count);
    // Clear: the list is empty and has no file any more (the name is kept for undo).
    void cleared();
    // Undo or redo moved the list's history to a state with `count` entries and the file `file`
    // (empty: none); `atSaved` when that is the state last opened or saved.
    void historyMoved(const QByteArray &file, bool atSaved, qsizetype count);
    void historyMoved(const QString &file, bool atSaved, qsizetype count)
    {
        historyMoved(QFile::encodeName(file), atSaved, count);
    }
    // The window was shown with `count` entries in the list: Save is offered when there are any.
    void shown(qsizetype count);

    // Whether replacing a list of `count` entries asks "Do you wish to save current list".
    bool asksBeforeReplacing(qsizetype count) const { return m_state.modified && count > 0; }
    // Whether closing asks "Do you wish to save changes before exiting".
    bool asksBeforeClosing() const { return m_state.modified; }
    // The current file's name as bytes on disk: those it was opened or saved under while
    // `currentFile` is still their text, otherwise the bytes of that text.
    QByteArray file() const;
    // The name and format Save writes without asking, for a playlist with a file: the current
    // file under the rules of a name typed with the first filter.
    playlistwrite::Target saveTarget() const;
    // The same with the name's bytes, which Save writes.
    playlistwrite::FileTarget saveFile() const;
    // Whether Save writes the current file without the dialog: Velloren writes its format
    // (playlistwrite::formatOfName); otherwise Save asks as Save As does.
    bool savesWithoutDialog() const;

    const State &state() const { return m_state; }
    // The state for the window's names of it, which live as long as the document. The program
    // changes it only through the transitions; a test may set a state up directly.
    State &view() { return m_state; }

private:
    // Names the file `file`: its text, and its bytes where the text cannot give them back.
    void name(const QByteArray &file);

    State m_state;
    // The bytes of `currentFile`'s name when its text cannot be turned back into them (a name
    // that is not UTF-8 shows its other bytes as replacement characters); empty otherwise.
    QByteArray m_fileBytes;
};

} // namespace document
