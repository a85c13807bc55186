#pragma once
// File reports of the screens under test: recorded here instead of a message
// box that would wait for a click.
#include <string>
#include <vector>

namespace kf::test {

inline std::vector<std::string>& fileReports() {
    static std::vector<std::string> reports;
    return reports;
}
inline void recordFileReport(const std::string& text) { fileReports().push_back(text); }

}  // namespace kf::test
