#include "cleanup.h"

#include "entrypath.h"
#include "playlistwrite.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>

#include <algorithm>
#include <numeric>
#include <sys/stat.h>

namespace cleanup {

namespace {

QByteArrayView fileNamePart(const QByteArray &entry)
{
    const qsizetype slash = entry.lastIndexOf('/');
    return QByteArrayView(entry).sliced(slash + 1);
}

// Byte order with every byte unsigned (what memcmp gives).
bool bytesLess(QByteArrayView a, QByteArrayView b)
{
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
    });
}

// Gives `name`, or the first numbered form of it, that is not in `taken`, and takes it.
QByteArray freeName(const QByteArray &name, QSet<QByteArray> &taken)
{
    QByteArray chosen = name;
    for (int n = 2; taken.contains(chosen); ++n)
        chosen = numberedName(name, n);
    taken.insert(chosen);
    return chosen;
}

QByteArray joined(const QByteArray &folder, const QByteArray &name)
{
    return folder.endsWith('/') ? folder + name : folder + '/' + name;
}

} // namespace

Marks duplicates(const Entries &entries)
{
    Marks marks(size_t(entries.size()), false);
    QSet<QByteArray> seen;
    seen.reserve(entries.size());
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const qsizetype before = seen.size();
        seen.insert(entries[i]);
        marks[size_t(i)] = seen.size() == before;
    }
    return marks;
}

Marks missing(const Entries &entries, const std::function<bool(const QByteArray &)> &exists)
{
    Marks marks(size_t(entries.size()), false);
    for (qsizetype i = 0; i < entries.size(); ++i)
        marks[size_t(i)] = !entrypath::isUrl(entries[i]) && !exists(entries[i]);
    return marks;
}

bool fileExists(const QByteArray &entry)
{
    // The entry's bytes are the path as the file system holds it: asked without conversion.
    struct stat info;
    return !entry.isEmpty() && !entry.contains('\0') && ::stat(entry.constData(), &info) == 0;
}

std::vector<qsizetype> sortOrder(const Entries &entries, SortKey key)
{
    std::vector<qsizetype> order(size_t(entries.size()));
    std::iota(order.begin(), order.end(), qsizetype(0));
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        const QByteArray &x = entries[a];
        const QByteArray &y = entries[b];
        if (key == SortKey::Name) {
            const QByteArrayView nx = fileNamePart(x);
            const QByteArrayView ny = fileNamePart(y);
            if (nx != ny)
                return bytesLess(nx, ny);
        }
        return bytesLess(x, y);
    });
    return order;
}

std::vector<qsizetype> reverseOrder(qsizetype count)
{
    std::vector<qsizetype> order{};
    order.resize(size_t(count));
    for (qsizetype i = 0; i < count; ++i)
        order[size_t(i)] = count - 1 - i;
    return order;
}

QByteArray containingFolder(const QByteArray &entry)
{
    if (entrypath::isUrl(entry))
        return {};
    const qsizetype slash = entry.lastIndexOf('/');
    if (slash < 0)
        return {};
    return slash == 0 ? QByteArray("/") : entry.left(slash);
}

QByteArray numberedName(const QByteArray &name, int n)
{
    // The extension is the part after the last dot, unless that dot starts the name.
    const qsizetype dot = name.lastIndexOf('.');
    const qsizetype cut = dot > 0 ? dot : name.size();
    return name.left(cut) + " (" + QByteArray::number(n) + ')' + name.mid(cut);
}

CopyPlan planCopy(const Entries &entries, const QSet<QByteArray> &existing, bool overwrite,
                  const QByteArray &playlistBase,
                  const std::function<qint64(const QByteArray &)> &sizeOf)
{
    CopyPlan plan;
    QSet<QByteArray> taken = overwrite ? QSet<QByteArray>() : existing;
    plan.playlistName = freeName(playlistBase + ".m3u8", taken);
    QHash<QByteArray, QByteArray> nameOf; // entry -> its copy's name
    for (const QByteArray &entry : entries) {
        if (entrypath::isUrl(entry)) {
            plan.playlist.append(entry);
            continue;
        }
        auto found = nameOf.constFind(entry);
        if (found == nameOf.constEnd()) {
            QByteArray name = fileNamePart(entry).toByteArray();
            if (name.isEmpty() || name == "." || name == "..")
                name = "file";
            CopyItem item{entry, freeName(name, taken), std::max<qint64>(0, sizeOf(entry))};
            plan.bytes += item.size;
            found = nameOf.insert(entry, item.name);
            plan.items.append(std::move(item));
        }
        plan.playlist.append(*found);
    }
    if (overwrite) {
        for (const CopyItem &item : std::as_const(plan.items))
            if (existing.contains(item.name))
                plan.clashes.append(item.name);
        if (existing.contains(plan.playlistName))
            plan.clashes.append(plan.playlistName);
    }
    return plan;
}

namespace {

// One file copied through a temporary file beside the target; empty on success, else why not.
QString copyOne(const QString &source, const QString &target, const std::atomic<bool> &cancel,
                const std::function<void(qint64)> &advanced, bool &cancelled)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return in.errorString();
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        return out.errorString();
    QByteArray block(1 << 20, Qt::Uninitialized);
    for (;;) {
        if (cancel.load()) {
            cancelled = true;
            out.cancelWriting();
            return QCoreApplication::translate("cleanup", "Cancelled");
        }
        const qint64 got = in.read(block.data(), block.size());
        if (got < 0) {
            out.cancelWriting();
            return in.errorString();
        }
        if (got == 0)
            break;
        if (out.write(block.constData(), got) != got) {
            const QString why = out.errorString();
            out.cancelWriting();
            return why;
        }
        advanced(got);
    }
    if (!out.commit())
        return out.errorString();
    return {};
}

} // namespace

CopyResult copyFiles(const CopyPlan &plan, const QByteArray &folder,
                     const std::atomic<bool> &cancel,
                     const std::function<void(qint64 done)> &progress)
{
    CopyResult result;
    qint64 done = 0;
    QSet<QByteArray> failed;
    for (const CopyItem &item : plan.items) {
        if (result.cancelled) {
            failed.insert(item.name);
            result.failures.append(
                {item.source, QCoreApplication::translate("cleanup", "Cancelled")});
            continue;
        }
        const qint64 start = done;
        const QString why = copyOne(
            QFile::decodeName(item.source), QFile::decodeName(joined(folder, item.name)), cancel,
            [&](qint64 n) {
                done += n;
                if (progress)
                    progress(done);
            },
            result.cancelled);
        if (why.isEmpty()) {
            ++result.copied;
        } else {
            done = start + item.size;
            failed.insert(item.name);
            result.failures.append({item.source, why});
        }
    }
    if (result.cancelled)
        return result;
    Entries copies;
    const QString playlistFile = QFile::decodeName(joined(folder, plan.playlistName));
    for (const QByteArray &entry : plan.playlist)
        if (entrypath::isUrl(entry) || !failed.contains(entry))
            copies.append(entrypath::isUrl(entry) ? entry : joined(folder, entry));
    QSaveFile out(playlistFile);
    const QByteArray text =
        playlistwrite::playlistText(playlistwrite::Format::M3u8, playlistFile, copies);
    if (out.open(QIODevice::WriteOnly) && out.write(text) == text.size() && out.commit())
        result.playlistWritten = true;
    else
        result.playlistError = out.errorString();
    return result;
}

} // namespace cleanup
