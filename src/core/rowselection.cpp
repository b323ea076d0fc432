/*
 * Keeps a list's selection as packed flags and applies a view's changes to it. RowSelection turns
 * a selection command into range changes on its RowFlags; select() first saves the flags of the
 * rows concerned with take(), so that the next current change can write them back with put(). The
 * saved words are tied to row positions, so whatever resets, moves or directly sets rows calls
 * finish() first. RowFlags keeps the bits past its size clear, which lets counting and searching
 * work on whole words.
 */
#include "rowselection.h"

#include <algorithm>
#include <bit>

namespace edit {

namespace {

using Word = std::uint64_t;

// Rounds up to whole words: 0 bits need 0 words, 64 need 1 and 65 need 2.
constexpr size_t wordsFor(qsizetype bits)
{
    return size_t((bits + 63) >> 6);
}

// The low `bits` bits of a word, for 1..64.
constexpr Word lowBits(qsizetype bits)
{
    return bits >= 64 ? ~Word(0) : (Word(1) << bits) - 1;
}

} // namespace

// Walks the words from first to last and hands each to change with a mask of the rows concerned.
// Rows 60..130 give bits 60 to 63 of word 0, all of word 1 and bits 0 to 2 of word 2. The clamp
// keeps the bits past m_size untouched, which matters to flip().
template <typename Change>
void RowFlags::changeRange(qsizetype first, qsizetype last, Change change)
{
    first = std::max<qsizetype>(first, 0);
    last = std::min(last, m_size - 1);
    if (first > last)
        return;
    size_t w = size_t(first >> 6);
    const size_t lastWord = size_t(last >> 6);
    Word mask = ~Word(0) << (first & 63);
    for (; w < lastWord; ++w, mask = ~Word(0))
        m_words[w] = change(m_words[w], mask);
    mask &= lowBits((last & 63) + 1);
    m_words[w] = change(m_words[w], mask);
}

void RowFlags::set(qsizetype first, qsizetype last, bool on)
{
    if (on)
        changeRange(first, last, [](Word w, Word mask) { return w | mask; });
    else
        changeRange(first, last, [](Word w, Word mask) { return w & ~mask; });
}

void RowFlags::flip(qsizetype first, qsizetype last)
{
    changeRange(first, last, [](Word w, Word mask) { return w ^ mask; });
}

void RowFlags::clearAll()
{
    std::fill(m_words.begin(), m_words.end(), Word(0));
}

void RowFlags::reset(qsizetype rows)
{
    m_size = std::max<qsizetype>(rows, 0);
    m_words.assign(wordsFor(m_size), Word(0));
}

std::vector<Word> RowFlags::take(qsizetype first, qsizetype count) const
{
    // Each result word joins the upper part of one stored word with the lower part of the next.
    // For take(60, 10), word 0 shifted down by 60 gives 4 flags and word 1 shifted up by 4 the
    // other 6.
    std::vector<Word> out(wordsFor(count));
    const size_t from = size_t(first >> 6);
    const int shift = int(first & 63);
    const size_t available = m_words.size();
    for (size_t k = 0; k < out.size(); ++k) {
        const size_t at = from + k;
        Word w = at < available ? m_words[at] >> shift : 0;
        // Without a shift the words line up, and a shift by 64 would be undefined.
        if (shift != 0 && at + 1 < available)
            w |= m_words[at + 1] << (64 - shift);
        out[k] = w;
    }
    if (count & 63)
        out.back() &= lowBits(count & 63);
    return out;
}

// Leaves the flags around the range as they are, and expects the range to lie within the list,
// since nothing is clamped here. put(60, 10, bits) writes 4 flags to bits 60 to 63 of word 0 and
// the other 6 to bits 0 to 5 of word 1.
void RowFlags::put(qsizetype first, qsizetype count, const std::vector<Word> &bits)
{
    // Whole words of `bits` go in one by one; the last one only as far as `count` reaches.
    const int shift = int(first & 63);
    size_t at = size_t(first >> 6);
    for (size_t k = 0; k < wordsFor(count); ++k, ++at) {
        const qsizetype left = count - qsizetype(k) * 64;
        const Word keep = lowBits(std::min<qsizetype>(left, 64));
        const Word value = bits[k] & keep;
        m_words[at] = (m_words[at] & ~(keep << shift)) | (value << shift);
        if (shift != 0 && at + 1 < m_words.size()) {
            const Word high = keep >> (64 - shift);
            m_words[at + 1] = (m_words[at + 1] & ~high) | (value >> (64 - shift));
        }
    }
}

// The tail is copied before anything changes, because its old and new places can overlap.
// Inserting 5 rows at 10 in a list of 70 saves rows 10..69, clears 10..14 and writes the saved 60
// flags to 15..74.
void RowFlags::insert(qsizetype row, qsizetype count)
{
    row = std::clamp<qsizetype>(row, 0, m_size);
    if (count <= 0)
        return;
    const qsizetype tail = m_size - row;
    const std::vector<Word> moved = take(row, tail);
    // The size grows before set(), which clamps to it and could otherwise skip new rows.
    m_size += count;
    m_words.resize(wordsFor(m_size), Word(0));
    set(row, row + count - 1, false);
    put(row + count, tail, moved);
}

// Moves the tail up over the removed rows, then drops the words no longer needed. Taking 100 rows
// from the front of 130 leaves 30 flags in one word, and the final mask clears the stale ones
// above them.
void RowFlags::remove(qsizetype row, qsizetype count)
{
    row = std::clamp<qsizetype>(row, 0, m_size);
    count = std::min(count, m_size - row);
    if (count <= 0)
        return;
    const qsizetype tail = m_size - row - count;
    const std::vector<Word> moved = take(row + count, tail);
    put(row, tail, moved);
    m_size -= count;
    m_words.resize(wordsFor(m_size));
    if (m_size & 63)
        m_words.back() &= lowBits(m_size & 63);
}

qsizetype RowFlags::count() const
{
    qsizetype n = 0;
    for (Word w : m_words)
        n += std::popcount(w);
    return n;
}

bool RowFlags::any() const
{
    return std::any_of(m_words.begin(), m_words.end(), [](Word w) { return w != 0; });
}

qsizetype RowFlags::next(qsizetype row) const
{
    if (row >= m_size)
        return m_size;
    row = std::max<qsizetype>(row, 0);
    size_t w = size_t(row >> 6);
    Word bits = m_words[w] & (~Word(0) << (row & 63));
    while (bits == 0) {
        if (++w == m_words.size())
            return m_size;
        bits = m_words[w];
    }
    return qsizetype(w) * 64 + std::countr_zero(bits);
}

qsizetype RowFlags::nextClear(qsizetype row) const
{
    if (row >= m_size)
        return m_size;
    row = std::max<qsizetype>(row, 0);
    size_t w = size_t(row >> 6);
    // Inverted, the unused bits past m_size read as clear rows, so with 70 rows all set the search
    // stops at 64 + 6 = 70, which is size().
    Word bits = ~m_words[w] & (~Word(0) << (row & 63));
    while (bits == 0) {
        if (++w == m_words.size())
            return m_size;
        bits = ~m_words[w];
    }
    return std::min(m_size, qsizetype(w) * 64 + std::countr_zero(bits));
}

std::vector<bool> RowFlags::toBools() const
{
    std::vector<bool> out(size_t(m_size), false);
    for (size_t w = 0; w < m_words.size(); ++w)
        for (Word bits = m_words[w]; bits != 0; bits &= bits - 1)
            out[w * 64 + size_t(std::countr_zero(bits))] = true;
    return out;
}

EntryList::Runs RowFlags::runs() const
{
    // Counted first (a run starts at a set bit whose lower neighbour is clear): half a million
    // runs grown step by step would be copied again and again. Then taken a word at a time.
    size_t starts = 0;
    Word below = 0; // the highest bit of the word before
    for (const Word bits : m_words) {
        // Bits 1, 2, 4 and 5 set give starts at 1 and 4; the carried bit keeps a run that crosses
        // into this word from counting twice.
        starts += size_t(std::popcount(bits & ~((bits << 1) | below)));
        below = bits >> 63;
    }
    EntryList::Runs out;
    out.reserve(starts);
    for (size_t w = 0; w < m_words.size(); ++w) {
        const qsizetype base = qsizetype(w) * 64;
        Word bits = m_words[w];
        while (bits != 0) {
            const int start = std::countr_zero(bits);
            const int length = std::countr_one(bits >> start); // start + length <= 64
            const qsizetype first = base + start;
            // Rows 60..70 come as 4 rows from word 0 and 7 from word 1, and 60 + 4 == 64 joins
            // them into one run of 11.
            if (!out.empty() && out.back().first + out.back().count == first)
                out.back().count += length; // the run goes on from the word before
            else
                out.push_back({first, length});
            bits = start + length == 64 ? 0 : bits & (~Word(0) << (start + length));
        }
    }
    return out;
}

RowSelection::Rows RowSelection::select(const std::vector<Rows> &rows, Op op, bool clear,
                                        bool current)
{
    Rows touched{m_rows.size(), -1};
    const auto touch = [&](Rows r) {
        touched.first = std::min(touched.first, r.first);
        touched.last = std::max(touched.last, r.last);
    };
    if (clear) {
        // The saved flags go first, or a current change would bring back rows that were just
        // cleared.
        finish();
        if (m_rows.any())
            touch({0, m_rows.size() - 1});
        m_rows.clearAll();
    }
    if (!current) {
        finish();
    } else if (op != Op::None) {
        // What the last current change held goes back, the latest saved first.
        size_t end = m_currentBits.size();
        for (auto it = m_currentRows.rbegin(); it != m_currentRows.rend(); ++it) {
            const qsizetype count = it->last - it->first + 1;
            const size_t words = size_t((count + 63) >> 6);
            m_rows.put(it->first, count,
                       std::vector<Word>(m_currentBits.begin() + qsizetype(end - words),
                                         m_currentBits.begin() + qsizetype(end)));
            end -= words;
            // When a change over 5..9 is replaced by one over 5..7, rows 8 and 9 must be reported
            // too.
            touch(*it);
        }
        finish();
    }
    if (op == Op::None)
        return touched;
    // All ranges are saved before any is changed, so ranges that overlap still store the flags
    // from before this change. A change that is not current is saved too, as the next current one
    // replaces it.
    for (Rows r : rows) {
        r.first = std::max<qsizetype>(r.first, 0);
        r.last = std::min(r.last, m_rows.size() - 1);
        if (r.first > r.last)
            continue;
        const std::vector<Word> before = m_rows.take(r.first, r.last - r.first + 1);
        m_currentBits.insert(m_currentBits.end(), before.begin(), before.end());
        m_currentRows.push_back(r);
    }
    for (const Rows &r : m_currentRows) {
        if (op == Op::Toggle)
            m_rows.flip(r.first, r.last);
        else
            m_rows.set(r.first, r.last, op == Op::Select);
        touch(r);
    }
    return touched;
}

RowSelection::Rows RowSelection::select(const std::vector<Rows> &rows,
                                        QItemSelectionModel::SelectionFlags command)
{
    if (command == QItemSelectionModel::NoUpdate)
        return {0, -1};
    // As QItemSelection::merge: a deselection wins over a toggle, a toggle over a selection.
    const Op op = command & QItemSelectionModel::Deselect ? Op::Deselect
                  : command & QItemSelectionModel::Toggle ? Op::Toggle
                  : command & QItemSelectionModel::Select ? Op::Select
                                                          : Op::None;
    return select(rows, op, command & QItemSelectionModel::Clear,
                  command & QItemSelectionModel::Current);
}

// Only the means of taking the change back is dropped; the flags in m_rows stay.
void RowSelection::finish()
{
    m_currentRows.clear();
    m_currentBits.clear();
}

void RowSelection::set(qsizetype first, qsizetype last, bool on)
{
    finish();
    m_rows.set(first, last, on);
}

void RowSelection::clear()
{
    finish();
    m_rows.clearAll();
}

void RowSelection::reset(qsizetype rows)
{
    finish();
    m_rows.reset(rows);
}

void RowSelection::inserted(qsizetype row, qsizetype count)
{
    finish();
    m_rows.insert(row, count);
}

void RowSelection::removed(qsizetype row, qsizetype count)
{
    finish();
    m_rows.remove(row, count);
}

} // namespace edit
