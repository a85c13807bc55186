#include "ui/memory_give_back.h"

#include <malloc.h>

#include <QCoreApplication>
#include <QEvent>
#include <QPixmapCache>
#include <QWidget>

namespace kf::ui {

void giveMemoryBack() {
    // The style's drawings of the closed screen's frames and buttons first:
    // the open windows draw theirs again at their next paint.
    QPixmapCache::clear();
    ::malloc_trim(0);
}

MemoryGiveBack::MemoryGiveBack(QObject* parent) : QObject(parent) {
    m_later.setSingleShot(true);
    // Long enough for a closed screen's handler to return and destroy it,
    // short enough that nobody waits for it; closes in a row give back once.
    m_later.setInterval(200);
    connect(&m_later, &QTimer::timeout, this, [this] {
        giveMemoryBack();
        ++m_given;
    });
    QCoreApplication::instance()->installEventFilter(this);
}

MemoryGiveBack::~MemoryGiveBack() {
    if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
}

bool MemoryGiveBack::eventFilter(QObject* watched, QEvent* event) {
    // Screens and dialogs; menus and tooltips come and go too often to count.
    if (event->type() == QEvent::Hide && watched->isWidgetType()) {
        const Qt::WindowType type = static_cast<QWidget*>(watched)->windowType();
        if (type == Qt::Window || type == Qt::Dialog) m_later.start();
    }
    return false;
}

}  // namespace kf::ui
