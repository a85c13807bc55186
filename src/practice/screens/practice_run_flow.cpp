// The end-of-run flow's view of the practice screen: the flow (records/end_of_run)
// runs without Qt and reaches the labels, timers and records through this adapter.
#include "practice/screens/practice_screen_p.h"

#include <QLabel>
#include <QMessageBox>
#include <QTimer>

#include "practice/grading.h"
#include "records/screens/end_of_run_dialogs.h"

namespace kf {

using namespace practice_parts;
using ui::qs;

class PracticeScreenPrivate::FlowScreen final : public EndOfRunDialogs {
public:
    explicit FlowScreen(PracticeScreenPrivate& d) : d(d) {}

    void stopElapsedTimer() override { d.timer1->stop(); }
    void showLap5(const std::string& text) override { d.lapTime[4]->setText(qs(text)); }
    void showElapsed(const std::string& text) override { d.keikaTime->setText(qs(text)); }
    void stopKeys() override { d.keysFirst = true; }
    void showLevel(const std::string& code) override {
        d.label10->setText(qs(code));
        d.label10->setFont(ui::makeFont(qs(levelFont(code)), d.label10->font().pointSizeF()));
    }
    void showTargetOutcome(bool targetSet, bool reached, const std::string& message) override {
        if (!targetSet) return;
        d.label9->setText(qs(message));
        d.setLabelInk(d.label9, reached ? colours::kRed : d.colour());
        d.label9->setVisible(!d.compact());
        d.label9->raise();
    }
    void stopPaceDots() override { d.timer3->stop(); }
    void enableResultCommands(bool, bool, bool) override {
        d.runStored = true;
        d.details = LoadDetails(d.st.dataFolder, d.mode);
        d.updateCommandStates();
    }
    void showRunFigures() override {
        d.figuresForced = true;
        d.paintFigureLabels();
        d.picture2->setLine(0, 0, 0, buttonText());
    }
    void targetChanged() override {
        const DescribedTarget t = DescribeTarget(d.mode, d.target, d.table[0].time);
        d.label8->setText(qs(t.label.caption));
        d.label8->setToolTip(qs(t.label.tooltip));
    }
    void prepareIdle() override { d.engine->PrepareIdle(); }
    FileReport saveModeState(FileBatch& batch) override {
        return stageModeState(d.st, d.mode, d.table, d.modeStateValues(), batch);
    }

protected:
    PracticeWindowPlacement placement() const override {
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

private:
    PracticeScreenPrivate& d;
};

void PracticeScreenPrivate::abortedRun(TopRecord& currentRun, float secondsSinceGo) {
    FlowScreen screen(*this);
    EndOfRunFlow flow(st.dataFolder, *st.clock, screen);
    flow.runAborted(mode, RunOptions::from(st.settings, onceMode), currentRun, secondsSinceGo);
}

// The hand-off runs inside the key event that completed the drill, after its
// time stamp; lap 5 is closed by the flow at once.
void PracticeScreenPrivate::finishRun(const RunLog& log, TopRecord& currentRun) {
    if (finishHandler) {
        finishHandler(log, currentRun);
        return;
    }
    FlowScreen screen(*this);
    EndOfRunFlow flow(st.dataFolder, *st.clock, screen);
    const RunOptions o = RunOptions::from(st.settings, onceMode);
    ModeRecords records;
    records.mode = mode;
    records.letterCase = letterCase();
    records.table = &table;
    records.target = &target;
    records.pace = &pace;
    records.runCounter = &runCounter;
    records.lastName = &lastName;
    flow.finishRun(records, o, log, currentRun);
    engine->setOptions(engineOptions());
}

}  // namespace kf
