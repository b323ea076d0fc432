#pragma once

#include <QFrame>

class QLabel;
class QLineEdit;

// A small find box laid over a list, drawn in the skin's colours: a text to find and the count
// of what it found. Enter or F3 asks for the next match, Shift+F3 for the one before, Escape
// closes the box.
class TFindBox : public QFrame
{
    Q_OBJECT
public:
    explicit TFindBox(QWidget *parent);

    QString Text() const;
    // Shows the box with the focus in its text, which is selected so typing replaces it.
    void Open();
    // The count shown beside the text ("3 of 12", "No matches").
    void SetCount(const QString &count);
    QString Count() const;
    QLineEdit *Edit() const { return m_edit; }

signals:
    void TextChanged(const QString &text);
    void NextRequested();
    void PreviousRequested();
    void Closed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QLineEdit *m_edit;
    QLabel *m_count;
};
