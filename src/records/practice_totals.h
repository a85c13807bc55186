#pragma once
// What the practice totals screen shows from KFPast.Log: ten days a page with
// each mode's best time, level and runs, the days and the run totals, and the
// paging rules. Computed without a window.
#include <array>
#include <string>

#include "records/past_log.h"
#include "records/record_text.h"

namespace kf {

constexpr int kTotalsRows = 10;

enum class BestMark { Plain, NewBest, LatestNewBest };  // black, blue, red

struct TotalsCell {
    bool filled = false;  // false: "-" centred, level "-", count hidden
    std::string time;     // "#0.000"
    BestMark mark = BestMark::Plain;
    ShownLevel level;
    std::string runs;
};

struct TotalsRow {
    std::string date;                 // "-" when empty
    std::array<TotalsCell, 4> modes;  // letters only, mixed case, all keys, digits
};

class PracticeTotals {
public:
    explicit PracticeTotals(PastLog log);

    int lastDayIndex() const { return m_lastDay; }
    int pages() const { return m_lastDay / 10 + 1; }
    int offset() const { return m_offset; }
    int page() const { return m_page; }

    std::array<TotalsRow, kTotalsRows> rows() const;

    long long days() const { return m_days; }
    const std::array<long long, 4>& modeTotals() const { return m_totals; }
    long long grandTotal() const;

    // F1 … F4: oldest, one page older, one page newer, newest.
    void oldest();
    void older();
    void newer();
    void newest();
    bool canGoOlder() const { return m_lastDay >= m_offset + 10; }
    bool canGoNewer() const { return m_offset - 10 >= 0; }

private:
    PastLog m_log;
    int m_lastDay = 0;
    int m_offset = 0;
    int m_page = 1;
    std::array<int, 4> m_latestNewBest{-1, -1, -1, -1};
    long long m_days = 0;
    std::array<long long, 4> m_totals{};
};

}  // namespace kf
