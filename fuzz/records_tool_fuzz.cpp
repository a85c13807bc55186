// keyforn-records: any bytes under any of the names it knows, shown as a
// listing or as CSV.
#include <cstddef>
#include <cstdint>

#include "check.h"
#include "records/record_dump.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kf;
    std::string_view bytes = fuzz::bytesOf(data, size);
    const unsigned char choice = fuzz::takeChoice(bytes);
    static constexpr const char* kNames[] = {"TimeLorS.log", "DtldAll.log", "KFPast.Log", "DetailNum.kfn", "copy.bin"};
    const char* name = kNames[(choice >> 1) % 5];

    const RecordDump dump = dumpRecordFile(name, bytes, (choice & 1) != 0);
    KF_FUZZ_CHECK(dump.ok == dump.error.empty());
    if (!dump.ok) KF_FUZZ_CHECK(dump.error.find('\n') == std::string::npos);
    return 0;
}
