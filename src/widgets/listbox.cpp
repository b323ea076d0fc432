#include "listbox.h"

#include "core/edit.h"
#include "core/urilist.h"

#include <QDrag>
#include <QDropEvent>
#include <QFile>
#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QStyledItemDelegate>

namespace {

const QString kDragFormat = QStringLiteral("application/x-velloren-items");
const QString kUriList = QStringLiteral("text/uri-list");

// Every item gets the list's item height.
class ItemHeightDelegate : public QStyledItemDelegate
{
public:
    ItemHeightDelegate(QObject *parent, int height)
        : QStyledItemDelegate(parent)
        , m_height(height)
    {
    }
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        return {QStyledItemDelegate::sizeHint(option, index).width(), m_height};
    }

private:
    int m_height;
};

// Drops the selection and the focus without telling the view range by range (a selection of
// every other row of a million would cost it seconds); the view only repaints.
void dropSelection(QAbstractItemView *view, bool keepCurrent)
{
    {
        const QSignalBlocker quiet(view->selectionModel());
        if (keepCurrent)
            view->selectionModel()->clearSelection();
        else
            view->selectionModel()->clear();
    }
    view->viewport()->update();
}

// Keeps the list scrolled where it was while its rows change.
class KeepScroll
{
public:
    explicit KeepScroll(QAbstractItemView *view)
        : m_bar(view->verticalScrollBar())
        , m_value(m_bar->value())
    {
    }
    ~KeepScroll() { m_bar->setValue(m_value); }

private:
    QScrollBar *m_bar;
    int m_value;
};

} // namespace

int TByteListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant TByteListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_items.size())
        return {};
    if (role == Qt::DisplayRole)
        return QFile::decodeName(m_items.at(index.row()).toByteArray());
    if (role == Qt::UserRole)
        return m_items.at(index.row()).toByteArray();
    return {};
}

Qt::ItemFlags TByteListModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled |
           Qt::ItemNeverHasChildren;
}

edit::RowSignals TByteListModel::rowSignals()
{
    return {
        [this](qsizetype first, qsizetype last) { beginInsertRows({}, int(first), int(last)); },
        [this] { endInsertRows(); },
        [this](qsizetype first, qsizetype last) { beginRemoveRows({}, int(first), int(last)); },
        [this] { endRemoveRows(); },
        [this](qsizetype first, qsizetype last) {
            emit dataChanged(index(int(first)), index(int(last)), {Qt::DisplayRole, Qt::UserRole});
        }};
}

void TByteListModel::insert(qsizetype row, const QList<QByteArray> &items)
{
    m_history.insert(m_items, row, items, rowSignals());
}

void TByteListModel::append(edit::EntryList items)
{
    m_history.append(m_items, std::move(items), rowSignals());
}

void TByteListModel::remove(qsizetype row)
{
    if (row < 0 || row >= m_items.size())
        return;
    std::vector<bool> marked(size_t(m_items.size()), false);
    marked[size_t(row)] = true;
    removeMarked(marked);
}

qsizetype TByteListModel::removeMarked(const std::vector<bool> &marked)
{
    return m_history.removeMarked(m_items, marked, rowSignals());
}

qsizetype TByteListModel::moveBlock(const std::vector<bool> &marked, qsizetype target,
                                    bool *contentChanged)
{
    return m_history.moveBlock(m_items, marked, target, rowSignals(), contentChanged);
}

bool TByteListModel::reorder(const std::vector<qsizetype> &order)
{
    return m_history.reorder(m_items, order, rowSignals());
}

void TByteListModel::clear(const QString &note)
{
    m_history.clear(m_items, rowSignals(), note);
}

void TByteListModel::assign(edit::EntryList items)
{
    beginResetModel();
    m_items = std::move(items);
    m_history.reset();
    endResetModel();
}

edit::History::Outcome TByteListModel::undo(QString *note)
{
    return m_history.undo(m_items, rowSignals(), note);
}

edit::History::Outcome TByteListModel::redo(QString *note)
{
    return m_history.redo(m_items, rowSignals(), note);
}

TByteListView::TByteListView(QWidget *parent)
    : QListView(parent)
    , m_model(new TByteListModel(this))
{
    setModel(m_model);
    setItemDelegate(new ItemHeightDelegate(this, kItemHeight));
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setDropIndicatorShown(false);
    setFocusPolicy(Qt::ClickFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(this, &QAbstractItemView::clicked, this, [this] {
        if (OnClick)
            OnClick();
    });
}

QByteArray TByteListView::Item(int index) const
{
    if (index < 0 || index >= Count())
        return {};
    return m_model->entries().at(index).toByteArray();
}

int TByteListView::ItemIndex() const
{
    const QModelIndex current = selectionModel()->currentIndex();
    return current.isValid() ? current.row() : -1;
}

void TByteListView::SetItemIndex(int index)
{
    if (index < 0 || index >= Count()) {
        selectionModel()->setCurrentIndex({}, QItemSelectionModel::NoUpdate);
        return;
    }
    selectionModel()->setCurrentIndex(m_model->index(index), QItemSelectionModel::NoUpdate);
}

bool TByteListView::Selected(int index) const
{
    return index >= 0 && index < Count() && selectionModel()->isSelected(m_model->index(index));
}

void TByteListView::SetSelected(int index, bool selected)
{
    if (index < 0 || index >= Count())
        return;
    selectionModel()->select(m_model->index(index), selected ? QItemSelectionModel::Select
                                                             : QItemSelectionModel::Deselect);
}

void TByteListView::SetAllSelected(bool selected)
{
    if (!selected) {
        selectionModel()->clearSelection();
        return;
    }
    if (Count() == 0)
        return;
    selectionModel()->select(QItemSelection(m_model->index(0), m_model->index(Count() - 1)),
                             QItemSelectionModel::Select);
}

std::vector<bool> TByteListView::SelectedMask() const
{
    std::vector<bool> mask(size_t(Count()), false);
    const QItemSelection selection = selectionModel()->selection();
    for (const QItemSelectionRange &range : selection)
        for (int row = range.top(); row <= range.bottom() && row < Count(); ++row)
            mask[size_t(row)] = true;
    return mask;
}

int TByteListView::SelCount() const
{
    const std::vector<bool> mask = SelectedMask();
    return int(std::count(mask.begin(), mask.end(), true));
}

int TByteListView::ItemAtPos(QPoint point, bool existing) const
{
    const QModelIndex index = indexAt(point);
    if (index.isValid())
        return index.row();
    return existing ? -1 : Count();
}

void TByteListView::startDrag(Qt::DropActions)
{
    // The items travel by reference: the target reads the source's selection.
    auto *drag = new QDrag(this);
    auto *mime = new QMimeData;
    mime->setData(kDragFormat, QByteArray());
    addDragData(mime);
    drag->setMimeData(mime);
    drag->exec(Qt::CopyAction, Qt::CopyAction);
}

void TByteListView::mouseMoveEvent(QMouseEvent *event)
{
    // The view only prepares a drag on the first move with the button held and starts it on a
    // later one. A busy program gets the moves of a quick drag merged into one, and the release
    // comes next: the drag would be lost. So the move that prepares the drag also starts it once
    // the mouse is far enough from the press.
    const bool prepared = state() == DraggingState;
    QListView::mouseMoveEvent(event);
    if (!prepared && state() == DraggingState)
        QListView::mouseMoveEvent(event);
}

void TByteListView::mouseDoubleClickEvent(QMouseEvent *event)
{
    QListView::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton && OnDblClick)
        OnDblClick();
}

void TByteListView::keyPressEvent(QKeyEvent *event)
{
    keyDown(event);
    const int before = ItemIndex();
    QListView::keyPressEvent(event);
    if (ItemIndex() != before && OnClick)
        OnClick();
}

TListBox::TListBox(QWidget *parent)
    : TByteListView(parent)
{
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DragDrop);
}

void TListBox::Add(const QByteArray &entry)
{
    listModel()->insert(-1, {entry});
}

void TListBox::InsertItems(int index, const QList<QByteArray> &entries)
{
    listModel()->insert(index, entries);
}

void TListBox::Append(edit::EntryList entries)
{
    listModel()->append(std::move(entries));
}

void TListBox::Delete(int index)
{
    if (index < 0 || index >= Count())
        return;
    const int current = ItemIndex();
    listModel()->remove(index);
    // The focus stays at the same place; after the last entry it moves up one.
    if (current >= 0)
        SetItemIndex(current > index ? current - 1 : std::min(current, Count() - 1));
}

void TListBox::Clear(const QString &note)
{
    dropSelection(this, false);
    listModel()->clear(note);
}

void TListBox::Assign(const QList<QByteArray> &entries, int itemIndex)
{
    Assign(edit::EntryList::fromList(entries), itemIndex);
}

void TListBox::Assign(edit::EntryList entries, int itemIndex)
{
    KeepScroll keep(this);
    listModel()->assign(std::move(entries));
    SetItemIndex(itemIndex);
}

bool TListBox::DeleteSelected()
{
    return DeleteMarked(SelectedMask());
}

bool TListBox::DeleteMarked(const std::vector<bool> &selected)
{
    if (std::find(selected.begin(), selected.end(), true) == selected.end())
        return false;
    const qsizetype current = edit::indexAfterRemoval(selected, ItemIndex(), Count());
    KeepScroll keep(this);
    // Nothing stays selected; with the selection and the focus let go first, taking the rows out
    // costs the view nothing per row.
    dropSelection(this, false);
    listModel()->removeMarked(selected);
    SetItemIndex(int(current));
    return true;
}

bool TListBox::MoveSelected(int target)
{
    const std::vector<bool> selected = SelectedMask();
    KeepScroll keep(this);
    dropSelection(this, true);
    bool changed = false;
    const qsizetype first = listModel()->moveBlock(selected, target, &changed);
    if (first >= 0)
        SetItemIndex(int(first));
    return changed;
}

void TListBox::Shuffle(quint32 seed)
{
    Reorder(edit::shuffle(Count(), seed));
}

bool TListBox::Reorder(const std::vector<qsizetype> &order)
{
    const qsizetype current = edit::indexAfterReorder(order, ItemIndex());
    KeepScroll keep(this);
    dropSelection(this, true);
    const bool changed = listModel()->reorder(order);
    SetItemIndex(int(current));
    return changed;
}

bool TListBox::Undo(QString *note)
{
    return step(false, note);
}

bool TListBox::Redo(QString *note)
{
    return step(true, note);
}

bool TListBox::step(bool forward, QString *note)
{
    dropSelection(this, false);
    const edit::History::Outcome outcome =
        forward ? listModel()->redo(note) : listModel()->undo(note);
    if (!outcome.done)
        return false;
    if (outcome.kind != edit::History::Kind::Reorder && outcome.first >= 0) {
        SetItemIndex(int(outcome.first));
        scrollTo(listModel()->index(int(outcome.first)));
    }
    return true;
}

void TListBox::keyDown(QKeyEvent *event)
{
    if (OnKeyDown)
        OnKeyDown(event->key(), event->modifiers());
}

TListBox::Drop TListBox::dropKind(QDropEvent *event) const
{
    const QMimeData *mime = event->mimeData();
    const QPoint p = event->position().toPoint();
    if (mime->hasFormat(kDragFormat) && OnDragOver && OnDragOver(event->source(), p.x(), p.y()))
        return Drop::Items;
    if (mime->hasFormat(kUriList) && OnDropUris && event->source() != this)
        return Drop::Uris;
    return Drop::Refused;
}

void TListBox::addDragData(QMimeData *mime) const
{
    mime->setData(kUriList, urilist::write(Entries(), SelectedMask()));
}

void TListBox::dragEnterEvent(QDragEnterEvent *event)
{
    if (dropKind(event) != Drop::Refused) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void TListBox::dragMoveEvent(QDragMoveEvent *event)
{
    QListView::dragMoveEvent(event); // scrolls near the edges
    if (dropKind(event) != Drop::Refused) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void TListBox::dropEvent(QDropEvent *event)
{
    const Drop kind = dropKind(event);
    if (kind == Drop::Refused) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    const QPoint p = event->position().toPoint();
    if (kind == Drop::Items && OnDragDrop)
        OnDragDrop(event->source(), p.x(), p.y());
    else if (kind == Drop::Uris)
        OnDropUris(event->mimeData()->data(kUriList), p.x(), p.y());
}
