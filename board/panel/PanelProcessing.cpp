// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/panel/PanelProcessing.h"

#include "core/Modes.h"

#include <utility>

namespace vekora {
namespace {

const QString kSpace = QStringLiteral("　");  // ideographic space: ends every confirmed unit

constexpr int kUndoSlots = 10;  // slots 1..10 of the undo ring; slot 0 stays ""


// Characters, not UTF-16 units: a character outside the BMP is one character.
qsizetype characters(const QString& s) { return s.toUcs4().size(); }

void dropLastCharacter(QString& s) {
    const qsizetype n = s.size();
    s.chop(n >= 2 && s.at(n - 1).isLowSurrogate() && s.at(n - 2).isHighSurrogate() ? 2 : 1);
}

int clampUndoIndex(int i) { return i < 0 || i > kUndoSlots ? 0 : i; }

QString historyAt(const TextState& text, int slot) {
    const int size = static_cast<int>(text.SentenceHistory.size());
    slot %= size;
    if (slot < 0) slot += size;
    return text.SentenceHistory[static_cast<size_t>(slot)];
}

QHash<QString, QStringList> buildKanaTable() {
    QHash<QString, QStringList> t;
    auto rows = [&t](const QString& kana, const QString& second) {
        for (int i = 0; i < kana.size(); ++i) t.insert(kana.mid(i, 1), {kana.mid(i, 1), second.mid(i, 1)});
    };
    rows(QStringLiteral("あいうえお"), QStringLiteral("ぁぃぅぇぉ"));
    rows(QStringLiteral("かきくけこ"), QStringLiteral("がぎぐげご"));
    rows(QStringLiteral("さしすせそ"), QStringLiteral("ざじずぜぞ"));
    rows(QStringLiteral("たちてと"), QStringLiteral("だぢでど"));
    rows(QStringLiteral("やゆよ"), QStringLiteral("ゃゅょ"));
    t.insert(QStringLiteral("つ"), {QStringLiteral("つ"), QStringLiteral("っ"), QStringLiteral("づ")});
    // Semi-voiced before voiced for は only; ひ to ほ put the voiced form first.
    t.insert(QStringLiteral("は"), {QStringLiteral("は"), QStringLiteral("ぱ"), QStringLiteral("ば")});
    const QString hi = QStringLiteral("ひふへほ"), bi = QStringLiteral("びぶべぼ"), pi = QStringLiteral("ぴぷぺぽ");
    for (int i = 0; i < hi.size(); ++i) t.insert(hi.mid(i, 1), {hi.mid(i, 1), bi.mid(i, 1), pi.mid(i, 1)});
    const QString alone = QStringLiteral("なにぬねのまみむめもらりるれろわをん");
    for (int i = 0; i < alone.size(); ++i) t.insert(alone.mid(i, 1), {alone.mid(i, 1)});
    return t;
}

}  // namespace

PanelProcessing::PanelProcessing(const Settings& settings, TextState& text, Cues& cues, KeyOutput& keys,
                                 WordLog& wordLog, Scenes& scenes, PanelEvents& events)
    : settings_(settings), text_(text), cues_(cues), keys_(keys), wordLog_(wordLog), scenes_(scenes),
      events_(events) {
    for (int n = 1; n <= 5; ++n) {
        rows_.insert(QStringLiteral("s%1").arg(n), [this, n] {
            scenes_.run(n);
            events_.発声処理1();
        });
        rows_.insert(QStringLiteral("k%1").arg(n), [this, n] {
            if (events_.recordedPhrase(n)) return;
            Sub_クイックキーワード(n);
            events_.発声処理1();
        });
    }
    rows_.insert(QStringLiteral("Ｍ"), [this] {
        events_.closeRemoteAndCandidate();
        events_.メニューb();
    });
    rows_.insert(QStringLiteral("Ｗ"), [this] {
        events_.画面設定();
        events_.showMainWindow();
    });
    rows_.insert(QStringLiteral("♪"), [this] { speak(); });
    rows_.insert(QStringLiteral("空"), [this] { text_.入力文章 += kSpace; });
    rows_.insert(QStringLiteral("確"), [this] { 入力確定(); });
    rows_.insert(QStringLiteral("区"), [this] { 入力確定(); });
    rows_.insert(QStringLiteral("戻"), [this] { undoStep(); });
    rows_.insert(QStringLiteral("次"), [this] {
        入力確定();
        endSentence();
    });
    rows_.insert(QStringLiteral("前"), [this] { recall(); });
    rows_.insert(QStringLiteral("削"), [this] {
        if (characters(text_.入力文章) > 1)
            dropLastCharacter(text_.入力文章);
        else
            text_.入力文章.clear();
    });
    rows_.insert(QStringLiteral("消"), [this] { endSentence(); });
    // The calling loop ends the main screen on "終"; "？" is a blank that types nothing.
    rows_.insert(QStringLiteral("終"), [] {});
    rows_.insert(QStringLiteral("？"), [] {});
    // A layout of the carer's may hold the call bell.
    rows_.insert(QStringLiteral("呼"), [this] { events_.callBell(); });
    rows_.insert(QStringLiteral("声"), [this] {
        text_.読上文章 += kSpace + kSpace + text_.確定文章 + text_.入力文章;
        events_.発声処理1();
    });
    rows_.insert(QStringLiteral("漢字"), [this] { keys_.キーボードイベント(QStringLiteral("漢字")); });
    for (const char* key : {"変換", "Ent"}) {
        const QString code = QString::fromUtf8(key);
        rows_.insert(code, [this, code] {
            if (code == QLatin1String("Ent") && isKeyboardMode(settings_.VoiceOutput)) events_.sentenceSaid();
            keys_.キーボードイベント(code);
            // In "KeyBord" output the pending kana were typed as they were chosen; the
            // input method now converts or commits them, so they are pending here no
            // longer (the candidate search would go on looking for words that continue them).
            if (settings_.VoiceOutput == voiceOutput::KeyBord) text_.入力文章.clear();
        });
    }
}

QStringList PanelProcessing::offeredKana(const QString& caption) {
    static const QHash<QString, QStringList> table = buildKanaTable();
    return table.value(caption);
}

void PanelProcessing::入力処理1(const QString& caption) {
    if (events_.closing()) return;

    if (const QStringList offered = offeredKana(caption); !offered.isEmpty()) {
        events_.入力処理1b(offered);
    } else if (auto row = rows_.constFind(caption); row != rows_.constEnd()) {
        (*row)();
    } else {
        // Blank panels and the arrows of the keyboard layout land here.
        text_.入力文章 += caption;
    }
    undoSnapshot();
    if (std::exchange(sentenceEnded_, false)) events_.sentenceEnded();
}

void PanelProcessing::入力確定() {
    // Spaces around the pending kana (ASCII or ideographic, as "空" adds) are not part of a word.
    const QString word = text_.入力文章.trimmed();
    if (characters(word) >= 2) events_.LearnWord(word);
    if (!text_.確定文章.isEmpty() || !text_.入力文章.isEmpty()) {
        text_.確定文章 += text_.入力文章 + kSpace;
        text_.入力文章.clear();
    }
}

void PanelProcessing::テキスト表示() {
    if (!textLine_) return;
    textLine_->setTextLine(text_.確定文章 + QLatin1Char('[') + text_.入力文章 + QLatin1Char(']'));
}

void PanelProcessing::Sub_クイックキーワード(int n) {
    const QString keyword = n >= 1 && n <= 5 ? settings_.QuickKeywords[static_cast<size_t>(n - 1)] : QString();
    text_.読上文章 += kSpace + keyword + kSpace + kSpace;
}

void PanelProcessing::undoSnapshot() {
    text_.UndoIndex = clampUndoIndex(text_.UndoIndex);
    const auto i = static_cast<size_t>(text_.UndoIndex);
    if (text_.確定文章 == text_.UndoConfirmed[i] && text_.入力文章 == text_.UndoPending[i]) return;
    text_.UndoIndex = text_.UndoIndex + 1 > kUndoSlots ? 1 : text_.UndoIndex + 1;
    text_.UndoNewest = text_.UndoIndex;
    text_.UndoConfirmed[static_cast<size_t>(text_.UndoIndex)] = text_.確定文章;
    text_.UndoPending[static_cast<size_t>(text_.UndoIndex)] = text_.入力文章;
}

void PanelProcessing::undoStep() {
    text_.UndoIndex = clampUndoIndex(text_.UndoIndex) - 1;
    if (text_.UndoIndex < 1) text_.UndoIndex = kUndoSlots;
    // Reaching the newest slot again means the ring is used up: the texts stay.
    if (text_.UndoIndex != text_.UndoNewest) {
        text_.確定文章 = text_.UndoConfirmed[static_cast<size_t>(text_.UndoIndex)];
        text_.入力文章 = text_.UndoPending[static_cast<size_t>(text_.UndoIndex)];
    }
}

void PanelProcessing::speak() {
    入力確定();
    events_.sentenceSaid();
    cues_.SpeakCue();
    if (!text_.確定文章.isEmpty() || !text_.入力文章.isEmpty())
        text_.読上文章 += kSpace + text_.確定文章 + text_.入力文章;
    else
        text_.読上文章 += kSpace + historyAt(text_, text_.HistoryIndex);  // repeat the newest sentence
    endSentence();
    events_.発声処理1();
}

void PanelProcessing::endSentence() {
    sentenceEnded_ = true;
    wordLog_.文書out();
    text_.確定文章.clear();
    text_.入力文章.clear();
}

void PanelProcessing::recall() {
    endSentence();
    QStringList list;
    for (int i = 0; i < 10; ++i) list << historyAt(text_, text_.HistoryIndex - i);
    const std::optional<int> picked = events_.変換選択(list);
    // No choice means the chooser's window closed: the screen is going away, leave the texts empty.
    if (!picked || *picked < 0 || *picked >= list.size()) return;
    text_.確定文章 = list[*picked] + kSpace;
    text_.入力文章.clear();
}

}  // namespace vekora
