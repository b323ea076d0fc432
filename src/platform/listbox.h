#pragma once

#include <QByteArray>
#include <QList>
#include <QListView>

// The playlist list: one full path per entry (the file name's bytes), multi-select.
// (Minimal stand-in; the playlist work replaces the inside and keeps this interface.)
class TListBox : public QListView
{
    Q_OBJECT
public:
    explicit TListBox(QWidget *parent);
    int Count() const { return int(m_items.size()); }
    QByteArray Item(int index) const { return m_items.value(index); }
    void Add(const QByteArray &entry) { m_items.append(entry); }
    void Clear() { m_items.clear(); }
    // The entry holding the focus rectangle, -1 when none.
    int ItemIndex() const { return m_itemIndex; }
    void SetItemIndex(int index) { m_itemIndex = index; }

private:
    QList<QByteArray> m_items;
    int m_itemIndex = -1;
};
