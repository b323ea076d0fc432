/*
 * Shows a list of byte-string entries in rows of one fixed height, so positions, painting and
 * scrolling are worked out by arithmetic and stay quick for very long lists. The model holds the
 * entries with their running totals, and its undoable edits go through a history that reports back
 * by the callbacks of rowSignals(). The selection is kept as one flag per row beside the model,
 * and its changes reach the view through a callback instead of a Qt signal. TListBox adds editing,
 * dropping and undo: its larger edits work out the new focus, let the selection go, change the
 * rows, then put focus and scroll position back. That order matters, because row numbers taken
 * before a change no longer fit after it.
 */
#include "listbox.h"

#include "entrydelegate.h"

#include "core/edit.h"
#include "core/mediatags.h"
#include "core/urilist.h"
#include "platform/regions.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QDrag>
#include <QDropEvent>
#include <QFile>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QStyledItemDelegate>

namespace {

// startDrag sets this format with no data in it; dropKind only asks whether it is there.
const QString kDragFormat = QStringLiteral("application/x-velloren-items");
const QString kUriList = QStringLiteral("text/uri-list");

// Drops the selection and, unless kept, the focus; the view only repaints.
void dropSelection(QAbstractItemView *view, bool keepCurrent)
{
    {
        // Mutes the selection model's own signals, currentChanged among them, so nothing reacts to
        // the focus going. The callback given to TRowSelectionModel is a plain function and still
        // runs.
        const QSignalBlocker quiet(view->selectionModel());
        view->selectionModel()->select(QItemSelection(), QItemSelectionModel::Clear);
        // Moves and reorders keep the focus, since they place it again themselves; removals,
        // clearing and undo let it go.
        if (!keepCurrent)
            view->selectionModel()->clearCurrentIndex();
    }
    view->viewport()->update();
}

// Keeps the list scrolled where it was while its rows change.
class KeepScroll
{
public:
    // Make one before the rows or the focus change. Its destructor runs last in the scope, after a
    // SetItemIndex that may have scrolled the view, and so has the final word.
    explicit KeepScroll(QAbstractItemView *view)
        : m_bar(view->verticalScrollBar())
        , m_value(m_bar->value())
    {
    }
    // The bar clamps the value to its new range: a list scrolled to 90 whose range has shrunk to 0
    // to 50 ends at 50.
    ~KeepScroll() { m_bar->setValue(m_value); }

private:
    QScrollBar *m_bar;
    int m_value;
};

// What assistive technology reads of a list: a list whose children are its items, each named by
// its text. An item's reader is made when it is asked for and kept until the rows change.
class AccessibleItem : public QAccessibleInterface
{
public:
    // The row number is fixed for the reader's life, so a reader that outlived an insertion above
    // it would name the wrong entry; AccessibleList::forget ends them all before that can happen.
    AccessibleItem(TByteListView *view, int row)
        : m_view(view)
        , m_row(row)
    {
    }
    // The view pointer turns null when the view is destroyed, and the row may lie past the end
    // once the list has shrunk; the methods below that use the row check this first.
    bool isValid() const override { return m_view && m_row < m_view->Count(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_view ? m_view->window()->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override
    {
        return QAccessible::queryAccessibleInterface(m_view.data());
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override
    {
        if (!isValid() || t != QAccessible::Name)
            return {};
        // The entry's own bytes are read out, also while the list shows titles in their place.
        return QFile::decodeName(m_view->Item(m_row));
    }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override
    {
        if (!isValid())
            return {};
        // visualRect answers in viewport coordinates and also for rows scrolled out of sight, so
        // the result may lie outside the list; state() marks such a row invisible.
        const QRect r = m_view->visualRect(m_view->model()->index(m_row, 0));
        return QRect(m_view->viewport()->mapToGlobal(r.topLeft()), r.size());
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override
    {
        QAccessible::State st;
        if (!isValid())
            return st;
        st.selectable = true;
        st.multiSelectable = true;
        st.focusable = true;
        st.selected = m_view->Selected(m_row);
        st.focused = m_view->hasFocus() && m_view->ItemIndex() == m_row;
        const QRect r = m_view->visualRect(m_view->model()->index(m_row, 0));
        st.invisible = !r.intersects(m_view->viewport()->rect());
        return st;
    }

private:
    QPointer<TByteListView> m_view;
    int m_row;
};

class AccessibleList : public QAccessibleWidget
{
public:
    // The lambdas capture this object, which is no QObject that Qt could disconnect by itself. The
    // connections are therefore kept and cut in the destructor, or a later change of rows would
    // call into a deleted reader.
    explicit AccessibleList(TByteListView *view)
        : QAccessibleWidget(view, QAccessible::List)
    {
        QAbstractItemModel *model = view->model();
        const auto changed = [this] { forget(); };
        for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
            m_connections << QObject::connect(model, signal, view, changed);
        m_connections << QObject::connect(model, &QAbstractItemModel::modelReset, view, changed);
        m_connections << QObject::connect(model, &QAbstractItemModel::layoutChanged, view, changed);
    }
    ~AccessibleList() override
    {
        for (const QMetaObject::Connection &c : std::as_const(m_connections))
            QObject::disconnect(c);
        forget();
    }
    int childCount() const override { return view()->Count(); }
    QAccessibleInterface *child(int index) const override
    {
        if (index < 0 || index >= view()->Count())
            return nullptr;
        // Readers are found again by row, so asking twice for one row gives the same interface.
        auto found = m_items.constFind(index);
        if (found != m_items.constEnd())
            return QAccessible::accessibleInterface(*found);
        auto *item = new AccessibleItem(view(), index);
        // Registering hands the reader to Qt's cache, which owns it from then on; only the id is
        // kept here, and forget() deletes through that id.
        m_items.insert(index, QAccessible::registerAccessibleInterface(item));
        return item;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        // Searches only the readers made so far: one that was never handed out cannot be asked
        // about.
        for (auto it = m_items.constBegin(); it != m_items.constEnd(); ++it)
            if (QAccessible::accessibleInterface(it.value()) == child)
                return it.key();
        return -1;
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        // The point comes in screen coordinates, while indexAt expects those of the viewport.
        const QPoint p = view()->viewport()->mapFromGlobal(QPoint(x, y));
        const QModelIndex index = view()->indexAt(p);
        return index.isValid() ? child(index.row()) : nullptr;
    }

private:
    TByteListView *view() const { return static_cast<TByteListView *>(widget()); }
    // Runs on insertions, removals, resets and layout changes, and at the end. Readers are made
    // again on demand, with the row numbers that hold then.
    void forget()
    {
        for (QAccessible::Id id : std::as_const(m_items))
            QAccessible::deleteAccessibleInterface(id);
        m_items.clear();
    }

    // Row to reader id. Mutable because child() fills it while being const.
    mutable QHash<int, QAccessible::Id> m_items;
    QList<QMetaObject::Connection> m_connections;
};

QAccessibleInterface *accessibleList(const QString &, QObject *object)
{
    if (auto *view = qobject_cast<TByteListView *>(object))
        return new AccessibleList(view);
    // Null tells Qt that this factory does not handle the object, so others are asked.
    return nullptr;
}

} // namespace

// The selection of a TByteListView: one flag per row (edit::RowSelection) in place of ranges of
// model indexes, which a view must keep up to date one by one as rows come and go (a selection of
// every other row of a million holds half a million of them). The view changes it through
// select() as it would any selection model; the changed rows are told to `changed` instead of
// selectionChanged. The model's own ranges only mirror the first kMirrorRuns runs of selected
// rows, for the view's look at whether a pressed row is selected and for selection() on a small
// selection; for a row past them, TByteListView puts it in for the moment of a press.
class TRowSelectionModel : public QItemSelectionModel
{
public:
    static constexpr int kMirrorRuns = 64;

    TRowSelectionModel(QAbstractItemModel *model, std::function<void(qsizetype, qsizetype)> changed,
                       QObject *parent)
        : QItemSelectionModel(model, parent)
        , m_changed(std::move(changed))
    {
        // Starts with a flag for each row the model already has. From here on the three
        // connections below keep the flags in step with the rows.
        m_rows.reset(model->rowCount());
        connect(model, &QAbstractItemModel::rowsInserted, this,
                [this](const QModelIndex &, int first, int last) {
                    // Qt gives the first and last row inclusive, hence the added one: rows 3 to 5
                    // are three rows.
                    m_rows.inserted(first, last - first + 1);
                    mirror();
                });
        connect(model, &QAbstractItemModel::rowsRemoved, this,
                [this](const QModelIndex &, int first, int last) {
                    m_rows.removed(first, last - first + 1);
                    mirror();
                });
        connect(model, &QAbstractItemModel::modelReset, this, [this] {
            m_rows.reset(this->model()->rowCount());
            mirror();
        });
    }

    const edit::RowSelection &rows() const { return m_rows; }

    using QItemSelectionModel::select;
    void select(const QModelIndex &index, SelectionFlags command) override
    {
        select(QItemSelection(index, index), command);
    }
    void select(const QItemSelection &selection, SelectionFlags command) override
    {
        if (command == NoUpdate)
            return;
        // Reduces the ranges to plain row numbers. Invalid ranges and those of another model are
        // dropped, but the command is still carried out with an empty list, as a Clear comes with
        // no rows at all.
        std::vector<edit::RowSelection::Rows> rows;
        rows.reserve(size_t(selection.size()));
        for (const QItemSelectionRange &range : selection)
            if (range.isValid() && range.model() == model())
                rows.push_back({range.top(), range.bottom()});
        selectRows(rows, command);
    }
    // The same for runs of rows, without a model index for each.
    void selectRows(const std::vector<edit::RowSelection::Rows> &rows, SelectionFlags command)
    {
        // The flags answer with the span of rows whose state may need painting; a first row beyond
        // the last means that nothing was touched. The mirror is brought up to date before the
        // callback, so a listener that asks the view finds both in agreement.
        const edit::RowSelection::Rows touched = m_rows.select(rows, command);
        mirror();
        if (touched.first <= touched.last && m_changed)
            m_changed(touched.first, touched.last);
    }
    void clear() override
    {
        // Goes through select() so that the flags are emptied and the callback hears of it, not
        // just the model's own ranges.
        select(QItemSelection(), Clear);
        clearCurrentIndex();
    }
    void reset() override
    {
        // Blocks the signals of the reset, as Qt's own reset does; the callback for changed rows
        // is not a signal and still runs.
        const QSignalBlocker quiet(this);
        clear();
    }

    // Lets the view see `index` as selected in the model's own ranges while it handles a press
    // or a release there.
    void stage(const QModelIndex &index)
    {
        // Nothing to do while the mirror holds the whole selection, or when the row is not
        // selected anyway.
        if (!m_exact && index.isValid() && m_rows.isSelected(index.row())) {
            const QSignalBlocker quiet(this);
            // The base class's own, not the one for an index: that one comes back here.
            QItemSelectionModel::select(QItemSelection(index, index), Select);
            m_staged = true;
        }
    }
    void unstage()
    {
        // If the press changed the selection, mirror() has already run and cleared the flag;
        // otherwise the extra row is taken out again here by building the mirror anew.
        if (m_staged)
            mirror();
    }

private:
    // Rebuilds the model's own ranges from the flags. With rows 2, 3, 4 and 7 of 10 selected, the
    // loop finds 2, then the next clear row 5, and adds 2 to 4; then 7 and 8, and adds 7 to 7; the
    // search from 8 finds no more. The work is bounded by the number of runs, not of selected
    // rows.
    void mirror()
    {
        const edit::RowFlags &flags = m_rows.flags();
        // The smaller of both counts, so that no index is made for a row that either side lacks.
        const qsizetype count = std::min<qsizetype>(flags.size(), model()->rowCount());
        QItemSelection runs;
        qsizetype row = flags.next(0);
        while (row < count && runs.size() < kMirrorRuns) {
            const qsizetype end = std::min(flags.nextClear(row), count);
            runs.append(
                QItemSelectionRange(model()->index(int(row), 0), model()->index(int(end - 1), 0)));
            row = flags.next(end);
        }
        // If the loop stopped at the limit, the row still points at a run left out, and the mirror
        // is incomplete: with 65 runs, 64 are mirrored and this becomes false.
        m_exact = row >= count;
        m_staged = false;
        // The copy is no change of the selection, so it must not be announced as one.
        const QSignalBlocker quiet(this);
        QItemSelectionModel::select(runs, ClearAndSelect);
    }

    // The true selection; the ranges of the base class are a partial copy, and code that needs the
    // whole selection has to ask rows().
    edit::RowSelection m_rows;
    std::function<void(qsizetype, qsizetype)> m_changed;
    // Whether the mirror holds all the selected rows, so that stage() has nothing to add.
    bool m_exact = true;
    // Whether stage() has added a row to the mirror that unstage() still has to take out.
    bool m_staged = false;
};

int TByteListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant TByteListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_items.size())
        return {};
    if (role == Qt::DisplayRole) {
        // An entry with no details, or whose details give no title, falls through to its name.
        if (m_showTitles && m_items.hasMeta(index.row())) {
            const QString title = entrytotals::titleText(m_items.metaView(index.row()));
            if (!title.isEmpty())
                return title;
        }
        return QFile::decodeName(m_items.at(index.row()).toByteArray());
    }
    // The bytes as stored, for callers that must not lose a name that is not valid UTF-8.
    if (role == Qt::UserRole)
        return m_items.at(index.row()).toByteArray();
    if (role == kLengthRole) {
        const qint64 ms = entrytotals::durationOf(m_items, index.row());
        // A negative duration means the length is unknown. The empty text then makes
        // TEntryDelegate paint the row the plain way, without a length column.
        return ms < 0 ? QString() : entrytotals::lengthText(ms);
    }
    return {};
}

Qt::ItemFlags TByteListModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Rows are not drop targets themselves; TListBox takes drops for the whole list and is given
    // the position.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled |
           Qt::ItemNeverHasChildren;
}

// Makes the callbacks by which the history reports an edit while carrying it out: before and after
// an insertion, before and after a removal, and for rows changed in place. They keep Qt's begin
// and end calls paired around the actual change, which views and the selection flags depend on.
edit::RowSignals TByteListModel::rowSignals()
{
    // The totals follow the rows: those going are counted out while they are still there,
    // those coming in once they are.
    return {
        [this](qsizetype first, qsizetype last) {
            // Remembered because the callback after the insertion is given no rows.
            m_inserting = {first, last};
            beginInsertRows({}, int(first), int(last));
        },
        [this] {
            m_totals.count(m_items, m_inserting.first, m_inserting.last);
            endInsertRows();
            emit totalsChanged();
        },
        [this](qsizetype first, qsizetype last) {
            m_totals.count(m_items, first, last, -1);
            beginRemoveRows({}, int(first), int(last));
        },
        [this] {
            endRemoveRows();
            emit totalsChanged();
        },
        [this](qsizetype first, qsizetype last) {
            // The totals are not touched here: a reorder leaves the sums as they were, and told()
            // and replaceWhole() count again by themselves.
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
    // One run starting at the row and one entry long, so that a single removal takes the same way
    // as a large one.
    removeRuns({{row, 1}});
}

qsizetype TByteListModel::removeRuns(edit::EntryList::Runs runs)
{
    return m_history.removeRuns(m_items, std::move(runs), rowSignals());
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

bool TByteListModel::reorder(edit::Order order)
{
    return m_history.applyOrder(m_items, std::move(order), rowSignals());
}

void TByteListModel::clear(const QByteArray &note)
{
    m_history.clear(m_items, rowSignals(), note);
}

// Replaces the whole list outside the history and forgets the steps in it, which were made for the
// old rows; this cannot be undone, while clear() goes through the history.
void TByteListModel::assign(edit::EntryList items)
{
    beginResetModel();
    m_items = std::move(items);
    m_history.reset();
    // Counted before the reset ends, so whoever answers the reset by reading the totals finds
    // those of the new list.
    recount();
    endResetModel();
    emit totalsChanged();
}

// Takes totals counted beforehand, so no pass over the entries is needed here. They must belong to
// exactly these entries, since nothing checks them and later edits only add to and subtract from
// them.
void TByteListModel::assign(edit::EntryList items, const entrytotals::Totals &totals)
{
    beginResetModel();
    // After the swap the old entries sit in the parameter and are freed only as the call ends,
    // when the views have already been told of the new list.
    std::swap(m_items, items);
    m_history.reset();
    m_totals = totals;
    endResetModel();
    emit totalsChanged();
}

void TByteListModel::recount()
{
    m_totals = entrytotals::of(m_items);
}

void TByteListModel::setShowTitles(bool on)
{
    if (on == m_showTitles)
        return;
    // No row changed: the view paints its rows again (TListBox::SetShowTitles).
    m_showTitles = on;
}

// Stores details found for entries that are already listed. This bypasses the history, so it makes
// no undo step. The rows that did change are returned as runs of first and last row, and are
// announced in the same form.
std::vector<std::pair<qsizetype, qsizetype>>
TByteListModel::fillIn(const std::vector<std::pair<qsizetype, edit::EntryMeta>> &found)
{
    std::vector<qsizetype> changed;
    bool lengths = false;
    for (const auto &[row, meta] : found) {
        // The rows were named by the caller, and the list may be shorter by now.
        if (row < 0 || row >= m_items.size())
            continue;
        const qint64 before = entrytotals::durationOf(m_items, row);
        // False when the entry took nothing new, so such a row is not announced or painted again.
        if (!m_items.fillIn(row, meta))
            continue;
        changed.push_back(row);
        // The totals follow a length found (or found again otherwise).
        const qint64 after = entrytotals::durationOf(m_items, row);
        // Only the difference is booked: a length going from unknown (-1) to 200000 ms takes one
        // unknown entry out of the totals and puts one of 200000 ms in, without a new count of the
        // whole list.
        if (after != before) {
            m_totals.countOne(before, -1);
            m_totals.countOne(after);
            lengths = true;
        }
    }
    auto runs = mediatags::rowRuns(std::move(changed));
    for (const auto &[first, last] : runs)
        emit dataChanged(index(int(first)), index(int(last)), {kFoundRole});
    if (lengths)
        emit totalsChanged();
    return runs;
}

bool TByteListModel::replace(const std::vector<qsizetype> &rows, const QList<QByteArray> &items)
{
    if (!m_history.replace(m_items, rows, items, rowSignals()))
        return false;
    // The signal carries the span from the first given row to the last, which covers the change
    // only if the rows are in ascending order.
    emit rowsReplaced(int(rows.front()), int(rows.back()));
    return true;
}

bool TByteListModel::replaceWhole(edit::EntryList items, qsizetype first, qsizetype last)
{
    if (!m_history.replaceWhole(m_items, std::move(items), first, last, rowSignals()))
        return false;
    // The list made beside this one may not carry what was found here meanwhile: counted again.
    recount();
    emit totalsChanged();
    emit rowsReplaced(int(first), int(last));
    return true;
}

// Both undo and redo pass their result through here. Insertions and removals have kept the totals
// through the callbacks and a reorder does not alter them, so only a replacement needs the new
// count.
edit::History::Outcome TByteListModel::told(edit::History::Outcome outcome)
{
    if (outcome.done && outcome.kind == edit::History::Kind::Replace) {
        // A whole list may have come back in place (replaceWhole): counted again.
        recount();
        emit totalsChanged();
        emit rowsReplaced(int(outcome.first), int(outcome.last));
    }
    return outcome;
}

edit::History::Outcome TByteListModel::undo(QByteArray *note)
{
    return told(m_history.undo(m_items, rowSignals(), note));
}

edit::History::Outcome TByteListModel::redo(QByteArray *note)
{
    return told(m_history.redo(m_items, rowSignals(), note));
}

TByteListView::TByteListView(QWidget *parent)
    : QAbstractItemView(parent)
    , m_model(new TByteListModel(this))
{
    // A static, so the factory is installed once for the whole program however many lists are
    // made.
    static const bool accessible = [] {
        QAccessible::installFactory(accessibleList);
        return true;
    }();
    Q_UNUSED(accessible);
    setModel(m_model);
    // The callback takes the place of selectionChanged, which this model does not send for row
    // changes: it paints the touched rows and passes the news on.
    m_selection = new TRowSelectionModel(
        m_model,
        [this](qsizetype first, qsizetype last) {
            repaintRows(first, last);
            emit SelectionChanged();
        },
        this);
    // setModel has just made a selection model of its own. The view does not delete it when given
    // another, so it is deleted here, after the new one is in place.
    QItemSelectionModel *initial = selectionModel();
    setSelectionModel(m_selection);
    delete initial;
    setItemDelegate(new QStyledItemDelegate(this));
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setDropIndicatorShown(false);
    setFocusPolicy(Qt::ClickFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    // A long name is cut at the edge, not shortened with an ellipsis.
    setTextElideMode(Qt::ElideNone);
    // The base class has a handler to override for rows about to go, but none for rows gone, and
    // the scroll range can be set only once the new count holds.
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, [this] { rowsChanged(); });
    // A screen reader follows the focus from item to item.
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) {
                if (QAccessible::isActive() && current.isValid() && hasFocus()) {
                    QAccessibleEvent event(this, QAccessible::Focus);
                    event.setChild(current.row());
                    QAccessible::updateAccessibility(&event);
                }
            });
    connect(this, &QAbstractItemView::clicked, this, [this] {
        if (OnClick)
            OnClick();
    });
}

int TByteListView::pageRows() const
{
    // Whole rows only; a row cut off at the bottom is not counted. At least one, so that a very
    // low list still scrolls and pages.
    return std::max(1, viewport()->height() / kItemHeight);
}

int TByteListView::TopIndex() const
{
    return verticalScrollBar()->value();
}

int TByteListView::verticalOffset() const
{
    return TopIndex() * kItemHeight;
}

qint64 TByteListView::rowAt(int y) const
{
    // Rounded down for heights above the area too.
    const qint64 pixels = qint64(y) + verticalOffset();
    // Plain division would round towards zero and put a point just above row 0 into row 0. Taking
    // a row height of 16 as an example, -1 gives (-1 - 15) / 16 = -1, and -17 gives -32 / 16 = -2.
    return pixels >= 0 ? pixels / kItemHeight : (pixels - kItemHeight + 1) / kItemHeight;
}

QRect TByteListView::visualRect(const QModelIndex &index) const
{
    if (!index.isValid() || index.model() != m_model || index.row() >= Count())
        return {};
    // Rows out of sight get a rectangle too, above or below the viewport; only an index that is
    // not in the list gives none.
    return {0, (index.row() - TopIndex()) * kItemHeight, viewport()->width(), kItemHeight};
}

QModelIndex TByteListView::indexAt(const QPoint &point) const
{
    if (point.x() < 0 || point.x() >= viewport()->width())
        return {};
    const qint64 row = rowAt(point.y());
    return row >= 0 && row < Count() ? m_model->index(int(row)) : QModelIndex();
}

void TByteListView::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    if (!index.isValid() || index.model() != m_model)
        return;
    const int row = index.row();
    const int page = pageRows();
    const int top = TopIndex();
    int wanted = top;
    switch (hint) {
    case EnsureVisible:
        // Scrolls no further than needed. With the top at 20 and a page of 10, rows 20 to 29 leave
        // it alone, row 30 gives 30 - 10 + 1 = 21, and row 15 gives 15.
        if (row < top)
            wanted = row;
        else if (row >= top + page)
            wanted = row - page + 1;
        break;
    case PositionAtTop:
        wanted = row;
        break;
    case PositionAtBottom:
        wanted = row - page + 1;
        break;
    case PositionAtCenter:
        wanted = row - page / 2;
        break;
    }
    // The wanted row may be negative or past the last page; the bar clamps it to its range.
    verticalScrollBar()->setValue(wanted);
}

QModelIndex TByteListView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers)
{
    const int count = Count();
    if (count == 0)
        return {};
    const QModelIndex current = currentIndex();
    // With no focus yet, whichever key it is leads to the first row.
    if (!current.isValid())
        return m_model->index(0);
    const int row = current.row();
    const int page = pageRows();
    const int top = TopIndex();
    const int bottom = top + page - 1;
    int wanted = row;
    switch (cursorAction) {
    case MoveUp:
    case MovePrevious:
        wanted = row - 1;
        break;
    case MoveDown:
    case MoveNext:
        wanted = row + 1;
        break;
    case MoveHome:
        wanted = 0;
        break;
    case MoveEnd:
        wanted = count - 1;
        break;
    // A page key first goes to the item at the edge of the page, then a page further.
    case MovePageUp:
        // With rows 20 to 29 shown, Page Up from 25 goes to 20, and from 20 to 20 - 9 = 11: the
        // old top row stays in sight as the last of the new page.
        wanted = row > top && row <= bottom ? top : row - (page - 1);
        break;
    case MovePageDown:
        // The same downwards: from 25 to 29, and from 29 to 38.
        wanted = row >= top && row < bottom ? bottom : row + (page - 1);
        break;
    case MoveLeft:
    case MoveRight:
        break;
    }
    // Steps past either end stop at the first or last row; left and right stay where they are.
    return m_model->index(std::clamp(wanted, 0, count - 1));
}

void TByteListView::setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command)
{
    const QRect r = rect.normalized();
    // Computed in 64 bits and cut to the list, so a rectangle reaching above the first or below
    // the last row selects just the rows that exist.
    const qint64 first = std::max<qint64>(0, rowAt(r.top()));
    const qint64 last = std::min<qint64>(Count() - 1, rowAt(r.bottom()));
    QItemSelection selection;
    if (first <= last && r.right() >= 0 && r.left() < viewport()->width())
        selection.select(m_model->index(int(first)), m_model->index(int(last)));
    // Sent even when the rectangle meets no row, because the command may be one that clears.
    selectionModel()->select(selection, command);
}

QRegion TByteListView::visualRegionForSelection(const QItemSelection &selection) const
{
    // One band from the first shown row the selection touches to the last.
    const int top = TopIndex();
    // One row more than the page, for the row cut off at the bottom edge.
    const int end = top + pageRows() + 1;
    // These start values are an empty band: if no range touches the rows shown, first stays behind
    // last and no region is returned.
    int first = end;
    int last = top - 1;
    for (const QItemSelectionRange &range : selection) {
        if (range.bottom() < top || range.top() >= end)
            continue;
        // Each range is cut to the rows shown. With the top at 10 and a page of 5, the end is 16;
        // ranges 3 to 11 and 14 to 40 become 10 to 11 and 14 to 15, and the band runs from 10 to
        // 15.
        first = std::min(first, std::max(range.top(), top));
        last = std::max(last, std::min(range.bottom(), end - 1));
    }
    if (first > last)
        return {};
    return QRect(0, (first - top) * kItemHeight, viewport()->width(),
                 (last - first + 1) * kItemHeight);
}

void TByteListView::updateGeometries()
{
    const int page = pageRows();
    verticalScrollBar()->setSingleStep(1);
    verticalScrollBar()->setPageStep(page);
    // The bar's value is the number of the top row, so it ends where the last page is just filled:
    // 100 rows with a page of 12 give 0 to 88, and a list that fits gives no scrolling.
    verticalScrollBar()->setRange(0, std::max(0, Count() - page));
    horizontalScrollBar()->setRange(0, 0);
    QAbstractItemView::updateGeometries();
}

void TByteListView::rowsChanged()
{
    updateGeometries();
    viewport()->update();
}

void TByteListView::rowsInserted(const QModelIndex &parent, int first, int last)
{
    QAbstractItemView::rowsInserted(parent, first, last);
    rowsChanged();
}

void TByteListView::dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                                const QList<int> &roles)
{
    if (topLeft == bottomRight || !topLeft.isValid() || !bottomRight.isValid()) {
        QAbstractItemView::dataChanged(topLeft, bottomRight, roles);
        return;
    }
    // The base class unites the rectangles of every changed row, a million of them after a
    // shuffle; the rows shown are found at once here, and only they are painted again.
    repaintRows(topLeft.row(), bottomRight.row());
    // The base class is not called on this path, so assistive technology is told here.
    if (QAccessible::isActive()) {
        QAccessibleTableModelChangeEvent event(this, QAccessibleTableModelChangeEvent::DataChanged);
        event.setFirstRow(topLeft.row());
        event.setLastRow(bottomRight.row());
        event.setFirstColumn(0);
        event.setLastColumn(0);
        QAccessible::updateAccessibility(&event);
    }
}

void TByteListView::repaintRows(qsizetype first, qsizetype last)
{
    // Cuts the rows to those shown, the partly visible one at the bottom included; a change wholly
    // out of sight paints nothing.
    const int top = TopIndex();
    first = std::max<qsizetype>(first, top);
    last = std::min<qsizetype>(last, top + pageRows());
    if (first <= last)
        viewport()->update(0, int(first - top) * kItemHeight, viewport()->width(),
                           int(last - first + 1) * kItemHeight);
}

void TByteListView::reset()
{
    QAbstractItemView::reset();
    rowsChanged();
}

void TByteListView::scrollContentsBy(int, int dy)
{
    // The bar counts items; the pixels move by whole items.
    viewport()->scroll(0, dy * kItemHeight);
    // Scrolling from row 20 to 23 arrives as -3, and the picture moves up by three rows.
    RepaintScrolledShapeEdges(viewport(), 0, dy * kItemHeight);
}

void TByteListView::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const QStyle::State state = option.state;
    const QModelIndex current = currentIndex();
    const bool focus = (hasFocus() || viewport()->hasFocus()) && current.isValid();
    const QRect area = event->rect();
    const int top = TopIndex();
    // Only the rows that the exposed area touches are drawn. An empty list gives a last row of -1,
    // and the loop does not run.
    const int first = top + std::max(0, area.top() / kItemHeight);
    const int last = std::min(Count() - 1, top + area.bottom() / kItemHeight);
    QAbstractItemDelegate *delegate = itemDelegate();
    const edit::RowSelection &selections = rowSelection();
    for (int row = first; row <= last; ++row) {
        const QModelIndex index = m_model->index(row);
        option.rect = QRect(0, (row - top) * kItemHeight, viewport()->width(), kItemHeight);
        // Set afresh for each row, or a selected row would pass its look on to the rows after it.
        option.state = state;
        // Asked of the flags, since the selection model's own ranges may hold just the first runs.
        if (selections.isSelected(row))
            option.state |= QStyle::State_Selected;
        if (focus && index == current)
            option.state |= QStyle::State_HasFocus;
        delegate->paint(&painter, option, index);
    }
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
        // An index outside the list, such as -1, takes the focus away. NoUpdate in both cases
        // moves the focus without touching the selection.
        selectionModel()->setCurrentIndex({}, QItemSelectionModel::NoUpdate);
        return;
    }
    selectionModel()->setCurrentIndex(m_model->index(index), QItemSelectionModel::NoUpdate);
}

const edit::RowSelection &TByteListView::rowSelection() const
{
    return m_selection->rows();
}

bool TByteListView::Selected(int index) const
{
    return index < Count() && rowSelection().isSelected(index);
}

// Each call rebuilds the mirror and may emit SelectionChanged; for many rows SelectRows does that
// once.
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
        selectionModel()->select(QItemSelection(), QItemSelectionModel::Clear);
        return;
    }
    // An empty list has no first and last index to span.
    if (Count() == 0)
        return;
    selectionModel()->select(QItemSelection(m_model->index(0), m_model->index(Count() - 1)),
                             QItemSelectionModel::Select);
}

void TByteListView::SelectRows(const std::vector<qsizetype> &rows)
{
    std::vector<edit::RowSelection::Rows> runs;
    for (const qsizetype row : rows) {
        if (row < 0 || row >= Count())
            continue;
        // Neighbouring rows given in ascending order are joined: 2, 3, 4, 9 become 2 to 4 and 9 to
        // 9. Rows outside the list have been skipped above.
        if (!runs.empty() && runs.back().last + 1 == row)
            runs.back().last = row;
        else
            runs.push_back({row, row});
    }
    // Replaces the old selection in one step; with no valid row given, it leaves nothing selected.
    m_selection->selectRows(runs, QItemSelectionModel::ClearAndSelect);
}

std::vector<bool> TByteListView::SelectedMask() const
{
    return rowSelection().flags().toBools();
}

int TByteListView::SelCount() const
{
    return int(rowSelection().flags().count());
}

// Built from the flags, because the base class would see only the mirrored runs. It makes an index
// for each selected row, so on a large selection the flags or SelectedMask are the cheaper way.
QModelIndexList TByteListView::selectedIndexes() const
{
    QModelIndexList indexes;
    const edit::RowFlags &flags = rowSelection().flags();
    for (qsizetype row = flags.next(0); row < Count(); row = flags.next(row + 1))
        indexes.append(m_model->index(int(row)));
    return indexes;
}

int TByteListView::ItemAtPos(QPoint point, bool existing) const
{
    const QModelIndex index = indexAt(point);
    if (index.isValid())
        return index.row();
    // For a place without an entry, the count stands for the position after the last one, which
    // suits an insertion there.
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
    // Only copying is offered, so no target can turn the drag into a move and no rows are removed
    // here when it ends.
    drag->exec(Qt::CopyAction, Qt::CopyAction);
}

void TByteListView::mouseMoveEvent(QMouseEvent *event)
{
    // The view only prepares a drag on the first move with the button held and starts it on a
    // later one. A busy program gets the moves of a quick drag merged into one, and the release
    // comes next: the drag would be lost. So the move that prepares the drag also starts it once
    // the mouse is far enough from the press.
    const bool prepared = state() == DraggingState;
    QAbstractItemView::mouseMoveEvent(event);
    if (!prepared && state() == DraggingState)
        QAbstractItemView::mouseMoveEvent(event);
}

void TByteListView::mousePressEvent(QMouseEvent *event)
{
    // The view looks in its selection model's ranges to see whether the pressed row is selected,
    // and so whether the press may begin a drag of the selection. The row is added there first in
    // case the mirror stops short of it.
    m_selection->stage(indexAt(event->position().toPoint()));
    QAbstractItemView::mousePressEvent(event);
    m_selection->unstage();
}

void TByteListView::mouseReleaseEvent(QMouseEvent *event)
{
    // The release needs the same: on a row that was already selected, the view settles the
    // selection only when the button comes up.
    m_selection->stage(indexAt(event->position().toPoint()));
    QAbstractItemView::mouseReleaseEvent(event);
    m_selection->unstage();
}

void TByteListView::mouseDoubleClickEvent(QMouseEvent *event)
{
    QAbstractItemView::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton && OnDblClick)
        OnDblClick();
}

void TByteListView::keyPressEvent(QKeyEvent *event)
{
    // The hook runs first, and the focus is noted after it, so a focus that the hook itself moved
    // does not count as a click.
    keyDown(event);
    const int before = ItemIndex();
    QAbstractItemView::keyPressEvent(event);
    // A key that moves the focus counts as a click on the new row; one that leaves it in place
    // does not.
    if (ItemIndex() != before && OnClick)
        OnClick();
}

TListBox::TListBox(QWidget *parent)
    : TByteListView(parent)
{
    QAbstractItemDelegate *plain = itemDelegate();
    setItemDelegate(new TEntryDelegate(this));
    // Replacing a delegate does not delete the old one, which would otherwise stay until the list
    // goes.
    delete plain;
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    // The base class set up the list as a source of drags only; this makes it a target as well.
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
    // Read before the removal, while it still matches the rows being compared below.
    const int current = ItemIndex();
    listModel()->remove(index);
    // The focus stays at the same place; after the last entry it moves up one.
    if (current >= 0)
        SetItemIndex(current > index ? current - 1 : std::min(current, Count() - 1));
}

void TListBox::Clear(const QByteArray &note)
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
    // After the model's reset, which drops the old focus. The scroll position is put back after
    // this, as the scope ends.
    SetItemIndex(itemIndex);
}

// For a list just opened: unlike Assign, it neither keeps the scroll position nor sets a focus.
void TListBox::Open(edit::EntryList entries, const entrytotals::Totals &totals)
{
    listModel()->assign(std::move(entries), totals);
}

bool TListBox::DeleteSelected()
{
    return DeleteRuns(rowSelection().flags().runs());
}

bool TListBox::DeleteMarked(const std::vector<bool> &marked)
{
    return DeleteRuns(edit::EntryList::markedRuns(marked, Count()));
}

bool TListBox::DeleteRuns(edit::EntryList::Runs runs)
{
    // Nothing to take out: the selection and the focus are left as they are, and the history is
    // not called.
    if (runs.empty())
        return false;
    // Worked out from the old focus and count, and before the runs are moved away below.
    const qsizetype current = edit::indexAfterRemoval(runs, ItemIndex(), Count());
    KeepScroll keep(this);
    // Nothing stays selected; with the selection and the focus let go first, taking the rows out
    // costs the view nothing per row.
    dropSelection(this, false);
    listModel()->removeRuns(std::move(runs));
    SetItemIndex(int(current));
    return true;
}

bool TListBox::MoveSelected(int target)
{
    // Taken before dropSelection clears the flags it is read from.
    const std::vector<bool> selected = SelectedMask();
    KeepScroll keep(this);
    dropSelection(this, true);
    bool changed = false;
    const qsizetype first = listModel()->moveBlock(selected, target, &changed);
    // The focus goes to the first row of the moved block; a negative result gives no such row, and
    // the focus is left alone.
    if (first >= 0)
        SetItemIndex(int(first));
    return changed;
}

void TListBox::Shuffle(quint32 seed)
{
    Reorder(edit::shuffleOrder(Count(), seed));
}

bool TListBox::Reorder(const std::vector<qsizetype> &order)
{
    return Reorder(edit::Order(order.begin(), order.end()));
}

bool TListBox::Reorder(edit::Order order)
{
    // Has to come before the order is moved into the model. It finds where the focused entry will
    // be, so the focus follows the entry and not the row number.
    const qsizetype current = edit::indexAfterReorder(order, ItemIndex());
    KeepScroll keep(this);
    dropSelection(this, true);
    const bool changed = listModel()->reorder(std::move(order));
    SetItemIndex(int(current));
    return changed;
}

bool TListBox::Undo(QByteArray *note)
{
    return step(false, note);
}

bool TListBox::Redo(QByteArray *note)
{
    return step(true, note);
}

bool TListBox::ReplaceEntries(const std::vector<qsizetype> &rows, const QList<QByteArray> &entries)
{
    KeepScroll keep(this);
    return listModel()->replace(rows, entries);
}

bool TListBox::ReplaceEntries(edit::EntryList entries, int first, int last)
{
    KeepScroll keep(this);
    return listModel()->replaceWhole(std::move(entries), first, last);
}

bool TListBox::step(bool forward, QByteArray *note)
{
    dropSelection(this, false);
    const edit::History::Outcome outcome =
        forward ? listModel()->redo(note) : listModel()->undo(note);
    if (!outcome.done)
        return false;
    // A reorder has no single place to show. For other steps the focus goes to the first row
    // concerned and the list scrolls there, which is why no KeepScroll is used here.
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

// Decides what a drag over the list would do; the answer during the drag and the drop itself both
// rely on it, so they cannot disagree on the rules.
TListBox::Drop TListBox::dropKind(QDropEvent *event) const
{
    const QMimeData *mime = event->mimeData();
    const QPoint p = event->position().toPoint();
    // Tried first, because a drag from one of these lists carries both formats. OnDragOver has the
    // say, so it is called for each move and once more on the drop.
    if (mime->hasFormat(kDragFormat) && OnDragOver && OnDragOver(event->source(), p.x(), p.y()))
        return Drop::Items;
    // Also reached when OnDragOver refused. The list's own drag is excluded, or its entries would
    // be inserted a second time as new URIs.
    if (mime->hasFormat(kUriList) && OnDropUris && event->source() != this)
        return Drop::Uris;
    return Drop::Refused;
}

void TListBox::addDragData(QMimeData *mime) const
{
    // The selected entries as URIs, so that other programs can take the drag too.
    mime->setData(kUriList, urilist::write(Entries(), SelectedMask()));
}

void TListBox::answerDrag(QDragMoveEvent *event) const
{
    if (dropKind(event) != Drop::Refused) {
        // Set whatever action was proposed, as copying is the one this list carries out.
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void TListBox::dragEnterEvent(QDragEnterEvent *event)
{
    answerDrag(event);
}

void TListBox::dragMoveEvent(QDragMoveEvent *event)
{
    QAbstractItemView::dragMoveEvent(event); // scrolls near the edges
    // Comes after the base class, whose own answer to the event it replaces.
    answerDrag(event);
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
    // For items the callback may be unset and is checked; dropKind returns Uris only when
    // OnDropUris is set.
    if (kind == Drop::Items && OnDragDrop)
        OnDragDrop(event->source(), p.x(), p.y());
    else if (kind == Drop::Uris)
        OnDropUris(event->mimeData()->data(kUriList), p.x(), p.y());
}
