#pragma once

#include "entrylist.h"
#include "rowselection.h"

#include <QLocale>
#include <QString>

#include <vector>

// What the playlist's entries add up to, by what is known of them (edit::EntryMeta): their
// number and length, the entries of unknown length counted apart; and the ways the playlist
// shows lengths and sorts by what is known.
namespace entrytotals {

// An entry's length in milliseconds, -1 when not known.
qint64 durationOf(const edit::EntryList &list, qsizetype row);

struct Totals
{
    qsizetype entries = 0;
    qsizetype unknown = 0; // entries of unknown length
    qint64 knownMs = 0;    // the length of the others

    // Entries first..last of `list`, counted in (`sign` 1) or out (-1).
    void count(const edit::EntryList &list, qsizetype first, qsizetype last, int sign = 1);
    // One entry of length `ms` (-1: unknown) counted in (`sign` 1) or out (-1).
    void countOne(qint64 ms, int sign = 1);
    bool operator==(const Totals &) const = default;
};
// The whole list, and its rows set in `rows`.
Totals of(const edit::EntryList &list);
Totals of(const edit::EntryList &list, const edit::RowFlags &rows);

// A length as players show it, rounded to the second: "M:SS", or "H:MM:SS" from an hour on or
// when `hours` asks for it.
QString lengthText(qint64 ms, bool hours = false);
// "12 entries · 0:47:12", "+ 3 unknown" after it when some lengths are unknown.
QString entriesText(const Totals &all, const QLocale &locale = QLocale::c());
// "3 selected · 4:05", with the unknown ones as above.
QString selectedText(const Totals &selected, const QLocale &locale = QLocale::c());

// The text a row shows with titles on: "Artist – Title", the title alone, or empty when the
// entry has no title.
QString titleText(const edit::EntryMetaView &meta);

enum class SortKey { Title, Artist, Album, Duration };
// The order of a stable sort by what is known (order[i]: the entry to stand at i): titles,
// artists and albums compared letter case and accents aside, an album's entries by track number
// then; entries without the value go last, in the order they stood.
std::vector<qsizetype> sortOrder(const edit::EntryList &list, SortKey key);

} // namespace entrytotals
