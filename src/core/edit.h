#pragma once

#include "entrylist.h"
#include "largeblock.h"

#include <QByteArray>
#include <QList>

#include <vector>

// Editing commands of the playlist, on the list of entries (each the bytes of a file path).
// Selections are given as one flag per entry. Every command is linear in the list's size.
namespace edit {

using Entries = QList<QByteArray>;
using Marks = std::vector<bool>;

// An entry made in the file browser: the directory, "/", the file name. In the root directory
// this gives two slashes in a row.
QByteArray browserEntry(const QByteArray &directory, const QByteArray &fileName);

// Entries dragged inside the list: the marked entries, in order, are taken out and put back as
// one block before the entry that stood at `target` before the move, counted in the shortened
// list; past its end, or with target -1, the block goes to the end. Returns the index of the
// first moved entry (-1 when none was marked).
qsizetype moveBlock(Entries &entries, const Marks &marked, qsizetype target);

// Removes the marked entries. Returns the number removed.
qsizetype removeMarked(Entries &entries, const Marks &marked);

// Where the entry that held index `current` is after the runs of entries `removed` (as
// EntryList::markedRuns gives them) are removed from the `count` entries; when it was removed
// itself, the entry that took its place (the last one when none did), -1 when none is left.
qsizetype indexAfterRemoval(const EntryList::Runs &removed, qsizetype current, qsizetype count);

// The shuffle: five passes, each exchanging entry j with a random entry r for j = 0 .. n-1,
// r drawn from a generator seeded with `seed` (the same seed gives the same exchanges).
// Returns the order: result[i] is the index, before the shuffle, of the entry now at i.
std::vector<qsizetype> shuffle(qsizetype count, quint32 seed);
// The same order in 4 bytes an entry, as the list and its history keep it.
Order shuffleOrder(qsizetype count, quint32 seed);
// The first `count` numbers of the shuffle's generator from `seed`, made eight at a time where the
// processor can and `byEight` asks for it, four at a time otherwise (as the tests compare them).
std::vector<quint32> shuffleNumbers(quint32 seed, qsizetype count, bool byEight);
// The slots the shuffle's numbers name, (number >> 1) % count each, worked out eight at a time
// where the processor can and `byEight` asks for it, one at a time otherwise.
std::vector<quint32> shuffleSlots(const std::vector<quint32> &numbers, quint32 count, bool byEight);
// Puts the entries in `order` (as returned by shuffle).
void reorder(Entries &entries, const std::vector<qsizetype> &order);
// Where the entry that stood at `index` is after `order`, -1 for -1.
qsizetype indexAfterReorder(const std::vector<qsizetype> &order, qsizetype index);
qsizetype indexAfterReorder(const Order &order, qsizetype index);

} // namespace edit
