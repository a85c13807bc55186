#pragma once
// FrmRireki: the practice totals from KFPast.Log, ten days a page.
#include <array>
#include <filesystem>

#include "records/practice_totals.h"
#include "records/screens/record_screen.h"

class QPushButton;

namespace kf {

class FrmRireki : public RecordScreen {
    Q_OBJECT
public:
    FrmRireki(QWidget* parent, const std::filesystem::path& dataFolder, int screenSize);

    const PracticeTotals& totals() const { return m_totals; }

    std::array<QPushButton*, 4> pageButtons{};  // cmdKuri(0) … cmdKuri(3): oldest, older, newer, newest
    QPushButton* okButton = nullptr;            // Command1

protected:
    bool functionKey(int key) override;

private:
    void page(int command);  // 0 oldest … 3 newest
    void showPage();

    PracticeTotals m_totals;
    std::array<QLabel*, kTotalsRows> m_dates{};
    std::array<std::array<QLabel*, kTotalsRows>, 4> m_times{}, m_levels{}, m_counts{};
    QLabel* m_pageNumber = nullptr;
    QLabel* m_pages = nullptr;
};

}  // namespace kf
