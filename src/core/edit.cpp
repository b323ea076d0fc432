#include "edit.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <numeric>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace edit {

QByteArray browserEntry(const QByteArray &directory, const QByteArray &fileName)
{
    QByteArray entry;
    entry.reserve(directory.size() + 1 + fileName.size());
    entry.append(directory).append('/').append(fileName);
    return entry;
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

qsizetype indexAfterRemoval(const EntryList::Runs &removed, qsizetype current, qsizetype count)
{
    if (current < 0)
        return -1;
    const qsizetype end = std::min(current, count);
    qsizetype gone = 0;
    qsizetype goneBefore = 0;
    for (const EntryList::Run &run : removed) {
        gone += run.count;
        goneBefore += std::clamp<qsizetype>(end - run.first, 0, run.count);
    }
    const qsizetype remaining = count - gone;
    if (remaining <= 0)
        return -1;
    return std::min(end - goneBefore, remaining - 1);
}

namespace {

// x % d for the shuffle's numbers x, below 2^31, without a division: the quotient is
// (x * m) >> shift, with m = ceil(2^shift / d) and shift = 31 + ceil(log2 d), which is exact for
// every x below 2^31 and keeps m below 2^32 (division by an invariant integer by multiplication,
// after Granlund and Montgomery). Products of 32-bit numbers only, so eight go side by side.
struct Remainder
{
    explicit Remainder(quint32 divisor)
        : d(divisor)
    {
        int log = 0;
        while ((quint64(1) << log) < d)
            ++log;
        shift = 31 + log;
        m = quint32(((quint64(1) << shift) + d - 1) / d);
    }
    quint32 of(quint32 x) const
    {
        const quint32 quotient = quint32((quint64(x) * m) >> shift);
        return x - quotient * d;
    }

    quint32 d;
    quint32 m;
    int shift;
};

// Four 32-bit lanes, computed side by side (SSE2 on x86-64, NEON on ARM).
using Lanes = quint32 __attribute__((vector_size(16)));

Lanes loadLanes(const quint32 *from)
{
    Lanes v;
    std::memcpy(&v, from, sizeof v);
    return v;
}

void storeLanes(quint32 *to, Lanes v)
{
    std::memcpy(to, &v, sizeof v);
}

namespace mersenne {

constexpr int kCount = 624; // words of state, and numbers made at a time
constexpr int kShift = 397;
constexpr int kSplit = kCount - kShift;

template <typename T> T step(T current, T next, T far)
{
    const T y = (current & 0x80000000u) | (next & 0x7fffffffu);
    return far ^ (y >> 1) ^ ((0u - (y & 1u)) & 0x9908b0dfu);
}

// Word i of the new state takes words i, i + 1 and i + kShift (wrapped) of the state: the first
// kSplit words from the old state, the others from words already new, at least eight before
// them. The words are made four at a time (SSE2 on x86-64, NEON on ARM).
void nextByFour(quint32 *s, quint32 *out)
{
    int i = 0;
    for (; i + 4 <= kSplit; i += 4)
        storeLanes(s + i, step(loadLanes(s + i), loadLanes(s + i + 1), loadLanes(s + i + kShift)));
    for (; i < kSplit; ++i)
        s[i] = step(s[i], s[i + 1], s[i + kShift]);
    for (; i + 4 <= kCount - 1; i += 4)
        storeLanes(s + i, step(loadLanes(s + i), loadLanes(s + i + 1), loadLanes(s + i - kSplit)));
    for (; i < kCount - 1; ++i)
        s[i] = step(s[i], s[i + 1], s[i - kSplit]);
    s[kCount - 1] = step(s[kCount - 1], s[0], s[kShift - 1]);
    for (i = 0; i < kCount; i += 4) {
        Lanes y = loadLanes(s + i);
        y ^= y >> 11;
        y ^= (y << 7) & 0x9d2c5680u;
        y ^= (y << 15) & 0xefc60000u;
        y ^= y >> 18;
        storeLanes(out + i, y);
    }
}

#if defined(__x86_64__) || defined(__i386__)
#define VELLOREN_WIDE_TWIST 1
// Eight words at a time, on processors with AVX2: more than twice as fast as four.
__attribute__((target("avx2"))) inline void twistEight(quint32 *at, const quint32 *far)
{
    const __m256i current = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(at));
    const __m256i next = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(at + 1));
    const __m256i y = _mm256_or_si256(_mm256_and_si256(current, _mm256_set1_epi32(INT_MIN)),
                                      _mm256_and_si256(next, _mm256_set1_epi32(INT_MAX)));
    const __m256i odd =
        _mm256_sub_epi32(_mm256_setzero_si256(), _mm256_and_si256(y, _mm256_set1_epi32(1)));
    const __m256i word = _mm256_xor_si256(
        _mm256_xor_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i *>(far)),
                         _mm256_srli_epi32(y, 1)),
        _mm256_and_si256(odd, _mm256_set1_epi32(int(0x9908b0dfu))));
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(at), word);
}

__attribute__((target("avx2"))) inline void temperEight(quint32 *out, const quint32 *from)
{
    __m256i y = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(from));
    y = _mm256_xor_si256(y, _mm256_srli_epi32(y, 11));
    y = _mm256_xor_si256(
        y, _mm256_and_si256(_mm256_slli_epi32(y, 7), _mm256_set1_epi32(int(0x9d2c5680u))));
    y = _mm256_xor_si256(
        y, _mm256_and_si256(_mm256_slli_epi32(y, 15), _mm256_set1_epi32(int(0xefc60000u))));
    y = _mm256_xor_si256(y, _mm256_srli_epi32(y, 18));
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(out), y);
}

__attribute__((target("avx2"))) void nextByEight(quint32 *s, quint32 *out)
{
    int i = 0;
    for (; i + 8 <= kSplit; i += 8)
        twistEight(s + i, s + i + kShift);
    for (; i < kSplit; ++i)
        s[i] = step(s[i], s[i + 1], s[i + kShift]);
    for (; i + 8 <= kCount - 1; i += 8)
        twistEight(s + i, s + i - kSplit);
    for (; i < kCount - 1; ++i)
        s[i] = step(s[i], s[i + 1], s[i - kSplit]);
    s[kCount - 1] = step(s[kCount - 1], s[0], s[kShift - 1]);
    for (int k = 0; k < kCount; k += 8)
        temperEight(out + k, s + k);
}
#endif

} // namespace mersenne

// The 32-bit Mersenne Twister (std::mt19937: the same numbers from the same seed), made a whole
// state at a time, several numbers side by side.
class MersenneBlocks
{
public:
    static constexpr int kCount = mersenne::kCount;

    // `byEight` only where the processor can.
    explicit MersenneBlocks(quint32 seed, bool byEight = true)
#ifdef VELLOREN_WIDE_TWIST
        : m_byEight(byEight && __builtin_cpu_supports("avx2"))
#endif
    {
        Q_UNUSED(byEight);
        m_state[0] = seed;
        for (int i = 1; i < kCount; ++i)
            m_state[i] = 1812433253u * (m_state[i - 1] ^ (m_state[i - 1] >> 30)) + quint32(i);
    }
    // The next kCount numbers.
    void next(quint32 *out)
    {
#ifdef VELLOREN_WIDE_TWIST
        if (m_byEight) {
            mersenne::nextByEight(m_state, out);
            return;
        }
#endif
        mersenne::nextByFour(m_state, out);
    }

private:
    alignas(32) quint32 m_state[kCount];
#ifdef VELLOREN_WIDE_TWIST
    bool m_byEight;
#endif
};

// The slot each of the shuffle's numbers names: (number >> 1) % d.
void slotsByOne(const quint32 *numbers, quint32 *drawn, int count, const Remainder &remainder)
{
    for (int i = 0; i < count; ++i)
        drawn[i] = remainder.of(numbers[i] >> 1);
}

#ifdef VELLOREN_WIDE_TWIST
// Eight at a time, on processors with AVX2: the products of the even and of the odd lanes are
// made apart, 64 bits each.
__attribute__((target("avx2"))) void slotsByEight(const quint32 *numbers, quint32 *drawn, int count,
                                                  const Remainder &remainder)
{
    const __m256i m = _mm256_set1_epi64x(qint64(remainder.m));
    const __m256i d = _mm256_set1_epi32(int(remainder.d));
    const __m128i shift = _mm_cvtsi32_si128(remainder.shift);
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m256i x = _mm256_srli_epi32(
            _mm256_loadu_si256(reinterpret_cast<const __m256i *>(numbers + i)), 1);
        const __m256i even = _mm256_srl_epi64(_mm256_mul_epu32(x, m), shift);
        const __m256i odd = _mm256_srl_epi64(_mm256_mul_epu32(_mm256_srli_epi64(x, 32), m), shift);
        // Each quotient is below 2^31: it fills the low half of its 64-bit lane.
        const __m256i quotient = _mm256_or_si256(even, _mm256_slli_epi64(odd, 32));
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(drawn + i),
                            _mm256_sub_epi32(x, _mm256_mullo_epi32(quotient, d)));
    }
    slotsByOne(numbers + i, drawn + i, count - i, remainder);
}
#endif

// The slots of `count` numbers, eight at a time where the processor can and `byEight` asks.
class Slots
{
public:
    Slots(quint32 divisor, bool byEight)
        : m_remainder(divisor)
#ifdef VELLOREN_WIDE_TWIST
        , m_byEight(byEight && __builtin_cpu_supports("avx2"))
#endif
    {
        Q_UNUSED(byEight);
    }
    void of(const quint32 *numbers, quint32 *drawn, int count) const
    {
#ifdef VELLOREN_WIDE_TWIST
        if (m_byEight) {
            slotsByEight(numbers, drawn, count, m_remainder);
            return;
        }
#endif
        slotsByOne(numbers, drawn, count, m_remainder);
    }

private:
    Remainder m_remainder;
#ifdef VELLOREN_WIDE_TWIST
    bool m_byEight;
#endif
};

#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("avx"))) void clearUpperHalves()
{
    _mm256_zeroupper();
}
#endif

// Code run before (painting, for one) may leave the upper halves of the wide vector registers in
// use; until they are cleared, every 128-bit instruction pays for merging them, which doubles
// the cost of the exchanges below on processors that have those registers.
void leaveWideVectorState()
{
#if defined(__x86_64__) || defined(__i386__)
    if (__builtin_cpu_supports("avx"))
        clearUpperHalves();
#endif
}

} // namespace

Order shuffleOrder(qsizetype count, quint32 seed)
{
    leaveWideVectorState();
    Order order(size_t(std::max<qsizetype>(count, 0)));
    std::iota(order.begin(), order.end(), 0u);
    if (count < 2)
        return order;
    // The exchanges jump around an array of megabytes, each a likely cache miss. The slots of a
    // whole block of numbers are worked out at once, a block ahead, and each exchange's random
    // slot is fetched kAhead exchanges before it is used, so many misses are under way at once.
    constexpr int kBlock = MersenneBlocks::kCount;
    constexpr int kAhead = 32;
    MersenneBlocks generator(seed);
    const Slots slotsOf(quint32(count), true);
    alignas(32) quint32 numbers[kBlock];
    // This block's slots, then the first kAhead of the next block's; the next block's.
    alignas(32) quint32 blocks[2][kBlock + kAhead];
    quint32 *drawn = blocks[0];
    quint32 *next = blocks[1];
    const auto draw = [&](quint32 *into) {
        generator.next(numbers);
        slotsOf.of(numbers, into, kBlock);
    };
    draw(drawn);
    draw(next);
    std::memcpy(drawn + kBlock, next, sizeof(quint32) * kAhead);
    quint32 *items = order.data();
    const qsizetype total = 5 * count; // five passes, each over j = 0 .. count - 1
    qsizetype j = 0;
    for (qsizetype done = 0; done < total; done += kBlock) {
        const int end = int(std::min<qsizetype>(kBlock, total - done));
        for (int k = 0; k < end;) {
            // Up to the end of the block or of the pass, whichever comes first.
            const int run = int(std::min<qsizetype>(end - k, count - j));
            quint32 *from = items + j;
            const quint32 *slot = drawn + k;
            for (int i = 0; i < run; ++i) {
                __builtin_prefetch(items + slot[i + kAhead], 1);
                std::swap(from[i], items[slot[i]]);
            }
            k += run;
            j += run;
            if (j == count)
                j = 0;
        }
        std::swap(drawn, next);
        draw(next);
        std::memcpy(drawn + kBlock, next, sizeof(quint32) * kAhead);
    }
    return order;
}

std::vector<quint32> shuffleSlots(const std::vector<quint32> &numbers, quint32 count, bool byEight)
{
    std::vector<quint32> drawn(numbers.size());
    Slots(count, byEight).of(numbers.data(), drawn.data(), int(numbers.size()));
    return drawn;
}

std::vector<quint32> shuffleNumbers(quint32 seed, qsizetype count, bool byEight)
{
    MersenneBlocks generator(seed, byEight);
    std::vector<quint32> numbers(size_t((count + MersenneBlocks::kCount - 1) /
                                        MersenneBlocks::kCount * MersenneBlocks::kCount));
    for (size_t at = 0; at < numbers.size(); at += MersenneBlocks::kCount)
        generator.next(numbers.data() + at);
    numbers.resize(size_t(count));
    return numbers;
}

std::vector<qsizetype> shuffle(qsizetype count, quint32 seed)
{
    const Order order = shuffleOrder(count, seed);
    return std::vector<qsizetype>(order.begin(), order.end());
}

void reorder(Entries &entries, const std::vector<qsizetype> &order)
{
    Entries result;
    result.reserve(qsizetype(order.size()));
    for (qsizetype from : order)
        result.append(std::move(entries[from]));
    entries = std::move(result);
}

namespace {

template <typename Indices> qsizetype positionOf(const Indices &order, qsizetype index)
{
    if (index < 0)
        return -1;
    const auto found = std::find(order.begin(), order.end(), index);
    return found == order.end() ? -1 : qsizetype(found - order.begin());
}

} // namespace

qsizetype indexAfterReorder(const std::vector<qsizetype> &order, qsizetype index)
{
    return positionOf(order, index);
}

qsizetype indexAfterReorder(const Order &order, qsizetype index)
{
    return positionOf(order, index);
}

} // namespace edit
