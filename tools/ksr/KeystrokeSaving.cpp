// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/ksr/KeystrokeSaving.h"

#include "board/Layout.h"
#include "board/panel/PanelProcessing.h"
#include "core/Settings.h"
#include "core/TextState.h"
#include "core/VirtualRuntime.h"
#include "prediction/CandidateWindow.h"
#include "prediction/Prediction.h"
#include "switches/SwitchPolling.h"

#include <QHash>
#include <QRegularExpression>
#include <algorithm>
#include <vector>

namespace vekora {

namespace {

// Counts the switch scanning it takes to type sentences on the standard board, once kana by kana
// and once with word prediction and next-word lists, so the two costs can be compared. Board maps
// each kana to its panel and its place in that panel's list. Two Typist objects add up scan steps,
// presses and selections into the report's two TypingCost fields. measureSaving drives both
// through each sentence and runs the program's own Prediction search. It also updates the
// dictionary and the learned sentences as it goes, so later sentences and passes see what earlier
// ones taught.
constexpr int kColumns = 10;
// Panels are numbered down each column: panel / kRows is the column and panel % kRows the row, so
// panel 13 is column 2, row 1.
constexpr int kRows = 6;
const QString kConfirmPanel = QStringLiteral("確");
const QString kSpeakPanel = QStringLiteral("♪");

// Where a kana is on the board: its panel, and its place among the kana that panel offers.
struct KanaPlace {
    int panel = 0;
    int offeredIndex = 0;
    QStringList offered;
};

class Board {
public:
    // If two panels offer the same kana, QHash::insert keeps the later panel. If no caption
    // matches the confirm or speak panel, that panel stays 0.
    Board() {
        const PanelCaptions cells = layoutCells(StandardLayoutText);
        for (int i = 0; i < kPanelCount; ++i) {
            const QStringList offered = PanelProcessing::offeredKana(cells[static_cast<size_t>(i)]);
            for (int k = 0; k < offered.size(); ++k) kana_.insert(offered[k], {i, k, offered});
            if (cells[static_cast<size_t>(i)] == kConfirmPanel) confirm_ = i;
            if (cells[static_cast<size_t>(i)] == kSpeakPanel) speak_ = i;
        }
    }
    // Returns nullptr for a character no panel offers. measureSaving uses this to drop whole
    // words, and later dereferences places without checking because only typable words remain.
    const KanaPlace* place(const QString& kana) const {
        auto it = kana_.constFind(kana);
        return it == kana_.cend() ? nullptr : &*it;
    }
    int confirmPanel() const { return confirm_; }
    int speakPanel() const { return speak_; }

private:
    QHash<QString, KanaPlace> kana_;
    int confirm_ = 0;
    int speak_ = 0;
};

// One typist: the XY scan's column is remembered from pick to pick.
class Typist {
public:
    explicit Typist(TypingCost& cost) : cost_(cost) {}
    // The column scan goes forward from the last column used and wraps; the row scan starts at the
    // top. For example, going from column 8 to panel 13 (column 2, row 1) costs (2 - 8 + 10) % 10
    // = 4 column steps plus 1 row step, and 2 presses.
    void pickPanel(int panel) {
        const int column = panel / kRows, row = panel % kRows;
        cost_.selections += 1;
        cost_.presses += 2;
        cost_.scanSteps += (column - column_ + kColumns) % kColumns + row;
        column_ = column;
    }
    // The list scan starts at the first text, so position k costs k steps and one press. Position
    // 0 costs no steps.
    void pickFromList(int position) {
        cost_.selections += 1;
        cost_.presses += 1;
        cost_.scanSteps += position;
    }

private:
    TypingCost& cost_;
    int column_ = 0;
};

// A zero baseline gives 0 instead of dividing by zero. For example, 200 without and 150 with gives
// 25.0; a negative result means prediction cost more.
double percentSaved(long long without, long long with) {
    return without > 0 ? 100.0 * double(without - with) / double(without) : 0.0;
}

}  // namespace

double SavingReport::savedSelectionsPercent() const {
    return percentSaved(withoutPrediction.selections, withPrediction.selections);
}
double SavingReport::savedStepsPercent() const {
    return percentSaved(withoutPrediction.scanSteps, withPrediction.scanSteps);
}

double SavingReport::savedIntervalsPercent() const {
    return percentSaved(withoutPrediction.scanIntervals(), withPrediction.scanIntervals());
}

QString SavingReport::passLine(int pass) const {
    const long long intervals = withPrediction.scanIntervals();
    // At 1 s per interval the interval count is in seconds. For example, 300 kana over 600
    // intervals gives 30.0 kana per minute.
    const double perMinute = intervals > 0 ? 60.0 * kana / double(intervals) : 0.0;
    QString line = QStringLiteral("pass %1: %2 selections (%3 % saved), %4 scan steps (%5 % saved), %6 scan intervals "
                                  "(%7 % saved), %8 kana/min at 1 s per step")
                       .arg(pass)
                       .arg(withPrediction.selections)
                       .arg(savedSelectionsPercent(), 0, 'f', 1)
                       .arg(withPrediction.scanSteps)
                       .arg(savedStepsPercent(), 0, 'f', 1)
                       .arg(intervals)
                       .arg(savedIntervalsPercent(), 0, 'f', 1)
                       .arg(perMinute, 0, 'f', 1);
    // The list share is added only when some list was shown, which also keeps the division from
    // being by zero.
    if (listsShown > 0)
        line += QStringLiteral("; next-word lists used: %1 of %2 (%3 %)")
                    .arg(listsUsed)
                    .arg(listsShown)
                    .arg(100.0 * listsUsed / listsShown, 0, 'f', 1);
    return line + u'\n';
}

QString SavingReport::text() const {
    QString out;
    out += QStringLiteral("sentences: %1, words: %2, kana: %3\n").arg(sentences).arg(words).arg(kana);
    if (untypableWords > 0)
        out += QStringLiteral("left out: %1 words with characters the board does not type\n").arg(untypableWords);
    out += QStringLiteral("without prediction: %1 selections, %2 scan steps\n")
               .arg(withoutPrediction.selections)
               .arg(withoutPrediction.scanSteps);
    out += QStringLiteral("with prediction: %1 selections, %2 scan steps\n")
               .arg(withPrediction.selections)
               .arg(withPrediction.scanSteps);
    out += QStringLiteral("saved: %1 % of selections, %2 % of scan steps\n")
               .arg(savedSelectionsPercent(), 0, 'f', 1)
               .arg(savedStepsPercent(), 0, 'f', 1);
    return out;
}

SavingReport measureSaving(const QStringList& sentences, Dictionary& dict, const Options& options,
                           LearnedSpeech& learned, const GeneralModel& general, QString* trace) {
    // Built once for the whole process from the standard layout, and shared by every pass.
    static const Board board;
    VirtualRuntime rt;
    Settings settings;  // the default candidate limit and dictionary priority
    settings.options = options;
    // The chooser is never run: the search fills the list and the typist picks from it.
    NullCues cues;
    SwitchPolling switches(rt, settings, cues, nullptr);
    NullCandidateView view;
    // f2 holds the candidate list that the search appends to. Its list and its count are written
    // directly below for each kana.
    CandidateWindow f2(rt, settings, cues, switches, view);
    TextState text;
    NullKeyOutput keys;
    Prediction prediction(dict, f2, settings, text, keys);
    const bool nextWords = options.NextWordPrediction != 0;

    SavingReport report;
    Typist plain(report.withoutPrediction);
    Typist predicted(report.withPrediction);
    // Matches ideographic spaces as well as ASCII white space.
    static const QRegularExpression blanks(QStringLiteral("[\\s\u3000]+"));
    // The interval totals at the last trace line, so that each line shows only what its word cost.
    long long mark = 0, plainMark = 0;
    auto note = [&](const QString& what, const QString& how) {
        if (!trace) return;
        const long long with = report.withPrediction.scanIntervals(), without = report.withoutPrediction.scanIntervals();
        *trace += QStringLiteral("%1\t%2\t%3\t%4\n").arg(what, how).arg(with - mark).arg(without - plainMark);
        mark = with;
        plainMark = without;
    };
    for (const QString& sentence : sentences) {
        QStringList words;
        // A word is kept only if every one of its characters has a panel. Dropped words count
        // toward neither cost.
        for (const QString& word : sentence.split(blanks, Qt::SkipEmptyParts)) {
            bool typable = true;
            for (QChar c : word) typable = typable && board.place(QString(c));
            if (typable)
                words << word;
            else
                ++report.untypableWords;
        }
        // A sentence with no typable word is not counted and gets no ♪.
        if (words.isEmpty()) continue;
        ++report.sentences;

        QStringList said;  // the words confirmed so far
        bool listOpen = false;  // a word was just taken from a list: the next-word list opens
        std::vector<NextWordItem> list;
        // The list is built from the words said so far in this sentence. It counts as shown only
        // if it is not empty.
        auto openList = [&] {
            list = nextWords ? buildNextWordList(learned, general, said) : std::vector<NextWordItem>{};
            listOpen = !list.empty();
            if (listOpen) ++report.listsShown;
        };
        // Leaving an open list unused costs one press at position 0, with no scan steps.
        auto closeList = [&] {
            if (!listOpen) return;
            predicted.pickFromList(0);  // "閉じる"
            listOpen = false;
        };

        for (qsizetype w = 0; w < words.size();) {
            const QString& word = words[w];
            if (listOpen) {
                // The sentence that says the rest, else the word.
                int pick = -1;
                qsizetype taken = 0;
                // The longest sentence item that matches the coming words wins. A word item is
                // taken only while nothing has matched yet. For example, with the list [word きょう,
                // sentence きょう は] and the words きょう は …, pick is 1 and taken is 2.
                for (size_t k = 0; k < list.size(); ++k) {
                    const NextWordItem& item = list[k];
                    if (item.kind == NextWordItem::Kind::Sentence && item.words.size() > taken &&
                        words.mid(w, item.words.size()) == item.words) {
                        pick = static_cast<int>(k);
                        taken = item.words.size();
                    } else if (item.kind == NextWordItem::Kind::Word && taken == 0 && item.text == word) {
                        pick = static_cast<int>(k);
                        taken = 1;
                    }
                }
                if (pick >= 0) {
                    predicted.pickFromList(pick);
                    ++report.listsUsed;
                    // The plain typist still types every taken word kana by kana and confirms it,
                    // so both costs cover the same text. The dictionary's use count goes up on the
                    // first entry with the same text, and entries are searched from 1 to
                    // DictEntryCount inclusive.
                    for (qsizetype i = 0; i < taken; ++i) {
                        const QString& t = words[w + i];
                        report.words += 1;
                        report.kana += static_cast<int>(t.size());
                        for (QChar c : t) {
                            const KanaPlace* p = board.place(QString(c));
                            plain.pickPanel(p->panel);
                            plain.pickFromList(p->offeredIndex);
                        }
                        plain.pickPanel(board.confirmPanel());
                        for (int e = 1; e <= dict.DictEntryCount; ++e)
                            if (dict.DictWords[static_cast<size_t>(e)] == t) {
                                dict.CountUse(e);
                                break;
                            }
                        said << t;
                    }
                    note(words.mid(w, taken).join(u' '),
                         QStringLiteral("%1 %2").arg(list[static_cast<size_t>(pick)].kind == NextWordItem::Kind::Sentence
                                                         ? QStringLiteral("sentence")
                                                         : QStringLiteral("next"))
                             .arg(pick));
                    // After a pick the list opens again at once, now built from the longer said
                    // list.
                    w += taken;
                    openList();
                    continue;
                }
                // Nothing matched: the list is closed, and the word is typed as usual below.
                closeList();
            }

            ++report.words;
            report.kana += static_cast<int>(word.size());
            std::vector<const KanaPlace*> places;
            for (QChar c : word) places.push_back(board.place(QString(c)));
            for (const KanaPlace* p : places) {
                plain.pickPanel(p->panel);
                plain.pickFromList(p->offeredIndex);
            }
            plain.pickPanel(board.confirmPanel());

            QString pending;
            bool taken = false;
            int takenAt = 0;
            // For each kana, its panel is picked, and the panel's kana become both the candidate
            // list and the prefixes pending + kana. AddDictionaryWords then appends dictionary
            // words after position n. If the whole word is there, it is picked; otherwise the kana
            // is picked and pending grows.
            for (const KanaPlace* p : places) {
                predicted.pickPanel(p->panel);
                const int n = static_cast<int>(p->offered.size());
                for (int k = 0; k < n; ++k) {
                    f2.CandidateList[static_cast<size_t>(k)] = p->offered[k];
                    prediction.PrefixList[static_cast<size_t>(k)] = pending + p->offered[k];
                }
                f2.p変換項目数 = n;
                prediction.PrefixCount = n;
                prediction.AddDictionaryWords();
                // The scan starts at n, skipping the panel's own kana, and takes only the first
                // entry equal to the word.
                for (int k = n; k < f2.p変換項目数 && !taken; ++k) {
                    if (f2.CandidateList[static_cast<size_t>(k)] != word) continue;
                    predicted.pickFromList(k);
                    dict.CountUse(prediction.CandidateEntry[static_cast<size_t>(k + 1)]);
                    taken = true;
                    takenAt = k;
                }
                // Once the word is taken, the kana of this panel is not picked.
                if (taken) break;
                predicted.pickFromList(p->offeredIndex);
                pending += p->offered[p->offeredIndex];
            }
            said << word;
            ++w;
            if (taken) {
                openList();
            } else {
                // Confirming typed kana learns them as a word, as the confirm panel does.
                predicted.pickPanel(board.confirmPanel());
                // Single kana are not learned.
                if (pending.size() >= 2) dict.LearnWord(pending);
            }
            // In "list L K", L is the number of panels picked before the word was taken from the
            // list. For example, a word taken at its second kana has pending of size 1, so L is 2.
            note(word, taken ? QStringLiteral("list %1 %2").arg(pending.size() + 1).arg(takenAt) : QStringLiteral("typed"));
        }

        // The sentence is said: ♪ from the list, or from its panel.
        plain.pickPanel(board.speakPanel());
        bool spoken = false;
        // With a list open, ♪ is taken from its End item and counts as a list used. If there is no
        // End item, the list is closed and ♪ comes from the speak panel, which the plain typist
        // always uses.
        if (listOpen) {
            for (size_t k = 0; k < list.size() && !spoken; ++k)
                if (list[k].kind == NextWordItem::Kind::End) {
                    predicted.pickFromList(static_cast<int>(k));
                    ++report.listsUsed;
                    spoken = true;
                }
            if (!spoken) closeList();
        }
        if (!spoken) predicted.pickPanel(board.speakPanel());
        note(LearnedSpeech::kEnd, spoken ? QStringLiteral("next") : QStringLiteral("panel"));
        // Learned only after the sentence's ♪, so the next sentence's lists can draw on it but
        // this one's could not.
        if (nextWords) learned.learnSentence(said);
    }
    return report;
}

}  // namespace vekora
