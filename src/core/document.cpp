#include "document.h"

namespace document {

void Document::name(const QByteArray &file)
{
    m_state.currentFile = QFile::decodeName(file);
    if (QFile::encodeName(m_state.currentFile) == file)
        m_fileBytes.clear();
    else
        m_fileBytes = file;
}

void Document::opened(const QByteArray &file)
{
    m_state.fileNamed = true;
    m_state.modified = false;
    name(file);
    m_state.saveShown = false;
}

void Document::saved(const QByteArray &file)
{
    m_state.fileNamed = true;
    m_state.modified = false;
    name(file);
    m_state.saveShown = false;
}

void Document::discarded()
{
    m_state = State();
    m_fileBytes.clear();
}

void Document::edited(bool listChanged, qsizetype count)
{
    if (listChanged)
        m_state.modified = true;
    m_state.saveShown = count > 0;
    if (count == 0)
        m_state.modified = false;
}

void Document::cleared()
{
    m_state.fileNamed = false;
    m_state.modified = false;
    m_state.saveShown = false;
}

void Document::historyMoved(const QByteArray &file, bool atSaved, qsizetype count)
{
    m_state.fileNamed = !file.isEmpty();
    name(file);
    m_state.modified = !atSaved && count > 0;
    m_state.saveShown = m_state.modified;
}

void Document::shown(qsizetype count)
{
    // A showing (a restore from the tray, say) offers Save again whenever there are entries, as
    // an edit does.
    m_state.saveShown = count > 0;
}

QByteArray Document::file() const
{
    // The window's name for the file may have been set as text; the bytes stand only for the
    // text they were kept with.
    if (!m_fileBytes.isEmpty() && QFile::decodeName(m_fileBytes) == m_state.currentFile)
        return m_fileBytes;
    return QFile::encodeName(m_state.currentFile);
}

playlistwrite::Target Document::saveTarget() const
{
    return playlistwrite::savedTarget(m_state.currentFile, playlistwrite::AsxFilter);
}

playlistwrite::FileTarget Document::saveFile() const
{
    return playlistwrite::savedFile(file(), playlistwrite::AsxFilter);
}

bool Document::savesWithoutDialog() const
{
    return playlistwrite::formatOfName(m_state.currentFile).has_value();
}

} // namespace document
