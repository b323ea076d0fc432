/*
 * Orders and filters the names of a folder. A name is folded once by sortKey, and the key then
 * serves both sortNames, which compares keys unit by unit, and MaskMatcher, which cuts the
 * extension out of the key instead of folding again. Both rely on a key that was made from the
 * very name it stands beside.
 */
#include "folderlist.h"

#include "mask.h"

#include <algorithm>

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

void sortNames(std::vector<Name> &names)
{
    // The keys must be filled in beforehand. The bytes break ties, so "A.mp3" and "a.mp3" come out
    // in the same order on every run.
    std::sort(names.begin(), names.end(), [](const Name &a, const Name &b) {
        const int c = QStringView(a.key).compare(QStringView(b.key), Qt::CaseSensitive);
        return c != 0 ? c < 0 : a.bytes < b.bytes;
    });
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
