#include "prediction/DictionaryCheckpoint.h"
#include "core/Log.h"

#include <algorithm>
#include <cstdio>

namespace vekora {

DictionaryCheckpoint::DictionaryCheckpoint(Runtime& rt, const Dictionary& dict)
    : rt_(rt), dict_(dict), saved_(dict), timer_(rt.createTimer()) {
    timer_->setOnTick([this] {
        timer_->setEnabled(false);
        save();
    });
}

void DictionaryCheckpoint::filesMatchMemory() {
    timer_->setEnabled(false);
    saved_ = dict_;
}

void DictionaryCheckpoint::sentenceEnded() {
    if (timer_->isEnabled() || !changed()) return;
    const std::int64_t since = rt_.nowMs() - lastSaveMs_;
    if (!savedOnce_ || since >= kMinGapMs) {
        save();
        return;
    }
    timer_->setInterval(static_cast<int>(std::max<std::int64_t>(1, kMinGapMs - since)));
    timer_->setEnabled(true);
}

bool DictionaryCheckpoint::changed() const {
    if (dict_.DictEntryCount != saved_.DictEntryCount || dict_.SystemEntryCount != saved_.SystemEntryCount ||
        dict_.HalveCountsOnSave != saved_.HalveCountsOnSave)
        return true;
    for (int e = 1; e <= dict_.DictEntryCount; ++e) {
        const auto i = static_cast<size_t>(e);
        if (dict_.DictCounts[i] != saved_.DictCounts[i] || dict_.DictWords[i] != saved_.DictWords[i]) return true;
    }
    return false;
}

void DictionaryCheckpoint::save() {
    if (!changed()) return;
    // The save sorts, trims and halves what it is given: give it a copy.
    Dictionary copy = dict_;
    lastSaveMs_ = rt_.nowMs();
    savedOnce_ = true;
    // After a failed save the next sentence tries again.
    if (auto err = copy.SaveDictionary())
        qCWarning(lcDictionary, "dictionary not saved: %s", qPrintable(*err));
    else
        saved_ = dict_;
}

}  // namespace vekora
