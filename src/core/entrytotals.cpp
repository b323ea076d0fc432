/*
 * Adds up how many entries a playlist has and how long they last, words those sums for display,
 * and works out a sorted order by title, artist, album or length. A negative length means unknown
 * throughout: such an entry is counted in entries and unknown but adds nothing to knownMs. Totals
 * start from a whole list or from flagged rows, and stay right when rows are counted out with
 * their old lengths and back in with their new ones. sortOrder returns an order and leaves the
 * list as it is.
 */
#include "entrytotals.h"

#include "entrysearch.h"

#include <QCoreApplication>

#include <algorithm>
#include <numeric>
#include <string_view>

namespace entrytotals {
namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("entrytotals", text);
}

// "· 0:47:12 + 3 unknown" and the like, after a count.
QString lengthPart(const Totals &totals, bool hours, const QLocale &locale)
{
    const qsizetype known = totals.entries - totals.unknown;
    // No entries means no length part, so an empty list reads just "0 entries"; when no length is
    // known the text says so instead of showing a zero.
    if (totals.entries == 0)
        return {};
    if (known == 0)
        return QStringLiteral(" · ") + tr("length unknown");
    QString text = QStringLiteral(" · ") + lengthText(totals.knownMs, hours);
    if (totals.unknown > 0)
        text += QStringLiteral(" ") + tr("+ %1 unknown").arg(locale.toString(totals.unknown));
    return text;
}

} // namespace

qint64 durationOf(const edit::EntryList &list, qsizetype row)
{
    return list.durationMs(row);
}

void Totals::countOne(qint64 ms, int sign)
{
    // An entry must be counted out with the same length it was counted in with. In as -1 and out
    // as 5000 would leave unknown one too high and knownMs 5000 too low.
    entries += sign;
    if (ms < 0)
        unknown += sign;
    else
        knownMs += sign * ms;
}

void Totals::count(const edit::EntryList &list, qsizetype first, qsizetype last, int sign)
{
    // A range reaching past either end is clipped; for an empty list last becomes -1 and nothing
    // is counted.
    first = std::max<qsizetype>(first, 0);
    last = std::min(last, list.size() - 1);
    if (last < first)
        return;
    // One pass of a million rows: the counts summed apart, without a branch per row.
    qsizetype unknownRows = 0;
    qint64 ms = 0;
    for (qsizetype row = first; row <= last; ++row) {
        const qint64 length = list.durationMs(row);
        // An unknown length adds 1 here and, raised to 0, nothing to the sum: 2000, -1 and 3000
        // give one unknown row and 5000 ms.
        unknownRows += length < 0;
        ms += std::max<qint64>(length, 0);
    }
    entries += sign * (last - first + 1);
    unknown += sign * unknownRows;
    knownMs += sign * ms;
}

Totals of(const edit::EntryList &list)
{
    Totals totals;
    totals.count(list, 0, list.size() - 1);
    return totals;
}

Totals of(const edit::EntryList &list, const edit::RowFlags &rows)
{
    Totals totals;
    // The flags may cover more rows than the list has; those past its end are not read.
    const qsizetype end = std::min(rows.size(), list.size());
    for (qsizetype row = rows.next(0); row < end; row = rows.next(row + 1))
        totals.countOne(durationOf(list, row));
    return totals;
}

QString lengthText(qint64 ms, bool hours)
{
    // Rounded before it is split, so a carry reaches every part: 59,499 ms is "0:59", 59,500 ms is
    // "1:00" and 3,599,500 ms is "1:00:00".
    const qint64 seconds = (std::max<qint64>(ms, 0) + 500) / 1000;
    const qint64 h = seconds / 3600;
    const qint64 m = (seconds / 60) % 60;
    const qint64 s = seconds % 60;
    const QChar zero(u'0');
    if (h > 0 || hours)
        return QStringLiteral("%1:%2:%3").arg(h).arg(m, 2, 10, zero).arg(s, 2, 10, zero);
    return QStringLiteral("%1:%2").arg(m).arg(s, 2, 10, zero);
}

QString entriesText(const Totals &all, const QLocale &locale)
{
    const QString count =
        all.entries == 1 ? tr("1 entry") : tr("%1 entries").arg(locale.toString(all.entries));
    // The total shows hours even when there are none: 245,000 ms is "0:04:05" here but "4:05" in
    // selectedText.
    return count + lengthPart(all, true, locale);
}

QString selectedText(const Totals &selected, const QLocale &locale)
{
    return tr("%1 selected").arg(locale.toString(selected.entries)) +
           lengthPart(selected, false, locale);
}

QString titleText(const edit::EntryMetaView &meta)
{
    if (!meta.has(edit::EntryMetaView::Title) || meta.title.isEmpty())
        return {};
    const QString title = QString::fromUtf8(meta.title);
    if (!meta.has(edit::EntryMetaView::Artist) || meta.artist.isEmpty())
        return title;
    return QString::fromUtf8(meta.artist) + QStringLiteral(" \u2013 ") + title;
}

std::vector<qsizetype> sortOrder(const edit::EntryList &list, SortKey key)
{
    const qsizetype count = list.size();
    std::vector<qsizetype> known;
    std::vector<qsizetype> unknown;
    known.reserve(size_t(count));
    if (key == SortKey::Duration) {
        std::vector<qint64> length(static_cast<size_t>(count));
        for (qsizetype row = 0; row < count; ++row) {
            length[size_t(row)] = durationOf(list, row);
            (length[size_t(row)] < 0 ? unknown : known).push_back(row);
        }
        std::stable_sort(known.begin(), known.end(), [&](qsizetype a, qsizetype b) {
            return length[size_t(a)] < length[size_t(b)];
        });
    } else {
        // The folded texts side by side in one block; an album's entries then by track number,
        // those without one after the numbered ones.
        const edit::EntryMetaView::Field field = key == SortKey::Title ? edit::EntryMetaView::Title
                                                 : key == SortKey::Artist
                                                     ? edit::EntryMetaView::Artist
                                                     : edit::EntryMetaView::Album;
        std::string block;
        std::vector<std::pair<size_t, size_t>> text(static_cast<size_t>(count));
        // The largest value stands for no track number. It stays in place for titles and artists,
        // so equal texts tie there and keep their list order.
        std::vector<quint64> track(size_t(count), ~quint64(0));
        for (qsizetype row = 0; row < count; ++row) {
            const edit::EntryMetaView meta =
                list.hasMeta(row) ? list.metaView(row) : edit::EntryMetaView();
            const QByteArrayView value = field == edit::EntryMetaView::Title    ? meta.title
                                         : field == edit::EntryMetaView::Artist ? meta.artist
                                                                                : meta.album;
            if (!meta.has(field) || value.trimmed().isEmpty()) {
                unknown.push_back(row);
                continue;
            }
            const QByteArray folded = entrysearch::folded(value.trimmed());
            // An offset and a size, not a pointer: the block may move in memory as it grows, so
            // views are made only once it is complete.
            text[size_t(row)] = {block.size(), size_t(folded.size())};
            block.append(folded.constData(), size_t(folded.size()));
            if (key == SortKey::Album && meta.has(edit::EntryMetaView::Track))
                track[size_t(row)] = meta.track;
            known.push_back(row);
        }
        const auto view = [&](qsizetype row) {
            return std::string_view(block).substr(text[size_t(row)].first,
                                                  text[size_t(row)].second);
        };
        std::stable_sort(known.begin(), known.end(), [&](qsizetype a, qsizetype b) {
            // Compares bytes, which for UTF-8 is the order of the code points, not that of a
            // language.
            const int order = view(a).compare(view(b));
            if (order != 0)
                return order < 0;
            return track[size_t(a)] < track[size_t(b)];
        });
    }
    // Each row went into exactly one of the two vectors, so the result names every row once.
    known.insert(known.end(), unknown.begin(), unknown.end());
    return known;
}

} // namespace entrytotals
