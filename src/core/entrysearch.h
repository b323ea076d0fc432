#pragma once

#include "entrylist.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>

#include <vector>

// Finding entries by what the user types: the text of an entry (its location, and its title and
// artist when known) holds the typed text, letter case and accents aside.
namespace entrysearch {

// `utf8` folded for such a comparison: letters in their case-folded form, accents and other
// combining marks dropped ("É" and "e" are the same), compatibility forms decomposed ("ﬁ" as
// "fi"), control characters as blanks. Bytes that are not UTF-8 stay as they are.
QByteArray folded(QByteArrayView utf8);

// The folded texts of a list's entries, one after another, searched with one pass over them.
// Built once for a search that runs keystroke after keystroke; built again when rows came, went
// or moved. Rows whose facts changed in place (titles read from their files) are folded again on
// their own: their old texts are blanked, their new ones kept beside the others.
class Index
{
public:
    // Folds the text of every entry of `list`.
    void build(const edit::EntryList &list);
    // Folds rows first..last of `list` again: the same rows as at the build, with other facts.
    // False, and nothing done, when the texts folded again already outweigh twice the others:
    // then it is cheaper to build again.
    bool refold(const edit::EntryList &list, qsizetype first, qsizetype last);
    void clear();
    qsizetype size() const { return qsizetype(m_starts.empty() ? 0 : m_starts.size() - 1); }
    // The memory it holds.
    qsizetype memoryBytes() const;

    // The rows whose text holds `text` (folded first), ascending; none for an empty text.
    std::vector<qsizetype> find(const QString &text) const;

private:
    QByteArray m_text;               // each row's fields, each ended by kEnd
    std::vector<qsizetype> m_starts; // where each row's text starts, and the end
    // The rows folded again: their texts in the order they were, where each starts (and the
    // end), the row of each, and which of them is each row's (its earlier ones are blanked).
    QByteArray m_again;
    std::vector<qsizetype> m_againStarts;
    std::vector<qsizetype> m_againRows;
    QHash<qsizetype, qsizetype> m_againOf;
};

// The match to go to from the entry `current` (-1 for none): the first match after it going
// forward, the last before it going back, around the list's end when there is none that way.
// `matches` ascending; returns an index into it, -1 when it is empty.
qsizetype step(const std::vector<qsizetype> &matches, qsizetype current, bool forward);

} // namespace entrysearch
