#include "velloren.h"

#include "core/entrypath.h"
#include "core/entrytotals.h"
#include "core/mediatags.h"
#include "widgets/listbox.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFileInfo>
#include <QHelpEvent>
#include <QLocale>
#include <QPainter>
#include <QTimer>
#include <QToolTip>

namespace {

// The totals line, printed on the skin's rim below the playlist like the skin's own lettering:
// the selection's count and length at the left while there is one, the whole list's at the
// right. The list's totals are kept by its model as rows come and go; the selection's are
// counted again only after it changed, when the line is next painted.
class TotalsStrip : public QWidget
{
public:
    TotalsStrip(QWidget *parent, TListBox *list)
        : QWidget(parent)
        , m_list(list)
    {
        setObjectName(QStringLiteral("TotalsLine"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        QFont small = list->font();
        small.setPixelSize(10);
        setFont(small);
        auto *model = static_cast<const TByteListModel *>(list->model());
        connect(model, &TByteListModel::totalsChanged, this, [this] { changed(); });
        connect(list, &TByteListView::SelectionChanged, this, [this] { changed(); });
        // Rows found to have a length change what the selection adds up to.
        connect(model, &QAbstractItemModel::dataChanged, this, [this] { changed(); });
        connect(model, &QAbstractItemModel::modelReset, this, [this] { changed(); });
    }

    QString EntriesText() const { return entrytotals::entriesText(model()->totals(), QLocale()); }
    QString SelectedText() const
    {
        const qsizetype selected = m_list->SelectedRows().count();
        if (selected == 0)
            return {};
        if (m_selectionStale) {
            m_selection = selected == m_list->Count()
                              ? model()->totals()
                              : entrytotals::of(m_list->Entries(), m_list->SelectedRows());
            m_selectionStale = false;
        }
        return entrytotals::selectedText(m_selection, QLocale());
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setPen(kInk);
        const QRect text = rect().adjusted(4, 0, -4, 0);
        p.drawText(text, Qt::AlignRight | Qt::AlignVCenter, EntriesText());
        p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, SelectedText());
    }

private:
    const TByteListModel *model() const
    {
        return static_cast<const TByteListModel *>(m_list->model());
    }
    void changed()
    {
        m_selectionStale = true;
        update();
    }

    // Light like the bevels' lit edges, so it reads on the skin's dark blue.
    static inline const QColor kInk{0xa8, 0xa8, 0xff};

    TListBox *m_list;
    mutable entrytotals::Totals m_selection;
    mutable bool m_selectionStale = true;
};

QString sizeText(qint64 bytes)
{
    return QLocale().formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat);
}

// What a tooltip says of an entry: what is known of it, its file's format and size (-1: not
// known), its full location.
QString entryTip(const edit::EntryList &list, int row, const QString &format, qint64 size)
{
    const QByteArray location = list.at(row).toByteArray();
    const edit::EntryMetaView meta = list.metaView(row);
    QStringList lines;
    const auto line = [&](const QString &label, const QString &value) {
        if (!value.isEmpty())
            lines.append(
                QStringLiteral("<b>%1</b> %2").arg(label.toHtmlEscaped(), value.toHtmlEscaped()));
    };
    const auto text = [&](edit::EntryMetaView::Field field, QByteArrayView value) {
        return meta.has(field) ? QString::fromUtf8(value) : QString();
    };
    line(QCoreApplication::translate("TfrmVelloren", "Title:"),
         text(edit::EntryMetaView::Title, meta.title));
    line(QCoreApplication::translate("TfrmVelloren", "Artist:"),
         text(edit::EntryMetaView::Artist, meta.artist));
    line(QCoreApplication::translate("TfrmVelloren", "Album:"),
         text(edit::EntryMetaView::Album, meta.album));
    const qint64 ms = entrytotals::durationOf(list, row);
    line(QCoreApplication::translate("TfrmVelloren", "Duration:"),
         ms < 0 ? QString() : entrytotals::lengthText(ms));
    line(QCoreApplication::translate("TfrmVelloren", "Format:"), format);
    if (size >= 0)
        line(QCoreApplication::translate("TfrmVelloren", "Size:"), sizeText(size));
    lines.append(QFile::decodeName(location).toHtmlEscaped());
    return QStringLiteral("<p style='white-space:pre'>") + lines.join(QStringLiteral("<br>")) +
           QStringLiteral("</p>");
}

// Shows an entry's tooltip over the playlist.
class EntryTips : public QObject
{
public:
    explicit EntryTips(TfrmVelloren *form)
        : QObject(form)
        , m_form(form)
        , m_list(form->lstFiles)
    {
        m_list->viewport()->installEventFilter(this);
        connect(form, &TfrmVelloren::EntryFileLooked, this, &EntryTips::looked);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::ToolTip)
            return false;
        const auto *help = static_cast<QHelpEvent *>(event);
        const int row = m_list->ItemAtPos(help->pos(), true);
        if (row < 0) {
            QToolTip::hideText();
            return true;
        }
        // What the entry holds at once; its file's size and format once the tag reader's
        // thread has looked at it (a look at a slow or hung disk never holds the window).
        m_row = row;
        m_at = help->globalPos();
        m_area = m_list->visualRect(m_list->model()->index(row, 0));
        QToolTip::showText(m_at, m_form->EntryToolTip(row), m_list->viewport(), m_area);
        m_form->LookAtEntryFile(row);
        return true;
    }

private:
    void looked(int row)
    {
        if (row == m_row && QToolTip::isVisible())
            QToolTip::showText(m_at, m_form->EntryToolTip(row), m_list->viewport(), m_area);
    }

    int m_row = -1;
    QPoint m_at;
    QRect m_area;
    TfrmVelloren *m_form;
    TListBox *m_list;
};

} // namespace

void TfrmVelloren::SetUpPlaylistInfo()
{
    // The rim below the playlist: its flat band under the lit edge, as wide as the list.
    const QRect list = lstFiles->geometry();
    TotalsLine = new TotalsStrip(this, lstFiles);
    TotalsLine->setGeometry(list.left(), list.bottom() + 5, list.width(), 13);
    new EntryTips(this);
}

QString TfrmVelloren::TotalsText() const
{
    const auto *line = static_cast<const TotalsStrip *>(TotalsLine);
    const QString selected = line->SelectedText();
    return selected.isEmpty() ? line->EntriesText()
                              : selected + QStringLiteral(" | ") + line->EntriesText();
}

QString TfrmVelloren::EntryToolTip(int Index) const
{
    if (Index < 0 || Index >= lstFiles->Count())
        return {};
    // The file's size and format, as the last look at it found them (LookAtEntryFile).
    qint64 size = -1;
    QString format;
    EntryLookedFile(Index, &size, &format);
    return entryTip(lstFiles->Entries(), Index, format, size);
}

void TfrmVelloren::SortBy(int Key)
{
    if (lstFiles->Reorder(entrytotals::sortOrder(lstFiles->Entries(), entrytotals::SortKey(Key))))
        Modified = true;
    UpdateSaveButton();
}

void TfrmVelloren::SortByTitle()
{
    SortBy(int(entrytotals::SortKey::Title));
}

void TfrmVelloren::SortByArtist()
{
    SortBy(int(entrytotals::SortKey::Artist));
}

void TfrmVelloren::SortByAlbum()
{
    SortBy(int(entrytotals::SortKey::Album));
}

void TfrmVelloren::SortByDuration()
{
    SortBy(int(entrytotals::SortKey::Duration));
}

void TfrmVelloren::SetShowTitles(bool On)
{
    static_cast<TByteListModel *>(lstFiles->model())->setShowTitles(On);
    lstFiles->viewport()->update();
}

bool TfrmVelloren::ShowTitles() const
{
    return static_cast<const TByteListModel *>(lstFiles->model())->showTitles();
}
