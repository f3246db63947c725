// SPDX-License-Identifier: GPL-3.0-or-later
#include "prediction/DictionaryCheckpoint.h"
#include "core/Log.h"

#include <algorithm>
#include <cstdio>

namespace vekora {

// The tick disarms the timer before anything else, so each arming fires once and due() decides
// afresh whether to arm it again.
DictionaryCheckpoint::DictionaryCheckpoint(Runtime& rt, const Dictionary& dict)
    : rt_(rt), dict_(dict), saved_(dict), timer_(rt.createTimer()) {
    timer_->setOnTick([this] {
        timer_->setEnabled(false);
        due();
    });
}

// The worker's lambda captures this and writes done_ and failed_, so the object must outlive a
// running save.
DictionaryCheckpoint::~DictionaryCheckpoint() { waitForSave(); }

void DictionaryCheckpoint::filesMatchMemory() {
    waitForSave();
    timer_->setEnabled(false);
    // The snapshot becomes the whole dictionary, so changed() finds nothing due. The wait comes
    // first, because a failed save collected later would set stale_ again.
    saved_ = dict_;
    stale_ = false;
}

void DictionaryCheckpoint::waitForSave() {
    if (worker_.joinable()) worker_.join();
    collect();
}

void DictionaryCheckpoint::collect() {
    // The join happens only once done_ says the thread has finished, so this path never blocks the
    // caller. Clearing done_ takes each result once.
    if (!done_.load()) return;
    if (worker_.joinable()) worker_.join();
    done_ = false;
    // After a failed save the next sentence tries again.
    if (failed_.load()) stale_ = true;
}

void DictionaryCheckpoint::sentenceEnded() {
    // While the timer is armed, a due() is already pending and will cover this sentence too.
    if (!timer_->isEnabled()) due();
}

void DictionaryCheckpoint::due() {
    collect();
    if (worker_.joinable()) {
        // Whether this sentence needs a save is known once the running one has ended.
        timer_->setInterval(kBusyRetryMs);
        timer_->setEnabled(true);
        return;
    }
    if (!changed()) return;
    // For example, a save at 10000 ms and now at 12000 gives since 2000, below kMinGapMs, so the
    // timer is armed for 3000 ms.
    const std::int64_t since = rt_.nowMs() - lastSaveMs_;
    if (!savedOnce_ || since >= kMinGapMs) {
        save();
        return;
    }
    timer_->setInterval(static_cast<int>(std::max<std::int64_t>(1, kMinGapMs - since)));
    timer_->setEnabled(true);
}

bool DictionaryCheckpoint::changed() const {
    if (stale_) return true;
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
    // The save sorts, trims and halves what it is given: give it a copy, which
    // the thread then owns.
    auto copy = std::make_shared<Dictionary>(dict_);
    lastSaveMs_ = rt_.nowMs();
    savedOnce_ = true;
    // The snapshot is taken before the thread starts, so edits made during the save count as
    // changes against it.
    saved_ = dict_;
    stale_ = false;
    failed_ = false;
    done_ = false;
    // due() only gets here once worker_ is no longer joinable; assigning to a joinable std::thread
    // would terminate the program.
    worker_ = std::thread([this, copy] {
        if (auto err = copy->SaveDictionary()) {
            qCWarning(lcDictionary, "dictionary not saved: %s", qPrintable(*err));
            failed_ = true;
        }
        done_ = true;
    });
}

}  // namespace vekora
