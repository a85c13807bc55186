/*
 * Ties a data folder and a practice mode to the free load, write and stage functions of the record
 * files, so callers pass neither again. A RunCommit is made only through beginRun and owns one
 * FileBatch. Its stage calls each add a file to that batch, and commit then writes whatever was
 * staged. Nothing reaches the disk before commit.
 */
#include "records/store/mode_store.h"

#include <utility>

#include "records/history.h"

namespace kf {

ModeStore::ModeStore(std::filesystem::path dataFolder, PracticeMode mode)
    : m_folder(std::move(dataFolder)), m_mode(mode) {}

TopTable ModeStore::loadTable(FileRead* read) const { return LoadTopTable(m_folder, m_mode, read); }

DetailRecords ModeStore::loadDetails(FileRead* read) const { return LoadDetails(m_folder, m_mode, read); }

PastLog ModeStore::loadPastLog(FileRead* read) const { return LoadPastLog(m_folder, read); }

FileResult ModeStore::writeTable(const TopTable& table) const { return WriteTopTable(m_folder, m_mode, table); }

// The batch is journaled in the folder before any stage call can run, so every file staged
// afterwards belongs to the journaled commit that the next start can finish.
ModeStore::RunCommit::RunCommit(const ModeStore& store) : m_store(store) { m_batch.journalIn(store.m_folder); }

FileResult ModeStore::RunCommit::stageDetails(const DetailRecords& records) {
    return kf::stageDetails(m_batch, m_store.m_folder, m_store.m_mode, records);
}

FileResult ModeStore::RunCommit::stageTable(const TopTable& table) {
    return stageTopTable(m_batch, m_store.m_folder, m_store.m_mode, table);
}

FileResult ModeStore::RunCommit::stagePastLog(const TopRecord& run, int place) {
    return stagePastLogUpdate(m_batch, m_store.m_folder, m_store.m_mode, run, place);
}

FileResult ModeStore::RunCommit::stageHistoryLine(const Clock& clock, const TopRecord& run, std::string_view levelCode,
                                                  int place, int tieCount) {
    return stageFinishedRun(m_batch, m_store.m_folder, clock, m_store.m_mode, run, levelCode, place, tieCount);
}

}  // namespace kf
