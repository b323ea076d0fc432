#pragma once

#include <QStyledItemDelegate>

// Draws a playlist row: its text from the left, cut where the entry's length begins, and the
// length right-aligned in the row (TByteListModel::kLengthRole) once it is known, in the row's
// own font and colours.
class TEntryDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;

    // The gap kept between the text and the length.
    static constexpr int kGap = 6;
};
