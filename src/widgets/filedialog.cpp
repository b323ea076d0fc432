#include "filedialog.h"

#include "dialogs.h"

#include "core/playlistopen.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>
#include <QUrl>

#include <memory>

namespace filedialog {

QByteArray localFile(const QUrl &url)
{
    if (!url.isLocalFile() || !url.host().isEmpty())
        return {};
    // The path as the URI wrote it, percent-encoded bytes and all: text would have turned the
    // bytes that are not UTF-8 into replacement characters.
    return QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
}

} // namespace filedialog

namespace {

struct Context
{
    QWidget *owner;
    QString fileName;
};

// "Label (*.x)|*.x|..." -> one Qt name filter per entry, "Label (*.x) (*.x)": Qt filters with
// the last parenthesised group, in which "*.*" means every file. The English labels are shown in
// the user's language.
QStringList nameFilters(const QString &filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        if (patterns == QLatin1String("*.*"))
            patterns = QStringLiteral("*");
        out << QStringLiteral("%1 (%2)").arg(
            QCoreApplication::translate("filter", parts[i].toUtf8().constData()), patterns);
    }
    return out;
}

// The entry (counted from 1) of the filter the dialog reports; with the patterns hidden it
// reports the label alone.
int chosenEntry(const QStringList &filters, const QString &selected)
{
    const QString label = selected.trimmed();
    for (qsizetype i = 0; i < filters.size(); ++i)
        if (filters[i] == selected || filters[i].startsWith(label + QLatin1String(" (")))
            return int(i) + 1;
    return 0;
}

// A file dialog writes its settings to disk (a synced file) as it goes: tens of milliseconds that
// would stand between the user's choice and the window showing what was chosen. It goes a moment
// later, hidden until then.
struct GoLater
{
    static constexpr int kAfterMs = 1000;
    void operator()(QFileDialog *dialog) const
    {
        // A popup of the dialog still open (the name completer's list) would keep the pointer
        // grabbed while the dialog waits, and the windows below would lose their clicks.
        while (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
        // The name completer opens its list again by itself when a folder listing it had found
        // no match in arrives late (a slow disk, a busy machine; the file just saved matches
        // the typed name): it is cut loose from its box, or its list would open over the
        // window after the dialog has gone and take the user's next click.
        for (QLineEdit *edit : dialog->findChildren<QLineEdit *>())
            edit->setCompleter(nullptr);
        dialog->hide();
        QTimer::singleShot(kAfterMs, dialog, &QObject::deleteLater);
    }
};

dialogs::FileAnswer run(const dialogs::FileRequest &request, void *data)
{
    const auto *context = static_cast<Context *>(data);
    const std::unique_ptr<QFileDialog, GoLater> owned(new QFileDialog(context->owner));
    QFileDialog &dialog = *owned;
    // The desktop's own dialog where the desktop offers one (its platform theme or the
    // xdg-desktop-portal), Qt's otherwise: both take the filters, the folder and the name below,
    // and what was chosen goes through the same rules afterwards.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setWindowFlag(Qt::WindowStaysOnTopHint);
    dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The entries show their labels as written; the filtering patterns follow hidden.
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    const QStringList filters = nameFilters(request.filter);
    dialog.setNameFilters(filters);
    if (request.filterIndex >= 1 && request.filterIndex <= filters.size())
        dialog.selectNameFilter(filters[request.filterIndex - 1]);
    if (!request.directory.isEmpty())
        dialog.setDirectory(request.directory);
    if (!context->fileName.isEmpty())
        dialog.selectFile(context->fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    const QList<QUrl> urls = dialog.selectedUrls();
    return {true, dialog.selectedFiles().front(), chosenEntry(filters, dialog.selectedNameFilter()),
            urls.isEmpty() ? QByteArray() : filedialog::localFile(urls.front())};
}

} // namespace

TFileDialog::TFileDialog(QWidget *owner, Kind kind, const QString &filter)
    : QObject(owner)
    , m_owner(owner)
    , m_kind(kind)
    , m_filter(filter)
{
}

bool TFileDialog::Execute()
{
    Context context{m_owner, m_fileName};
    const auto answer = dialogs::fileDialog({m_kind == Save, m_filter, m_filterIndex, m_initialDir},
                                            &run, &context);
    if (!answer.accepted)
        return false;
    m_fileName = answer.fileName;
    m_file = answer.file;
    m_filterIndex = answer.filterIndex;
    return true;
}

QByteArray TFileDialog::NativeFileName() const
{
    // Bytes the dialog gave that its text could not (a desktop dialog's file:// URI) are taken
    // when they are the name chosen; bytes that are merely the text's are looked up as it is.
    if (!m_file.isEmpty() && m_file != QFile::encodeName(m_fileName) &&
        QFile::decodeName(m_file) == m_fileName)
        return m_file;
    return playlistopen::nativeName(m_fileName);
}
