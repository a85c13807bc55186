// keyforn-records: shows a record file of キーフォルン (a top table, a detail
// file or KFPast.Log) in readable form, or with --csv as UTF-8 CSV.
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "core/file_io.h"
#include "records/record_dump.h"

namespace {

constexpr const char* kUsage =
    "使い方: keyforn-records [--csv] ファイル\n"
    "  上位記録（TimeLorS.log など）、詳細記録（DtldLorS.log など）、KFPast.Log の内容を表示します。\n"
    "  --csv  見出し行つきの UTF-8 CSV で出力します。\n";

int fail(const std::string& file, const std::string& why) {
    std::fprintf(stderr, "keyforn-records: %s: %s\n", file.c_str(), why.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    bool csv = false;
    bool options = true;  // until "--": what follows is a file name even when it starts with "-"
    std::string file;
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        if (options && a == "--") {
            options = false;
        } else if (!options) {
            if (!file.empty()) {
                std::fprintf(stderr, "keyforn-records: ファイルはひとつだけ指定してください\n");
                return 2;
            }
            file = std::string(a);
        } else if (a == "--csv") {
            csv = true;
        } else if (a == "-h" || a == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (a.size() > 1 && a[0] == '-') {
            std::fprintf(stderr, "keyforn-records: 不明なオプション %s\n%s", argv[i], kUsage);
            return 2;
        } else if (file.empty()) {
            file = std::string(a);
        } else {
            std::fprintf(stderr, "keyforn-records: ファイルはひとつだけ指定してください\n");
            return 2;
        }
    }
    if (file.empty()) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    // Read no further than a record file can reach: the record files of years
    // of practice stay far below this.
    constexpr std::size_t kLargestRecordFile = 4u << 20;
    kf::FileRead read;
    const std::string bytes = kf::readFileChecked(file, read, kLargestRecordFile);
    if (read.state == kf::ReadState::Missing) return fail(file, "ありません");
    if (read.problem == kf::FileProblem::NotAFile) return fail(file, "フォルダです");
    if (read.problem == kf::FileProblem::NotRegular) return fail(file, "通常のファイルではありません");
    if (read.state != kf::ReadState::Whole) return fail(file, "読み込めません");
    if (read.cut) return fail(file, "大きすぎます（記録ファイルではありません）");

    kf::RecordDump dump = kf::dumpRecordFile(std::filesystem::path(file).filename().string(), bytes, csv);
    if (!dump.ok) return fail(file, dump.error);
    std::fwrite(dump.output.data(), 1, dump.output.size(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}
