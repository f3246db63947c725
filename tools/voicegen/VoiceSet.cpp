// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/voicegen/VoiceSet.h"

#include <QSet>
#include <algorithm>
#include <cmath>

namespace vekora::voicegen {
namespace {

constexpr double kTargetRms = 0.16 * 32767;   // about -16 dBFS over the voiced part
constexpr double kPeakLimit = 0.89 * 32767;   // about -1 dBFS
constexpr double kStartThreshold = 0.05;      // of the loudest 5 ms frame
constexpr double kEndThreshold = 0.025;       // lower: keep the tail of a vowel
// Margins and fades are set in milliseconds. The ms() lambda in trimAndLevel turns them into
// sample counts at the recording's rate.
constexpr int kLeadMs = 8, kTailMs = 25, kFadeInMs = 4, kFadeOutMs = 20;
// This mark is not a hiragana, so a segment that starts with it fails isHiragana in segmentsFor
// and marks its word unspeakable.
constexpr QChar kLongVowelMark = u'ー';

// The small kana that join the kana before them into one sound (きゃ, てぃ, ねぇ).
bool isSmallKana(QChar c) { return QStringView(u"ぁぃぅぇぉゃゅょゎ").contains(c); }
bool isHiragana(QChar c) { return c.unicode() >= 0x3041 && c.unicode() <= 0x3096; }
// The geminate っ is a silence before the next sound: nothing joins it.
bool joinsWhatFollows(QChar c) { return c != u'っ'; }

}  // namespace

// Single kana come first, in the listed order. Next come the twelve heads, each with ゃ, ゅ and ょ,
// and then the loanword pairs. segmentsFor keeps this order at the front of its list.
QStringList boardSegments() {
    const QString singles = QStringLiteral(
        "あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほまみむめもやゆよらりるれろわをん"
        "がぎぐげござじずぜぞだぢづでどばびぶべぼぱぴぷぺぽゔ"
        "ぁぃぅぇぉゃゅょっゎゐゑ");
    QStringList out;
    for (QChar c : singles) out << QString(c);
    for (const QString& head : {u"き"_qs, u"し"_qs, u"ち"_qs, u"に"_qs, u"ひ"_qs, u"み"_qs, u"り"_qs, u"ぎ"_qs,
                                u"じ"_qs, u"ぢ"_qs, u"び"_qs, u"ぴ"_qs})
        for (const QString& small : {u"ゃ"_qs, u"ゅ"_qs, u"ょ"_qs}) out << head + small;
    // Pairs for sounds of loanwords.
    for (const QString& p : {u"しぇ"_qs, u"じぇ"_qs, u"ちぇ"_qs, u"てぃ"_qs, u"でぃ"_qs, u"とぅ"_qs, u"どぅ"_qs,
                             u"ふぁ"_qs, u"ふぃ"_qs, u"ふぇ"_qs, u"ふぉ"_qs, u"うぃ"_qs, u"うぇ"_qs, u"うぉ"_qs,
                             u"ゔぁ"_qs, u"ゔぃ"_qs, u"ゔぇ"_qs, u"ゔぉ"_qs, u"つぁ"_qs, u"つぃ"_qs, u"つぇ"_qs,
                             u"つぉ"_qs, u"いぇ"_qs, u"くぁ"_qs, u"ぐぁ"_qs})
        out << p;
    return out;
}

// Example: きゃーっと gives きゃー, っ and と. A ー after っ is not joined and becomes a segment of its own,
// as does a ー that starts a word.
QStringList segmentsOf(const QString& word) {
    QStringList out;
    for (qsizetype i = 0; i < word.size();) {
        const QChar head = word[i++];
        QString seg(head);
        if (joinsWhatFollows(head)) {
            if (i < word.size() && isSmallKana(word[i])) seg += word[i++];
            if (i < word.size() && word[i] == kLongVowelMark) seg += word[i++];
        }
        out << seg;
    }
    return out;
}

QStringList segmentsFor(const QStringList& words, QStringList* unspeakable) {
    QStringList out = boardSegments();
    QSet<QString> seen(out.begin(), out.end());
    for (const QString& w : words) {
        bool whole = true;
        for (const QString& seg : segmentsOf(w)) {
            // Such a word's other segments are still added. segmentsOf never yields an empty
            // segment, so seg[0] always exists.
            if (!isHiragana(seg[0])) {
                whole = false;
                continue;
            }
            if (!seen.contains(seg)) {
                seen.insert(seg);
                out << seg;
            }
        }
        if (!whole && unspeakable) *unspeakable << w;
    }
    return out;
}

bool isSilentSegment(const QString& segment) { return segment == u"っ"_qs; }

QString engineText(const QString& segment) {
    // A small kana that begins a segment sounds as its large form; engines would
    // otherwise spell it out or find no reading for it.
    QString t = segment;
    // Small kana sit one code point before their large forms. Adding 0x60 then gives katakana, so
    // ゃ becomes ヤ and きゃ becomes キャ.
    if (!t.isEmpty() && isSmallKana(t[0])) t[0] = QChar(t[0].unicode() + 1);
    for (QChar& c : t)
        if (isHiragana(c)) c = QChar(c.unicode() + 0x60);
    return t;
}

Pcm silence(int sampleRate, int ms) {
    Pcm p;
    p.sampleRate = sampleRate;
    // Multiplying before dividing keeps the count exact: 48000 Hz and 60 ms give 2880 samples.
    p.samples.assign(static_cast<size_t>(sampleRate) * static_cast<size_t>(ms) / 1000, 0);
    return p;
}

Pcm trimAndLevel(const Pcm& raw) {
    Pcm out;
    out.sampleRate = raw.sampleRate;
    if (raw.samples.empty() || raw.sampleRate <= 0) return out;
    const auto& s = raw.samples;
    const size_t frame = std::max<size_t>(1, size_t(raw.sampleRate) / 200);  // 5 ms
    // Frames round up, so a short last frame is measured too, averaged over its own length.
    const size_t frames = (s.size() + frame - 1) / frame;
    std::vector<double> rms(frames, 0.0);
    for (size_t f = 0; f < frames; ++f) {
        double sum = 0;
        const size_t end = std::min(s.size(), (f + 1) * frame);
        for (size_t i = f * frame; i < end; ++i) sum += double(s[i]) * s[i];
        rms[f] = std::sqrt(sum / double(end - f * frame));
    }
    const double loudest = *std::max_element(rms.begin(), rms.end());
    // All-zero input has nothing to trim to and comes out empty.
    if (loudest <= 0) return out;
    // The loudest frame always passes the start threshold, so first stays below frames. The end
    // scan uses the lower threshold and never goes past first.
    size_t first = 0, last = frames - 1;
    while (first < frames && rms[first] < loudest * kStartThreshold) ++first;
    while (last > first && rms[last] < loudest * kEndThreshold) --last;

    const auto ms = [&](int v) { return size_t(raw.sampleRate) * size_t(v) / 1000; };
    // At 48000 Hz with first 10 and last 50, the kept range runs from 2400 - 384 = 2016 to 12240 +
    // 1200 = 13440. Each end is clamped to the samples.
    const size_t from = first * frame > ms(kLeadMs) ? first * frame - ms(kLeadMs) : 0;
    const size_t to = std::min(s.size(), (last + 1) * frame + ms(kTailMs));

    // Loudness of the voiced frames only, so short and long sounds match.
    double sum = 0;
    size_t n = 0;
    int peak = 0;
    // Quiet frames between first and last are left out of the mean, so a pause inside the sound
    // does not lower the measured loudness.
    for (size_t f = first; f <= last; ++f) {
        if (rms[f] < loudest * kStartThreshold) continue;
        sum += rms[f] * rms[f];
        ++n;
    }
    for (size_t i = from; i < to; ++i) peak = std::max(peak, std::abs(int(s[i])));
    const double voicedRms = n ? std::sqrt(sum / double(n)) : loudest;
    // The smaller gain wins. A voiced RMS of 2000 asks for about 2.62, a peak of 20000 allows
    // about 1.46, so 1.46 is used.
    const double gain = std::min(kTargetRms / voicedRms, peak > 0 ? kPeakLimit / peak : 1.0);

    const size_t len = to - from;
    // Each fade is at most half the kept length, so the two never overlap. A zero-length fade
    // skips its ramp, which avoids dividing by zero.
    const size_t fadeIn = std::min(len / 2, ms(kFadeInMs));
    const size_t fadeOut = std::min(len / 2, ms(kFadeOutMs));
    out.samples.resize(len);
    for (size_t i = 0; i < len; ++i) {
        double v = s[from + i] * gain;
        if (i < fadeIn) v *= double(i) / double(fadeIn);
        if (len - i <= fadeOut) v *= double(len - i - 1) / double(fadeOut);
        out.samples[i] = std::int16_t(std::clamp(std::lround(v), -32768L, 32767L));
    }
    return out;
}

// Example: 0.4123 s gives 413 + 20 = 433 ms, rounded up to 440.
int intervalFor(double longestSeconds) {
    // A small gap after the longest file, rounded up to 10 ms.
    const int ms = int(std::ceil(longestSeconds * 1000.0)) + 20;
    return (ms + 9) / 10 * 10;
}

}  // namespace vekora::voicegen
