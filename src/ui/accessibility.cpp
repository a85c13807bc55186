/*
 * Installs a Qt accessibility factory that gives screen readers their own interfaces for three
 * widget classes, chosen by class name. Cell arrays read as read-only text built from shownText. A
 * LabelRow reads as one static line with no children. List boxes get the interface from
 * listBoxAccessible. installAccessibility installs the factory once per process.
 */
#include "ui/accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>
#include <algorithm>

#include "ui/cell_array.h"
#include "ui/list_box.h"
#include "ui/list_box_accessible.h"

namespace kf::ui {
namespace {

// The shown characters as read-only text.
class CellArrayAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit CellArrayAccessible(CellArray* cells) : QAccessibleWidget(cells, QAccessible::StaticText) {}

    CellArray* cells() const { return static_cast<CellArray*>(widget()); }
    QString shown() const { return cells()->shownText(); }

    // Exposing the text interface lets a reader ask for single characters and their positions, not
    // only the whole value.
    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }
    // The value is the shown text; every other kind of text keeps the widget's default.
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value) return shown();
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.readOnly = true;
        return s;
    }

    // The text has no selection and no caret: the offsets report zero and the setters do nothing.
    void selection(int, int* start, int* end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int start, int end) const override { return shown().mid(start, end - start); }
    // The count includes the newline put between rows, matching the offsets that shownCell uses.
    int characterCount() const override { return int(shown().size()); }
    // shownCell gives -1 for a row-break newline or an offset past the end, which yields an empty
    // rect; otherwise the widget-local cell rect is moved to screen coordinates.
    QRect characterRect(int offset) const override {
        const int cell = cells()->shownCell(offset);
        if (cell < 0) return {};
        const QRect r = cells()->cell(cell).rect;
        return QRect(cells()->mapToGlobal(r.topLeft()), r.size());
    }
    // Scans every offset and returns the first whose cell contains the point; a point over no
    // cell, such as a gap between cells, gives -1.
    int offsetAtPoint(const QPoint& point) const override {
        const QPoint local = cells()->mapFromGlobal(point);
        const QString text = shown();
        for (int i = 0; i < text.size(); ++i) {
            const int cell = cells()->shownCell(i);
            if (cell >= 0 && cells()->cell(cell).rect.contains(local)) return i;
        }
        return -1;
    }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int* start, int* end) const override {
        *start = *end = 0;
        return {};
    }
};

// One line made of its labels' texts; the labels are not offered apart.
class LabelRowAccessible : public QAccessibleWidget {
public:
    explicit LabelRowAccessible(LabelRow* row) : QAccessibleWidget(row, QAccessible::StaticText) {}
    QString text(QAccessible::Text t) const override {
        // An explicitly set accessible name wins over the joined label texts.
        if (t == QAccessible::Name) {
            const QString own = widget()->accessibleName();
            return own.isEmpty() ? static_cast<LabelRow*>(widget())->text() : own;
        }
        return QAccessibleWidget::text(t);
    }
    // Reporting no children keeps readers from visiting the labels one by one.
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
};

// The key is the object's class name with its namespace; the casts rely on it matching. Unknown
// classes return nullptr so Qt's default interfaces apply.
QAccessibleInterface* factory(const QString& key, QObject* object) {
    if (key == QLatin1String("kf::ui::CellArray")) return new CellArrayAccessible(static_cast<CellArray*>(object));
    if (key == QLatin1String("kf::ui::LabelRow")) return new LabelRowAccessible(static_cast<LabelRow*>(object));
    if (key == QLatin1String("kf::ui::ListBox")) return listBoxAccessible(static_cast<ListBox*>(object));
    return nullptr;
}

}  // namespace

void installAccessibility() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    QAccessible::installFactory(factory);
}

LabelRow::LabelRow(QWidget* parent) : QWidget(parent) {}

QString LabelRow::text() const {
    QList<QLabel*> labels = findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
    // findChildren returns creation order; the stable sort by x gives left to right, and labels at
    // the same x keep creation order.
    std::stable_sort(labels.begin(), labels.end(), [](QLabel* a, QLabel* b) { return a->x() < b->x(); });
    QStringList parts;
    for (QLabel* l : labels)
        if (l->isVisibleTo(this) && !l->text().trimmed().isEmpty()) parts << l->text().trimmed();
    return parts.join(QLatin1Char(' '));
}

}  // namespace kf::ui
