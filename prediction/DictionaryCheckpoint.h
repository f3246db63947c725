// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Keeps what the user taught the dictionary safe while the board is open, so a
// crash, a kill -9 or a power cut loses at most the last sentence. After a
// sentence the files are written as the unload would write them (sorted,
// trimmed, with backups, atomically), from a copy: the order in memory, which
// the candidate window offers, changes only at the unload as before. Saves are
// at least kMinGapMs apart; a sentence that ends sooner is saved when the gap
// is over. A save runs on a thread of its own, so that slow storage (each file
// is synced to disk) never holds up a press; the board's own load and save
// wait for it first.
#include "core/Runtime.h"
#include "prediction/Dictionary.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>

namespace vekora {

class DictionaryCheckpoint {
public:
    static constexpr int kMinGapMs = 5000;

    DictionaryCheckpoint(Runtime& rt, const Dictionary& dict);

    // The files hold what memory holds (the dictionary was just loaded or
    // saved): nothing is due.
    void filesMatchMemory();
    // A sentence ended: saves what changed, now or once the gap is over.
    void sentenceEnded();
    // Returns once no save runs: the files are then the checkpoint's.
    void waitForSave();

    ~DictionaryCheckpoint();
    DictionaryCheckpoint(const DictionaryCheckpoint&) = delete;
    DictionaryCheckpoint& operator=(const DictionaryCheckpoint&) = delete;

private:
    // While a save runs, how often its end is looked for.
    static constexpr int kBusyRetryMs = 100;

    bool changed() const;
    // Saves now, or arms the timer for when a save may run.
    void due();
    // Starts a save on its thread; none runs.
    void save();
    // Takes the result of a save that has ended.
    void collect();

    Runtime& rt_;
    const Dictionary& dict_;
    Dictionary saved_;  // memory as it stood at the last save
    std::unique_ptr<RuntimeTimer> timer_;
    std::int64_t lastSaveMs_ = 0;
    bool savedOnce_ = false;
    // The last save failed: what memory holds is not on disk.
    bool stale_ = false;
    std::thread worker_;
    std::atomic<bool> done_{false};
    std::atomic<bool> failed_{false};
};

}  // namespace vekora
