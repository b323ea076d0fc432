#include "document.h"

namespace document {

void Document::opened(const QString &file)
{
    m_state.fileNamed = true;
    m_state.modified = false;
    m_state.currentFile = file;
    m_state.saveShown = false;
}

void Document::saved(const QString &file)
{
    m_state.fileNamed = true;
    m_state.modified = false;
    m_state.currentFile = file;
    m_state.saveShown = false;
}

void Document::discarded()
{
    m_state = State();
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

void Document::historyMoved(const QString &file, bool atSaved, qsizetype count)
{
    m_state.fileNamed = !file.isEmpty();
    m_state.currentFile = file;
    m_state.modified = !atSaved && count > 0;
    m_state.saveShown = m_state.modified;
}

void Document::shown(qsizetype count)
{
    // A showing (a restore from the tray, say) offers Save again whenever there are entries, as
    // an edit does.
    m_state.saveShown = count > 0;
}

playlistwrite::Target Document::saveTarget() const
{
    return playlistwrite::savedTarget(m_state.currentFile, playlistwrite::AsxFilter);
}

bool Document::savesWithoutDialog() const
{
    return playlistwrite::formatOfName(m_state.currentFile).has_value();
}

} // namespace document
