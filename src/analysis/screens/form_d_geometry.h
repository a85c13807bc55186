#pragma once
// FormD's measures in twips at the normal size, shared by its layout, its
// filling and its actions.
#include <QString>

namespace kf::form_d {

inline constexpr double kScaleWidth = 5475;
inline constexpr double kScaleLeft = 1250;  // x of Line6
inline constexpr double kCellWidth = 165, kCellHeight = 270, kGridTop = 1620, kGridLeft = 120;
inline constexpr double kFormWidth = 10850, kFormHeight = 6330;
inline constexpr double kGraphTop = 4470;
inline constexpr int kWorstShown = 8;

inline const QString kGothic = QStringLiteral("ＭＳ ゴシック");
inline const QString kPGothic = QStringLiteral("ＭＳ Ｐゴシック");

}  // namespace kf::form_d
