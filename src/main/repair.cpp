#include "awayfromwindow.h"
#include "velloren.h"

#include "core/cleanup.h"
#include "core/entrylist.h"
#include "core/entrypath.h"
#include "core/relocate.h"
#include "widgets/dialogs.h"
#include "widgets/listbox.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QProgressDialog>
#include <QStandardPaths>

#include <atomic>

namespace {

QString chooseRepairFolder(QWidget *parent, const QString &caption, const QString &start)
{
    return QFileDialog::getExistingDirectory(parent, caption, start);
}

bool askText(QWidget *parent, const QString &caption, const QString &label, QString *text)
{
    QInputDialog dialog(parent);
    dialog.setWindowTitle(caption);
    dialog.setLabelText(label);
    dialog.setTextValue(*text);
    dialog.resize(std::max(dialog.sizeHint().width(), 560), dialog.sizeHint().height());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    *text = dialog.textValue();
    return true;
}

// At most `shown` entries, then how many more there are.
QString listedEntries(const QList<QByteArray> &entries, qsizetype total, qsizetype shown = 12)
{
    QStringList lines;
    for (const QByteArray &entry : entries)
        lines.append(QFile::decodeName(entry));
    if (total > shown)
        lines.append(QStringLiteral("... and %1 more").arg(total - shown));
    return lines.join(QLatin1Char('\n'));
}

// Where the folder dialog starts: the playlist's own folder, else the user's music folder
// (XDG_MUSIC_DIR), else the home folder.
QString startFolder(bool named, const QString &file)
{
    if (named) {
        const QString folder = QFileInfo(file).absolutePath();
        if (QFileInfo(folder).isDir())
            return folder;
    }
    const QString music = QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
    return !music.isEmpty() && QFileInfo(music).isDir() ? music : QDir::homePath();
}

const QString kFindCaption = QStringLiteral("Find Missing Files");
const QString kReplaceCaption = QStringLiteral("Replace Folder");

} // namespace

QString (*TfrmVelloren::ChooseRepairFolder)(QWidget *, const QString &,
                                            const QString &) = chooseRepairFolder;
bool (*TfrmVelloren::AskText)(QWidget *, const QString &, const QString &, QString *) = askText;
relocate::Tree (*TfrmVelloren::ListTree)(const QByteArray &, const std::atomic<bool> *,
                                         std::atomic<qsizetype> *) = relocate::Tree::list;

void TfrmVelloren::FindMissingFiles()
{
    if (m_repairBusy || lstFiles->Count() == 0)
        return;
    const QString folder =
        ChooseRepairFolder(this, kFindCaption, startFolder(FileNamed, CurrentFile));
    if (folder.isEmpty())
        return;

    // The worker reads a copy of the list: the window stays free while it looks.
    const edit::EntryList entries = lstFiles->Entries();
    std::vector<qsizetype> rows; // the missing entries' rows
    QList<relocate::Wanted> wanted;
    relocate::Tree tree;
    std::vector<relocate::Match> matches;
    std::atomic<bool> cancel = false;
    std::atomic<qsizetype> listed = 0;
    QProgressDialog progress(QStringLiteral("Looking for the missing files in %1").arg(folder),
                             QStringLiteral("Cancel"), 0, 0, this);
    progress.setWindowTitle(kFindCaption);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(1000);
    connect(&progress, &QProgressDialog::canceled, &progress, [&] { cancel.store(true); });
    QElapsedTimer since;
    since.start();
    m_repairBusy = true;
    const QByteArray root = QFile::encodeName(QDir(folder).absolutePath());
    awayFromWindow(
        [&] {
            QByteArray entry; // one buffer, ended by a zero byte, for every entry in turn
            for (qsizetype i = 0; i < entries.size() && !cancel.load(); ++i) {
                entry.truncate(0);
                entry.append(entries.at(i));
                if (entrypath::isUrl(entry) || cleanup::fileExists(entry))
                    continue;
                rows.push_back(i);
                const edit::EntryMetaView meta =
                    entries.hasMeta(i) ? entries.metaView(i) : edit::EntryMetaView();
                wanted.append(
                    {entry, meta.has(edit::EntryMetaView::Duration) ? meta.durationMs : -1});
            }
            if (wanted.isEmpty() || cancel.load())
                return;
            tree = ListTree(root, &cancel, &listed);
            if (!tree.cancelled() && tree.error().isEmpty())
                matches = relocate::match(tree, wanted, relocate::fileFacts(), &cancel);
        },
        [&] {
            if (since.elapsed() < 1000 || cancel.load())
                return;
            progress.setLabelText(QStringLiteral("Looking for the missing files in %1: %2 files "
                                                 "listed")
                                      .arg(folder)
                                      .arg(listed.load()));
            progress.show();
        });
    m_repairBusy = false;
    progress.reset();
    if (cancel.load())
        return;
    if (wanted.isEmpty()) {
        MessageBox(QStringLiteral("No entry's file is missing."), kFindCaption, MB_OK);
        return;
    }
    if (!tree.error().isEmpty()) {
        ShowException(QStringLiteral("The folder %1 cannot be read: %2").arg(folder, tree.error()));
        return;
    }

    std::vector<qsizetype> changedRows;
    QList<QByteArray> found;
    QList<QByteArray> notFound;
    QList<QByteArray> ambiguous;
    qsizetype notFoundCount = 0;
    qsizetype ambiguousCount = 0;
    constexpr qsizetype kShown = 12;
    for (size_t i = 0; i < matches.size(); ++i) {
        const relocate::Match &m = matches[i];
        if (m.outcome == relocate::Match::Found) {
            changedRows.push_back(rows[i]);
            found.append(m.path);
        } else if (m.outcome == relocate::Match::Ambiguous) {
            if (ambiguousCount++ < kShown)
                ambiguous.append(wanted[qsizetype(i)].entry);
        } else if (notFoundCount++ < kShown) {
            notFound.append(wanted[qsizetype(i)].entry);
        }
    }
    QString text =
        QStringLiteral("Found %1 of %2 missing files").arg(found.size()).arg(wanted.size());
    if (notFoundCount > 0)
        text += QStringLiteral("\n\nNot found:\n") + listedEntries(notFound, notFoundCount, kShown);
    if (ambiguousCount > 0)
        text += QStringLiteral("\n\nAmbiguous (more than one file fits equally well):\n") +
                listedEntries(ambiguous, ambiguousCount, kShown);
    if (!tree.problems().isEmpty()) {
        QStringList problems = tree.problems().mid(0, kShown);
        if (tree.problems().size() > kShown)
            problems.append(QStringLiteral("... and %1 more").arg(tree.problems().size() - kShown));
        text += QStringLiteral("\n\nThese folders could not be read:\n") +
                problems.join(QLatin1Char('\n'));
    }
    if (found.isEmpty()) {
        MessageBox(text, kFindCaption, MB_OK);
        return;
    }
    if (MessageBox(text, kFindCaption, MB_OKCANCEL) != IDOK)
        return;
    // The list may have been edited before the progress window came up: the change is made only
    // to the entries still standing where they were looked at.
    const edit::EntryList &now = lstFiles->Entries();
    for (size_t i = 0; i < changedRows.size(); ++i) {
        const qsizetype row = changedRows[i];
        if (row >= now.size() || now.at(row) != entries.at(row)) {
            ShowException(QStringLiteral("The playlist changed while the files were looked for, "
                                         "so it was left as it is"));
            return;
        }
    }
    PlaylistEdited(lstFiles->ReplaceEntries(changedRows, found));
}

void TfrmVelloren::ReplaceFolder()
{
    if (m_repairBusy || lstFiles->Count() == 0)
        return;
    // Offered: the folder the selected entries share, else the one the missing ones share.
    const edit::EntryList &entries = lstFiles->Entries();
    const std::vector<bool> selected = lstFiles->SelectedMask();
    QList<QByteArray> chosen;
    for (qsizetype i = 0; i < entries.size(); ++i)
        if (selected[size_t(i)])
            chosen.append(entries.at(i).toByteArray());
    if (chosen.isEmpty())
        for (qsizetype i = 0; i < entries.size(); ++i)
            if (EntryMissing(int(i)))
                chosen.append(entries.at(i).toByteArray());
    QString from = QFile::decodeName(relocate::commonFolder(chosen));
    if (!AskText(this, kReplaceCaption,
                 QStringLiteral("Replace this folder in the entries' paths:"), &from) ||
        from.isEmpty())
        return;
    const QString to = ChooseRepairFolder(this, QStringLiteral("Folder that replaces %1").arg(from),
                                          startFolder(FileNamed, CurrentFile));
    if (to.isEmpty())
        return;

    const QByteArray oldPart = QFile::encodeName(from);
    const QByteArray newPart = QFile::encodeName(QDir(to).absolutePath());
    std::vector<qsizetype> rows;
    QList<QByteArray> replaced;
    qsizetype existing = 0;
    const edit::EntryList copy = entries;
    m_repairBusy = true;
    awayFromWindow([&] {
        for (qsizetype i = 0; i < copy.size(); ++i) {
            QByteArray entry = relocate::replacedFolder(copy.at(i), oldPart, newPart);
            if (entry.isEmpty() || entry == copy.at(i))
                continue;
            existing += cleanup::fileExists(entry);
            rows.push_back(i);
            replaced.append(std::move(entry));
        }
    });
    m_repairBusy = false;
    if (rows.empty()) {
        MessageBox(QStringLiteral("No entry lies in the folder %1.").arg(from), kReplaceCaption,
                   MB_OK);
        return;
    }
    for (const qsizetype row : rows)
        if (row >= lstFiles->Count() || lstFiles->Entries().at(row) != copy.at(row))
            return; // edited meanwhile: the user asks again
    PlaylistEdited(lstFiles->ReplaceEntries(rows, replaced));
    MessageBox(QStringLiteral("Changed %1 of %2 entries; %3 of them now exist.")
                   .arg(rows.size())
                   .arg(copy.size())
                   .arg(existing),
               kReplaceCaption, MB_OK);
}
