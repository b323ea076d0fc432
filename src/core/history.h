#pragma once

#include "entrylist.h"
#include "largeblock.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

namespace edit {

// How a view's model hears of the rows a command changes; the list is consistent at every call.
struct RowSignals
{
    std::function<void(qsizetype, qsizetype)> beforeInsert;
    std::function<void()> afterInsert;
    std::function<void(qsizetype, qsizetype)> beforeRemove;
    std::function<void()> afterRemove;
    // Rows that now hold other entries (a reorder, a move).
    std::function<void(qsizetype, qsizetype)> changed;
};

// The playlist's commands with their undo and redo. Each command changes the list and keeps
// only what takes it back, so its cost follows what it changed: the rows an insert put in (the
// entries themselves only while it is undone), the removed entries and where they stood, the
// rows a move took, the order of a reorder (4 bytes an entry); a Clear keeps the whole list by
// moving it, in O(1), and gives it back the same way.
//
// The history keeps at most `Limits::steps` commands and drops the oldest while the kept ones
// hold more than `Limits::bytes`. The newest command is always kept, whatever it holds, and the
// newest Clear does not count against the byte limit: the list it emptied stays there to be
// brought back (one list's worth of memory) while the user goes on.
class History
{
public:
    enum class Kind { Insert, Remove, Move, Reorder, Clear, Replace };
    struct Limits
    {
        qsizetype steps = 1000;
        qsizetype bytes = qsizetype(64) << 20;
    };
    // What an undo or redo did: the kind of command and the rows it changed (in the list as it
    // stands afterwards; first -1 when none is there any more, as after an undone insert into
    // an empty list).
    struct Outcome
    {
        bool done = false;
        Kind kind = Kind::Insert;
        qsizetype first = -1;
        qsizetype last = -1;
    };

    History() = default;
    explicit History(Limits limits)
        : m_limits(limits)
    {
    }

    // The commands. Each changes `list`, reports its rows through `rows` and is recorded when
    // it changed the list.
    void insert(EntryList &list, qsizetype row, const QList<QByteArray> &entries,
                const RowSignals &rows);
    // Appends `entries`; into an empty list they move without a copy.
    void append(EntryList &list, EntryList entries, const RowSignals &rows);
    qsizetype removeMarked(EntryList &list, const std::vector<bool> &marked,
                           const RowSignals &rows);
    // The same for the runs of marked entries (as EntryList::markedRuns gives them); runs past
    // the list's end are cut off.
    qsizetype removeRuns(EntryList &list, EntryList::Runs runs, const RowSignals &rows);
    // EntryList::moveBlock; `contentChanged` as there. A move that leaves every row holding
    // the bytes it held is not recorded.
    qsizetype moveBlock(EntryList &list, const std::vector<bool> &marked, qsizetype target,
                        const RowSignals &rows, bool *contentChanged = nullptr);
    // Puts the entries in `order` (order[i]: the entry to stand at i). True, and recorded, when
    // some row now holds other bytes.
    bool reorder(EntryList &list, const std::vector<qsizetype> &order, const RowSignals &rows);
    // The same for an order in 4 bytes an entry, which the history keeps as it is.
    bool applyOrder(EntryList &list, Order order, const RowSignals &rows);
    // Gives the entries at `rows` (ascending, each once, all inside the list) the bytes of
    // `entries`, one each, in place (EntryList::replace): one step, which keeps the bytes they
    // had. True, and recorded, when some row now holds other bytes.
    bool replace(EntryList &list, const std::vector<qsizetype> &rows,
                 const QList<QByteArray> &entries, const RowSignals &notify);
    // The same for a list made beside this one (on another thread) that holds the same entries
    // but for rows `first`..`last`, some of which hold other locations: the lists are exchanged
    // in O(1), and the step keeps the whole old list, as a Clear does. False, and nothing done,
    // when `replaced` is not of the list's length or the rows are not in it.
    bool replaceWhole(EntryList &list, EntryList replaced, qsizetype first, qsizetype last,
                      const RowSignals &notify);
    // Empties the list. `note` is kept with the command (the caller's: the playlist's file
    // name), and undoing or redoing the Clear exchanges it with the caller's.
    void clear(EntryList &list, const RowSignals &rows, const QByteArray &note = {});

    bool canUndo() const { return m_done > 0; }
    bool canRedo() const { return m_done < qsizetype(m_steps.size()); }
    // The list must be as the last command done (undone) left it.
    Outcome undo(EntryList &list, const RowSignals &rows, QByteArray *note = nullptr);
    Outcome redo(EntryList &list, const RowSignals &rows, QByteArray *note = nullptr);

    // Forgets every command; the list as it stands is the saved state.
    void reset();
    // The list as it stands is the saved state.
    void setClean() { m_clean = m_done; }
    // Whether the list is in the saved state: no command since, or all undone or redone back
    // to it.
    bool isClean() const { return m_clean == m_done; }

    // The memory the kept commands hold, and their number.
    qsizetype bytes() const { return m_bytes; }
    qsizetype undoSteps() const { return m_done; }
    qsizetype redoSteps() const { return qsizetype(m_steps.size()) - m_done; }

private:
    struct Step
    {
        Kind kind = Kind::Insert;
        // Insert and Remove: the rows, counted in the list that holds them. Move: the rows the
        // moved entries held before.
        EntryList::Runs runs;
        // Replace: the rows replaced (of a whole list: the one run from the first to the last).
        // Remove and Clear while done, Insert while undone: the entries out of the list.
        // Replace: the bytes the rows do not hold now, or the whole other list.
        EntryList entries;
        qsizetype at = 0;   // Move: the first row of the moved block
        Order order;        // Reorder
        QByteArray note;    // Clear
        bool whole = false; // Replace: `entries` is the whole other list
        qsizetype cost() const;
    };

    void record(Step step);
    void dropOldest();
    void takeOut(EntryList &list, Step &step, const RowSignals &rows);
    void putBack(EntryList &list, Step &step, const RowSignals &rows);
    // Replace, either way: the rows take the kept bytes and the step keeps theirs.
    static void exchange(EntryList &list, Step &step, const RowSignals &rows);
    Outcome apply(EntryList &list, Step &step, bool forward, const RowSignals &rows,
                  QByteArray *note);

    Limits m_limits;
    std::deque<Step> m_steps;
    qsizetype m_done = 0;  // the steps [0, m_done) are done, the rest undone
    qsizetype m_clean = 0; // where the saved state is; -1 when no undo or redo reaches it
    qsizetype m_bytes = 0;
};

} // namespace edit
