/*
 * Turns a past log into the practice totals screen. The constructor scans the log once for the
 * last dated day, each mode's newest new-best day, the run totals and the day count. rows formats
 * one page of ten days from the current offset. The four paging calls move m_offset and m_page
 * together in steps of ten days, bounded by the last dated day.
 */
#include "records/practice_totals.h"

#include <charconv>

#include "core/format.h"

namespace kf {

namespace {
// The column order matches the order of PastDay::modes, so index m picks both the mode and its
// record values.
constexpr std::array<PracticeMode, 4> kColumns = {PracticeMode::LettersOnly, PracticeMode::MixedCase,
                                                  PracticeMode::AllKeys, PracticeMode::Digits};
std::size_t u(int i) { return static_cast<std::size_t>(i); }
}  // namespace

PracticeTotals::PracticeTotals(PastLog log) : m_log(std::move(log)) {
    // m_lastDay is the day before the first undated record among 0 … 359, or 359 when all of them
    // are dated.
    m_lastDay = kPastTotalsRecord - 1;
    for (int d = 0; d < kPastTotalsRecord; ++d) {
        if (m_log[u(d)].date.empty()) {
            m_lastDay = d - 1;
            break;
        }
    }
    // An empty log still has one page, starting at day 0.
    if (m_lastDay < 0) m_lastDay = 0;

    // Days are scanned from 0, the newest, and each mode stops at its first -1, so m_latestNewBest
    // holds the newest new-best day, or -1 when there is none.
    for (int m = 0; m < 4; ++m)
        for (int d = 0; d < kPastTotalsRecord && m_latestNewBest[u(m)] < 0; ++d)
            if (m_log[u(d)].modes[u(m)].newBest == -1) m_latestNewBest[u(m)] = d;

    long long dated = 0;
    // Dated records are counted from 0 up to the first gap, the totals record included, and its
    // runs are added too. When all 361 are dated, the totals record counts as its folded days
    // instead of as one: "5" gives 360 + 5 = 365 days.
    for (int d = 0; d < kPastDays && !m_log[u(d)].date.empty(); ++d) {
        ++dated;
        for (int m = 0; m < 4; ++m) {
            const std::int32_t runs = m_log[u(d)].modes[u(m)].runs;
            if (runs > 0) m_totals[u(m)] += runs;  // negative counts are damage
        }
    }
    m_days = dated;
    const std::string& folded = m_log[kPastTotalsRecord].date;
    if (dated == kPastDays && !folded.empty()) {
        long long n = 0;
        const auto r = std::from_chars(folded.data(), folded.data() + folded.size(), n);
        if (r.ec != std::errc() || n < 0) n = 0;
        m_days = dated - 1 + n;
    }
}

long long PracticeTotals::grandTotal() const {
    long long sum = 0;
    for (long long t : m_totals) sum += t;
    return sum;
}

std::array<TotalsRow, kTotalsRows> PracticeTotals::rows() const {
    std::array<TotalsRow, kTotalsRows> rows;
    for (int i = 0; i < kTotalsRows; ++i) {
        const int d = m_offset + i;
        TotalsRow& row = rows[u(i)];
        row.date.assign(1, '-');
        // Rows beyond day 359 keep the "-" date and default cells.
        if (d >= kPastTotalsRecord) continue;
        const PastDay& day = m_log[u(d)];
        if (!day.date.empty()) row.date = day.date;
        for (int m = 0; m < 4; ++m) {
            const PastModeDay& md = day.modes[u(m)];
            TotalsCell& cell = row.modes[u(m)];
            // Each cell starts with the level levelOf gives for 1.0e9 s; a cell without a
            // positive, showable best keeps that level and stays unfilled.
            cell.level = levelOf(kColumns[u(m)], 1.0e9);
            if (!(md.best > 0.0f) || !isShowable(md.best)) continue;
            cell.filled = true;
            cell.time = formatNumber(md.best, "#0.000");
            // The newest new-best day of a mode is marked as latest, which takes precedence over
            // the plain new-best mark.
            cell.mark = d == m_latestNewBest[u(m)] ? BestMark::LatestNewBest
                        : md.newBest == -1         ? BestMark::NewBest
                                                   : BestMark::Plain;
            cell.level = levelOf(kColumns[u(m)], md.best);
            cell.runs = std::to_string(md.runs);
        }
    }
    return rows;
}

void PracticeTotals::oldest() {
    // Jumps to the page that holds the last dated day: m_lastDay 57 gives offset 50 and page 6.
    m_offset = (m_lastDay / 10) * 10;
    m_page = pages();
}
void PracticeTotals::older() {
    // An older page exists only while m_lastDay reaches past the current ten rows; both guards
    // keep m_page in step with m_offset.
    if (!canGoOlder()) return;
    m_offset += 10;
    ++m_page;
}
void PracticeTotals::newer() {
    if (!canGoNewer()) return;
    m_offset -= 10;
    --m_page;
}
void PracticeTotals::newest() {
    m_offset = 0;
    m_page = 1;
}

}  // namespace kf
