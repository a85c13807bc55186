#pragma once
// Freed memory handed back to the system after a window closes. A result
// screen builds large tables (a ranking list of thousands, years of history)
// and frees them when it closes, but the allocator keeps the pages: without
// this the program's idle size grows with every screen visited.
#include <QObject>
#include <QTimer>

namespace kf::ui {

// Gives the free pages of the heap back now (malloc_trim), after dropping
// the pixmaps the style keeps of drawn controls, and the main thread's stack
// pages below the caller's frame.
void giveMemoryBack();

// Watches the application's windows: shortly after one is hidden, once the
// screen has been destroyed and the event loop is idle again, gives memory
// back; and once shortly after the first window is shown. One per program,
// made after the QApplication.
class MemoryGiveBack : public QObject {
public:
    explicit MemoryGiveBack(QObject* parent = nullptr);
    ~MemoryGiveBack() override;
    int timesGiven() const { return m_given; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTimer m_later;
    int m_given = 0;
    bool m_shown = false;
};

}  // namespace kf::ui
