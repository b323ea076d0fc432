#include "entrydelegate.h"

#include "listbox.h"

#include <QApplication>
#include <QPainter>

void TEntryDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                           const QModelIndex &index) const
{
    const QString length = index.data(TByteListModel::kLengthRole).toString();
    if (length.isEmpty()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // The row is drawn twice, each time clipped to its part: the text with the background up to
    // the length, then the length with the rest of the background, so the two read as one row.
    const int width = option.fontMetrics.horizontalAdvance(length) + 2 * kGap;
    QRect right = option.rect;
    right.setLeft(std::max(option.rect.left(), option.rect.right() + 1 - width));
    QRect left = option.rect;
    left.setRight(right.left() - 1);

    painter->save();
    painter->setClipRect(left, Qt::IntersectClip);
    QStyledItemDelegate::paint(painter, option, index);
    painter->restore();

    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    opt.text = length;
    opt.displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
    opt.features &= ~QStyleOptionViewItem::HasDecoration;
    opt.icon = QIcon();
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    painter->save();
    painter->setClipRect(right, Qt::IntersectClip);
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
    painter->restore();
}
