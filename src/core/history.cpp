/*
 * Changes an entry list and records each change as a step that can be undone and redone. An
 * editing method applies its change first, then hands a step to record, which drops the undone
 * steps and trims old ones to the limits. Steps are held oldest first: those before m_done are in
 * effect, the others wait for redo. undo and redo shift m_done and let apply play one step. Steps
 * name entries by row, so the list must not change in between without being recorded, or they
 * would hit the wrong rows.
 */
#include "history.h"

#include <algorithm>
#include <utility>

namespace edit {
namespace {

EntryList::SpanCallbacks spanCallbacks(const RowSignals &rows)
{
    return {rows.beforeRemove, rows.afterRemove, rows.beforeInsert, rows.afterInsert};
}

std::vector<bool> marksOf(const EntryList::Runs &runs, qsizetype count)
{
    // Rows at or past count are left out, so a run reaching beyond the list cannot write past the
    // vector.
    std::vector<bool> marked(size_t(count), false);
    for (const EntryList::Run &run : runs)
        for (qsizetype i = run.first; i < run.first + run.count && i < count; ++i)
            marked[size_t(i)] = true;
    return marked;
}

qsizetype runTotal(const EntryList::Runs &runs)
{
    qsizetype total = 0;
    for (const EntryList::Run &run : runs)
        total += run.count;
    return total;
}

void tellChanged(const RowSignals &rows, qsizetype first, qsizetype last)
{
    // Callers may pass -1 for "no row changed" without testing for it themselves.
    if (rows.changed && first >= 0 && first <= last)
        rows.changed(first, last);
}

} // namespace

qsizetype History::Step::cost() const
{
    // Capacities rather than sizes, so that reserved but unused memory counts towards the byte
    // limit too.
    return qsizetype(sizeof(Step)) + qsizetype(runs.capacity() * sizeof(EntryList::Run)) +
           qsizetype(order.capacity() * sizeof(quint32)) + entries.memoryBytes() + note.capacity();
}

void History::insert(EntryList &list, qsizetype row, const QList<QByteArray> &entries,
                     const RowSignals &rows)
{
    if (entries.isEmpty())
        return;
    // A row outside the list means its end. This is settled before the callbacks, so they and the
    // step get the real row.
    if (row < 0 || row > list.size())
        row = list.size();
    if (rows.beforeInsert)
        rows.beforeInsert(row, row + entries.size() - 1);
    list.insert(row, entries);
    if (rows.afterInsert)
        rows.afterInsert();
    // The step holds only the place of the new rows; the entries themselves stay in the list until
    // an undo takes them out into the step.
    Step step;
    step.kind = Kind::Insert;
    step.runs = {{row, entries.size()}};
    record(std::move(step));
}

void History::append(EntryList &list, EntryList entries, const RowSignals &rows)
{
    if (entries.isEmpty())
        return;
    // Both are read before the move below, which gives the contents of entries away.
    const qsizetype first = list.size();
    const qsizetype count = entries.size();
    if (rows.beforeInsert)
        rows.beforeInsert(first, first + count - 1);
    if (list.isEmpty())
        list = std::move(entries);
    else
        list.insert(first, entries, 0, count);
    if (rows.afterInsert)
        rows.afterInsert();
    Step step;
    step.kind = Kind::Insert;
    step.runs = {{first, count}};
    record(std::move(step));
}

qsizetype History::removeMarked(EntryList &list, const std::vector<bool> &marked,
                                const RowSignals &rows)
{
    return removeRuns(list, EntryList::markedRuns(marked, list.size()), rows);
}

qsizetype History::removeRuns(EntryList &list, EntryList::Runs runs, const RowSignals &rows)
{
    // Runs past the list's end are cut off, as markedRuns cuts off marks past it.
    while (!runs.empty() && runs.back().first >= list.size())
        runs.pop_back();
    // Only the last run left can reach past the end, as runs are ascending and apart. With 10
    // rows, {3,2} {8,5} {12,1} becomes {3,2} {8,2}.
    if (!runs.empty())
        runs.back().count = std::min(runs.back().count, list.size() - runs.back().first);
    Step step;
    step.kind = Kind::Remove;
    step.runs = std::move(runs);
    if (step.runs.empty())
        return 0;
    takeOut(list, step, rows);
    const qsizetype removed = step.entries.size();
    record(std::move(step));
    return removed;
}

qsizetype History::moveBlock(EntryList &list, const std::vector<bool> &marked, qsizetype target,
                             const RowSignals &rows, bool *contentChanged)
{
    Step step;
    step.kind = Kind::Move;
    // Taken before the move: the runs name the rows the block came from, which undo needs to put
    // it back.
    step.runs = EntryList::markedRuns(marked, list.size());
    qsizetype first = -1;
    qsizetype last = -1;
    bool changed = false;
    step.at = list.moveBlock(marked, target, &first, &last, &changed);
    tellChanged(rows, first, last);
    if (contentChanged)
        *contentChanged = changed;
    const qsizetype at = step.at;
    // A move that leaves the content as it was makes no step, yet the block's place is still
    // returned.
    if (changed)
        record(std::move(step));
    return at;
}

bool History::reorder(EntryList &list, const std::vector<qsizetype> &order, const RowSignals &rows)
{
    return applyOrder(list, Order(order.begin(), order.end()), rows);
}

bool History::applyOrder(EntryList &list, Order order, const RowSignals &rows)
{
    // The first and the last row that get other bytes, each looked for from its end of the list:
    // a shuffle finds them at once.
    const auto moves = [&](qsizetype i) {
        // A row that receives an equal entry counts as unmoved: swapping two identical entries
        // returns false and records nothing.
        return order[size_t(i)] != i && !list.sameEntry(qsizetype(order[size_t(i)]), i);
    };
    const qsizetype count = qsizetype(order.size());
    qsizetype first = 0;
    while (first < count && !moves(first))
        ++first;
    if (first == count)
        return false;
    qsizetype last = count - 1;
    // Needs no lower bound, since it stops at first at the latest.
    while (!moves(last))
        --last;
    // Reordered only now, because the search above compares entries at their old rows.
    list.reorder(order);
    tellChanged(rows, first, last);
    Step step;
    step.kind = Kind::Reorder;
    step.order = std::move(order);
    record(std::move(step));
    return true;
}

bool History::replace(EntryList &list, const std::vector<qsizetype> &rows,
                      const QList<QByteArray> &entries, const RowSignals &notify)
{
    Step step;
    step.kind = Kind::Replace;
    for (size_t i = 0; i < rows.size() && qsizetype(i) < entries.size(); ++i) {
        const qsizetype row = rows[i];
        if (row < 0 || row >= list.size() || list.at(row) == QByteArrayView(entries[qsizetype(i)]))
            continue;
        // Neighbouring rows share a run: 4, 5, 9 give {4,2} {9,1}. The rows must be ascending and
        // distinct, since the changed span is told from the first run's start to the last run's
        // end.
        if (!step.runs.empty() && step.runs.back().first + step.runs.back().count == row)
            ++step.runs.back().count;
        else
            step.runs.push_back({row, 1});
        step.entries.append(entries[qsizetype(i)]);
    }
    if (step.runs.empty())
        return false;
    exchange(list, step, notify);
    record(std::move(step));
    return true;
}

bool History::replaceWhole(EntryList &list, EntryList replaced, qsizetype first, qsizetype last,
                           const RowSignals &notify)
{
    // Both lists must have the same number of rows, as the swap is told as changed rows only,
    // never as rows inserted or removed.
    if (replaced.size() != list.size() || first < 0 || last < first || last >= list.size())
        return false;
    Step step;
    step.kind = Kind::Replace;
    step.whole = true;
    step.runs = {{first, last - first + 1}};
    step.entries = std::move(replaced);
    exchange(list, step, notify);
    record(std::move(step));
    return true;
}

void History::exchange(EntryList &list, Step &step, const RowSignals &rows)
{
    // Either way the step ends up with what the list held before, so the same call does, undoes
    // and redoes a replacement.
    if (step.whole) {
        std::swap(list, step.entries);
        tellChanged(rows, step.runs.front().first,
                    step.runs.front().first + step.runs.front().count - 1);
        return;
    }
    EntryList held;
    held.reserve(step.entries.size(), step.entries.liveBytes());
    qsizetype k = 0;
    for (const EntryList::Run &run : step.runs)
        for (qsizetype row = run.first; row < run.first + run.count; ++row) {
            // The old entry is copied out before its row is overwritten; k follows the rows in the
            // order in which the step's entries were gathered.
            held.append(list.at(row));
            list.replace(row, step.entries.at(k++));
        }
    step.entries = std::move(held);
    tellChanged(rows, step.runs.front().first, step.runs.back().first + step.runs.back().count - 1);
}

void History::clear(EntryList &list, const RowSignals &rows, const QByteArray &note)
{
    if (list.isEmpty())
        return;
    Step step;
    step.kind = Kind::Clear;
    step.note = note;
    if (rows.beforeRemove)
        rows.beforeRemove(0, list.size() - 1);
    step.entries = std::move(list); // the list takes the step's empty one in exchange
    if (rows.afterRemove)
        rows.afterRemove();
    record(std::move(step));
}

History::Outcome History::undo(EntryList &list, const RowSignals &rows, QByteArray *note)
{
    if (!canUndo())
        return {};
    // After the decrement m_done is the index of the step to undo; redo increments first and so
    // finds the same step at m_done - 1.
    --m_done;
    return apply(list, m_steps[size_t(m_done)], false, rows, note);
}

History::Outcome History::redo(EntryList &list, const RowSignals &rows, QByteArray *note)
{
    if (!canRedo())
        return {};
    ++m_done;
    return apply(list, m_steps[size_t(m_done - 1)], true, rows, note);
}

void History::reset()
{
    m_steps.clear();
    m_done = 0;
    m_clean = 0;
    m_bytes = 0;
}

void History::record(Step step)
{
    // Undone steps fit only the list as it was before this new change, so they can no longer be
    // redone.
    while (qsizetype(m_steps.size()) > m_done) {
        m_bytes -= m_steps.back().cost();
        m_steps.pop_back();
    }
    // m_clean is a position among the steps like m_done. If it lay among those just dropped it
    // cannot be reached again, which -1 stands for.
    if (m_clean > m_done)
        m_clean = -1;
    // The cost is added before the move empties the step's vectors.
    m_bytes += step.cost();
    m_steps.push_back(std::move(step));
    ++m_done;
    // The newest step is kept even when it alone exceeds the limits.
    while (m_steps.size() > 1) {
        if (qsizetype(m_steps.size()) > m_limits.steps) {
            dropOldest();
            continue;
        }
        // The newest Clear does not count against the byte limit: an accidental Clear of a
        // long list stays undoable while the list is built again.
        qsizetype newestClear = -1;
        for (qsizetype i = qsizetype(m_steps.size()) - 1; i >= 0 && newestClear < 0; --i)
            if (m_steps[size_t(i)].kind == Kind::Clear)
                newestClear = i;
        // With a byte limit of 100, steps costing 50, 50, a Clear of 300 and 40 count as 140;
        // dropping the oldest leaves 90, which fits.
        const qsizetype exempt = newestClear >= 0 ? m_steps[size_t(newestClear)].cost() : 0;
        // When the newest Clear is itself the oldest step, trimming by bytes stops; only the limit
        // on the number of steps can still drop it.
        if (m_bytes - exempt <= m_limits.bytes || newestClear == 0)
            break;
        dropOldest();
    }
}

void History::dropOldest()
{
    m_bytes -= m_steps.front().cost();
    m_steps.pop_front();
    --m_done;
    // Positions shift down with the steps. Position 0, the state before the dropped step, is gone
    // for good and becomes -1.
    m_clean = m_clean > 0 ? m_clean - 1 : -1;
}

void History::takeOut(EntryList &list, Step &step, const RowSignals &rows)
{
    step.entries = list.takeRuns(step.runs, spanCallbacks(rows));
}

void History::putBack(EntryList &list, Step &step, const RowSignals &rows)
{
    list.restoreRuns(step.runs, step.entries, spanCallbacks(rows));
    step.entries.clear();
}

History::Outcome History::apply(EntryList &list, Step &step, bool forward, const RowSignals &rows,
                                QByteArray *note)
{
    // Playing a step moves entries between it and the list and so changes its cost: the old cost
    // comes off here, the new one goes on at the end.
    m_bytes -= step.cost();
    Outcome out;
    out.done = true;
    out.kind = step.kind;
    switch (step.kind) {
    case Kind::Insert:
    case Kind::Remove: {
        // Redoing an Insert and undoing a Remove put entries in; the other two cases take them
        // out.
        const bool in = (step.kind == Kind::Insert) == forward;
        if (in) {
            putBack(list, step, rows);
            out.first = step.runs.front().first;
            out.last = step.runs.back().first + step.runs.back().count - 1;
        } else {
            takeOut(list, step, rows);
            // Points at the row now standing where the first one was taken out, or at the last row
            // if there is none; -1 when the list is empty.
            out.first = std::min(step.runs.front().first, list.size() - 1);
            out.last = out.first;
        }
        break;
    }
    case Kind::Move: {
        const qsizetype count = runTotal(step.runs);
        if (forward) {
            list.moveBlock(marksOf(step.runs, list.size()), step.at, &out.first, &out.last);
            tellChanged(rows, out.first, out.last);
            // The call above filled these with the span of changed rows; the outcome names the
            // block alone.
            out.first = step.at;
            out.last = step.at + count - 1;
            break;
        }
        // The block stands at [at, at + count); its entries go back to their rows and the
        // others of the span fill the rest in their order.
        const qsizetype lo = std::min(step.runs.front().first, step.at);
        const qsizetype hi =
            std::max(step.runs.back().first + step.runs.back().count - 1, step.at + count - 1);
        // order holds list rows, not offsets from lo. Say rows 1 and 2 of A B C D E were moved to
        // 3, giving A D E B C: lo is 1, hi is 4 and order is {3, 4, 1, 2}, which brings back B C D
        // E.
        std::vector<qsizetype> order(size_t(hi - lo + 1));
        qsizetype nextBlock = step.at;
        qsizetype nextOther = lo;
        size_t run = 0;
        for (qsizetype row = lo; row <= hi; ++row) {
            while (run < step.runs.size() && row >= step.runs[run].first + step.runs[run].count)
                ++run;
            if (run < step.runs.size() && row >= step.runs[run].first) {
                order[size_t(row - lo)] = nextBlock++;
            } else {
                // The others are read upwards from lo and jump over the block once; starting at or
                // below step.at and going up by one, nextOther meets it exactly.
                if (nextOther == step.at)
                    nextOther += count;
                order[size_t(row - lo)] = nextOther++;
            }
        }
        list.reorder(order, lo);
        tellChanged(rows, lo, hi);
        out.first = step.runs.front().first;
        out.last = step.runs.back().first + step.runs.back().count - 1;
        break;
    }
    case Kind::Reorder: {
        if (forward) {
            list.reorder(step.order);
        } else {
            // order[i] names the row whose entry went to i, so the inverse sends it back: {2, 0,
            // 1} turns A B C into C A B, and its inverse {1, 2, 0} restores A B C.
            Order inverse(step.order.size());
            for (size_t i = 0; i < step.order.size(); ++i)
                inverse[step.order[i]] = quint32(i);
            list.reorder(inverse);
        }
        out.first = list.isEmpty() ? -1 : 0;
        out.last = list.size() - 1;
        tellChanged(rows, out.first, out.last);
        break;
    }
    case Kind::Replace:
        exchange(list, step, rows);
        out.first = step.runs.front().first;
        out.last = step.runs.back().first + step.runs.back().count - 1;
        break;
    case Kind::Clear:
        if (forward) {
            const qsizetype count = list.size();
            if (rows.beforeRemove && count > 0)
                rows.beforeRemove(0, count - 1);
            step.entries = std::move(list);
            if (rows.afterRemove && count > 0)
                rows.afterRemove();
        } else {
            const qsizetype count = step.entries.size();
            if (rows.beforeInsert && count > 0)
                rows.beforeInsert(0, count - 1);
            list = std::move(step.entries);
            // The entries belong to the list again, so the step starts afresh with an empty list
            // and its cost no longer includes them.
            step.entries = EntryList();
            if (rows.afterInsert && count > 0)
                rows.afterInsert();
            out.first = count > 0 ? 0 : -1;
            out.last = count - 1;
        }
        // The notes trade places: the caller gets the one the step kept and the step keeps the
        // caller's, so the next undo or redo of this step can hand it back.
        if (note)
            std::swap(*note, step.note);
        break;
    }
    m_bytes += step.cost();
    return out;
}

} // namespace edit
