#pragma once
// The record files of one practice mode: its top table (TimeX.log), its
// detail file (DtldX.log), its column of KFPast.Log and the day's history
// file in KF全履歴.
//
//   ModeStore store(dataFolder, mode);
//   TopTable table = store.loadTable(&read);     // reads never write
//   ModeStore::RunCommit run = store.beginRun();
//   run.stageDetails(...); run.stageTable(...); run.stagePastLog(...);
//   run.stageHistoryLine(...);
//   FileResult done = run.commit();              // all four, or none
//
// A run's commit is journaled (FileBatch::journalIn): after a kill at any
// moment the next start (StartUpFiles → finishInterruptedCommit) leaves the
// run in all four files or in none, before anything reads them. Each file
// format is a RecordFile<Codec> (store/record_file.h): bounded reads, a
// whole-or-damaged verdict, a damaged file kept aside before it is replaced.
#include <filesystem>
#include <string_view>

#include "core/clock.h"
#include "core/file_io.h"
#include "core/top_record.h"
#include "practice/modes.h"
#include "records/detail_records.h"
#include "records/past_log.h"
#include "records/top_table.h"

namespace kf {

class ModeStore {
public:
    ModeStore(std::filesystem::path dataFolder, PracticeMode mode);

    PracticeMode mode() const { return m_mode; }
    const std::filesystem::path& dataFolder() const { return m_folder; }
    std::filesystem::path tablePath() const { return topTablePath(m_folder, m_mode); }
    std::filesystem::path detailPath() const { return detailFilePath(m_folder, m_mode); }

    // Missing files read as empty; `read` tells Whole, Missing, Damaged or Unreadable.
    TopTable loadTable(FileRead* read = nullptr) const;
    DetailRecords loadDetails(FileRead* read = nullptr) const;
    PastLog loadPastLog(FileRead* read = nullptr) const;
    // The table alone, outside a run (the mode's state when its screen closes).
    FileResult writeTable(const TopTable& table) const;

    // The files of one finished run, staged and then committed together.
    class RunCommit {
    public:
        FileResult stageDetails(const DetailRecords& records);
        FileResult stageTable(const TopTable& table);
        // KFPast.Log read afresh with the run added.
        FileResult stagePastLog(const TopRecord& run, int place);
        // The run's line for today's history file, appended last.
        FileResult stageHistoryLine(const Clock& clock, const TopRecord& run, std::string_view levelCode, int place,
                                    int tieCount);
        // For stagers that take a batch (the table staged with the screen's mode state).
        FileBatch& batch() { return m_batch; }

        FileResult commit() { return m_batch.commit(); }
        // The commit failed after files were in place: the next start finishes it.
        bool partlyDone() const { return m_batch.partlyDone(); }
        void discard() { m_batch.discard(); }

    private:
        friend class ModeStore;
        explicit RunCommit(const ModeStore& store);
        const ModeStore& m_store;
        FileBatch m_batch;
    };
    // The store must outlive the commit.
    RunCommit beginRun() const { return RunCommit(*this); }

private:
    std::filesystem::path m_folder;
    PracticeMode m_mode;
};

}  // namespace kf
