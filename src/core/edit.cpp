#include "edit.h"

#include <algorithm>
#include <random>

namespace edit {

QByteArray browserEntry(const QByteArray &directory, const QByteArray &fileName)
{
    QByteArray entry;
    entry.reserve(directory.size() + 1 + fileName.size());
    entry.append(directory).append('/').append(fileName);
    return entry;
}

Entries droppedOrder(qsizetype target, const Entries &files)
{
    if (target < 0)
        return files;
    return Entries(files.crbegin(), files.crend());
}

qsizetype moveBlock(Entries &entries, const Marks &marked, qsizetype target)
{
    Entries block;
    Entries rest;
    rest.reserve(entries.size());
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (i < qsizetype(marked.size()) && marked[size_t(i)])
            block.append(std::move(entries[i]));
        else
            rest.append(std::move(entries[i]));
    }
    if (block.isEmpty()) {
        entries = std::move(rest);
        return -1;
    }
    // Inserting the j-th moved entry at target + j keeps the block together; where that index
    // lies past the end of the list the entry is appended, so no entry is ever lost.
    const qsizetype at = (target < 0 || target > rest.size()) ? rest.size() : target;
    entries.clear();
    entries.reserve(rest.size() + block.size());
    for (qsizetype i = 0; i < at; ++i)
        entries.append(std::move(rest[i]));
    for (QByteArray &e : block)
        entries.append(std::move(e));
    for (qsizetype i = at; i < rest.size(); ++i)
        entries.append(std::move(rest[i]));
    return at;
}

qsizetype removeMarked(Entries &entries, const Marks &marked)
{
    qsizetype kept = 0;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (i < qsizetype(marked.size()) && marked[size_t(i)])
            continue;
        if (kept != i)
            entries[kept] = std::move(entries[i]);
        ++kept;
    }
    const qsizetype removed = entries.size() - kept;
    entries.resize(kept);
    return removed;
}

qsizetype indexAfterRemoval(const Marks &marked, qsizetype current, qsizetype count)
{
    if (current < 0)
        return -1;
    qsizetype before = 0;
    qsizetype remaining = 0;
    for (qsizetype i = 0; i < count; ++i) {
        const bool gone = i < qsizetype(marked.size()) && marked[size_t(i)];
        if (!gone) {
            ++remaining;
            if (i < current)
                ++before;
        }
    }
    if (remaining == 0)
        return -1;
    return std::min(before, remaining - 1);
}

namespace {

// x % d for 32-bit x and d without a division (Lemire's exact remainder by multiplication).
class Remainder
{
public:
    explicit Remainder(quint32 d)
        : m_d(d)
        , m_m(~quint64(0) / d + 1)
    {
    }
    quint32 of(quint32 x) const
    {
        const quint64 low = m_m * x;
        return quint32((static_cast<unsigned __int128>(low) * m_d) >> 64);
    }

private:
    quint64 m_d;
    quint64 m_m;
};

} // namespace

std::vector<qsizetype> shuffle(qsizetype count, quint32 seed)
{
    std::vector<qsizetype> order(size_t(std::max<qsizetype>(count, 0)));
    if (count <= 0)
        return order;
    // Exchanged as 32-bit indices: half the memory to jump around in.
    std::vector<quint32> small(static_cast<size_t>(count));
    for (size_t i = 0; i < small.size(); ++i)
        small[i] = quint32(i);
    // A generator of uniformly distributed non-negative 31-bit integers.
    std::mt19937 generator(seed);
    const Remainder remainder{quint32(count)};
    for (int pass = 0; pass < 5; ++pass) {
        for (qsizetype j = 0; j < count; ++j) {
            const quint32 r = remainder.of(quint32(generator() >> 1));
            std::swap(small[size_t(j)], small[r]);
        }
    }
    std::copy(small.begin(), small.end(), order.begin());
    return order;
}

void reorder(Entries &entries, const std::vector<qsizetype> &order)
{
    Entries result;
    result.reserve(qsizetype(order.size()));
    for (qsizetype from : order)
        result.append(std::move(entries[from]));
    entries = std::move(result);
}

qsizetype indexAfterReorder(const std::vector<qsizetype> &order, qsizetype index)
{
    if (index < 0)
        return -1;
    for (size_t i = 0; i < order.size(); ++i)
        if (order[i] == index)
            return qsizetype(i);
    return -1;
}

} // namespace edit
