#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

// Finding the files of a playlist's missing entries after a library moved, or when a playlist
// came from Windows: a folder tree listed once, every missing entry matched against it; and the
// rewrite of every entry under one folder to another.
namespace relocate {

// An entry written on Windows: a drive letter or a server ("C:\...", "\\server\..."), or a
// relative path with backslashes and no "/". Its "\" and "/" both separate folders, and its
// names compare without regard to case.
bool isWindowsEntry(QByteArrayView entry);

// Names equal without regard to case: ASCII letters folded byte by byte, other letters as
// Unicode case folding (QString::toCaseFolded) folds them.
bool sameNameNoCase(QByteArrayView a, QByteArrayView b);

// A folder tree as one listing: every file once, by its name and its folder, for lookups by
// file name. Folders reached through symbolic links are followed, each folder listed once
// (a link back to a folder above ends there), so no loop is walked. Costs the names' bytes plus
// about 24 bytes per file.
class Tree
{
public:
    // Lists `root` (an absolute path's bytes). `cancel` is polled between folders; `found` is
    // told the number of files listed so far (either may be null).
    static Tree list(const QByteArray &root, const std::atomic<bool> *cancel = nullptr,
                     std::atomic<qsizetype> *found = nullptr);

    bool cancelled() const { return m_cancelled; }
    // The root itself could not be read: why (empty when it could).
    const QString &error() const { return m_error; }
    // Folders below the root that could not be read, each "path: reason".
    const QStringList &problems() const { return m_problems; }

    qsizetype fileCount() const { return qsizetype(m_files.size()); }
    qsizetype folderCount() const { return qsizetype(m_folders.size()); }
    // The full path of file `file`, and its name alone.
    QByteArray path(qsizetype file) const;
    QByteArrayView name(qsizetype file) const { return nameOf(m_files[size_t(file)].name); }
    // The files named `name` (exactly, or without regard to case when `noCase`), ascending.
    std::vector<std::uint32_t> named(QByteArrayView name, bool noCase) const;
    // How many of `folders` (innermost last, as they stand in a path) are the names of the
    // folders holding file `file`, from its own folder outwards, before the first that differs.
    qsizetype sharedTail(qsizetype file, const QList<QByteArrayView> &folders, bool noCase) const;

    // The memory the listing holds, and the bytes of its files' full paths (for figures).
    qsizetype memoryBytes() const;
    qsizetype pathBytes() const { return m_pathBytes; }

private:
    // A name in m_names: offset and length, packed.
    struct Name
    {
        std::uint64_t offset : 40;
        std::uint64_t length : 24;
    };
    struct Folder
    {
        Name name;
        std::uint32_t parent; // the root is its own parent
        std::uint32_t pathLength;
    };
    struct File
    {
        Name name;
        std::uint32_t folder;
        std::uint32_t next; // the next file of the same folded name's hash; kNone ends
    };
    static constexpr std::uint32_t kNone = 0xffffffffu;

    QByteArrayView nameOf(Name n) const
    {
        return {m_names.constData() + n.offset, qsizetype(n.length)};
    }
    Name addName(QByteArrayView name);
    void index();
    static size_t foldedHash(QByteArrayView name);

    QByteArray m_names;
    std::vector<Folder> m_folders;
    std::vector<File> m_files;
    std::vector<std::uint32_t> m_heads; // hash of the folded name -> first file
    qsizetype m_pathBytes = 0;
    bool m_cancelled = false;
    QString m_error;
    QStringList m_problems;
};

// What is known of a file beyond its path, asked only to break a tie: its size in bytes and its
// duration in milliseconds, -1 when unknown.
struct Facts
{
    std::function<qint64(const QByteArray &path)> size;
    std::function<qint64(const QByteArray &path)> duration;
};
// Facts from the file system: the size from stat(), no duration.
Facts fileFacts();

// A missing entry to look for, and its duration when the playlist knows it (ms; -1 unknown).
struct Wanted
{
    QByteArray entry;
    qint64 duration = -1;
};

struct Match
{
    enum Outcome { Found, NotFound, Ambiguous };
    Outcome outcome = NotFound;
    QByteArray path;    // Found: the file
    int candidates = 0; // Ambiguous: how many files were equally good
};

// Looks for every wanted entry in the tree. Among the files of the entry's name (exactly, or
// without regard to case for a Windows entry), the one whose folders share the longest run with
// the entry's folders, from the innermost outwards, wins. Files equally good are a tie: those
// whose duration is the entry's (within a second, both known) are kept when there are any, and
// when one is left it wins; when the files left are all of one size, they are copies of one
// file and the first (by path) is taken; otherwise the entry is Ambiguous. An entry whose name
// is nowhere is NotFound. `cancel` is polled between entries (may be null); a cancelled match
// gives an empty result.
std::vector<Match> match(const Tree &tree, const QList<Wanted> &wanted, const Facts &facts,
                         const std::atomic<bool> *cancel = nullptr);

// The entry's path with `from` (a folder, with or without a trailing separator) replaced by
// `to`, when the entry lies inside `from` or below; empty otherwise. A Windows entry, or a
// Windows `from`, is compared with "\" and "/" alike and without regard to case, and the rest
// of the entry has its "\" made "/". A URL is never inside a folder.
QByteArray replacedFolder(QByteArrayView entry, QByteArrayView from, QByteArrayView to);

// The longest folder that holds every one of `entries` (URLs left out), written as the first
// of them writes it; empty when they share none (or there are none).
QByteArray commonFolder(const QList<QByteArray> &entries);

} // namespace relocate
