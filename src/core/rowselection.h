#pragma once

#include "entrylist.h"

#include <QItemSelectionModel>
#include <QtGlobal>

#include <cstdint>
#include <vector>

namespace edit {

// One flag per row, 64 rows to a word: setting, counting and finding flags, and rows coming and
// going, cost a pass over the words concerned, whatever the flags form.
class RowFlags
{
public:
    qsizetype size() const { return m_size; }
    bool test(qsizetype row) const
    {
        return row >= 0 && row < m_size && (m_words[size_t(row >> 6)] >> (row & 63)) & 1u;
    }
    // The rows first..last (clamped to the list) set, cleared or flipped.
    void set(qsizetype first, qsizetype last, bool on);
    void flip(qsizetype first, qsizetype last);
    void clearAll();
    // Every row cleared, `rows` of them.
    void reset(qsizetype rows);
    // `count` cleared rows put in before `row`; the rows from `row` on move down.
    void insert(qsizetype row, qsizetype count);
    // The rows row..row + count - 1 taken out; the rows after them move up.
    void remove(qsizetype row, qsizetype count);

    qsizetype count() const;
    bool any() const;
    // The first set (clear) row at or after `row`, size() when none.
    qsizetype next(qsizetype row) const;
    qsizetype nextClear(qsizetype row) const;
    // One bool per row.
    std::vector<bool> toBools() const;
    // The runs of set rows, in order (as EntryList::markedRuns gives them).
    EntryList::Runs runs() const;
    // The words of the rows first..first + count - 1, the first of them at bit 0; and the same
    // written back there.
    std::vector<std::uint64_t> take(qsizetype first, qsizetype count) const;
    void put(qsizetype first, qsizetype count, const std::vector<std::uint64_t> &bits);

    bool operator==(const RowFlags &other) const
    {
        return m_size == other.m_size && m_words == other.m_words;
    }

private:
    template <typename Change> void changeRange(qsizetype first, qsizetype last, Change change);

    std::vector<std::uint64_t> m_words; // the bits past m_size are always clear
    qsizetype m_size = 0;
};

// The selection of a multi-select list: one flag per row, and the way a view changes it. A
// change either adds to the selection for good or stands apart as the current change, which
// the next change of the current kind replaces (a Shift click that goes further, or back, from
// its anchor); rows that come and go make every change final.
class RowSelection
{
public:
    enum class Op { None, Select, Deselect, Toggle };
    struct Rows
    {
        qsizetype first = 0;
        qsizetype last = 0;
    };

    const RowFlags &flags() const { return m_rows; }
    qsizetype size() const { return m_rows.size(); }
    bool isSelected(qsizetype row) const { return m_rows.test(row); }

    // One change: with `clear`, every row is let go first; with `current`, the last current
    // change is taken back and this one stands in its place, otherwise the last one is final
    // and this one becomes current. `op` applies to `rows`. Returns the rows that may have
    // changed (first > last for none).
    Rows select(const std::vector<Rows> &rows, Op op, bool clear, bool current);
    // The same told as to a QItemSelectionModel (the Rows and Columns flags make no difference
    // in a list of one column).
    Rows select(const std::vector<Rows> &rows, QItemSelectionModel::SelectionFlags command);
    // Rows set or let go for good.
    void set(qsizetype first, qsizetype last, bool on);
    void clear();
    // The list changed: the rows follow it.
    void reset(qsizetype rows);
    void inserted(qsizetype row, qsizetype count);
    void removed(qsizetype row, qsizetype count);

private:
    // Keeps the current change as it is.
    void finish();

    RowFlags m_rows;
    // The current change: its rows, and what they held before it, run after run.
    std::vector<Rows> m_currentRows;
    std::vector<std::uint64_t> m_currentBits;
};

} // namespace edit
