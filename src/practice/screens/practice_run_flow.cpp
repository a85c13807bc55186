// What the practice screen shows of a finished run, and where its dialogs go.
#include "practice/screens/practice_screen_p.h"

#include <QLabel>
#include <QTimer>

#include "practice/grading.h"

namespace kf {

using namespace practice_parts;
using ui::qs;

// Sets label10 to the level code and switches it to the font that levelFont chooses for that code,
// keeping the label's current point size.
void PracticeScreenPrivate::levelShown(std::string_view code) {
    label10->setText(qs(code));
    label10->setFont(ui::makeFont(qs(levelFont(code)), label10->font().pointSizeF()));
}

// The message is red when the target was reached and otherwise takes the mode colour. It is hidden
// in compact mode and raised above its sibling widgets.
void PracticeScreenPrivate::targetOutcomeShown(bool reached, std::string_view message) {
    label9->setText(qs(message));
    setLabelInk(label9, reached ? colours::kRed : colour());
    label9->setVisible(!compact());
    label9->raise();
}

// Shows every figure label even where the settings hide them, until labelsReset clears
// figuresForced again.
void PracticeScreenPrivate::runFiguresShown() {
    figuresForced = true;
    paintFigureLabels();
    picture2->setLine(0, 0, 0, buttonText());
}

void PracticeScreenPrivate::targetLabelChanged(std::string_view caption, std::string_view tooltip) {
    label8->setText(qs(caption));
    label8->setToolTip(qs(tooltip));
}

// The frame's top-left corner, converted from pixels to twips.
std::pair<double, double> PracticeScreenPrivate::placedAt() const {
    const QPoint at = q->frameGeometry().topLeft();
    return {pixelsToTwips(at.x()), pixelsToTwips(at.y())};
}

// Gathers what the result dialogs need in order to place themselves. Both twip measures come from
// the current screen size: rule 4's y in the normal layout, and the picture's bottom in the
// compact layout.
PracticeWindowPlacement PracticeScreenPrivate::Dialogs::placement() const {
    PracticeWindowPlacement p;
    p.window = d.q;
    p.navigator = &d.navigator;
    p.mode = d.mode;
    p.heightAllowanceTw = d.st.heightAllowance;
    p.line12Tw = static_cast<int>(normalLayout(d.size()).ruleY[4]);
    p.picture1BottomTw = static_cast<int>(compactLayout(d.size()).picture().bottom());
    p.screenSize = d.size();
    return p;
}

}  // namespace kf
