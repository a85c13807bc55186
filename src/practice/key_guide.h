#pragma once
// The key guide's keyboard: which of the 52 keys a drill character needs, the
// keys' captions, finger colours and layouts, and which keys are lit.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/colour.h"
#include "practice/modes.h"

namespace kf {

constexpr int kGuideKeyCount = 52;
constexpr int kNoKey = -1;
constexpr int kLeftShiftKey = 48;
constexpr int kRightShiftKey = 49;
constexpr int kSpaceBarKey = 50;
constexpr int kBackSpaceKey = 51;

// Where "~" and "`" sit: KeyboardLayout 0 is DOS/V, −1 NEC PC-98.
enum class KeyboardKind { DosV, Pc98 };
inline KeyboardKind keyboardKindFromSetting(int keyboardLayout) {
    return keyboardLayout == 0 ? KeyboardKind::DosV : KeyboardKind::Pc98;
}

struct GuideKey {
    int key = kNoKey;    // 0 … 50, or kNoKey for a text that is no drill character
    int shift = kNoKey;  // kLeftShiftKey, kRightShiftKey or kNoKey
    friend bool operator==(const GuideKey&, const GuideKey&) = default;
};

// The key (and Shift) of a drill cell: "A", "a", "&&", "＿", …
GuideKey KeyGuide(std::string_view cell, KeyboardKind kind);

// Caption shown on a key (UTF-8; empty for 47 … 50).
std::string keyCaption(int key);
// Design background colour; nullopt for the keys in the button face (48, 49, 50).
std::optional<Bgr> keyColour(int key);
constexpr Bgr kLitKeyColour = colours::kRed;

// Screen sizes as in the settings (slot 102).
enum class ScreenSize { Largest = 1, Large = 2, Medium = 3, Small = 4 };
inline ScreenSize screenSizeFromSetting(int slot102) {
    return slot102 == 2   ? ScreenSize::Large
           : slot102 == 4 ? ScreenSize::Small
           : slot102 == 1 ? ScreenSize::Largest
                          : ScreenSize::Medium;
}

struct TwipsRect {
    double left = 0, top = 0, width = 0, height = 0;
    friend bool operator==(const TwipsRect&, const TwipsRect&) = default;
};
struct GuideLayout {
    std::array<TwipsRect, kGuideKeyCount> keys;
    double fontSize = 9;    // point size of the captions
    double innerWidth = 0;  // window's inner size in twips
    double innerHeight = 0;
};
GuideLayout KeyGuideLayout(ScreenSize size);

// Options read from the settings when the engine calls the guide.
struct GuideOptions {
    bool missedOnly = false;       // GuideMissedOnly
    bool backSpaceOnMiss = false;  // BackSpaceOnMiss
    KeyboardKind keyboard = KeyboardKind::DosV;
};

// Which keys are lit. The window paints from this; the engine's three calls
// map onto RefreshGuide, LightMiss and ResetGuide.
class KeyGuideLights {
public:
    // At GO, after each correct key and after a BackSpace that clears a miss:
    // everything off, then (unless missed-only or the run is complete) the key
    // of the current cell, with its Shift outside the letters-only mode.
    void RefreshGuide(PracticeMode mode, const Drill& drill, int position, const GuideOptions& options);
    // After a miss at the current cell: BS with BackSpaceOnMiss; with missed-only
    // guiding, the cell's key (and Shift outside letters only) as well.
    void LightMiss(PracticeMode mode, const Drill& drill, int position, const GuideOptions& options);
    void ResetGuide();

    // The same calls in the engine listener's form, where the caller has already
    // decided what to light (GuideMissedOnly, the end of the run, BackSpaceOnMiss).
    void refresh(PracticeMode mode, std::string_view cell, bool lightCurrent, KeyboardKind keyboard);
    void lightMiss(PracticeMode mode, std::string_view cell, bool lightBackSpace, bool lightKey, KeyboardKind keyboard);

    bool isLit(int key) const { return key >= 0 && key < kGuideKeyCount && m_lit[key]; }
    std::vector<int> litKeys() const;

private:
    void light(PracticeMode mode, std::string_view cell, KeyboardKind keyboard);
    std::array<bool, kGuideKeyCount> m_lit{};
};

}  // namespace kf
