#pragma once
// Positions and sizes are kept in twips (1/1440 inch, 15 to a pixel) so the
// layout tables read like the screen definitions; they become pixels here only.

namespace kf {

constexpr int kTwipsPerPixel = 15;

// Nearest pixel, halves away from zero.
constexpr int twipsToPixels(double twips) {
    double p = twips / kTwipsPerPixel;
    return static_cast<int>(p >= 0 ? p + 0.5 : p - 0.5);
}
constexpr int pixelsToTwips(int pixels) { return pixels * kTwipsPerPixel; }

}  // namespace kf
