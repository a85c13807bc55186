/*
 * Tests Replay, which plays back a run's keystrokes from cumulative millisecond times against a
 * clock. Each tick reports the range of keystrokes that became due, a counter, the blinking ready
 * flag, and whether the run ended. A FakeClock drives time, so each test calls start, advances the
 * clock and then ticks. The rest checks GraphGeometry's twip positions, clamping and hit test, the
 * label rows, and the speeds taken from detail figures.
 */
#include "analysis/replay.h"

#include <gtest/gtest.h>

#include <cmath>

#include "analysis/detail_figures.h"
#include "analysis/detail_fixture.h"

namespace kf {
namespace {

// Keystroke i is due at step × (i + 1) ms, so step 150 puts the last one, index 199, at 30000.
std::array<std::int32_t, kDrillLength> cumulative(std::int32_t step) {
    std::array<std::int32_t, kDrillLength> cm{};
    for (int i = 0; i < kDrillLength; ++i) cm[i] = step * (i + 1);
    return cm;
}

TEST(Replay, FinishesOnTheFirstTickPastTheLastKeystroke) {
    // 4294967000 is 296 ms short of 2^32, so the run crosses the wrap and elapsed time rests on
    // unsigned subtraction.
    FakeClock clock(4294967000u);           // across the wrap of the 32-bit clock
    Replay replay(cumulative(150), clock);  // CM(199) = 30000
    replay.start();
    int replayed = 0;
    Replay::Tick t;
    for (int n = 0; n < 3000; ++n) {
        clock.advance(10);
        t = replay.tick();
        // An empty tick has last below first, so only positive spans are added.
        replayed += t.last - t.first + 1 > 0 ? t.last - t.first + 1 : 0;
        ASSERT_FALSE(t.finished) << n;
    }
    EXPECT_EQ(clock.milliseconds() - 4294967000u, 30000u);
    EXPECT_EQ(replayed, 199);  // keystroke 199 (30000 ms) is not due at exactly 30000
    // One more millisecond makes keystroke 199 due, and the tick plays it alone and ends with
    // counter 200.
    clock.advance(1);
    t = replay.tick();
    EXPECT_TRUE(t.finished);
    EXPECT_EQ(t.counter, 200);
    EXPECT_EQ(t.first, 199);
    EXPECT_EQ(t.last, 199);
    EXPECT_FALSE(replay.running());
}

TEST(Replay, ALateTickReplaysEveryKeystrokeThatBecameDue) {
    FakeClock clock;
    Replay replay(cumulative(150), clock);
    replay.start();
    clock.advance(455);
    Replay::Tick t = replay.tick();
    EXPECT_EQ(t.first, 0);
    EXPECT_EQ(t.last, 2);  // 150, 300, 450 < 455
    EXPECT_EQ(t.counter, 3);
    // After 6455 ms every keystroke with 150 × (i + 1) < 6455 is due, which is i up to 42, so one
    // tick plays 3 through 42.
    clock.advance(6000);  // the timer fell far behind
    t = replay.tick();
    EXPECT_EQ(t.first, 3);
    EXPECT_EQ(t.last, 42);  // 6450 > 150 × 43
    EXPECT_EQ(Replay::lapsShownAfter(t.last), 1);
    EXPECT_FALSE(t.finished);
}

TEST(Replay, ReadyBlinksInTheFirstHalfOfEachSecond) {
    FakeClock clock;
    Replay replay(cumulative(300), clock);
    replay.start();
    struct Step {
        std::uint32_t at;
        std::optional<bool> ready;
    } steps[] = {{100, std::nullopt}, {310, true},   {620, false},        {1210, true},
                 {1810, false},       {2710, false}, {3010, std::nullopt}};
    std::uint32_t now = 0;
    // From 310 to 2710 ms the flag is true in the first half of a second and false in the second.
    // At 100 and 3010 the tick gives no value.
    for (const Step& s : steps) {
        clock.advance(s.at - now);
        now = s.at;
        EXPECT_EQ(replay.tick().readyShown, s.ready) << s.at;
    }
}

TEST(Replay, AbsurdTimesStillEnd) {
    FakeClock clock;
    auto cm = cumulative(150);
    cm[199] = 2000000000;  // 23 days
    cm[10] = -5000;
    Replay replay(cm, clock);
    replay.start();
    // The run ends once elapsed time passes kLongestMs, although cm[199] lies far beyond it.
    clock.advance(Replay::kLongestMs + 1);
    EXPECT_TRUE(replay.tick().finished);
}

TEST(Replay, CancelStopsTicks) {
    FakeClock clock;
    Replay replay(cumulative(150), clock);
    replay.start();
    clock.advance(1000);
    replay.tick();
    replay.cancel();
    clock.advance(100000);
    // After cancel a tick gives an empty range and no finish, even 100 s later.
    const Replay::Tick t = replay.tick();
    EXPECT_FALSE(t.finished);
    EXPECT_LT(t.last, t.first);
}

TEST(GraphGeometry, ColumnsAndHitTest) {
    // At scale 1.0 the value 200 maps to y 1500 and 600 to y 150. Columns are 29 twips apart from
    // x 225, plus 60 for each block of 40 passed: x(40) adds 60 and x(199) adds 240.
    const GraphGeometry g(1.0, 200.0, 400.0);
    EXPECT_DOUBLE_EQ(g.x(0), 225);
    EXPECT_DOUBLE_EQ(g.x(40), 29 * 40 + 225 + 60);
    EXPECT_DOUBLE_EQ(g.x(199), 29 * 199 + 225 + 240);
    EXPECT_EQ(GraphGeometry::pixelColumn(22), 1);  // 22 mod 15 = 7
    EXPECT_EQ(GraphGeometry::pixelColumn(23), 2);
    for (int i = 9; i < kDrillLength; ++i) {
        EXPECT_GE(g.advance(i), 1);
        EXPECT_LE(g.advance(i), 2) << i;  // 29 twips move one or two pixels at the normal size
    }
    // At scale 1.144, x(10) = 589.16 and x(11) = 622.336 twips fall on pixel columns 39 and 41, so
    // the expected advance is 2.
    EXPECT_EQ(
        GraphGeometry(1.144, 200, 400).advance(11),
        3 - (GraphGeometry::pixelColumn(33.176 * 11 + 257.4) - GraphGeometry::pixelColumn(33.176 * 10 + 257.4) == 2));
    EXPECT_DOUBLE_EQ(g.y(200.0), 1500);
    EXPECT_DOUBLE_EQ(g.y(600.0), 150);
    // Values far outside the range are kept inside the graph, and NaN goes to the baseline, 1500.
    EXPECT_GE(g.y(1e9), 0.0);
    EXPECT_LE(g.y(-1e9), g.height());
    EXPECT_DOUBLE_EQ(g.y(std::numeric_limits<double>::quiet_NaN()), 1500);

    // Column 9 is hit from 60 twips right of colX, columns 100 and 199 still at 89, and none at
    // 91. y 149 and 1501 lie outside the graph.
    EXPECT_EQ(g.pointed(g.colX(9) + 60, 800), 9);
    EXPECT_EQ(g.pointed(g.colX(9) + 59, 800), std::nullopt);
    EXPECT_EQ(g.pointed(g.colX(100) + 89, 800), 100);
    EXPECT_EQ(g.pointed(g.colX(199) + 89, 800), 199);
    EXPECT_EQ(g.pointed(g.colX(199) + 91, 800), std::nullopt);
    EXPECT_EQ(g.pointed(g.colX(100), 149), std::nullopt);
    EXPECT_EQ(g.pointed(g.colX(100), 1501), std::nullopt);
}

TEST(GraphGeometry, LabelRowsNeverCoverEachOther) {
    for (double scale : {0.929, 1.0, 1.144}) {
        const GraphGeometry geo(scale, 200.0, 100.0);
        // Steps −2 to 102 give fractions a little past 0 and 1, so the rows must hold there too;
        // 1e-9 absorbs floating-point error.
        for (int step = -2; step <= 102; ++step) {
            const double f = step / 100.0;
            const GraphLabelRows r = graphLabelRows(geo, f);
            const double rows[] = {r.average, r.top, r.worst};
            for (double top : rows) {
                EXPECT_GE(top, 0.0) << f;
                EXPECT_LE(top + r.height, geo.height() + 1e-9) << f;
            }
            EXPECT_GE(std::abs(r.average - r.top), r.height - 1e-9) << scale << " " << f;
            EXPECT_GE(std::abs(r.average - r.worst), r.height - 1e-9) << scale << " " << f;
            EXPECT_GE(r.worst - r.top, r.height - 1e-9) << scale << " " << f;
        }
    }
    // In the middle nothing moves: the top row at the top line, the worst at the baseline.
    const GraphLabelRows mid = graphLabelRows(GraphGeometry(1.0, 200.0, 100.0), 0.5);
    EXPECT_EQ(mid.top, 45.0);
    EXPECT_EQ(mid.worst, 1395.0);
    EXPECT_EQ(mid.average, 1410.0 - 675.0);
}

TEST(GraphGeometry, SpeedsFromTheCumulativeTimes) {
    DetailRecord run = test::variedRun();
    TopTable table = test::tableOf(100);
    DetailRecords records{};
    records[0] = run;
    const DetailFigures f =
        computeDetailFigures({PracticeMode::LettersOnly, LetterCase::Capitals, &records, 0, &table, 1});
    ASSERT_FALSE(f.failed);
    // Average speed divides 12000 by the run's time. The instant speed at i divides 600 by the
    // time of the last ten keystrokes, counted from the start for i = 9, and the top speed is its
    // largest value from 9 on.
    EXPECT_NEAR(averageSpeed(f.cs, 199), 12000.0 / run.time, 0.01);
    EXPECT_NEAR(instantSpeed(f.cs, 9), 600.0 / f.cs[9], 1e-6);
    EXPECT_NEAR(instantSpeed(f.cs, 50), 600.0 / (f.cs[50] - f.cs[40]), 1e-6);
    double top = 0;
    for (int i = 9; i < kDrillLength; ++i) top = std::max(top, instantSpeed(f.cs, i));
    EXPECT_NEAR(top, f.topSpeed, 0.05);
    EXPECT_NEAR(instantLevelTime(f.cs, 50), 12000.0 / instantSpeed(f.cs, 50), 1e-3);
    // barWidth grows linearly from 0 at 200 to the full 5475 at 600, and is clamped beyond both
    // ends.
    EXPECT_DOUBLE_EQ(barWidth(5475, 50, 200, 400), 0);
    EXPECT_DOUBLE_EQ(barWidth(5475, 600, 200, 400), 5475);
    EXPECT_DOUBLE_EQ(barWidth(5475, 400, 200, 400), 5475 / 2.0);
}

}  // namespace
}  // namespace kf
