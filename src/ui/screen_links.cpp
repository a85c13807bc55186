/*
 * Keeps one opener per link in a function-local static, and registering, checking and opening all
 * go through that same slot. An empty std::function stands for an absent link.
 */
#include "ui/screen_links.h"

namespace kf::screen_links {
namespace {
DetailOpenerFn& detailOpener() {
    static DetailOpenerFn opener;
    return opener;
}
HeavyOpenerFn& heavyOpener() {
    static HeavyOpenerFn opener;
    return opener;
}
}  // namespace

void setDetailOpener(DetailOpenerFn opener) { detailOpener() = std::move(opener); }
bool detailAvailable() { return static_cast<bool>(detailOpener()); }
bool openDetail(const DetailRequest& request) {
    // Checked first because calling an empty std::function throws std::bad_function_call.
    if (!detailOpener()) return false;
    detailOpener()(request);
    return true;
}

void setHeavyOpener(HeavyOpenerFn opener) { heavyOpener() = std::move(opener); }
bool heavyAvailable() { return static_cast<bool>(heavyOpener()); }
bool openHeavy(const HeavyRequest& request) {
    if (!heavyOpener()) return false;
    heavyOpener()(request);
    return true;
}

}  // namespace kf::screen_links
