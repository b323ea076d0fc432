#pragma once

#include <QWidget>

#include <optional>

// A borderless top-level window of the program. Every window is a utility window kept out of the
// taskbar and the task switcher; the program is reached through its tray icon.
class TForm : public QWidget
{
    Q_OBJECT
public:
    enum FormStyle { fsNormal, fsStayOnTop };

    explicit TForm(FormStyle style, QWidget *parent = nullptr);

    int Left() const { return pos().x(); }
    int Top() const { return pos().y(); }
    int Width() const { return width(); }
    int Height() const { return height(); }
    void SetLeft(int left) { move(left, pos().y()); }
    void SetTop(int top) { move(pos().x(), top); }
    void SetWidth(int w) { resize(w, height()); }
    void SetHeight(int h) { resize(width(), h); }
    bool Visible() const { return isVisible(); }
    // setVisible, and a window being shown leaves the taskbar unless it keeps its entry.
    void SetVisible(bool visible);
    // Whether the window has an entry in the taskbar and the pager (none at first).
    void SetTaskbarEntry(bool entry);
    bool TaskbarEntry() const { return m_taskbarEntry; }
    // A window that stays on top of the others leaves the top while `below` holds, so that a
    // dialog of the program can lie over it; it goes back on top once `below` is false again.
    // Windows of the normal style are left as they are.
    void SetBelowDialogs(bool below);
    bool StaysOnTop() const { return m_stayOnTop; }

    // Called at the start of every window's construction (used by tests to check the order).
    static inline void (*OnCreate)(TForm *form) = nullptr;

signals:
    void shown();

protected:
    void showEvent(QShowEvent *event) override;
    void moveEvent(QMoveEvent *event) override;

private:
    // Where the program placed the window as it showed it; held until the window manager has
    // mapped it, so that a placement of the manager's own cannot move it elsewhere.
    std::optional<QPoint> m_placedAt;
    bool m_taskbarEntry = false;
    bool m_stayOnTop = false;
};
