#pragma once
// A screen reader's view of a ListBox: a list whose rows are its children.
class QAccessibleInterface;

namespace kf::ui {

class ListBox;

QAccessibleInterface* listBoxAccessible(ListBox* list);

}  // namespace kf::ui
