/*
 * Builds the fastest and slowest keystroke lists as two group boxes of key and time label rows on
 * the form, then fills them from DetailFigures. The form is the event filter on every frame and
 * row. listedAt maps the label under the pointer back to its entry in the figures by comparing
 * object identity.
 */
#include "analysis/screens/form_d_lists.h"

#include <QGroupBox>
#include <QLabel>

#include "analysis/screens/form_d_geometry.h"
#include "analysis/screens/form_d_parts.h"
#include "ui/control_names.h"
#include "ui/qt_bridge.h"

namespace kf {

using namespace form_d;
using ui::qs;

DetailKeystrokeLists::DetailKeystrokeLists(QWidget* form, double s) {
    // Both frames share the top 1250 and the width 1330 twips. The fast frame is at 8000 with a
    // height of 3050, and the slow frame is at 9400 with a height of 2440.
    auto frame = [&](const char* name, const char* title, double l, double h) {
        auto* g = new QGroupBox(qs(title), form);
        g->setObjectName(QString::fromLatin1(name));
        g->setGeometry(ui::px(l * s), ui::px(1250 * s), ui::px(1330 * s), ui::px(h * s));
        g->setMouseTracking(true);
        g->installEventFilter(form);
        return g;
    };
    m_fastFrame = frame("Frame2(0)", "ベスト 10", 8000, 3050);
    m_slowFrame = frame("Frame2(1)", "ﾜｰｽﾄ 8", 9400, 2440);
    const Qt::Alignment centre = Qt::AlignCenter;
    for (std::size_t k = 0; k < 10; ++k) {
        // Row k's top is 270 + 270k. The eighth row (k = 7) ends at 2430, inside the 2440 height,
        // while the ninth would start at 2430 and end at 2700.
        const double y = 270 + static_cast<int>(k) * 270;
        const int i = static_cast<int>(k);
        m_fastKeys[k] = makeLabel(m_fastFrame, ui::indexedName("GW", i), {}, s, 90, y, 330, 270, centre);
        m_fastTimes[k] = makeLabel(m_fastFrame, ui::indexedName("lblGoodTime", i), {}, s, 420, y, 840, 270);
        m_slowKeys[k] = makeLabel(m_slowFrame, ui::indexedName("BW", i), {}, s, 90, y, 330, 270, centre);
        m_slowTimes[k] = makeLabel(m_slowFrame, ui::indexedName("lblBadTime", i), {}, s, 420, y, 840, 270);
        for (QLabel* l : {m_fastKeys[k], m_fastTimes[k], m_slowKeys[k], m_slowTimes[k]}) {
            l->setMouseTracking(true);
            l->installEventFilter(form);
        }
        // The worst frame holds eight: the ninth and tenth would stand cut at its edge.
        if (i >= kWorstShown) {
            m_slowKeys[k]->hide();
            m_slowTimes[k]->hide();
        }
    }
}

void DetailKeystrokeLists::fill(const DetailFigures& f) {
    for (std::size_t k = 0; k < 10; ++k) {
        const std::pair<QLabel*, QLabel*> rows[] = {{m_fastKeys[k], m_fastTimes[k]}, {m_slowKeys[k], m_slowTimes[k]}};
        const ListedKeystroke* listed[] = {&f.fastest[k], &f.slowest[k]};
        for (int side = 0; side < 2; ++side) {
            const ListedKeystroke& l = *listed[side];
            // An entry with index < 0 has no keystroke, and its row keeps whatever text it had.
            if (l.index < 0) continue;
            // The cell that equals kAmpersandCell is shown as a plain "&".
            rows[side].first->setText(qs(l.text == kAmpersandCell ? std::string("&") : l.text));
            setInk(rows[side].first, l.ink);
            rows[side].second->setText(qs(l.timeText));
        }
    }
}

bool DetailKeystrokeLists::isFrame(const QObject* o) const { return o == m_fastFrame || o == m_slowFrame; }

// A row's key label and its time label both map to the same entry. The returned pointer points
// into f and stays valid only as long as f does.
const ListedKeystroke* DetailKeystrokeLists::listedAt(const QObject* o, const DetailFigures& f) const {
    for (std::size_t k = 0; k < 10; ++k) {
        if (o == m_fastKeys[k] || o == m_fastTimes[k]) return &f.fastest[k];
        if (o == m_slowKeys[k] || o == m_slowTimes[k]) return &f.slowest[k];
    }
    return nullptr;
}

}  // namespace kf
