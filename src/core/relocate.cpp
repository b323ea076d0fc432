/*
 * Looks for the present place of playlist entries whose files have moved. Tree::list() walks a
 * folder breadth first into flat arrays of names, folders and files, and its last step, index(),
 * chains the files by hashed name. match() takes the last part of a wanted entry, asks the tree
 * for files of that name and ranks them by how many parent folders agree, then by duration and
 * size. replacedFolder() and commonFolder() work on the entries' text alone and never touch the
 * disk. Whether an entry counts as a Windows path decides its separators and whether case matters.
 */
#include "relocate.h"

#include "entrypath.h"

#include <QFile>
#include <QHashFunctions>
#include <QSet>
#include <QString>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace relocate {
namespace {

// On Linux a backslash is an ordinary character of a file name, so it separates only in Windows
// entries.
bool isSeparator(char c, bool windows)
{
    return c == '/' || (windows && c == '\\');
}

char asciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

bool isAscii(QByteArrayView bytes)
{
    // The cast matters where char is signed: without it bytes from 0x80 up would be negative and
    // pass the test.
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) < 0x80; });
}

// The parts of an entry between its separators, empty ones and "." left out.
struct Part
{
    qsizetype start;
    qsizetype end;
};
// The loop runs one step past the end so that the last part is closed too. "a//./b" gives [0,1)
// and [5,6); ".." is kept as a part like any other.
QList<Part> partsOf(QByteArrayView entry, bool windows)
{
    QList<Part> parts;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= entry.size(); ++i) {
        if (i < entry.size() && !isSeparator(entry[i], windows))
            continue;
        const QByteArrayView part = entry.sliced(start, i - start);
        if (!part.isEmpty() && part != ".")
            parts.append({start, i});
        start = i + 1;
    }
    return parts;
}

bool sameName(QByteArrayView a, QByteArrayView b, bool noCase)
{
    return noCase ? sameNameNoCase(a, b) : a == b;
}

} // namespace

// A relative entry counts as Windows when it has backslashes and no slash. Unless isWindowsPath()
// claims it, one with both is split at its slashes alone.
bool isWindowsEntry(QByteArrayView entry)
{
    if (entrypath::isUrl(entry))
        return false;
    return entrypath::isWindowsPath(entry) ||
           (!entry.startsWith('/') && entry.contains('\\') && !entry.contains('/'));
}

bool sameNameNoCase(QByteArrayView a, QByteArrayView b)
{
    if (isAscii(a) && isAscii(b)) {
        if (a.size() != b.size())
            return false;
        for (qsizetype i = 0; i < a.size(); ++i)
            if (asciiLower(a[i]) != asciiLower(b[i]))
                return false;
        return true;
    }
    // Outside ASCII the two spellings of a letter may differ in byte length, so sizes are not
    // compared before decoding.
    return QString::fromUtf8(a).compare(QString::fromUtf8(b), Qt::CaseInsensitive) == 0;
}

// Names are hashed with their case folded, so one index serves both exact and case-blind lookups;
// named() then compares the names themselves. The seed is fixed so that index() and a later lookup
// get the same value.
size_t Tree::foldedHash(QByteArrayView name)
{
    if (isAscii(name)) {
        // Names up to 256 bytes are folded on the stack, which spares an allocation for each file
        // indexed.
        char folded[256];
        if (name.size() <= qsizetype(sizeof folded)) {
            for (qsizetype i = 0; i < name.size(); ++i)
                folded[i] = asciiLower(name[i]);
            return qHash(QByteArrayView(folded, name.size()), size_t(0));
        }
        QByteArray longer(name.size(), Qt::Uninitialized);
        std::transform(name.begin(), name.end(), longer.begin(), asciiLower);
        return qHash(longer, size_t(0));
    }
    return qHash(QString::fromUtf8(name).toCaseFolded(), size_t(0));
}

// A name is kept as offset and length into one shared buffer, not as a pointer, because the buffer
// may move as it grows.
Tree::Name Tree::addName(QByteArrayView name)
{
    const Name n{std::uint64_t(m_names.size()), std::uint64_t(name.size())};
    m_names.append(name);
    return n;
}

// Fills the path from its end towards the root, following the parents. The stored pathLength gives
// the exact size beforehand: folder "/m/a" (4) and file "x.mp3" (5) need 4 + 1 + 5 = 10 bytes.
QByteArray Tree::path(qsizetype file) const
{
    const File &f = m_files[size_t(file)];
    const Folder &folder = m_folders[f.folder];
    QByteArray out(qsizetype(folder.pathLength) + 1 + qsizetype(f.name.length), Qt::Uninitialized);
    char *end = out.data() + out.size();
    const auto put = [&](Name n) {
        end -= n.length;
        std::memcpy(end, m_names.constData() + n.offset, size_t(n.length));
    };
    put(f.name);
    *--end = '/';
    for (std::uint32_t at = f.folder; at != 0; at = m_folders[at].parent) {
        put(m_folders[at].name);
        *--end = '/';
    }
    // Folder 0 holds the whole root path as its name, so no separator is put before it.
    put(m_folders[0].name);
    return out;
}

// A root that cannot be opened sets m_error; a folder below it that cannot be opened is noted in
// m_problems and the walk goes on. After a cancel the tree keeps and indexes what was found so
// far.
Tree Tree::list(const QByteArray &root, const std::atomic<bool> *cancel,
                std::atomic<qsizetype> *found)
{
    Tree tree;
    QByteArrayView base = root;
    while (base.endsWith('/'))
        base.chop(1); // "/" itself becomes "", its files "/name"
    tree.m_folders.push_back({tree.addName(base), 0, std::uint32_t(base.size())});
    QSet<QPair<quint64, quint64>> listed; // (device, inode) of every folder listed
    QByteArray path;
    std::vector<std::uint32_t> chain;
    // m_folders is also the queue: subfolders are appended while it is walked, hence an index,
    // which survives the vector moving, and not an iterator.
    for (size_t at = 0; at < tree.m_folders.size(); ++at) {
        if (cancel && cancel->load(std::memory_order_relaxed)) {
            tree.m_cancelled = true;
            break;
        }
        // The folder's path, from the root in.
        chain.clear();
        for (std::uint32_t f = std::uint32_t(at); f != 0; f = tree.m_folders[f].parent)
            chain.push_back(f);
        path = tree.nameOf(tree.m_folders[0].name).toByteArray();
        for (auto f = chain.rbegin(); f != chain.rend(); ++f)
            path += '/' + tree.nameOf(tree.m_folders[*f].name).toByteArray();
        const QByteArray opened = path.isEmpty() ? QByteArray("/") : path;
        const int fd = ::open(opened.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) {
            const QString reason = QString::fromLocal8Bit(std::strerror(errno));
            if (at == 0)
                tree.m_error = reason;
            else
                tree.m_problems.append(QFile::decodeName(opened) + QStringLiteral(": ") + reason);
            continue;
        }
        struct stat info;
        if (::fstat(fd, &info) != 0) {
            ::close(fd);
            continue;
        }
        const QPair<quint64, quint64> key(quint64(info.st_dev), quint64(info.st_ino));
        // Without this check a link to a parent folder would make the walk endless. The repeated
        // folder keeps its place in m_folders but gets no files.
        if (listed.contains(key)) {
            ::close(fd);
            continue; // a folder seen before, through a link: listed once
        }
        listed.insert(key);
        // On success the stream owns the descriptor and closedir() closes it; until then fd stays
        // usable for fstatat().
        DIR *dir = ::fdopendir(fd);
        if (!dir) {
            ::close(fd);
            continue;
        }
        const std::uint32_t folderLength = tree.m_folders[at].pathLength;
        while (const dirent *e = ::readdir(dir)) {
            const char *name = e->d_name;
            if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
                continue;
            unsigned char type = e->d_type;
            // Some file systems do not report a type, and a link must be judged by its target, so
            // both are looked up with links followed. What is neither folder nor regular file is
            // dropped.
            if (type == DT_LNK || type == DT_UNKNOWN) {
                struct stat target;
                if (::fstatat(fd, name, &target, 0) != 0)
                    continue; // a broken link
                type = S_ISDIR(target.st_mode) ? DT_DIR : S_ISREG(target.st_mode) ? DT_REG : 0;
            }
            const qsizetype length = qsizetype(std::strlen(name));
            if (type == DT_DIR) {
                tree.m_folders.push_back({tree.addName({name, length}), std::uint32_t(at),
                                          std::uint32_t(folderLength + 1 + length)});
            } else if (type == DT_REG) {
                tree.m_files.push_back({tree.addName({name, length}), std::uint32_t(at), kNone});
                tree.m_pathBytes += folderLength + 1 + length;
            }
        }
        ::closedir(dir);
        if (found)
            found->store(qsizetype(tree.m_files.size()), std::memory_order_relaxed);
    }
    tree.index();
    return tree;
}

void Tree::index()
{
    m_names.squeeze();
    m_folders.shrink_to_fit();
    m_files.shrink_to_fit();
    // The bucket count is a power of two so that a mask can pick the bucket: 20 files get 32
    // buckets, and even an empty tree gets 16.
    size_t buckets = 16;
    while (buckets < m_files.size())
        buckets *= 2;
    m_heads.assign(buckets, kNone);
    // From the last file to the first, so that each chain runs in ascending order.
    for (size_t i = m_files.size(); i-- > 0;) {
        std::uint32_t &head = m_heads[foldedHash(nameOf(m_files[i].name)) & (buckets - 1)];
        m_files[i].next = head;
        head = std::uint32_t(i);
    }
}

// A chain may also hold other names that fell into the same bucket, so each is compared. The
// result is in the order the files were listed.
std::vector<std::uint32_t> Tree::named(QByteArrayView name, bool noCase) const
{
    std::vector<std::uint32_t> out;
    if (m_heads.empty())
        return out;
    for (std::uint32_t i = m_heads[foldedHash(name) & (m_heads.size() - 1)]; i != kNone;
         i = m_files[i].next)
        if (sameName(nameOf(m_files[i].name), name, noCase))
            out.push_back(i);
    return out;
}

// Counts matching folders from the file upwards and stops at the first difference. With root "/m",
// the file "/m/Abba/Gold/1.mp3" and the wanted folders old, Abba, Gold give 2.
qsizetype Tree::sharedTail(qsizetype file, const QList<QByteArrayView> &folders, bool noCase) const
{
    qsizetype shared = 0;
    std::uint32_t at = m_files[size_t(file)].folder;
    // The root's own name is shared by every file of the tree: it tells none apart.
    for (qsizetype i = folders.size() - 1; i >= 0 && at != 0; --i, at = m_folders[at].parent) {
        if (!sameName(nameOf(m_folders[at].name), folders[i], noCase))
            break;
        ++shared;
    }
    return shared;
}

qsizetype Tree::memoryBytes() const
{
    // Counts the allocated capacity, not the used size; the text of errors and problems is left
    // out.
    return qsizetype(sizeof(Tree)) + m_names.capacity() +
           qsizetype(m_folders.capacity() * sizeof(Folder) + m_files.capacity() * sizeof(File) +
                     m_heads.capacity() * sizeof(std::uint32_t));
}

Facts fileFacts()
{
    Facts facts;
    // A size of -1 means the file could not be examined; match() then does not take the files for
    // copies.
    facts.size = [](const QByteArray &path) -> qint64 {
        struct stat info;
        return ::stat(path.constData(), &info) == 0 ? qint64(info.st_size) : -1;
    };
    return facts;
}

// Results stand at the same index as their wanted entries. A cancel returns an empty list, never a
// partial one, so callers must check the size before indexing.
std::vector<Match> match(const Tree &tree, const QList<Wanted> &wanted, const Facts &facts,
                         const std::atomic<bool> *cancel)
{
    std::vector<Match> out(size_t(wanted.size()));
    QList<QByteArrayView> folders;
    for (qsizetype w = 0; w < wanted.size(); ++w) {
        if (cancel && cancel->load(std::memory_order_relaxed))
            return {};
        const QByteArrayView entry = wanted[w].entry;
        Match &result = out[size_t(w)];
        const bool windows = isWindowsEntry(entry);
        const QList<Part> parts = partsOf(entry, windows);
        if (parts.isEmpty() || entrypath::isUrl(entry))
            continue;
        folders.clear();
        for (qsizetype p = 0; p + 1 < parts.size(); ++p)
            folders.append(entry.sliced(parts[p].start, parts[p].end - parts[p].start));
        // Runs to the end of the entry, not of the last part: "a/b/" asks for "b/", a name no
        // listed file can have.
        const QByteArrayView name = entry.sliced(parts.back().start);
        std::vector<std::uint32_t> tied;
        // Starting below zero lets a file count even when none of its folders agree. Shared counts
        // of 0, 2, 2 leave the last two files tied.
        qsizetype best = -1;
        for (std::uint32_t file : tree.named(name, windows)) {
            const qsizetype shared = tree.sharedTail(file, folders, windows);
            if (shared > best) {
                best = shared;
                tied.assign(1, file);
            } else if (shared == best) {
                tied.push_back(file);
            }
        }
        if (tied.empty())
            continue;
        if (tied.size() == 1) {
            result.outcome = Match::Found;
            result.path = tree.path(tied.front());
            continue;
        }
        QList<QByteArray> paths;
        for (std::uint32_t file : tied)
            paths.append(tree.path(file));
        // Durations narrow the tie but never empty it: for 200000, a file of 200900 stays and one
        // of 201500 goes, and if none is near all stay. A negative duration counts as unknown.
        if (wanted[w].duration >= 0 && facts.duration) {
            QList<QByteArray> near;
            for (const QByteArray &p : std::as_const(paths)) {
                const qint64 d = facts.duration(p);
                if (d >= 0 && std::abs(d - wanted[w].duration) <= 1000)
                    near.append(p);
            }
            if (!near.isEmpty())
                paths = near;
        }
        // Files of one size are taken for copies of each other; their contents are not compared.
        bool copies = paths.size() == 1;
        if (!copies && facts.size) {
            const qint64 first = facts.size(paths.front());
            copies = first >= 0 && std::all_of(paths.begin() + 1, paths.end(), [&](const auto &p) {
                         return facts.size(p) == first;
                     });
        }
        if (copies) {
            result.outcome = Match::Found;
            // Taking the smallest path makes the choice independent of the order in which the
            // folders were read.
            result.path = *std::min_element(paths.begin(), paths.end());
        } else {
            result.outcome = Match::Ambiguous;
            result.candidates = int(paths.size());
        }
    }
    return out;
}

// Returns an empty array when the entry does not lie below `from`. "C:\Music\a\b.mp3" with
// "C:\Music\" and "/srv/m" has n = 8 and becomes "/srv/m/a/b.mp3".
QByteArray replacedFolder(QByteArrayView entry, QByteArrayView from, QByteArrayView to)
{
    if (entrypath::isUrl(entry) || from.isEmpty())
        return {};
    const bool windows =
        isWindowsEntry(entry) || entrypath::isWindowsPath(from) || from.contains('\\');
    qsizetype n = from.size();
    while (n > 0 && isSeparator(from[n - 1], windows))
        --n;
    // The size test must come first, as it guards entry[n]. Requiring a separator there keeps
    // "/music2/x" from matching "/music".
    if (entry.size() <= n + 1 || !isSeparator(entry[n], windows))
        return {};
    if (windows) {
        // Separators alike, letters without regard to case.
        QByteArray a = entry.first(n).toByteArray();
        QByteArray b = from.first(n).toByteArray();
        a.replace('\\', '/');
        b.replace('\\', '/');
        if (!sameNameNoCase(a, b))
            return {};
    } else if (entry.first(n) != from.first(n)) {
        return {};
    }
    QByteArrayView rest = entry.sliced(n);
    while (!rest.isEmpty() && isSeparator(rest.front(), windows))
        rest = rest.sliced(1);
    // A target of "/" shrinks to nothing here, and the slash appended below makes it whole again.
    while (to.endsWith('/'))
        to.chop(1);
    QByteArray out;
    out.reserve(to.size() + 1 + rest.size());
    out.append(to).append('/').append(rest);
    if (windows)
        out.replace('\\', '/');
    return out;
}

// URLs are passed over, and the result keeps the first entry's spelling. "/m/a/1.mp3" and
// "/m/b/2.mp3" share one folder, which gives "/m".
QByteArray commonFolder(const QList<QByteArray> &entries)
{
    QByteArray first;
    QList<Part> common; // the first entry's folders that every entry so far shares
    bool firstWindows = false;
    bool any = false;
    for (const QByteArray &entry : entries) {
        if (entrypath::isUrl(entry))
            continue;
        const bool windows = isWindowsEntry(entry);
        QList<Part> parts = partsOf(entry, windows);
        if (!parts.isEmpty())
            parts.removeLast(); // the file's name
        if (!any) {
            any = true;
            first = entry;
            firstWindows = windows;
            common = parts;
            continue;
        }
        const bool noCase = windows || firstWindows;
        // A path from the root never shares a folder with a relative one.
        if (entry.startsWith('/') != first.startsWith('/'))
            return {};
        qsizetype k = 0;
        while (
            k < common.size() && k < parts.size() &&
            sameName(QByteArrayView(first).sliced(common[k].start, common[k].end - common[k].start),
                     QByteArrayView(entry).sliced(parts[k].start, parts[k].end - parts[k].start),
                     noCase))
            ++k;
        // The list can only shrink, so its offsets keep pointing into `first`, which is set once.
        common.resize(k);
    }
    if (!any)
        return {};
    // With no shared folder, entries from the root still have "/" in common, while relative ones
    // have nothing.
    if (common.isEmpty())
        return first.startsWith('/') ? QByteArray("/") : QByteArray();
    return first.left(common.back().end);
}

} // namespace relocate
