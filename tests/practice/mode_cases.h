#pragma once
// Every drill kind: the four modes, the letters-only one in both cases.
#include "practice/modes.h"

namespace kf::test {

struct ModeCase {
    PracticeMode mode;
    LetterCase letterCase;
};

inline constexpr ModeCase kModeCases[] = {
    {PracticeMode::LettersOnly, LetterCase::Capitals}, {PracticeMode::LettersOnly, LetterCase::Small},
    {PracticeMode::MixedCase, LetterCase::Capitals},   {PracticeMode::AllKeys, LetterCase::Capitals},
    {PracticeMode::Digits, LetterCase::Capitals},
};

}  // namespace kf::test
