/*
 * Builds the speed scale on the form: the end labels, the average marker and the two replay bars.
 * The constructor places everything; fill writes the fixed figures; placeMarker fixes m_averageX.
 * During a replay, resetBars and resetCounter come first, showKeystroke runs for each keystroke of
 * a tick, and finish ends the replay. m_averageX and m_reachedRight carry state between these
 * calls.
 */
#include "analysis/screens/form_d_scale.h"

#include <QFrame>
#include <QLabel>
#include <QPalette>
#include <algorithm>

#include "analysis/replay.h"
#include "analysis/screens/form_d_geometry.h"
#include "analysis/screens/form_d_parts.h"
#include "core/format.h"
#include "ui/control_names.h"
#include "ui/qt_bridge.h"

namespace kf {

using namespace form_d;
using ui::qs;

DetailSpeedScale::DetailSpeedScale(QWidget* form, double s, const DetailFigures& figures) : m_s(s), m_figures(figures) {
    const Qt::Alignment L = Qt::AlignLeft | Qt::AlignVCenter, R = Qt::AlignRight | Qt::AlignVCenter,
                        C = Qt::AlignCenter;
    makeLabels(form, s,
               {
                   {&m_worstCaption, "Label28(2)", "ﾜｰｽﾄｽﾋﾟｰﾄﾞ", 120, 3450, 1100, 240, L},
                   {&m_worstSpeed, "Label3", nullptr, 120, 3690, 600, 240, R},
                   {&m_worstLevel, "Label29(0)", nullptr, 750, 3690, 300, 240, C},
                   {&m_worstRank, "Label22", nullptr, 1050, 3690, 200, 240, L},
                   {&m_topCaption, "Label28(4)", "ﾄｯﾌﾟｽﾋﾟｰﾄﾞ", 6800, 3450, 1100, 240, L},
                   {&m_topSpeed, "Label9", nullptr, 6800, 3690, 600, 240, R},
                   {&m_topLevel, "Label29(1)", nullptr, 7430, 3690, 300, 240, C},
                   {&m_topRank, "Label23", nullptr, 7730, 3690, 200, 240, L},
                   {&m_finalCaption, "Label28(3)", "最終ｽﾋﾟｰﾄﾞ", 0, 3270, 960, 210, C},
                   {&m_averageSpeed, "Label32", nullptr, 0, 3480, 510, 210, C},
                   {&m_averageLevel, "Label29(2)", nullptr, 0, 3690, 240, 210, C},
                   {&m_firstKeyTag, "Label27", "F/S", 120, 3240, 330, 210, L},
                   {&m_firstKeyRank, "Label26", nullptr, 450, 3240, 300, 210, L},
               });
    // The end labels get tracking and the form's filter, so the form can learn through onWorstSide
    // and onTopSide that the pointer is over an end.
    for (QLabel* l :
         {m_worstSpeed, m_worstRank, m_worstLevel, m_worstCaption, m_topSpeed, m_topRank, m_topLevel, m_topCaption}) {
        l->setMouseTracking(true);
        l->installEventFilter(form);
    }
    // A QFrame paints its Window colour only when autoFillBackground is on, so the lines and bars
    // below become coloured strips this way.
    auto fill = [&](QWidget* w, Bgr c) {
        w->setAutoFillBackground(true);
        QPalette p = w->palette();
        p.setColor(QPalette::Window, colourOn(form, c));
        w->setPalette(p);
    };
    // Each line is a one-pixel-wide frame of colour c. Its x, top and height are scaled by tw and
    // then rounded by px.
    auto line = [&](const char* name, double x, double t, double h, Bgr c) {
        auto* f = new QFrame(form);
        f->setObjectName(QString::fromLatin1(name));
        f->setFrameShape(QFrame::NoFrame);
        fill(f, c);
        f->setGeometry(ui::px(tw(x)), ui::px(tw(t)), 1, ui::px(tw(h)));
        return f;
    };
    m_scaleStart = line("Line6", kScaleLeft, 3930, 330, 0);
    m_scaleEnd = line("Line6right", kScaleLeft + kScaleWidth, 3930, 330, 0);
    m_marker = line("Line7(0)", kScaleLeft, 3900, 390, 0x0000FF);
    // Both bars start with zero width at the scale's left. Bar b's top is at 3960 + 150b, and its
    // speed and level labels sit in the row at 3930 + 150b.
    for (int b = 0; b < 2; ++b) {
        const auto i = static_cast<std::size_t>(b);
        m_bars[i] = new QFrame(form);
        m_bars[i]->setObjectName(ui::indexedName("Picture1", b));
        fill(m_bars[i], b == 0 ? figures.modeColour : colours::kRed);
        m_bars[i]->setGeometry(ui::px(tw(kScaleLeft)), ui::px(tw(3960 + b * 150)), 0, ui::px(tw(120)));
        m_barSpeeds[i] = makeLabel(form, ui::indexedName("Label34", b), qs("0"), s, 6800, 3930 + b * 150, 600, 150, R);
        m_barLevels[i] = makeLabel(form, ui::indexedName("Label24", b), qs("-"), s, 7430, 3930 + b * 150, 300, 150, C);
        m_barSpeeds[i]->setFont(ui::makeFont(kGothic, 7.5 * s));
        m_barLevels[i]->setFont(ui::makeFont(kGothic, 7.5 * s));
    }
    // The bars were made after the marker and would cover it, so the marker is raised above them.
    m_marker->raise();
    makeLabels(form, s,
               {
                   {&m_reachedLevel, "Label31", nullptr, kScaleLeft, 4230, 300, 210, C},
                   {&m_counter, "Label30", "0", 120, 3930, 600, 240, R},
                   {&m_readyText, "Label33", nullptr, 120, 4170, 900, 240, L},
               });
    // The reached-level label stays hidden until a replay's first keystroke moves it.
    m_reachedLevel->hide();
    setInk(m_readyText, colours::kRed);
}

void DetailSpeedScale::fill(const DetailFigures& f) {
    setLevel(m_averageLevel, f.grade);
    m_averageSpeed->setText(qs(f.averageText));
    m_topSpeed->setText(qs(f.topText));
    m_worstSpeed->setText(qs(f.worstText));
    setLevel(m_worstLevel, f.worstLevel);
    setLevel(m_topLevel, f.topLevel);
    m_topRank->setText(qs(f.topRank));
    m_worstRank->setText(qs(f.worstRank));
    m_firstKeyRank->setText(qs(f.firstKeyRank));
    m_firstKeyTag->setVisible(f.showFirstKeyTag);
}

// The fraction maps linearly onto the scale. The clamp keeps out-of-range fractions at the ends,
// so 1.2 puts the marker at the right end and -0.1 at the left end.
void DetailSpeedScale::placeMarker(double averageFraction) {
    m_averageX = tw(kScaleLeft) + tw(kScaleWidth) * averageFraction;
    m_averageX = std::clamp(m_averageX, tw(kScaleLeft), tw(kScaleLeft + kScaleWidth));
    m_marker->move(ui::px(m_averageX), m_marker->y());
    // Centred over the marker; a little wider than designed, so the caption is whole.
    m_finalCaption->move(ui::px(m_averageX - 480), m_finalCaption->y());
    m_averageSpeed->move(ui::px(m_averageX - 255), m_averageSpeed->y());
    m_averageLevel->move(ui::px(m_averageX - 90), m_averageLevel->y());
}

QString DetailSpeedScale::averageText() const { return m_averageSpeed->text(); }
QString DetailSpeedScale::averageBarText() const { return m_barSpeeds[0]->text(); }

// The average bar runs from its left edge to the marker, at no less than zero width. The instant
// bar spans the whole scale. m_reachedRight goes back to the scale's left, so the next replay's
// first keystroke shows the level label again.
void DetailSpeedScale::resetBars() {
    for (int b = 0; b < 2; ++b) {
        m_barLevels[static_cast<std::size_t>(b)]->setText(QStringLiteral("-"));
        m_barSpeeds[static_cast<std::size_t>(b)]->setText(QStringLiteral("0"));
    }
    m_bars[0]->resize(std::max(0, ui::px(m_averageX) - m_bars[0]->x()), m_bars[0]->height());
    m_bars[1]->resize(ui::px(tw(kScaleWidth)), m_bars[1]->height());
    m_reachedLevel->hide();
    m_reachedLevel->move(ui::px(tw(kScaleLeft)), m_reachedLevel->y());
    m_reachedRight = tw(kScaleLeft);
}

void DetailSpeedScale::resetCounter() {
    m_counter->setText(QStringLiteral("0"));
    m_readyText->clear();
}

void DetailSpeedScale::setCounter(int keystrokes) { m_counter->setText(QString::number(keystrokes)); }

// va and vi are taken from the cs times up to k. The reached-level label is updated on every call.
// The bars, their speeds and their levels change only when last is true, so a tick covering
// several keystrokes draws them once.
void DetailSpeedScale::showKeystroke(int k, PracticeMode mode, bool last) {
    const std::array<float, kDrillLength>& cs = m_figures.cs;
    const double scale = tw(kScaleWidth), worst = m_figures.worstSpeed, spread = m_figures.spread;
    const double va = averageSpeed(cs, k), vi = instantSpeed(cs, k);
    const double avgWidth = barWidth(scale, va, worst, spread);
    // The level marker keeps the longest average bar reached.
    if (tw(kScaleLeft) + avgWidth > m_reachedRight) {
        m_reachedRight = tw(kScaleLeft) + avgWidth;
        setLevel(m_reachedLevel, GradeTime(mode, averageLevelTime(cs, k)));
        // The label is put 90·s units left of the bar's end.
        m_reachedLevel->move(ui::px(m_reachedRight - 90 * m_s), m_reachedLevel->y());
        m_reachedLevel->show();
    }
    if (!last) return;
    setLevel(m_barLevels[0], GradeTime(mode, averageLevelTime(cs, k)));
    setLevel(m_barLevels[1], GradeTime(mode, instantLevelTime(cs, k)));
    m_bars[0]->resize(ui::px(avgWidth), m_bars[0]->height());
    m_bars[1]->resize(ui::px(barWidth(scale, vi, worst, spread)), m_bars[1]->height());
    m_barSpeeds[0]->setText(qs(formatNumber(va, "#0.0")));
    m_barSpeeds[1]->setText(qs(formatNumber(vi, "#0.0")));
    m_readyText->clear();
}

void DetailSpeedScale::setReadyText(bool shown) { m_readyText->setText(shown ? QStringLiteral("Ready") : QString()); }

// Shows the end state. The counter reads 200, the average bar goes back to the marker, and the
// average level copies both the text and the font family of the grade label.
void DetailSpeedScale::finish(const QLabel* grade) {
    m_counter->setText(QStringLiteral("200"));
    m_barSpeeds[0]->setText(m_averageSpeed->text());
    m_barLevels[0]->setText(grade->text());
    m_barLevels[0]->setFont(ui::makeFont(grade->font().family(), m_barLevels[0]->font().pointSizeF()));
    m_bars[0]->resize(std::max(0, ui::px(m_averageX) - m_bars[0]->x()), m_bars[0]->height());
    m_readyText->clear();
}

bool DetailSpeedScale::onWorstSide(const QObject* o) const {
    return o == m_worstSpeed || o == m_worstRank || o == m_worstLevel || o == m_worstCaption;
}

bool DetailSpeedScale::onTopSide(const QObject* o) const {
    return o == m_topSpeed || o == m_topRank || o == m_topLevel || o == m_topCaption;
}

}  // namespace kf
