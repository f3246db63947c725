// SPDX-License-Identifier: GPL-3.0-or-later
#include "prediction/Dictionary.h"
#include "core/Log.h"

#include "core/AtomicFile.h"
#include "core/ShiftJis.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QStringDecoder>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <utility>

namespace vekora {

namespace {

// Text a carer wrote with an ordinary Linux editor: strict UTF-8 (a leading
// byte-order mark is dropped) with at least one character beyond ASCII.
std::optional<QString> fromUtf8Text(const QByteArray& bytes) {
    // A file of ASCII bytes alone is not taken as UTF-8, so decodeFile reads it as Shift-JIS.
    if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return std::nullopt;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    // Any malformed sequence rejects the whole UTF-8 reading, not just its line.
    if (utf8.hasError()) return std::nullopt;
    return text;
}

// Logs under the lcDictionary category.
void warn(const QString& what) { qCWarning(lcDictionary, "%s", qPrintable(what)); }

// The leading number of a count field: blanks, an optional sign, digits with an
// optional fraction and exponent. Anything else ends it; no number gives 0.
double leadingNumber(const QString& field) {
    // Builds an ASCII copy of the numeric prefix alone, so strtod never sees what follows it, and
    // a 'd' or 'D' exponent becomes 'e'. For example, " 12.5d3x" becomes "12.5e3", which is 12500.
    std::string s;
    qsizetype i = 0;
    const qsizetype n = field.size();
    while (i < n && (field[i] == u' ' || field[i] == u'\t')) ++i;
    auto digitAt = [&](qsizetype k) { return k < n && field[k] >= u'0' && field[k] <= u'9'; };
    if (i < n && (field[i] == u'+' || field[i] == u'-')) s += static_cast<char>(field[i++].unicode());
    bool any = false;
    while (digitAt(i)) {
        s += static_cast<char>(field[i++].unicode());
        any = true;
    }
    if (i < n && field[i] == u'.') {
        s += '.';
        ++i;
        while (digitAt(i)) {
            s += static_cast<char>(field[i++].unicode());
            any = true;
        }
    }
    // A bare sign or point, with no digits, gives 0.
    if (!any) return 0;
    if (i < n && (field[i] == u'e' || field[i] == u'E' || field[i] == u'd' || field[i] == u'D')) {
        qsizetype k = i + 1;
        std::string exp = "e";
        if (k < n && (field[k] == u'+' || field[k] == u'-')) exp += static_cast<char>(field[k++].unicode());
        // An exponent letter with no digits after it is dropped: "7e" gives 7.
        if (digitAt(k)) {
            while (digitAt(k)) exp += static_cast<char>(field[k++].unicode());
            s += exp;
        }
    }
    // An exponent too large for a double gives infinity here; parseLine clamps it to the 32-bit
    // limit.
    return std::strtod(s.c_str(), nullptr);
}

}  // namespace

// Entries are 1-based and slot 0 is never used. Slots 1 to SystemEntryCount hold the system part,
// and the slots after them up to DictEntryCount hold the user part.
Dictionary::Dictionary(QString jisyoDir)
    : DictWords(kCapacity + 1), DictCounts(kCapacity + 1, 0), dir_(std::move(jisyoDir)) {}

QString Dictionary::systemPath() const { return dir_ + QStringLiteral("/kihon.txt"); }
QString Dictionary::userPath() const { return dir_ + QStringLiteral("/user.txt"); }
QString Dictionary::systemBackupPath() const { return dir_ + QStringLiteral("/kihon-b.txt"); }
QString Dictionary::userBackupPath() const { return dir_ + QStringLiteral("/user-b.txt"); }
QString Dictionary::userUntrimmedPath() const { return dir_ + QStringLiteral("/user-untrimmed.txt"); }
QString Dictionary::userOrderPath() const { return dir_ + QStringLiteral("/user-order.txt"); }

namespace {
const QString kSetAsideStamp = QStringLiteral("yyyyMMdd-HHmmss");
const QString kSetAsidePrefix = QStringLiteral("user-damaged-");
}  // namespace

// The stamp has one-second precision, so setUserFileAside steps ahead a second when the name is
// taken.
QString Dictionary::userSetAsidePath(const QDateTime& when) const {
    return dir_ + u'/' + kSetAsidePrefix + when.toString(kSetAsideStamp) + QStringLiteral(".txt");
}

std::vector<Dictionary::SetAside> Dictionary::userFilesSetAside(const QString& jisyoDir) {
    std::vector<SetAside> found;
    // The stamps sort as text in time order, so the reversed listing puts the newest set-aside
    // first.
    const QStringList names = QDir(jisyoDir).entryList({kSetAsidePrefix + QStringLiteral("*.txt")}, QDir::Files,
                                                       QDir::Name | QDir::Reversed);
    for (const QString& name : names) {
        // The stamp is as many characters as the pattern, 15. Names whose stamp does not parse are
        // skipped.
        const QString stamp = name.mid(kSetAsidePrefix.size(), kSetAsideStamp.size());
        const QDateTime when = QDateTime::fromString(stamp, kSetAsideStamp);
        if (when.isValid()) found.push_back({jisyoDir + u'/' + name, when});
    }
    return found;
}

Dictionary::Line Dictionary::parseLine(const QString& line) {
    Line result;
    // Only the first colon splits the line, so the text may hold colons: "3:a:b" gives count 3 and
    // text "a:b".
    const qsizetype colon = line.indexOf(u':');
    if (colon < 0) {
        // A line without a colon is all text and keeps Line's default count.
        result.text = line;
        return result;
    }
    result.text = line.mid(colon + 1);
    // Rounded half to even; a count beyond 32 bits is clamped, so one damaged
    // line cannot cut off the rest of the dictionary.
    const double v = std::nearbyint(leadingNumber(line.left(colon)));
    constexpr double lo = std::numeric_limits<std::int32_t>::min();
    constexpr double hi = std::numeric_limits<std::int32_t>::max();
    // "2.5:x" gives 2 and "3.5:x" gives 4; "9999999999:x" gives 2147483647.
    result.count = static_cast<std::int32_t>(std::clamp(v, lo, hi));
    return result;
}

// Writes entries first to last inclusive as "count:text" with CRLF endings, in Shift-JIS. An empty
// range (last < first) gives no bytes.
QByteArray Dictionary::formatLines(const std::vector<QString>& words, const std::vector<std::int32_t>& counts,
                                   int first, int last) {
    QString text;
    text.reserve(std::max(0, last - first + 1) * 16);
    for (int e = first; e <= last; ++e) {
        text += QString::number(counts[static_cast<size_t>(e)]);
        text += u':';
        text += words[static_cast<size_t>(e)];
        text += QStringLiteral("\r\n");
    }
    return toShiftJis(text).bytes;
}

// True only for strict UTF-8 that holds non-ASCII characters. Bytes that fail as Shift-JIS must be
// UTF-8. Bytes that decode both ways count as UTF-8 only if they yield a character in U+3000 to
// U+FFEF.
bool Dictionary::readsAsUtf8(const QByteArray& bytes) {
    const std::optional<QString> utf8 = fromUtf8Text(bytes);
    if (!utf8) return false;
    bool invalid = false;
    fromShiftJis(bytes, &invalid);
    if (invalid) return true;
    // Both readings are clean: UTF-8 when it gives Japanese text (kana, kanji
    // or full-width forms), as a carer's file does.
    return std::any_of(utf8->begin(), utf8->end(),
                       [](QChar c) { return c.unicode() >= 0x3000 && c.unicode() <= 0xFFEF && !c.isSurrogate(); });
}

// The lines are filled even when the result is false, so callers get the words of a damaged file
// too.
bool Dictionary::decodeFile(const QByteArray& bytes, std::vector<Line>& lines, QString* problem) {
    bool clean = true;
    // A carer's editor writes UTF-8; such a file is read as it was meant and
    // written back in Shift-JIS, unless a word of it has no Shift-JIS form.
    QString text;
    if (readsAsUtf8(bytes)) {
        text = *fromUtf8Text(bytes);
        if (toShiftJis(text).lossy) {
            clean = false;
            if (problem) *problem = QStringLiteral("holds characters Shift-JIS cannot keep");
        }
    } else {
        bool invalid = false;
        text = fromShiftJis(bytes, &invalid);
        if (invalid) {
            clean = false;
            if (problem) *problem = QStringLiteral("holds bytes that are not Shift-JIS");
        }
    }
    qsizetype pos = 0;
    const qsizetype n = text.size();
    while (pos < n) {
        qsizetype end = text.indexOf(u'\n', pos);
        if (end < 0) end = n;
        qsizetype stop = end;
        // One CR before the LF is dropped, so CRLF lines from formatLines and LF lines from an
        // editor read alike. A last line without a newline is kept.
        if (stop > pos && text[stop - 1] == u'\r') --stop;
        Line parsed = parseLine(text.mid(pos, stop - pos));
        pos = end + 1;
        // An entry without text can never be offered; it would only take room.
        if (!parsed.text.isEmpty()) lines.push_back(std::move(parsed));
    }
    return clean;
}

// Missing when readWholeFile gives nothing, Damaged with the problem logged, and Complete
// otherwise.
Dictionary::ReadResult Dictionary::readLines(const QString& path, std::vector<Line>& lines) const {
    const std::optional<QByteArray> bytes = readWholeFile(path);
    if (!bytes) return ReadResult::Missing;
    QString problem;
    if (decodeFile(*bytes, lines, &problem)) return ReadResult::Complete;
    warn(QStringLiteral("%1 %2").arg(path, problem));
    return ReadResult::Damaged;
}

// Stops without notice at kCapacity, leaving the rest of lines unread.
void Dictionary::append(std::vector<Line>& lines, bool systemPart) {
    for (Line& l : lines) {
        if (DictEntryCount >= kCapacity) return;
        ++DictEntryCount;
        if (systemPart) ++SystemEntryCount;
        DictWords[static_cast<size_t>(DictEntryCount)] = std::move(l.text);
        DictCounts[static_cast<size_t>(DictEntryCount)] = l.count;
    }
}

void Dictionary::trimUserLines(std::vector<Line>& lines) {
    // The number of user entries that may stay. When SystemEntryCount is at least kTrimTo, this is
    // 0 and every user line is dropped from memory.
    const auto room = static_cast<size_t>(std::max(kTrimTo, SystemEntryCount) - SystemEntryCount);
    const size_t had = lines.size();
    // Highest counts first; lines with equal counts keep their file order.
    std::stable_sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) { return a.count > b.count; });
    lines.resize(room);
    // The whole file stays on disk once, so nothing the user wrote is lost.
    const bool kept = QFileInfo::exists(userUntrimmedPath()) || copyFileAtomically(userPath(), userUntrimmedPath());
    warn(QStringLiteral("%1 holds %2 entries, more than fit; the %3 most used are kept%4")
             .arg(userPath())
             .arg(had)
             .arg(room)
             .arg(kept ? QStringLiteral(", the whole file stays in %1").arg(userUntrimmedPath()) : QString()));
}

// When the rename fails, lines are left as they are and the load keeps the result Damaged, so the
// user file is not rewritten.
bool Dictionary::setUserFileAside(std::vector<Line>& lines) {
    QDateTime when = QDateTime::currentDateTime();
    QString aside = userSetAsidePath(when);
    while (QFileInfo::exists(aside)) aside = userSetAsidePath(when = when.addSecs(1));
    if (!QFile::rename(userPath(), aside)) {
        warn(QStringLiteral("%1 could not be set aside; learned words are not saved").arg(userPath()));
        return false;
    }
    const size_t had = lines.size();
    // Words holding U+FFFD, or with no Shift-JIS form, are left out of the new file; they stay in
    // the set-aside copy.
    std::erase_if(lines, [](const Line& l) { return l.text.contains(QChar(0xFFFD)) || toShiftJis(l.text).lossy; });
    warn(QStringLiteral("%1 was set aside as %2; its %3 clean words go on in a new %1 (%4 left out)")
             .arg(userPath(), aside)
             .arg(lines.size())
             .arg(had - lines.size()));
    return true;
}

void Dictionary::trimUserPart() {
    // The whole dictionary is cut back to keep entries, but never below the system part. For
    // example, with kTrimTo 5000 and 3000 system entries, the 2000 most used user entries stay.
    const int keep = std::max(kTrimTo, SystemEntryCount);
    if (DictEntryCount <= keep) return;
    const int first = SystemEntryCount + 1;
    // Which entries stay: the most used, newer words first among equal counts;
    // those that stay keep their sorted order.
    std::vector<int> byWorth;
    for (int e = first; e <= DictEntryCount; ++e) byWorth.push_back(e);
    std::stable_sort(byWorth.begin(), byWorth.end(), [this](int a, int b) {
        const auto ca = DictCounts[static_cast<size_t>(a)], cb = DictCounts[static_cast<size_t>(b)];
        if (ca != cb) return ca > cb;
        // Among equal counts, a word learned in this run ranks above one that was not; otherwise
        // the stable sort keeps position order.
        return learnedThisRun_.contains(DictWords[static_cast<size_t>(a)]) &&
               !learnedThisRun_.contains(DictWords[static_cast<size_t>(b)]);
    });
    const size_t room = static_cast<size_t>(std::max(0, keep - SystemEntryCount));
    // Marking by index lets the compaction below keep the survivors in their position order.
    std::vector<bool> stays(static_cast<size_t>(DictEntryCount + 1), false);
    for (size_t i = 0; i < std::min(room, byWorth.size()); ++i) stays[static_cast<size_t>(byWorth[i])] = true;
    int to = first;
    for (int e = first; e <= DictEntryCount; ++e) {
        if (!stays[static_cast<size_t>(e)]) continue;
        if (to != e) {
            DictWords[static_cast<size_t>(to)] = std::move(DictWords[static_cast<size_t>(e)]);
            DictCounts[static_cast<size_t>(to)] = DictCounts[static_cast<size_t>(e)];
        }
        ++to;
    }
    // Freed slots are cleared so that no stale word or count stays behind DictEntryCount.
    for (int e = to; e <= DictEntryCount; ++e) {
        DictWords[static_cast<size_t>(e)].clear();
        DictCounts[static_cast<size_t>(e)] = 0;
    }
    DictEntryCount = to - 1;
}

void Dictionary::LoadDictionary() {
    // A missing file is restored from its backup before anything is read.
    if (!QFileInfo::exists(systemPath())) copyFileAtomically(systemBackupPath(), systemPath());
    if (!QFileInfo::exists(userPath())) copyFileAtomically(userBackupPath(), userPath());

    HalveCountsOnSave = false;
    learnedSinceLoad_.clear();
    loadedOrder_.clear();
    if (const std::optional<QByteArray> order = readWholeFile(userOrderPath()))
        loadedOrder_ = QString::fromUtf8(*order).split(u'\n', Qt::SkipEmptyParts);
    DictEntryCount = 0;
    SystemEntryCount = 0;
    systemComplete_ = false;
    systemDamaged_ = false;
    userDamaged_ = false;
    // A user file that does not exist holds nothing the save could shorten.
    userComplete_ = !QFileInfo::exists(userPath());

    std::vector<Line> lines;
    ReadResult sys = readLines(systemPath(), lines);
    longestSystemWord_ = 0;
    // Measured over every line read, including those past kCapacity.
    for (const Line& l : lines) longestSystemWord_ = std::max(longestSystemWord_, characters(l.text));
    // Full means the file read cleanly but holds more than fits.
    if (sys == ReadResult::Complete && lines.size() > static_cast<size_t>(kCapacity)) sys = ReadResult::Full;
    append(lines, true);
    // A full or unreadable system file ends the load before the user file is read. systemComplete_
    // stays false, so SaveDictionary does not rewrite the system file, and an existing user file
    // is not rewritten either.
    if (sys == ReadResult::Full || sys == ReadResult::Missing) {
        if (sys == ReadResult::Full) warn(QStringLiteral("%1 holds more entries than fit").arg(systemPath()));
        else warn(QStringLiteral("cannot read %1").arg(systemPath()));
        return;
    }
    // A damaged system file still offers its words; it is only not rewritten.
    systemComplete_ = sys == ReadResult::Complete;
    systemDamaged_ = sys == ReadResult::Damaged;
    if (systemDamaged_) warn(QStringLiteral("%1 will not be rewritten").arg(systemPath()));
    lines.clear();
    ReadResult user = readLines(userPath(), lines);
    // The user's words are never frozen by one bad byte: the file is kept aside
    // as it is and the words go on in a clean one.
    if (user == ReadResult::Damaged && setUserFileAside(lines)) user = ReadResult::Complete;
    userDamaged_ = user == ReadResult::Damaged;
    // Only a complete user file is trimmed. Any other user file is cut only by append's stop at
    // kCapacity.
    if (user == ReadResult::Complete && static_cast<size_t>(DictEntryCount) + lines.size() > static_cast<size_t>(kCapacity))
        trimUserLines(lines);
    append(lines, false);
    if (user == ReadResult::Complete) {
        userComplete_ = true;
    } else if (QFileInfo::exists(userPath())) {
        userComplete_ = false;
        if (user == ReadResult::Missing)
            warn(QStringLiteral("%1 was not read to its end; it will not be rewritten").arg(userPath()));
    }
}

void Dictionary::sortPart(int first, int last) {
    if (last <= first) return;
    std::vector<std::pair<std::int32_t, QString>> part;
    part.reserve(static_cast<size_t>(last - first + 1));
    for (int e = first; e <= last; ++e)
        part.emplace_back(DictCounts[static_cast<size_t>(e)], std::move(DictWords[static_cast<size_t>(e)]));
    // Stable by descending count: counts 3, 5, 3 become 5, 3, 3, with the two 3s in their old
    // order.
    std::stable_sort(part.begin(), part.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (int e = first; e <= last; ++e) {
        auto& [count, word] = part[static_cast<size_t>(e - first)];
        DictCounts[static_cast<size_t>(e)] = count;
        DictWords[static_cast<size_t>(e)] = std::move(word);
    }
}

std::optional<QString> Dictionary::SaveDictionary() {
    // The backups copy the files as they are on disk, before this save replaces them.
    QDir().mkpath(dir_);
    // A file that did not decode cleanly is not copied over its backup, which
    // may hold the last good version of it.
    if (!userDamaged_ && QFileInfo::exists(userPath())) copyFileAtomically(userPath(), userBackupPath());
    if (!systemDamaged_ && QFileInfo::exists(systemPath())) copyFileAtomically(systemPath(), systemBackupPath());

    SortSystemEntries();
    SortUserEntries();

    // Trimming drops the least used user words; the system part is never cut.
    trimUserPart();

    if (HalveCountsOnSave) {
        // Integer halving, so 7 becomes 3 and 1 becomes 0. It applies to both parts, after the
        // trim has judged the full counts.
        for (int e = 1; e <= DictEntryCount; ++e) DictCounts[static_cast<size_t>(e)] /= 2;
    }

    // A file the load did not read to its end is left as it is: rewriting it
    // from memory would shorten it, and the user's learned words are their own.
    // A system file the carer made read-only is their lock; the user's words are
    // still saved.
    if (systemComplete_ && isWriteProtected(systemPath())) {
        warn(QStringLiteral("%1 is write-protected; it is not saved").arg(systemPath()));
    } else if (systemComplete_) {
        // If the system write fails, the call returns at once and the user file is not written.
        if (auto err = writeFileAtomically(systemPath(), formatLines(DictWords, DictCounts, 1, SystemEntryCount)))
            return QStringLiteral("cannot write %1: %2").arg(systemPath(), *err);
    }
    if (userComplete_ && isWriteProtected(userPath())) {
        warn(QStringLiteral("%1 is write-protected; it is not saved").arg(userPath()));
    } else if (userComplete_) {
        if (auto err = writeFileAtomically(userPath(),
                                           formatLines(DictWords, DictCounts, SystemEntryCount + 1, DictEntryCount)))
            return QStringLiteral("cannot write %1: %2").arg(userPath(), *err);
        // The order file is written only after the user file has been saved.
        saveUserOrder();
    }
    return std::nullopt;
}

// User words that are in neither the order file nor the words learned since load come first, in
// dictionary order. Then come those in the loaded order, then those learned since load. Each word
// appears once, and words no longer in the user part drop out.
QStringList Dictionary::userWordsOldestFirst() const {
    QSet<QString> user;
    for (int e = SystemEntryCount + 1; e <= DictEntryCount; ++e) user.insert(DictWords[static_cast<size_t>(e)]);
    QSet<QString> placed;
    QStringList known;
    auto place = [&](const QString& w, QStringList& into) {
        if (!user.contains(w) || placed.contains(w)) return;
        placed.insert(w);
        into << w;
    };
    for (const QString& w : loadedOrder_) place(w, known);
    QStringList learned;
    for (const QString& w : learnedSinceLoad_) place(w, learned);
    QStringList older;
    for (int e = SystemEntryCount + 1; e <= DictEntryCount; ++e) place(DictWords[static_cast<size_t>(e)], older);
    return older + known + learned;
}

// Only the order of learning is kept here; losing this file loses no word.
void Dictionary::saveUserOrder() const {
    const QStringList order = userWordsOldestFirst();
    const bool exists = QFileInfo::exists(userOrderPath());
    // Nothing is written when the order is unchanged, or when there is no order and no file.
    if ((order == loadedOrder_ && exists) || (order.isEmpty() && !exists)) return;
    QByteArray bytes;
    for (const QString& w : order) bytes += w.toUtf8() + '\n';
    if (auto err = writeFileAtomically(userOrderPath(), bytes))
        warn(QStringLiteral("cannot write %1: %2").arg(userOrderPath(), *err));
}

bool Dictionary::RemoveUserWord(const QString& word) {
    // Only the user part is searched, so a system word is never removed. Later entries shift down
    // one place.
    for (int e = SystemEntryCount + 1; e <= DictEntryCount; ++e) {
        if (DictWords[static_cast<size_t>(e)] != word) continue;
        for (int k = e; k < DictEntryCount; ++k) {
            DictWords[static_cast<size_t>(k)] = std::move(DictWords[static_cast<size_t>(k + 1)]);
            DictCounts[static_cast<size_t>(k)] = DictCounts[static_cast<size_t>(k + 1)];
        }
        DictWords[static_cast<size_t>(DictEntryCount)].clear();
        DictCounts[static_cast<size_t>(DictEntryCount)] = 0;
        --DictEntryCount;
        learnedSinceLoad_.removeAll(word);
        learnedThisRun_.remove(word);
        return true;
    }
    return false;
}

// Counts code points: a surrogate pair counts once, because its low half is skipped.
int Dictionary::characters(const QString& word) {
    int n = 0;
    for (qsizetype i = 0; i < word.size(); ++i)
        if (!word[i].isLowSurrogate()) ++n;
    return n;
}

void Dictionary::LearnWord(const QString& word) {
    // Words longer than LongestWord(), or already anywhere in the dictionary including the system
    // part, are not added.
    if (characters(word) > LongestWord()) return;
    for (int e = 1; e <= DictEntryCount; ++e)
        if (DictWords[static_cast<size_t>(e)] == word) return;
    // At kCapacity the count stays put and the new word takes the last slot, with count 0.
    DictEntryCount = std::min(DictEntryCount + 1, kCapacity);
    DictWords[static_cast<size_t>(DictEntryCount)] = word;
    learnedSinceLoad_ << word;
    learnedThisRun_.insert(word);
    DictCounts[static_cast<size_t>(DictEntryCount)] = 0;
}

void Dictionary::CountUse(int entry) {
    if (entry < 1 || entry > DictEntryCount) return;
    // Counted in 64 bits: a count read from a file may already stand at the 32-bit limit.
    std::int64_t c = static_cast<std::int64_t>(DictCounts[static_cast<size_t>(entry)]) + 1;
    // At the ceiling the count is held there, and HalveCountsOnSave makes the next save halve
    // every count.
    if (c >= kCountCeiling) {
        c = kCountCeiling;
        HalveCountsOnSave = true;
    }
    DictCounts[static_cast<size_t>(entry)] = static_cast<std::int32_t>(c);
}

}  // namespace vekora
