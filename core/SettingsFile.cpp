// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/SettingsFile.h"
#include "core/Log.h"

#include "core/AtomicFile.h"
#include "core/ShiftJis.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>

namespace vekora {

const QString StandardLayoutText = QStringLiteral(
    "♪s1s2s3s4s5確あいうえお空かきくけこ戻さしすせそ　たちつてと　なにぬねの　はひふへほ　まみむめもやゆよわをん終らりるれろ");
const QString KeyboardLayoutText = QStringLiteral(
    "Ent,s1,s2,s3,s4,s5,変換,あ,い,う,え,お,漢字,か,き,く,け,こ,,さ,し,す,せ,そ,←,た,ち,つ,て,と,→,な,に,ぬ,ね,の,↑,は,ひ,ふ,へ,ほ,↓,"
    "ま,み,む,め,も,や,ゆ,よ,わ,を,ん,終,ら,り,る,れ,ろ,");

// parseSettings counts a jingle whenever the first item of a file differs from this text, so any
// change to its format marks every existing file as a mismatch.
QString currentVersionStamp() {
    return QStringLiteral(" %1 %2 %3").arg(VEKORA_VERSION_MAJOR).arg(VEKORA_VERSION_MINOR).arg(VEKORA_VERSION_PATCH);
}

namespace {

// Reads items the way the file was written: a comma or a line end ends an item,
// a quoted string runs to its closing quote.
class ItemReader {
public:
    // Only a reference to the text is kept, so the string must outlive the reader; parseSettings
    // keeps both in one scope.
    explicit ItemReader(const QString& text) : t_(text) {}

    // Blanks and tabs before an item are skipped. nullopt means the text is used up or a quote
    // never closes, while an empty item between two commas comes back as an empty string. On
    // `"a,b",3` the first call gives a,b and the second gives 3.
    std::optional<QString> next() {
        while (pos_ < t_.size() && (t_[pos_] == u' ' || t_[pos_] == u'\t')) ++pos_;
        if (pos_ >= t_.size()) return std::nullopt;
        QString item;
        if (t_[pos_] == u'"') {
            const qsizetype close = t_.indexOf(u'"', pos_ + 1);
            // An unclosed quote ends reading instead of swallowing the rest of the text, so
            // parseSettings stops there and counts a failure.
            if (close < 0) return std::nullopt;
            item = t_.mid(pos_ + 1, close - pos_ - 1);
            // Whatever follows the closing quote up to the separator is dropped: `"ab"xy,` reads
            // as ab.
            pos_ = close + 1;
            // Skip to the end of the item.
            while (pos_ < t_.size() && t_[pos_] != u',' && t_[pos_] != u'\r' && t_[pos_] != u'\n') ++pos_;
        } else {
            const qsizetype start = pos_;
            while (pos_ < t_.size() && t_[pos_] != u',' && t_[pos_] != u'\r' && t_[pos_] != u'\n') ++pos_;
            // Unquoted items are trimmed at both ends; quoted ones keep their inner blanks.
            item = t_.mid(start, pos_ - start).trimmed();
        }
        consumeSeparator();
        return item;
    }

private:
    // Eats one comma, or one line end as CR LF, a lone CR or a lone LF. A blank line therefore
    // reads as one empty item.
    void consumeSeparator() {
        if (pos_ >= t_.size()) return;
        if (t_[pos_] == u',') {
            ++pos_;
            return;
        }
        if (t_[pos_] == u'\r') ++pos_;
        if (pos_ < t_.size() && t_[pos_] == u'\n') ++pos_;
    }
    const QString& t_;
    qsizetype pos_ = 0;
};

// Takes a plain decimal with an optional sign and fraction but no exponent, so "5." and ".5" match
// and "." does not. It rounds to the nearest int: "2.5" gives 2, "3.5" gives 4. Values beyond int
// range give nullopt instead of wrapping.
std::optional<int> toLong(const QString& item) {
    static const QRegularExpression re(QStringLiteral("^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)$"));
    if (!re.match(item).hasMatch()) return std::nullopt;
    const double v = std::nearbyint(std::strtod(item.toLatin1().constData(), nullptr));  // halves to even
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(v);
}

// The match ignores case, so #true# is true. The bare words true and false are nullopt here; only
// setSettingFromText adds them.
std::optional<bool> toBoolean(const QString& item) {
    if (item.compare(QLatin1String("#TRUE#"), Qt::CaseInsensitive) == 0) return true;
    if (item.compare(QLatin1String("#FALSE#"), Qt::CaseInsensitive) == 0) return false;
    return std::nullopt;
}

// This is toLong's pattern with an optional exponent. A value that overflows to infinity, such as
// "1e999", gives nullopt.
std::optional<double> toDouble(const QString& item) {
    static const QRegularExpression re(QStringLiteral("^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)([eE][+-]?\\d+)?$"));
    if (!re.match(item).hasMatch()) return std::nullopt;
    const double v = std::strtod(item.toLatin1().constData(), nullptr);
    if (!std::isfinite(v)) return std::nullopt;
    return v;
}

// Zero, the infinities and NaN all write as "0", and whole values under 1e15 write without a
// point. For 0.1 the scientific form ends in e-01, so there are 15 decimals; "0.100000000000000"
// is then trimmed to "0.1".
QString formatDouble(double v) {
    if (v == 0 || !std::isfinite(v)) return QStringLiteral("0");
    if (std::fabs(v) < 1e15 && v == std::trunc(v)) return QString::number(static_cast<long long>(v));
    // Plain decimal with a full stop, up to 15 significant digits, no exponent.
    char buf[64];
    // The exponent from the rounded 15 digits themselves: log10 of a value just
    // below a power of ten can round up to it and lose the last digit.
    char sci[64];
    std::snprintf(sci, sizeof sci, "%.14e", v);
    // Decimals are 14 minus the exponent: 1234.5 has exponent 3, so 11 decimals. Below an exponent
    // of -16 the cap of 30 leaves fewer than 15 significant digits.
    const int decimals = std::max(0, 14 - std::atoi(std::strchr(sci, 'e') + 1));
    std::snprintf(buf, sizeof buf, "%.*f", std::min(decimals, 30), v);
    QString s = QString::fromLatin1(buf);
    // A whole value of 1e15 or more also gets here with 0 decimals; trimming only after a point
    // keeps its trailing zeros.
    if (s.contains(u'.')) {
        while (s.endsWith(u'0')) s.chop(1);
        if (s.endsWith(u'.')) s.chop(1);
    }
    return s;
}

// A double quote inside a string would end it early and shift every later item.
// (Layouts keep their cells: see layoutForFile.)
QString quoted(const QString& s) {
    // Unlike layoutForFile, CR and LF are removed outright, so a string may get shorter. A double
    // quote becomes the full-width quotation mark.
    QString clean = s;
    clean.replace(u'"', u'＂');
    clean.remove(u'\r');
    clean.remove(u'\n');
    return u'"' + clean + u'"';
}

// Layouts go through layoutForFile instead of quoted, so their Shift-JIS byte length, and with it
// every cell position, stays as it was.
QString quotedLayout(const QString& layout) { return u'"' + layoutForFile(layout) + u'"'; }

QString boolText(bool b) { return b ? QStringLiteral("#TRUE#") : QStringLiteral("#FALSE#"); }

}  // namespace

// A quote, CR or LF byte never occurs as the second byte of a two-byte Shift-JIS character. The
// loop therefore changes only those characters themselves, one byte for one byte, and the decoded
// text keeps the encoded length.
QString layoutForFile(const QString& layout) {
    QByteArray b = toShiftJis(layout).bytes;
    for (char& c : b) {
        if (c == '"') c = '\'';
        else if (c == '\r' || c == '\n') c = ' ';
    }
    return fromShiftJisKeepingWidth(b);
}

namespace {

// Each row of VEKORA_SETTINGS becomes one SettingEntry; the default is not used here. The table
// order is the item order of the file, which parseSettings relies on.
#define VEKORA_SETTING_ENTRY(name, line, kind, def, range) \
    SettingEntry{#name, line, SettingKind::kind, range, &Settings::name},
const std::array kSettingTable{VEKORA_SETTINGS(VEKORA_SETTING_ENTRY)};
#undef VEKORA_SETTING_ENTRY

// Applies the member pointer of type T held in the entry to `s`. T has to match the entry's kind
// as the switches below pair them: Long with int, Boolean with bool, Double with double, String
// and Layout with QString.
template <typename T>
T& fieldOf(Settings& s, const SettingEntry& e) {
    return s.*std::get<T Settings::*>(e.field);
}
template <typename T>
const T& fieldOf(const Settings& s, const SettingEntry& e) {
    return s.*std::get<T Settings::*>(e.field);
}

}  // namespace

// A view of the static table, valid for the whole run of the program.
std::span<const SettingEntry> settingTable() { return kSettingTable; }

// A linear, case-sensitive search for the exact name; nullptr when no entry has it.
const SettingEntry* findSetting(QStringView name) {
    for (const SettingEntry& e : kSettingTable)
        if (name == QLatin1String(e.name)) return &e;
    return nullptr;
}

bool setSettingFromText(Settings& s, const SettingEntry& e, const QString& text) {
    // Only here, and only in lower case, are the bare words accepted next to the file's #TRUE# and
    // #FALSE#.
    auto boolean = [](const QString& t) -> std::optional<bool> {
        if (t == QLatin1String("true")) return true;
        if (t == QLatin1String("false")) return false;
        return toBoolean(t);
    };
    switch (e.kind) {
    case SettingKind::Long:
        // The comma operator stores the value, then returns true.
        if (auto v = toLong(text)) return fieldOf<int>(s, e) = *v, true;
        return false;
    case SettingKind::Boolean:
        if (auto v = boolean(text)) return fieldOf<bool>(s, e) = *v, true;
        return false;
    case SettingKind::Double:
        if (auto v = toDouble(text)) return fieldOf<double>(s, e) = *v, true;
        return false;
    case SettingKind::String:
    case SettingKind::Layout:
        // Strings and layouts are taken as given; quoting and the Shift-JIS adjustments happen
        // only when formatSettings writes them.
        fieldOf<QString>(s, e) = text;
        return true;
    case SettingKind::Colours: {
        // Item i goes to entry i/3, channel i%3, so item 7 fills entry 2, channel 1. The numbers
        // fill a local table first, so a bad item leaves `s` unchanged.
        const QStringList items = text.split(u',');
        if (items.size() != 36) return false;
        ScreenColorTable colours{};
        for (qsizetype i = 0; i < items.size(); ++i) {
            auto v = toLong(items[i]);
            if (!v) return false;
            colours[static_cast<size_t>(i / 3)][static_cast<size_t>(i % 3)] = *v;
        }
        fieldOf<ScreenColorTable>(s, e) = colours;
        return true;
    }
    case SettingKind::Keywords: {
        // Items are not trimmed, and a keyword cannot hold a comma since the text is split on
        // every comma.
        const QStringList items = text.split(u',');
        if (items.size() != 5) return false;
        auto& keywords = fieldOf<QuickKeywordList>(s, e);
        for (size_t i = 0; i < keywords.size(); ++i) keywords[i] = items[static_cast<qsizetype>(i)];
        return true;
    }
    }
    // Reached only for a kind value outside the enumerators.
    return false;
}

SettingsLoadResult parseSettings(const QByteArray& bytes, Settings& s) {
    // `s` is reset first, so every field the file does not supply keeps its default. At most two
    // jingles come from here: a differing stamp and a failed item. A missing stamp gives one
    // jingle and returns.
    s = Settings{};
    SettingsLoadResult r;
    // Bytes that do not decode become U+FFFD, so a number holding one fails to convert while a
    // string keeps it.
    const QString text = fromShiftJis(bytes);
    ItemReader in(text);

    auto stamp = in.next();
    if (!stamp) {
        ++r.jingles;
        return r;
    }
    if (*stamp != currentVersionStamp()) ++r.jingles;

    // Items are taken one after another until the first that does not convert.
    bool failed = false;
    // Once one item fails, every later field keeps its default, even if later items would convert.
    auto take = [&](auto convert, auto& field) {
        if (failed) return;
        auto v = in.next();
        // Running out of text counts as a failure just like an item that does not convert, so a
        // short file is never complete.
        auto converted = v ? convert(*v) : std::nullopt;
        if (!converted) {
            failed = true;
            return;
        }
        field = *converted;
        ++r.fieldsRead;
    };
    // A string item never fails; only running out of items stops strings.
    auto asString = [](const QString& v) { return std::optional<QString>(v); };

    for (const SettingEntry& e : kSettingTable) {
        switch (e.kind) {
        case SettingKind::Long: take(toLong, fieldOf<int>(s, e)); break;
        case SettingKind::Boolean: take(toBoolean, fieldOf<bool>(s, e)); break;
        case SettingKind::Double: take(toDouble, fieldOf<double>(s, e)); break;
        case SettingKind::String:
        case SettingKind::Layout: take(asString, fieldOf<QString>(s, e)); break;
        case SettingKind::Colours:
            // Each colour channel and each keyword is its own item, in table order, the same order
            // formatSettings writes them in.
            for (Rgb& c : fieldOf<ScreenColorTable>(s, e))
                for (int& ch : c) take(toLong, ch);
            break;
        case SettingKind::Keywords:
            for (QString& k : fieldOf<QuickKeywordList>(s, e)) take(asString, k);
            break;
        }
    }

    // Items after the last field are neither read nor counted, so a file with extra items can
    // still be complete.
    if (failed)
        ++r.jingles;
    else
        r.complete = true;
    return r;
}

QByteArray formatSettings(const Settings& s) {
    // One list per line. Entry lines count from 1, and at() throws for a line outside 1 to
    // kSettingsFileLines.
    std::array<QStringList, kSettingsFileLines> lines;
    lines[0] << quoted(currentVersionStamp());
    for (const SettingEntry& e : kSettingTable) {
        QStringList& line = lines.at(static_cast<size_t>(e.line - 1));
        switch (e.kind) {
        case SettingKind::Long: line << QString::number(fieldOf<int>(s, e)); break;
        case SettingKind::Boolean: line << boolText(fieldOf<bool>(s, e)); break;
        case SettingKind::Double: line << formatDouble(fieldOf<double>(s, e)); break;
        case SettingKind::String: line << quoted(fieldOf<QString>(s, e)); break;
        case SettingKind::Layout: line << quotedLayout(fieldOf<QString>(s, e)); break;
        case SettingKind::Colours: {
            // Four entries of one window a line.
            const ScreenColorTable& colours = fieldOf<ScreenColorTable>(s, e);
            // Entry k goes to line e.line + k/4: entries 0 to 3 on the first line, 4 to 7 on the
            // next, and so on, twelve numbers a line.
            for (size_t k = 0; k < colours.size(); ++k)
                for (int ch : colours[k]) lines.at(static_cast<size_t>(e.line - 1) + k / 4) << QString::number(ch);
            break;
        }
        case SettingKind::Keywords: {
            const QuickKeywordList& keywords = fieldOf<QuickKeywordList>(s, e);
            // Each keyword gets a line of its own, counting from e.line.
            for (size_t k = 0; k < keywords.size(); ++k) lines.at(static_cast<size_t>(e.line - 1) + k) << quoted(keywords[k]);
            break;
        }
        }
    }
    QByteArray out;
    for (const QStringList& l : lines) {
        // A character without a Shift-JIS form is written as the replacement; the lossy flag is
        // not looked at.
        out += toShiftJis(l.join(u',')).bytes;
        // Every line ends in CR LF, the last one included.
        out += "\r\n";
    }
    return out;
}

SettingsFile::SettingsFile(QString appDir, QString path, std::function<void()> jingle)
    : appDir_(std::move(appDir)), path_(std::move(path)), jingle_(std::move(jingle)) {}

// mkpath also creates missing parent folders and succeeds when the folder is already there.
void SettingsFile::makeSysDir() const { QDir().mkpath(appDir_ + QStringLiteral("/sys")); }

SettingsLoadResult SettingsFile::load(Settings& s) {
    makeSysDir();
    // Only a regular file of modest size: a path to a device or a FIFO given with
    // @FILE= must neither fill memory nor hang the start; it reads as missing.
    constexpr qsizetype kSettingsFileLimit = qsizetype(1) << 20;
    auto bytes = readWholeFile(path_, kSettingsFileLimit);
    SettingsLoadResult r;
    // With no bytes, `s` gets its defaults and there is one jingle; `missing` is set only when
    // nothing at all stands at the path.
    if (!bytes) {
        s = Settings{};
        r.jingles = 1;
        r.missing = !QFileInfo::exists(path_);
    } else {
        r = parseSettings(*bytes, s);
    }
    // The range test is negated so that NaN also falls back to the default.
    if (!(s.SystemWaitSeconds >= 0 && s.SystemWaitSeconds <= kSystemWaitSecondsMax)) {
        qCWarning(lcSettings, "SystemWaitSeconds %g is outside 0 to %g; the default %g is used", s.SystemWaitSeconds,
                  kSystemWaitSecondsMax, Settings{}.SystemWaitSeconds);
        s.SystemWaitSeconds = Settings{}.SystemWaitSeconds;
    }
    // The options come from their own file beside the settings file, whatever the settings file
    // held.
    s.options = OptionsFile(optionsPathFor(path_)).load();
    // known_ is taken after reading, so changedElsewhere compares against this load.
    known_ = currentBytes();
    // The jingles sound only after both files are loaded, one call each.
    for (int i = 0; i < r.jingles; ++i)
        if (jingle_) jingle_();
    return r;
}

QString SettingsFile::save(const Settings& s) {
    makeSysDir();
    // If the settings file fails, the options are not written and known_ keeps its old value.
    if (auto err = writeFileAtomically(path_, formatSettings(s)))
        return QStringLiteral("settings not saved to %1: %2").arg(path_, *err);
    QString err = OptionsFile(optionsPathFor(path_)).save(s.options);
    // known_ is read back from disk, so it matches what both files hold even when the options save
    // failed.
    known_ = currentBytes();
    return err;
}

QByteArray SettingsFile::currentBytes() const {
    constexpr qsizetype kLimit = qsizetype(1) << 20;
    // A missing or unreadable file counts as empty.
    QByteArray both = readWholeFile(path_, kLimit).value_or(QByteArray());
    both += '\0';  // so that moving a byte from one file to the other still counts
    both += readWholeFile(optionsPathFor(path_), kLimit).value_or(QByteArray());
    return both;
}

bool SettingsFile::changedElsewhere() const {
    // A file that is gone holds nothing to keep: it is written again.
    return QFileInfo::exists(path_) && currentBytes() != known_;
}

}  // namespace vekora
