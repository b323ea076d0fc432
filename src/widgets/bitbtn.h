#pragma once

#include <QAbstractButton>
#include <QImage>

// A command button whose face is its glyph picture; the bottom-left pixel's colour is
// transparent. The button shows a pressed look while held down and a ring while it holds the
// keyboard focus.
class TBitBtn : public QAbstractButton
{
    Q_OBJECT
public:
    TBitBtn(QWidget *parent, const QImage &glyph, const QString &hint);

    bool Visible() const { return isVisible(); }
    void SetVisible(bool visible) { setVisible(visible); }
    bool Enabled() const { return isEnabled(); }
    void SetEnabled(bool enabled) { setEnabled(enabled); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_glyph;
};
