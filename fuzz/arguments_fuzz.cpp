// The command line: the replay-file argument rules and the options read
// before the window system starts. The input is the argument list, split
// at NUL bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "check.h"
#include "core/program_options.h"
#include "records/startup.h"

// A DetailFile result must carry a non-empty file name found inside the input bytes; any other
// kind must carry none.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kf;
    const std::string_view bytes = fuzz::bytesOf(data, size);

    const ArgumentResult arg = classifyArgument(bytes);
    if (arg.kind == ArgumentKind::DetailFile) KF_FUZZ_CHECK(!arg.file.empty() && bytes.find(arg.file) != bytes.npos);
    if (arg.kind != ArgumentKind::DetailFile) KF_FUZZ_CHECK(arg.file.empty());

    std::vector<std::string> words{"keyforn"};
    // Splits at each NUL; since the loop runs while at <= size, a trailing NUL or empty input
    // yields a final empty word: "a\0" gives "a" and "". argv[0] is fixed and argv ends in nullptr
    // as a real one does.
    for (std::size_t at = 0; at <= bytes.size();) {
        const std::size_t end = std::min(bytes.find('\0', at), bytes.size());
        words.emplace_back(bytes.substr(at, end - at));
        at = end + 1;
    }
    std::vector<const char*> argv;
    for (const std::string& w : words) argv.push_back(w.c_str());
    argv.push_back(nullptr);
    const int argc = static_cast<int>(words.size());
    (void)infoRequest(argc, argv.data());
    PlatformEnvironment env;
    env.platformArgument = hasPlatformArgument(argc, argv.data());
    // The first two words are reused as DISPLAY and QT_QPA_PLATFORM values and as dataFolderFor's
    // inputs; results are discarded, so only the checks above, crashes and sanitizer findings
    // count.
    env.display = argc > 1 ? argv[1] : nullptr;
    env.qpaPlatform = argc > 2 ? argv[2] : nullptr;
    (void)choosePlatform(env);
    (void)dataFolderFor(argc > 1 ? argv[1] : nullptr, argc > 2 ? argv[2] : nullptr, "/home/user");
    return 0;
}
