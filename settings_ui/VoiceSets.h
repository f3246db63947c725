// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The table of voice sets offered by the settings screen and the quick menu:
// every entry of <app>/koe whose setdata.txt can be opened.
#include <QString>
#include <array>

namespace vekora {

inline constexpr int kMaxVoiceSets = 100;

struct VoiceSetTable {
    // Slot k (1..VoiceSetCount) is the k-th set found; slot 0 is never filled.
    int VoiceSetCount = 0;
    std::array<QString, kMaxVoiceSets + 1> VoiceSetFolders;
    std::array<int, kMaxVoiceSets + 1> VoiceSetIntervals{};
    std::array<QString, kMaxVoiceSets + 1> VoiceSetNames;  // line 2 of setdata.txt

    // Slot k, or the empty folder / interval 0 outside 1..VoiceSetCount.
    QString folder(int k) const { return inRange(k) ? VoiceSetFolders[static_cast<size_t>(k)] : QString(); }
    int interval(int k) const { return inRange(k) ? VoiceSetIntervals[static_cast<size_t>(k)] : 0; }
    QString name(int k) const { return inRange(k) ? VoiceSetNames[static_cast<size_t>(k)] : QString(); }

private:
    bool inRange(int k) const { return k >= 1 && k <= VoiceSetCount; }
};

// Lists `koeDir`'s entries ("." and ".." and plain files included, by name as
// the old file system returned them) and keeps those with an openable
// setdata.txt. Line 2 is the display name, line 3 the interval in milliseconds.
// A setdata.txt with fewer lines gives an empty name and/or interval 0; sets
// beyond the first 100 are not listed.
VoiceSetTable ScanVoiceSets(const QString& koeDir);

}  // namespace vekora
