#pragma once
// The screen size setting (settings slot 102) and how each screen scales with it.
namespace kf {

constexpr int kSizeLargest = 1, kSizeLarge = 2, kSizeMedium = 3, kSizeSmall = 4;

// A screen's factors at 大 and 小; at 最大 and 中 it keeps its design size.
struct SizeScale {
    double large = 1.0, small = 1.0;
    constexpr double at(int screenSize) const {
        return screenSize == kSizeLarge ? large : screenSize == kSizeSmall ? small : 1.0;
    }
};

// Each window was designed with its own pair, fitted to its own design size,
// so the factors differ a little from window to window and are kept as given.
namespace size_scale {
constexpr SizeScale kDialog{1.138, 0.925};        // frmDialog, frmMokuhyou, frmKeikaTime, frmSougou
constexpr SizeScale kMissDialog{1.141, 0.933};    // frmMiss
constexpr SizeScale kEntry{1.143, 0.94};          // FormSoufu, frmCopyOK
constexpr SizeScale kRecordDetail{1.144, 0.929};  // FormD
// The record screens (FormT, Form10, frmRireki) were given no factor of their own.
constexpr SizeScale kRecordScreen{1.15, 0.85};
}  // namespace size_scale

}  // namespace kf
