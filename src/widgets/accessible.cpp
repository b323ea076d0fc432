/*
 * Tells assistive tools about buttons that are only painted on a widget, which Qt cannot see by
 * itself. A registry maps each such widget to its list of buttons; setButtons() writes it, and the
 * factory Qt calls reads it to choose an interface: one button makes the widget itself a button,
 * several make it a group with a child for each. The interfaces keep no copy of a button, only the
 * widget and an index, and look it up at each question, so a new list shows at once. Only a change
 * between none, one and several needs another interface, and setButtons() drops the old one then.
 */
#include "accessible.h"

#include "form.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>
#include <QWidget>

namespace accessible {
namespace {

// The keys do not own their widgets; setButtons() ties the removal of an entry to the widget's
// destruction. An entry is never an empty list, which factory() counts on.
QHash<const QWidget *, QList<Button>> &registry()
{
    static QHash<const QWidget *, QList<Button>> buttons;
    return buttons;
}

// Gives null for a widget without an entry and for an index outside its list, so callers need only
// test the pointer. It points into the registry's list: use it at once, and do not hold it across
// a change of the registry.
const Button *buttonOf(const QWidget *picture, int index)
{
    const auto found = registry().constFind(picture);
    if (found == registry().constEnd() || index < 0 || index >= found->size())
        return nullptr;
    return &(*found)[index];
}

// A picture that is one button.
class PictureButton : public QAccessibleWidget
{
public:
    explicit PictureButton(QWidget *picture)
        : QAccessibleWidget(picture, QAccessible::Button)
    {
    }
    // Only the name comes from the button; other texts, and the name once the entry is gone, are
    // the widget's own.
    QString text(QAccessible::Text t) const override
    {
        const Button *button = buttonOf(widget(), 0);
        if (t == QAccessible::Name && button)
            return button->name;
        return QAccessibleWidget::text(t);
    }
    // Press replaces the actions QAccessibleWidget would offer, and doAction() ignores every other
    // name.
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString &action) override
    {
        const Button *button = buttonOf(widget(), 0);
        if (action == pressAction() && button && button->press)
            button->press();
    }
};

class ZoneGroup;

// One button of a picture that holds several: it stands for a part of the picture.
class ZoneButton : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    ZoneButton(QWidget *picture, int index)
        : m_picture(picture)
        , m_index(index)
    {
    }
    // Turns false when the widget is destroyed or its list has become too short for this index, so
    // a tool still holding the child learns that it is gone.
    bool isValid() const override { return m_picture && buttonOf(m_picture, m_index); }
    // No QObject stands behind a painted button. That is why ZoneGroup registers the interface by
    // hand to give it an id.
    QObject *object() const override { return nullptr; }
    QWindow *window() const override
    {
        return m_picture ? m_picture->window()->windowHandle() : nullptr;
    }
    QAccessibleInterface *parent() const override
    {
        // Asks Qt rather than keeping a pointer, since the group's interface may have been deleted
        // and made anew.
        return QAccessible::queryAccessibleInterface(m_picture.data());
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override
    {
        const Button *button = buttonOf(m_picture, m_index);
        return t == QAccessible::Name && button ? button->name : QString();
    }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override
    {
        const Button *button = buttonOf(m_picture, m_index);
        if (!button)
            return {};
        // The button's rectangle is in the widget's coordinates and the answer must be in the
        // screen's. With the widget at 100,200 on the screen, a button at 10,5 of size 30×20 gives
        // 110,205 with the same size.
        return QRect(m_picture->mapToGlobal(button->rect.topLeft()), button->rect.size());
    }
    QAccessible::Role role() const override { return QAccessible::Button; }
    QAccessible::State state() const override
    {
        QAccessible::State st;
        st.invisible = !m_picture || !m_picture->isVisible();
        return st;
    }
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // Qt finds the press action only through this cast. The static_cast matters: the action
        // interface is the second base and lies at another address than `this`, which a void
        // pointer could not put right later.
        return type == QAccessible::ActionInterface
                   ? static_cast<QAccessibleActionInterface *>(this)
                   : nullptr;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString &action) override
    {
        const Button *button = buttonOf(m_picture, m_index);
        if (action == pressAction() && button && button->press)
            button->press();
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    // Becomes null by itself when the widget is destroyed, so the child can outlive it and still
    // answer.
    QPointer<QWidget> m_picture;
    int m_index;
};

// A picture holding several buttons: a group whose children are they.
class ZoneGroup : public QAccessibleWidget
{
public:
    explicit ZoneGroup(QWidget *picture)
        : QAccessibleWidget(picture, QAccessible::Grouping)
    {
    }
    // Qt's cache owns the registered children and would keep them after the group, so they are
    // deleted here by their ids.
    ~ZoneGroup() override
    {
        for (QAccessible::Id id : std::as_const(m_children))
            QAccessible::deleteAccessibleInterface(id);
    }
    int childCount() const override { return int(registry().value(widget()).size()); }
    // Makes a child at the first question for it and returns the same one afterwards, so a tool
    // sees a stable object. When the list shrinks from three to two, index 2 is refused here while
    // its old child stays registered, no longer valid, until the group goes.
    QAccessibleInterface *child(int index) const override
    {
        if (index < 0 || index >= childCount())
            return nullptr;
        if (const auto found = m_children.constFind(index); found != m_children.constEnd())
            return QAccessible::accessibleInterface(*found);
        auto *button = new ZoneButton(widget(), index);
        m_children.insert(index, QAccessible::registerAccessibleInterface(button));
        return button;
    }
    // Finds only children that child() has already made.
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        for (auto it = m_children.constBegin(); it != m_children.constEnd(); ++it)
            if (QAccessible::accessibleInterface(it.value()) == child)
                return it.key();
        return -1;
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        // The point and the rectangles are both in screen coordinates; where buttons overlap, the
        // lower index wins.
        for (int i = 0; i < childCount(); ++i)
            if (child(i)->rect().contains(x, y))
                return child(i);
        return nullptr;
    }

private:
    // Child index to the id in Qt's cache. Mutable because child() is const yet fills it.
    mutable QHash<int, QAccessible::Id> m_children;
};

// Null means this factory has nothing to say and leaves the object to Qt's own interfaces. The
// registry is looked at before the window test, so a window with buttons of its own is told by its
// buttons.
QAccessibleInterface *factory(const QString &, QObject *object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    auto *widget = static_cast<QWidget *>(object);
    if (const auto found = registry().constFind(widget); found != registry().constEnd())
        return found->size() == 1 ? static_cast<QAccessibleInterface *>(new PictureButton(widget))
                                  : new ZoneGroup(widget);
    // The program's windows are plain widgets, which would read as fillers.
    if (widget->isWindow() && qobject_cast<TForm *>(widget))
        return new QAccessibleWidget(widget, QAccessible::Window);
    return nullptr;
}

} // namespace

// The static's initializer runs once, so setButtons() can call this each time without the factory
// being installed twice.
void install()
{
    static const bool installed = [] {
        QAccessible::installFactory(&factory);
        return true;
    }();
    Q_UNUSED(installed);
}

// Replaces the whole list for a widget; an empty list takes its buttons away. The registry is
// changed before Qt is asked for the interface, because that question may make one through
// factory(), which must already see the new list.
void setButtons(QWidget *picture, const QList<Button> &buttons)
{
    install();
    // Read before the change, so that replacing one list by another does not connect to the
    // widget's destruction again. That connection keeps a later widget at the same address from
    // inheriting the buttons.
    const bool had = registry().contains(picture);
    if (buttons.isEmpty())
        registry().remove(picture);
    else
        registry().insert(picture, buttons);
    if (!had && !buttons.isEmpty())
        QObject::connect(picture, &QObject::destroyed, [picture] { registry().remove(picture); });
    // An interface made before (by an earlier question, or as the widget was set up) may be of
    // another kind: it goes, and the next question makes one of the right kind.
    if (QAccessibleInterface *old = QAccessible::queryAccessibleInterface(picture)) {
        // Going from two buttons to three keeps the group; from two to one the group does not fit
        // and is deleted, taking its children with it. With no buttons left, either of the two
        // kinds here has to go.
        const bool right = buttons.isEmpty() ? !dynamic_cast<PictureButton *>(old) &&
                                                   !dynamic_cast<ZoneGroup *>(old)
                           : buttons.size() == 1 ? dynamic_cast<PictureButton *>(old) != nullptr
                                                 : dynamic_cast<ZoneGroup *>(old) != nullptr;
        if (!right)
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(old));
    }
}

} // namespace accessible
