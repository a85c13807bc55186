/*
 * Exposes a ListBox to assistive technology as a List interface whose children are row interfaces,
 * one per row. Row interfaces are made lazily by child(), registered with QAccessible and cached
 * by index; the list interface deletes them when it is destroyed. A row holds only a guarded
 * pointer and an index, and reads text, geometry and state from the ListBox on each call. A row
 * whose index has fallen past count() therefore reports itself invalid. listBoxAccessible creates
 * the list interface.
 */
#include "ui/list_box_accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>

#include "ui/list_box.h"

namespace kf::ui {
namespace {

// One row: its text, selected and focused when it is the current one. It
// reads the list live, so it stays right when the rows change.
class RowAccessible : public QAccessibleInterface {
public:
    RowAccessible(ListBox* list, int row) : m_list(list), m_row(row) {}

    // m_row is never negative, because child() rejects negative indexes. Once the ListBox is
    // destroyed, the QPointer is null and the row is invalid.
    bool isValid() const override { return m_list && m_row < m_list->count(); }
    QObject* object() const override { return nullptr; }
    // The row reports the native window of the list's top-level widget.
    QWindow* window() const override { return m_list ? m_list->window()->windowHandle() : nullptr; }
    // Asks QAccessible for the list's interface, so the parent is the registered
    // ListBoxAccessible.
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(m_list); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QString text(QAccessible::Text t) const override {
        // Only the Name text is given: the row's string. Every other text, and any invalid row,
        // yields an empty string.
        return t == QAccessible::Name && isValid() ? m_list->text(m_row) : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        if (!isValid()) return {};
        const QRect r = m_list->rowRect(m_row);
        if (r.isEmpty()) return {};
        // rowRect is in viewport coordinates, and the interface reports global ones. A
        // scrolled-out row has an empty rect.
        return QRect(m_list->viewport()->mapToGlobal(r.topLeft()), r.size());
    }
    QAccessible::State state() const override {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        s.selectable = s.focusable = true;
        s.disabled = !m_list->isEnabled();
        // A row scrolled out of the viewport is reported both invisible and offscreen.
        s.invisible = s.offscreen = !m_list->isRowInSight(m_row);
        if (m_list->currentRow() == m_row) {
            s.selected = true;
            // Only the current row is selected, and it is focused only while the list has keyboard
            // focus.
            s.focused = m_list->hasFocus();
        }
        return s;
    }

private:
    QPointer<ListBox> m_list;
    int m_row;
};

class ListBoxAccessible : public QAccessibleWidget {
public:
    explicit ListBoxAccessible(ListBox* list) : QAccessibleWidget(list, QAccessible::List) {}
    // Frees every row interface that child() registered.
    ~ListBoxAccessible() override {
        for (QAccessible::Id id : std::as_const(m_rows)) QAccessible::deleteAccessibleInterface(id);
    }

    ListBox* list() const { return static_cast<ListBox*>(widget()); }

    // Counts all rows, including those never asked for.
    int childCount() const override { return list()->count(); }
    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= list()->count()) return nullptr;
        // An index asked for before returns its cached interface, so the same row keeps one
        // identity.
        if (const auto it = m_rows.constFind(index); it != m_rows.cend())
            return QAccessible::accessibleInterface(*it);
        auto* row = new RowAccessible(list(), index);
        // Registered so QAccessible hands out an id for it. m_rows is mutable because child() is
        // const.
        m_rows.insert(index, QAccessible::registerAccessibleInterface(row));
        return row;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        // Searches only rows already made. A row never made cannot have been handed out to compare
        // against.
        for (auto it = m_rows.cbegin(); it != m_rows.cend(); ++it)
            if (QAccessible::accessibleInterface(it.value()) == child) return it.key();
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        // Screen coordinates are converted to viewport ones. Outside the rows, rowAt gives -1 and
        // child returns nullptr.
        const QPoint local = list()->viewport()->mapFromGlobal(QPoint(x, y));
        return child(list()->rowAt(local));
    }
    QAccessibleInterface* focusChild() const override {
        // With focus but no current row, child(-1) returns nullptr.
        return list()->hasFocus() ? child(list()->currentRow()) : nullptr;
    }

private:
    mutable QHash<int, QAccessible::Id> m_rows;  // made when first asked for
};

}  // namespace

// Makes a new list interface on every call.
QAccessibleInterface* listBoxAccessible(ListBox* list) { return new ListBoxAccessible(list); }

}  // namespace kf::ui
