#pragma once
// A folder and a program state for opening the practice and result screens in
// the app tests: a fixed clock, the middle size, the countdown starting at once,
// and the program's navigator.
#include "records/program_state.h"
#include "records/settings.h"

#include <gtest/gtest.h>

#include <string>

#include "analysis/detail_fixture.h"
#include "app/app_navigator.h"
#include "support/temp_dir.h"

namespace kf::test {

struct AppFolder {
    AppFolder() {
        state.dataFolder = dir.path();
        state.clock = &clock;
        state.settings.numberSlots[slot::MissLimit] = 49;
        state.settings.numberSlots[slot::ScreenSize] = 3;
        state.settings.countdownAndDotSize = 33;
        state.quit = [] {};
    }

    // Three stored runs and a top table of 20 named runs for the mode.
    void writeRecords(PracticeMode mode) {
        DetailRecords records{};
        for (int slot : {0, 1, BestRunRecord}) records[slot] = variedRun();
        ASSERT_TRUE(writeDetails(dir.path(), mode, records));
        table = tableOf(20, 30.0f, 0.5f);
        for (int i = 0; i < 20; ++i) table[i].name = "name" + std::to_string(i);
        ASSERT_TRUE(WriteTopTable(dir.path(), mode, table));
    }

    TempDir dir;
    FakeClock clock{5000, {{2026, 12, 13}, 12, 30, 0, 0}};
    ProgramState state;
    AppNavigator navigator{state};
    TopTable table;
};

}  // namespace kf::test
