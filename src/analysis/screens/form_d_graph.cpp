/*
 * Builds and drives the speed graph area of the detail screen. The constructor creates a
 * SpeedGraph from a geometry set by the worst speed and the spread, then lays labels over it with
 * positions scaled by s. It also creates the hidden cursor line and the point box. FormD calls
 * fill with the figures, placeRows with the average fraction and redraw, then uses showPointBox,
 * hidePointBox, showWindowSpeed and setReadyShown as the pointer and the replay move. The top and
 * worst labels forward their moves to the form's event filter, and onTopSide and onWorstSide let
 * the form recognise them.
 */
#include "analysis/screens/form_d_graph.h"

#include <QFrame>
#include <QLabel>
#include <QPalette>

#include "analysis/screens/form_d_geometry.h"
#include "analysis/screens/form_d_parts.h"
#include "analysis/screens/speed_graph.h"
#include "core/format.h"
#include "ui/control_names.h"
#include "ui/qt_bridge.h"

namespace kf {

using namespace form_d;
using ui::qs;

DetailGraphPanel::DetailGraphPanel(QWidget* form, double s, const DetailFigures& figures) : m_s(s), m_figures(figures) {
    const GraphGeometry geo(s, figures.worstSpeed, figures.spread);
    m_graph = new SpeedGraph(form, geo, figures.cs, colourOn(form, figures.modeColour));
    m_graph->move(ui::px(kGridLeft * s), ui::px(kGraphTop * s));
    // In pixels of the graph, 210 twips high, centred vertically.
    auto graphLabel = [&](QLabel*& slot, const char* name, double l, double t, double w,
                          Qt::Alignment a = Qt::AlignLeft) {
        slot = makeLabel(m_graph, QString::fromLatin1(name), {}, 1.0, l, t, w, 210 * s, a | Qt::AlignVCenter);
    };
    // The right-hand columns start 150·s past the last keystroke's x; speed, level and rank sit at
    // offsets 0, 510·s and 780·s from there.
    const double right0 = geo.x(199) + 150 * s;
    graphLabel(m_topSpeed, "Label18", right0, 45 * s, 480 * s, Qt::AlignRight);
    graphLabel(m_topLevel, "Label25(1)", right0 + 510 * s, 45 * s, 270 * s);
    graphLabel(m_topRank, "Label14", right0 + 780 * s, 45 * s, 240 * s);
    graphLabel(m_worstSpeed, "Label8", right0, 1395 * s, 480 * s, Qt::AlignRight);
    graphLabel(m_worstLevel, "Label25(0)", right0 + 510 * s, 1395 * s, 270 * s);
    graphLabel(m_worstRank, "Label19", right0 + 780 * s, 1395 * s, 240 * s);
    graphLabel(m_averageSpeed, "Label37", right0, 0, 480 * s, Qt::AlignRight);
    graphLabel(m_averageLevel, "Label25(2)", right0 + 510 * s, 0, 270 * s);
    graphLabel(m_firstKeyRank, "Label20", 30 * s, 1395 * s, 200 * s);
    setInk(m_averageSpeed, figures.modeColour);
    // Mouse tracking sends moves without a pressed button, and the form filters them to highlight
    // the top or worst window.
    for (QLabel* l : {m_worstSpeed, m_worstRank, m_worstLevel, m_topSpeed, m_topRank, m_topLevel}) {
        l->setMouseTracking(true);
        l->installEventFilter(form);
    }
    for (int j = 0; j < kLaps; ++j) {
        QLabel*& mark = m_lapMarks[static_cast<std::size_t>(j)];
        // Lap mark j is centred over keystroke column j·40+15, so lap 2 sits at column 95.
        graphLabel(mark, ui::indexedName("Label11", j).toLatin1().constData(), geo.x(j * 40 + 15), 1500 * s, 300 * s,
                   Qt::AlignHCenter);
        // Lap marks pass mouse events through to the graph beneath them.
        mark->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    graphLabel(m_ready, "Label35", 5640 * s, 660 * s, 900 * s);
    m_ready->setText(QStringLiteral("Ready"));
    setInk(m_ready, colours::kRed);
    m_ready->hide();

    m_cursorLine = new QFrame(m_graph);
    m_cursorLine->setObjectName(QStringLiteral("Line8"));
    m_cursorLine->setAutoFillBackground(true);
    m_cursorLine->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The cursor line is one pixel wide and spans from the graph's top to its baseline;
    // showPointBox moves it only sideways.
    m_cursorLine->setGeometry(0, ui::px(geo.top()), 1, ui::px(geo.baseline() - geo.top()) + 1);
    m_cursorLine->hide();
    m_pointBox = new QFrame(m_graph);
    m_pointBox->setObjectName(QStringLiteral("Picture3"));
    m_pointBox->setFrameShape(QFrame::Box);
    m_pointBox->setAutoFillBackground(true);
    // The box ignores the mouse, so moves over it still reach the graph.
    m_pointBox->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_pointBox->setGeometry(0, ui::px(240 * s), ui::px(3000 * s), ui::px(540 * s));
    const Qt::Alignment L = Qt::AlignLeft | Qt::AlignVCenter, R = Qt::AlignRight | Qt::AlignVCenter,
                        C = Qt::AlignCenter;
    makeLabels(m_pointBox, s,
               {
                   {&m_instantCaption, "Label39", "瞬間速度（赤） ：", 60, 30, 1700, 240, L},
                   {&m_instantSpeed, "Label36", nullptr, 1700, 30, 900, 240, R},
                   {&m_instantLevel, "Label41", nullptr, 2640, 30, 300, 240, C},
                   {&m_averageCaption, "Label40", nullptr, 60, 270, 1700, 240, L},
                   {&m_pointAverage, "Label38", nullptr, 1700, 270, 900, 240, R},
                   {&m_pointAverageLevel, "Label42", nullptr, 2640, 270, 300, 240, C},
               });
    setInk(m_instantCaption, colours::kRed);
    setInk(m_instantSpeed, colours::kRed);
    m_pointBox->hide();
}

QWidget* DetailGraphPanel::pointBox() const { return m_pointBox; }
QWidget* DetailGraphPanel::cursorLine() const { return m_cursorLine; }

void DetailGraphPanel::fill(const DetailFigures& f) {
    m_averageCaption->setText(qs(f.speedCaption));
    setInk(m_averageCaption, f.modeColour);
    setLevel(m_averageLevel, f.grade);
    m_averageSpeed->setText(qs(f.averageText));
    m_topSpeed->setText(qs(f.topText));
    m_worstSpeed->setText(qs(f.worstText));
    setLevel(m_worstLevel, f.worstLevel);
    setLevel(m_topLevel, f.topLevel);
    for (int j = 0; j < kLaps; ++j) {
        QLabel* mark = m_lapMarks[static_cast<std::size_t>(j)];
        mark->setText(qs(f.lapMarks[j].text));
        setInk(mark, f.lapMarks[j].colour);
    }
    m_topRank->setText(qs(f.topRank));
    m_worstRank->setText(qs(f.worstRank));
    m_firstKeyRank->setText(qs(f.firstKeyRank));
}

// Only the vertical positions change; each label keeps its x.
void DetailGraphPanel::placeRows(double averageFraction) {
    const GraphLabelRows rows = graphLabelRows(m_graph->geometry(), averageFraction);
    for (QLabel* l : {m_averageSpeed, m_averageLevel}) l->move(l->x(), ui::px(rows.average));
    for (QLabel* l : {m_topSpeed, m_topLevel, m_topRank}) l->move(l->x(), ui::px(rows.top));
    for (QLabel* l : {m_worstSpeed, m_worstLevel, m_worstRank}) l->move(l->x(), ui::px(rows.worst));
}

void DetailGraphPanel::redraw() {
    m_graph->drawBackground();
    m_graph->drawCurves();
}

void DetailGraphPanel::showPointBox(int i, PracticeMode mode, bool missed) {
    const std::array<float, kDrillLength>& cs = m_figures.cs;
    m_instantSpeed->setText(qs(formatNumber(instantSpeed(cs, i), "#0.0") + " st"));
    setLevel(m_instantLevel, GradeTime(mode, instantLevelTime(cs, i)));
    // At the last keystroke the box copies the overall average text and level, font included,
    // instead of computing them at i.
    if (i == kDrillLength - 1) {
        m_pointAverageLevel->setText(m_averageLevel->text());
        m_pointAverageLevel->setFont(m_averageLevel->font());
        m_pointAverage->setText(m_averageSpeed->text() + qs(" st"));
    } else {
        m_pointAverage->setText(qs(formatNumber(averageSpeed(cs, i), "#0.0") + " st"));
        setLevel(m_pointAverageLevel, GradeTime(mode, averageLevelTime(cs, i)));
    }
    m_cursorLine->move(ui::px(m_graph->geometry().colX(i)), m_cursorLine->y());
    QPalette p = m_cursorLine->palette();
    // The cursor colour differs depending on whether the keystroke was missed.
    p.setColor(QPalette::Window, colourOn(m_cursorLine, missed ? 0xC0C0FF : 0xFFC0C0));
    m_cursorLine->setPalette(p);
    m_cursorLine->show();
    // Past keystroke 107 the box moves to x = 555 pixels (not scaled); otherwise it sits at
    // 3645·s.
    m_pointBox->move(i > 107 ? ui::px(555) : ui::px(3645 * m_s), m_pointBox->y());
    m_pointBox->show();
    m_pointBox->raise();
}

void DetailGraphPanel::hidePointBox() {
    m_pointBox->hide();
    m_cursorLine->hide();
}

void DetailGraphPanel::showWindowSpeed(bool worst) {
    QLabel* level = worst ? m_worstLevel : m_topLevel;
    m_instantLevel->setText(level->text());
    m_instantLevel->setFont(level->font());
    m_instantSpeed->setText((worst ? m_worstSpeed : m_topSpeed)->text() + qs(" st"));
}

void DetailGraphPanel::setReadyShown(bool shown) {
    // When shown, the Ready label is set back to its x of 5640·s.
    if (shown) m_ready->move(ui::px(5640 * m_s), m_ready->y());
    m_ready->setVisible(shown);
}

void DetailGraphPanel::setAverageText(const QString& text) { m_averageSpeed->setText(text); }

bool DetailGraphPanel::onWorstSide(const QObject* o) const {
    return o == m_worstSpeed || o == m_worstRank || o == m_worstLevel;
}

bool DetailGraphPanel::onTopSide(const QObject* o) const {
    return o == m_topSpeed || o == m_topRank || o == m_topLevel;
}

}  // namespace kf
