#pragma once
// Keeps what the user taught the dictionary safe while the board is open, so a
// crash, a kill -9 or a power cut loses at most the last sentence. After a
// sentence the files are written as the unload would write them (sorted,
// trimmed, with backups, atomically), from a copy: the order in memory, which
// the candidate window offers, changes only at the unload as before. Saves are
// at least kMinGapMs apart; a sentence that ends sooner is saved when the gap
// is over.
#include "core/Runtime.h"
#include "prediction/Dictionary.h"

#include <cstdint>
#include <memory>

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

private:
    bool changed() const;
    void save();

    Runtime& rt_;
    const Dictionary& dict_;
    Dictionary saved_;  // memory as it stood at the last save
    std::unique_ptr<RuntimeTimer> timer_;
    std::int64_t lastSaveMs_ = 0;
    bool savedOnce_ = false;
};

}  // namespace vekora
