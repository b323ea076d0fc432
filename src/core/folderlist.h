#pragma once

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <vector>

// Listing a folder fast: names sorted on keys computed once each, and masks matched by
// extension where their patterns allow it.
namespace folderlist {

// The key a name sorts by, without regard to case: each UTF-16 unit case folded as
// QString::compare(..., Qt::CaseInsensitive) folds it, so comparing keys unit by unit orders
// names exactly as that comparison does.
QString sortKey(QStringView name);

// A file name as the file system holds it (bytes) and as shown (decoded).
struct Name
{
    QByteArray bytes;
    QString shown;
    QString key; // sortKey(shown)
};

// Sorts in the user's locale order without regard to case, as file managers do ("École" among
// the E's); names the locale holds equal by their case-folded keys, then by their bytes.
void sortNames(std::vector<Name> &names);

// mask::matchesMask with the patterns taken apart once: a pattern "*.ext" (no wildcard, no
// further dot in ext) is matched by looking the name's last extension up in a set; "*.*" matches
// everything; any other pattern goes to mask::matches.
class MaskMatcher
{
public:
    explicit MaskMatcher(const QStringList &patterns);
    // `key` is sortKey(name).
    bool matches(const QString &name, const QString &key) const;

private:
    bool m_all = false;
    QSet<QString> m_extensions; // case folded, without the dot
    QStringList m_others;
};

} // namespace folderlist
