// Figures for the playlist at scale: saving, opening, editing commands and listing a folder,
// each beside the time the system's own tools need on the same data (the floor).
#include "benchsupport.h"

#include "app/windowset.h"
#include "core/asx.h"
#include "main/velloren.h"
#include "platform/browser.h"
#include "platform/dialogs.h"
#include "platform/listbox.h"
#include "platform/playlistfile.h"

#include <QApplication>
#include <QDir>
#include <QFile>

#include <cstdio>

namespace {

QString g_folder;

QList<QByteArray> generated(int count)
{
    QList<QByteArray> entries;
    entries.reserve(count);
    for (int i = 0; i < count; ++i)
        entries << "/home/user/Music/Artist " + QByteArray::number(i % 997) + "/Song title " +
                       QByteArray::number(i) + ".mp3";
    return entries;
}

void selectEvery(TListBox *list, int step, int count)
{
    QItemSelection selection;
    for (int row = 0, n = 0; row < list->Count() && n < count; row += step, ++n)
        selection.select(list->model()->index(row, 0), list->model()->index(row, 0));
    list->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

void playlistFigures(int count, bool withFloor)
{
    TfrmVelloren *w = frmVelloren;
    TListBox *list = w->lstFiles;
    const QString file = g_folder + QStringLiteral("/bench-%1.asx").arg(count);
    std::printf("\n-- %d entries\n", count);

    list->Clear();
    const double emptyMb = residentMb();
    list->Assign(generated(count), 0);
    w->FileNamed = true;
    w->CurrentFile = file;
    const double save = best(3, nullptr, [&] { w->SavePlaylist(); });
    const double size = double(QFile(file).size()) / (1024.0 * 1024.0);
    const double wc = withFloor ? floorOf(QStringLiteral("wc -l '%1' >/dev/null").arg(file)) : 0;
    std::printf("file: %.1f MB\n", size);
    line("save (to tmpfs)", save, "wc -l", wc);

    list->Clear();
    const double open = best(
        3, [&] { list->Clear(); },
        [&] {
            w->LoadPlaylist(file);
            list->repaint();
        });
    line("open (file to visible list)", open, "wc -l", wc);
    QFile stream;
    QList<QByteArray> read;
    const double scan = best(
        3, [&] { read.clear(); }, [&] { playlistfile::load(stream, file, read); });
    line("  of which reading the file", scan, "wc -l", wc);
    read.clear();
    std::printf("%-46s %9.1f MB\n", "resident memory the entries add", residentMb() - emptyMb);
    if (list->Count() != count)
        std::printf("!! opened %d entries\n", list->Count());

    const double shuffle = best(3, nullptr, [&] { w->btnRandomizeClick(); });
    line("shuffle", shuffle, "", 0);

    const QList<QByteArray> all = list->Items();
    const double del = best(
        3,
        [&] {
            list->Assign(all, 0);
            selectEvery(list, 2, count / 2);
        },
        [&] { w->lstFilesKeyDown(Qt::Key_Delete, {}); });
    line("Delete half the entries (every other selected)", del, "", 0);
    if (list->Count() != count - count / 2)
        std::printf("!! %d entries left\n", list->Count());

    const double move = best(
        3,
        [&] {
            list->Assign(all, 0);
            selectEvery(list, 10, 10000);
            list->scrollToTop();
        },
        [&] {
            const QPoint p = list->visualRect(list->model()->index(5, 0)).center();
            w->lstFilesDragDrop(list, p.x(), p.y());
        });
    line("block move of 10,000 selected entries", move, "", 0);

    QFile::remove(file);
}

void folderFigures(int files)
{
    const QString dir = g_folder + QStringLiteral("/folder");
    QDir().mkpath(dir);
    const char *extensions[] = {".mp3", ".avi", ".txt", ".wav", ".jpg", ".MOV", ".mpg", ".doc"};
    for (int i = 0; i < files; ++i) {
        QFile f(dir + QStringLiteral("/File %1%2").arg(i).arg(QLatin1String(extensions[i % 8])));
        f.open(QIODevice::WriteOnly);
    }
    std::printf("\n-- a folder of %d files\n", files);
    TfrmVelloren *w = frmVelloren;
    const double list = best(3, nullptr, [&] {
        w->DirectoryListBox->SetDirectory(dir);
        w->FileListBox->repaint();
    });
    const double ls = floorOf(QStringLiteral("ls -f '%1' >/dev/null").arg(dir));
    line("list the folder with filter 1", list, "ls -f", ls);
    std::printf("%-46s %9d\n", "files shown", w->FileListBox->Count());
    const double all = best(3, nullptr, [&] { w->btnSelectAllClick(); });
    line("select all files", all, "", 0);
    w->DirectoryListBox->SetDirectory(g_folder);
    QDir(dir).removeRecursively();
}

} // namespace

int main(int argc, char **argv)
{
    useOffscreenUnlessChosen();
    QApplication app(argc, argv);
    dialogs::scriptAnswers(true);
    g_folder = makeBenchFolder();
    if (!CreateWindowSet())
        return 1;
    frmVelloren->DirectoryListBox->SetDirectory(g_folder);

    playlistFigures(50000, true);
    playlistFigures(100000, true);
    folderFigures(20000);
    if (!app.arguments().contains(QStringLiteral("--quick")))
        playlistFigures(1000000, true);

    DestroyWindowSet();
    QDir(g_folder).removeRecursively();
    return 0;
}
