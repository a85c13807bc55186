#pragma once
// The fastest ten and the slowest eight keystrokes of the record detail
// screen; the pointer over a row marks its keystroke in the grid.
#include <array>

#include "analysis/detail_figures.h"

class QGroupBox;
class QLabel;
class QObject;
class QWidget;

namespace kf {

class DetailKeystrokeLists {
public:
    // Made on the form, which sees the pointer over the frames and rows.
    DetailKeystrokeLists(QWidget* form, double s);

    void fill(const DetailFigures& figures);
    bool isFrame(const QObject* o) const;
    // The keystroke of the row o, or none when o is no row.
    const ListedKeystroke* listedAt(const QObject* o, const DetailFigures& figures) const;

private:
    // The earlier names are the objectNames.
    QGroupBox* m_fastFrame = nullptr;       // Frame2(0): "ベスト 10"
    QGroupBox* m_slowFrame = nullptr;       // Frame2(1): "ﾜｰｽﾄ 8"
    std::array<QLabel*, 10> m_fastKeys{};   // GW(k)
    std::array<QLabel*, 10> m_fastTimes{};  // lblGoodTime(k)
    std::array<QLabel*, 10> m_slowKeys{};   // BW(k)
    std::array<QLabel*, 10> m_slowTimes{};  // lblBadTime(k)
};

}  // namespace kf
