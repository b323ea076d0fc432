#include "widgets/listbox.h"

#include <QAccessible>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QtTest>

#include <numeric>

// The playlist's list control on its own: rows placed by arithmetic, the keys and clicks of a
// multi-select list, the scroll position through edits, and a million entries.
class tst_ListBox : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void keys_data();
    void keys();
    void clicks_data();
    void clicks();
    void scrollKeptThroughEdits();
    void millionEntries();
    void changedRowsRepainted_data();
    void changedRowsRepainted();
    void accessible();

private:
    static QList<QByteArray> entries(int count);
    std::unique_ptr<TListBox> m_list;
};

namespace {

constexpr int kPage = 10; // whole rows in the test's item area

// Counts the rows painted.
class CountingDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    mutable int painted = 0;
    mutable QList<int> rows;
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        ++painted;
        rows << index.row();
        QStyledItemDelegate::paint(painter, option, index);
    }
};

struct Key
{
    int key;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};

} // namespace

Q_DECLARE_METATYPE(QList<Key>)

QList<QByteArray> tst_ListBox::entries(int count)
{
    QList<QByteArray> all;
    for (int i = 0; i < count; ++i)
        all << "/m/" + QByteArray::number(i) + ".mp3";
    return all;
}

void tst_ListBox::init()
{
    m_list = std::make_unique<TListBox>(nullptr);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->resize(300, kPage * TByteListView::kItemHeight + 5);
    m_list->Assign(entries(1000), 0);
    m_list->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_list.get()));
    m_list->setFocus();
    QCOMPARE(m_list->verticalScrollBar()->pageStep(), kPage);
}

void tst_ListBox::cleanup()
{
    m_list.reset();
}

void tst_ListBox::keys_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<QList<Key>>("keys");
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("top");
    // The selected rows: a run from `first` to `last`, -1 for none.
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
    QTest::newRow("down") << 3 << QList<Key>{{Qt::Key_Down}} << 4 << 0 << 4 << 4;
    QTest::newRow("up at the top stays") << 0 << QList<Key>{{Qt::Key_Up}} << 0 << 0 << 0 << 0;
    QTest::newRow("end") << 3 << QList<Key>{{Qt::Key_End}} << 999 << 990 << 999 << 999;
    QTest::newRow("end then home")
        << 3 << QList<Key>{{Qt::Key_End}, {Qt::Key_Home}} << 0 << 0 << 0 << 0;
    QTest::newRow("page down goes to the page's last row, then a page on")
        << 2 << QList<Key>{{Qt::Key_PageDown}, {Qt::Key_PageDown}} << 18 << 9 << 18 << 18;
    QTest::newRow("page up at the end")
        << 999 << QList<Key>{{Qt::Key_End}, {Qt::Key_PageUp}} << 990 << 990 << 990 << 990;
    QTest::newRow("shift down selects a run")
        << 5 << QList<Key>{{Qt::Key_Down, shift}, {Qt::Key_Down, shift}} << 7 << 0 << 5 << 7;
    QTest::newRow("shift up and back")
        << 5 << QList<Key>{{Qt::Key_Up, shift}, {Qt::Key_Down, shift}, {Qt::Key_Down, shift}} << 6
        << 0 << 5 << 6;
    QTest::newRow("shift end selects to the last row")
        << 995 << QList<Key>{{Qt::Key_End, shift}} << 999 << 990 << 995 << 999;
    QTest::newRow("shift page down")
        << 0 << QList<Key>{{Qt::Key_PageDown, shift}} << 9 << 0 << 0 << 9;
    QTest::newRow("ctrl A selects all")
        << 4 << QList<Key>{{Qt::Key_A, Qt::ControlModifier}} << 4 << 0 << 0 << 999;
}

void tst_ListBox::keys()
{
    QFETCH(int, start);
    QFETCH(QList<Key>, keys);
    QFETCH(int, current);
    QFETCH(int, top);
    QFETCH(int, first);
    QFETCH(int, last);
    m_list->setCurrentIndex(m_list->model()->index(start, 0));
    for (const Key &k : keys)
        QTest::keyClick(m_list.get(), Qt::Key(k.key), k.modifiers);
    QCOMPARE(m_list->ItemIndex(), current);
    QCOMPARE(m_list->TopIndex(), top);
    const std::vector<bool> mask = m_list->SelectedMask();
    for (int row = 0; row < m_list->Count(); ++row)
        QVERIFY2(mask[size_t(row)] == (row >= first && row <= last),
                 qPrintable(QString::number(row)));
}

void tst_ListBox::clicks_data()
{
    QTest::addColumn<QList<int>>("rows");
    QTest::addColumn<QList<int>>("modifiers");
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<int>("current");
    const int shift = Qt::ShiftModifier;
    const int ctrl = Qt::ControlModifier;
    QTest::newRow("click") << QList<int>{2} << QList<int>{0} << QList<int>{2} << 2;
    QTest::newRow("another click") << QList<int>{2, 6} << QList<int>{0, 0} << QList<int>{6} << 6;
    QTest::newRow("shift click") << QList<int>{2, 5} << QList<int>{0, shift}
                                 << QList<int>{2, 3, 4, 5} << 5;
    QTest::newRow("shift click upwards")
        << QList<int>{5, 3} << QList<int>{0, shift} << QList<int>{3, 4, 5} << 3;
    QTest::newRow("ctrl clicks") << QList<int>{1, 4, 8} << QList<int>{0, ctrl, ctrl}
                                 << QList<int>{1, 4, 8} << 8;
    QTest::newRow("ctrl click takes one away")
        << QList<int>{1, 3, 2} << QList<int>{0, shift, ctrl} << QList<int>{1, 3} << 2;
}

void tst_ListBox::clicks()
{
    QFETCH(QList<int>, rows);
    QFETCH(QList<int>, modifiers);
    QFETCH(QList<int>, selected);
    QFETCH(int, current);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QPoint p = m_list->visualRect(m_list->model()->index(rows[i], 0)).center();
        QTest::mouseClick(m_list->viewport(), Qt::LeftButton, Qt::KeyboardModifiers(modifiers[i]),
                          p);
    }
    QList<int> got;
    const std::vector<bool> mask = m_list->SelectedMask();
    for (int row = 0; row < m_list->Count(); ++row)
        if (mask[size_t(row)])
            got << row;
    QCOMPARE(got, selected);
    QCOMPARE(m_list->ItemIndex(), current);
    QCOMPARE(m_list->SelCount(), selected.size());
}

void tst_ListBox::scrollKeptThroughEdits()
{
    m_list->scrollTo(m_list->model()->index(500, 0), QAbstractItemView::PositionAtTop);
    QCOMPARE(m_list->TopIndex(), 500);
    m_list->Add("/m/new.mp3");
    QCOMPARE(m_list->TopIndex(), 500);
    m_list->Delete(999);
    QCOMPARE(m_list->TopIndex(), 500);
    m_list->SetSelected(10, true);
    m_list->SetSelected(700, true);
    QVERIFY(m_list->DeleteSelected());
    QCOMPARE(m_list->TopIndex(), 500);
    m_list->Shuffle(7);
    QCOMPARE(m_list->TopIndex(), 500);
    // Undo shows the entry it brings back.
    QVERIFY(m_list->Undo());
    QVERIFY(m_list->Undo());
    QVERIFY(m_list->TopIndex() <= 10 && m_list->TopIndex() + kPage > 10);
    // Taking the rows below away brings the last ones into the area.
    m_list->scrollTo(m_list->model()->index(m_list->Count() - 1, 0));
    for (int i = 0; i < 5; ++i)
        m_list->Delete(m_list->Count() - 1);
    QCOMPARE(m_list->TopIndex(), m_list->Count() - kPage);
    QCOMPARE(m_list->ItemAtPos({5, (kPage - 1) * TByteListView::kItemHeight + 2}, true),
             m_list->Count() - 1);
}

void tst_ListBox::millionEntries()
{
    auto *counting = new CountingDelegate(m_list.get());
    m_list->setItemDelegate(counting);
    edit::EntryList million;
    for (int i = 0; i < 1000000; ++i)
        million.append("/m/" + QByteArray::number(i));
    m_list->Assign(std::move(million), 0);
    m_list->scrollTo(m_list->model()->index(999999, 0));
    QCOMPARE(m_list->TopIndex(), 1000000 - kPage);
    const QRect last = m_list->visualRect(m_list->model()->index(999999, 0));
    QCOMPARE(last.top(), (kPage - 1) * TByteListView::kItemHeight);
    QCOMPARE(m_list->ItemAtPos(last.center(), true), 999999);
    QCOMPARE(m_list->ItemAtPos(last.center() + QPoint(0, 3 * TByteListView::kItemHeight), false),
             1000000);
    QCOMPARE(m_list->ItemAtPos(last.center() + QPoint(0, 3 * TByteListView::kItemHeight), true),
             -1);
    // Only the rows in the area are painted, partly shown ones included.
    counting->painted = 0;
    m_list->viewport()->repaint();
    QVERIFY(counting->painted > 0 && counting->painted <= kPage + 1);
    // A shift click from the top to the last row selects them all as one run.
    m_list->setCurrentIndex(m_list->model()->index(0, 0));
    QTest::mouseClick(m_list->viewport(), Qt::LeftButton, Qt::ShiftModifier, last.center());
    QCOMPARE(m_list->SelCount(), 1000000);
    QCOMPARE(m_list->selectionModel()->selection().size(), 1);
}

void tst_ListBox::changedRowsRepainted_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::addColumn<QList<int>>("repainted");
    // The list shows rows 500 to 509 and part of 510.
    QList<int> shown;
    for (int row = 500; row <= 510; ++row)
        shown << row;
    QTest::newRow("every row") << 0 << 999 << shown;
    QTest::newRow("the rows above") << 10 << 499 << QList<int>();
    QTest::newRow("the rows below") << 511 << 900 << QList<int>();
    QTest::newRow("from above into the area") << 0 << 502 << QList<int>{500, 501, 502};
    QTest::newRow("from the area on") << 508 << 999 << QList<int>{508, 509, 510};
}

// A change of many rows paints again the changed rows in the area, and no other.
void tst_ListBox::changedRowsRepainted()
{
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(QList<int>, repainted);
    auto *counting = new CountingDelegate(m_list.get());
    m_list->setItemDelegate(counting);
    m_list->scrollTo(m_list->model()->index(500, 0), QAbstractItemView::PositionAtTop);
    // Whatever repaint the scroll and the new delegate asked for is done first.
    QCoreApplication::processEvents();
    m_list->viewport()->repaint();
    QCoreApplication::processEvents();
    counting->rows.clear();
    // The rows first..last turned around.
    std::vector<qsizetype> order(size_t(m_list->Count()));
    std::iota(order.begin(), order.end(), 0);
    std::reverse(order.begin() + first, order.begin() + last + 1);
    auto *model = qobject_cast<TByteListModel *>(m_list->model());
    QVERIFY(model->reorder(order));
    QCOMPARE(m_list->Item(first), entries(1000)[last]);
    // The repaint asked for is a posted event.
    QCoreApplication::processEvents();
    QList<int> rows = counting->rows;
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    QCOMPARE(rows, repainted);
}

void tst_ListBox::accessible()
{
    m_list->setAccessibleName(QStringLiteral("Playlist"));
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(m_list.get());
    QVERIFY(list);
    QCOMPARE(list->role(), QAccessible::List);
    QCOMPARE(list->text(QAccessible::Name), QStringLiteral("Playlist"));
    QCOMPARE(list->childCount(), 1000);
    m_list->SetSelected(2, true);
    QAccessibleInterface *item = list->child(2);
    QVERIFY(item);
    QCOMPARE(item->role(), QAccessible::ListItem);
    QCOMPARE(item->text(QAccessible::Name), QStringLiteral("/m/2.mp3"));
    QVERIFY(item->state().selected);
    QCOMPARE(item->parent(), list);
    QCOMPARE(list->indexOfChild(item), 2);
    const QRect r = item->rect();
    QCOMPARE(list->childAt(r.center().x(), r.center().y()), item);
    // After a change of rows an item is read afresh.
    m_list->Delete(0);
    QCOMPARE(list->childCount(), 999);
    QCOMPARE(list->child(2)->text(QAccessible::Name), QStringLiteral("/m/3.mp3"));
}

QTEST_MAIN(tst_ListBox)
#include "tst_listbox.moc"
