#include "folderlist.h"

#include "mask.h"

#include <QCollator>

#include <algorithm>
#include <numeric>

namespace folderlist {

QString sortKey(QStringView name)
{
    // As the case-insensitive comparison does it: a unit on its own is folded as a character; the
    // low half of a surrogate pair stands for the folded pair, the high half stays as it is.
    QString key(name.size(), Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(key.data());
    char16_t last = 0;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t unit = name[i].unicode();
        char32_t ucs4 = unit;
        if (QChar::isLowSurrogate(unit) && QChar::isHighSurrogate(last))
            ucs4 = QChar::surrogateToUcs4(last, unit);
        last = unit;
        const char32_t folded = QChar::toCaseFolded(ucs4);
        out[i] = QChar::requiresSurrogates(folded) ? QChar::lowSurrogate(folded) : char16_t(folded);
    }
    return key;
}

namespace {

void permute(std::vector<Name> &names, const std::vector<size_t> &order)
{
    std::vector<Name> sorted;
    sorted.reserve(names.size());
    for (size_t i : order)
        sorted.push_back(std::move(names[i]));
    names = std::move(sorted);
}

} // namespace

void sortNames(std::vector<Name> &names)
{
    const auto folded = [&names](size_t a, size_t b) {
        const int c =
            QStringView(names[a].key).compare(QStringView(names[b].key), Qt::CaseSensitive);
        return c != 0 ? c < 0 : names[a].bytes < names[b].bytes;
    };
    std::vector<size_t> order(names.size());
    std::iota(order.begin(), order.end(), size_t(0));
    // The C locale has no order of its own beyond the characters' (and Qt's keys for it would
    // not fold case): the case-folded keys.
    if (QLocale().language() == QLocale::C) {
        std::sort(order.begin(), order.end(), folded);
        permute(names, order);
        return;
    }
    // The collation keys are made once per name; sorting compares keys only.
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::vector<QCollatorSortKey> keys;
    keys.reserve(names.size());
    for (const Name &name : names)
        keys.push_back(collator.sortKey(name.shown));
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        const int c = keys[a].compare(keys[b]);
        return c != 0 ? c < 0 : folded(a, b);
    });
    permute(names, order);
}

MaskMatcher::MaskMatcher(const QStringList &patterns)
{
    for (const QString &pattern : patterns) {
        if (pattern == QLatin1String("*.*")) {
            m_all = true;
            continue;
        }
        // The min keeps sliced within a pattern shorter than two characters; its empty ext then
        // sends it to m_others.
        const QStringView ext = QStringView(pattern).sliced(std::min<qsizetype>(2, pattern.size()));
        const bool plain = pattern.startsWith(QLatin1String("*.")) && !ext.isEmpty() &&
                           !ext.contains(QLatin1Char('*')) && !ext.contains(QLatin1Char('?')) &&
                           !ext.contains(QLatin1Char('.'));
        // The folding below goes QChar by QChar and cannot fold a surrogate pair, so an extension
        // with one is left to mask::matchesMask.
        bool bmp = true;
        for (QChar c : ext)
            bmp = bmp && !c.isSurrogate();
        if (plain && bmp) {
            QString folded = ext.toString();
            for (QChar &c : folded)
                c = c.toCaseFolded();
            m_extensions.insert(folded);
        } else {
            m_others << pattern;
        }
    }
}

bool MaskMatcher::matches(const QString &name, const QString &key) const
{
    if (m_all)
        return true;
    if (!m_extensions.isEmpty()) {
        // For the key "a.b.mp3" the set is asked for "mp3"; a name without a dot goes straight to
        // the other patterns.
        const qsizetype dot = key.lastIndexOf(QLatin1Char('.'));
        if (dot >= 0 && m_extensions.contains(QStringView(key).sliced(dot + 1).toString()))
            return true;
    }
    return !m_others.isEmpty() && mask::matchesMask(name, m_others);
}

} // namespace folderlist
