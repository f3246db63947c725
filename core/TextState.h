// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main screen's text state. It outlives the main window: closing and
// reopening the board (the quick menu does so) keeps it.
#include <QString>
#include <array>

namespace vekora {

struct TextState {
    QString 確定文章;    // confirmed text; each unit ends with an ideographic space
    QString 入力文章;    // pending kana
    QString 読上文章;    // speech queue, consumed by speech output
    QString 読上ファイル;  // voice file playing in the foreground reading; "" when none

    // Sentence ring written by the word log, read by recall and "♪".
    std::array<QString, 100> SentenceHistory;
    int HistoryIndex = 0;

    // Ten-step undo ring; slot 0 exists and stays "".
    std::array<QString, 11> UndoConfirmed;
    std::array<QString, 11> UndoPending;
    int UndoIndex = 0;
    int UndoNewest = 0;
};

}  // namespace vekora
