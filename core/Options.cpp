// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/Options.h"
#include "core/Log.h"

#include "core/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstdio>
#include <utility>
#include <vector>

namespace vekora {

namespace {

// Each VEKORA_OPTIONS line becomes one entry: the name as a string, kind, bounds, default, caption
// and a pointer to the matching Options field, through which parsing and writing reach the value.
#define VEKORA_OPTION_ENTRY(name, kind, lo, hi, def, caption) \
    OptionEntry{#name, OptionKind::kind, lo, hi, def, caption, &Options::name},
// The table keeps the order of VEKORA_OPTIONS: formatOptions appends missing options in this
// order, and an entry's index here is its slot in formatOptions' written flags.
constexpr std::array kTable{VEKORA_OPTIONS(VEKORA_OPTION_ENTRY)};
#undef VEKORA_OPTION_ENTRY

// An exact, case-sensitive match on the name; nullptr when no option has it.
const OptionEntry* findEntry(QStringView name) {
    for (const OptionEntry& s : kTable)
        if (name == QLatin1String(s.name)) return &s;
    return nullptr;
}

// "1", "1.0", "-0.25" in hundredths, from the digits themselves (no binary
// fraction in between), a third decimal rounding the second; nothing for any
// other text.
std::optional<int> readHundredths(const QString& text) {
    // A sign, one to six whole digits, and optionally a point with one to nine decimals: "1.",
    // ".5" and "1e2" fail. Six digits times 100 stays far inside int.
    static const QRegularExpression form(QStringLiteral("^([+-]?)([0-9]{1,6})(?:\\.([0-9]{1,9}))?$"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch()) return std::nullopt;
    const QString decimals = m.captured(3);
    // Worked: "-0.255" gives 0 whole, then 2*10 and 5 make 25, the third decimal '5' rounds it to
    // 26, and the sign makes -26; "1.0" gives 100.
    int v = m.captured(2).toInt() * kDecimalScale;
    v += decimals.size() > 0 ? (decimals[0].unicode() - '0') * 10 : 0;
    v += decimals.size() > 1 ? decimals[1].unicode() - '0' : 0;
    if (decimals.size() > 2 && decimals[2] >= u'5') ++v;
    return m.captured(1) == QLatin1String("-") ? -v : v;
}

// Hundredths as the file writes them: at least one decimal, no trailing zero beyond it.
QString hundredthsText(int v) {
    // Worked: -26 gives whole 0 and part 26, so "-0." then "2" then "6", making "-0.26"; 100 gives
    // "1.0" and 150 gives "1.5". The sign comes from v itself, so it is kept even when the whole
    // part is 0.
    const int whole = std::abs(v) / kDecimalScale;
    const int part = std::abs(v) % kDecimalScale;
    QString s = (v < 0 ? QStringLiteral("-") : QString()) + QString::number(whole) + u'.' +
                QString::number(part / 10);
    if (part % 10) s += QString::number(part % 10);
    return s;
}

// A flag takes only the exact lower-case words. Every other kind must also pass optionValueValid,
// so an out-of-range number is handled the same as unreadable text.
std::optional<int> readValue(const OptionEntry& s, const QString& text) {
    if (s.kind == OptionKind::Flag) {
        if (text == QLatin1String("true")) return 1;
        if (text == QLatin1String("false")) return 0;
        return std::nullopt;
    }
    if (s.kind == OptionKind::Decimal) {
        const auto v = readHundredths(text);
        if (!v || !optionValueValid(s, *v)) return std::nullopt;
        return v;
    }
    bool ok = false;
    const int v = text.toInt(&ok);
    if (!ok || !optionValueValid(s, v)) return std::nullopt;
    return v;
}

// Reverses readValue for any valid value, so a saved file reads back to the same numbers.
QString valueText(const OptionEntry& s, int v) {
    if (s.kind == OptionKind::Flag) return v ? QStringLiteral("true") : QStringLiteral("false");
    if (s.kind == OptionKind::Decimal) return hundredthsText(v);
    return QString::number(v);
}

// The option a line sets, and its value text.
const OptionEntry* splitLine(const QString& line, QString& value) {
    // Only the first '=' splits, so the value may hold further '='. The name is trimmed: "
    // DwellTime = 500 " still names DwellTime. A line with no '=' or an unknown name gives nullptr
    // and leaves value untouched.
    const qsizetype eq = line.indexOf(u'=');
    if (eq < 0) return nullptr;
    const OptionEntry* s = findEntry(QStringView(line).left(eq).trimmed());
    if (s) value = line.mid(eq + 1).trimmed();
    return s;
}

// Carriage returns are dropped everywhere, so CRLF files split the same way. The empty piece after
// a final newline is removed, so it is never kept as an unknown line; empty input gives no lines.
QStringList linesOf(const QByteArray& utf8) {
    QString text = QString::fromUtf8(utf8);
    text.remove(u'\r');
    QStringList lines = text.split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

}  // namespace

// A view over the static table, valid for the whole program.
std::span<const OptionEntry> optionTable() { return kTable; }

bool optionValueValid(const OptionEntry& o, int v) {
    // For MillisOrOff, 0 means off and is accepted although it lies below the minimum.
    if (o.kind == OptionKind::MillisOrOff && v == 0) return true;
    return v >= o.minimum && v <= o.maximum;
}

int nearestOptionValue(const OptionEntry& o, int v) {
    // Worked with DwellTime (minimum 300): 140 gives 0 because 280 < 300; 150 gives 300 because
    // 300 is not below 300; a negative time gives 0. Every other case is clamped.
    if (o.kind == OptionKind::MillisOrOff && v < o.minimum) return v * 2 < o.minimum ? 0 : o.minimum;
    return std::clamp(v, o.minimum, o.maximum);
}

// Worked: AuditoryScanning's caption yields the title "読み上げスキャン" and the choices なし, 盤面 and
// リモコン・候補も. A caption that is not a Level, has no closing parenthesis at its end, or whose
// numbering does not count up from the minimum is returned whole, with no choices.
LevelCaption levelCaption(const OptionEntry& o) {
    const QString caption = QString::fromUtf8(o.caption);
    LevelCaption r{caption, {}};
    const qsizetype open = caption.lastIndexOf(u'(');
    if (o.kind != OptionKind::Level || open < 0 || !caption.endsWith(u')')) return r;
    const QStringList parts = caption.mid(open + 1, caption.size() - open - 2).split(u' ', Qt::SkipEmptyParts);
    QStringList names;
    for (int i = 0; i < parts.size(); ++i) {
        const QString expected = QString::number(o.minimum + i) + u'=';
        if (!parts[i].startsWith(expected)) return r;  // not a list of choices: the caption as it is
        names << parts[i].mid(expected.size());
    }
    r.title = caption.left(open).trimmed();
    r.choices = names;
    return r;
}

// Blank lines and lines with no known name land in unknownLines, in file order.
OptionsParse parseOptions(const QByteArray& utf8) {
    OptionsParse r;
    // Reported once the whole file is read: a later line of the same option decides what is used.
    std::vector<std::pair<const OptionEntry*, QString>> bad;
    for (const QString& line : linesOf(utf8)) {
        QString value;
        const OptionEntry* s = splitLine(line, value);
        if (!s) {
            r.unknownLines << line;
            continue;
        }
        // When a name repeats, the last valid line wins, because each valid value overwrites the
        // field through the member pointer.
        if (auto v = readValue(*s, value))
            r.options.*(s->field) = *v;
        else
            bad.emplace_back(s, value);
    }
    // The text shows the value in effect once the whole file is read: either a valid line of the
    // same option, wherever it stood, or the default. Worked: "DwellTime=100" alone reports
    // "DwellTime=100 is not a valid value; 0 is used".
    for (const auto& [s, value] : bad)
        r.problems << QStringLiteral("%1=%2 is not a valid value; %3 is used")
                          .arg(QLatin1String(s->name), value, valueText(*s, r.options.*(s->field)));
    return r;
}

// Unknown lines are copied in place, so comments and foreign lines survive a save.
QByteArray formatOptions(const Options& o, const QByteArray& previous) {
    QStringList out;
    std::array<bool, kTable.size()> written{};
    for (const QString& line : linesOf(previous)) {
        QString value;
        const OptionEntry* s = splitLine(line, value);
        if (!s) {
            out << line;
            continue;
        }
        // The index is a pointer difference, valid because findEntry only returns addresses inside
        // kTable.
        const auto i = static_cast<size_t>(s - kTable.data());
        // Later duplicates of an option are dropped from the saved text.
        if (written[i]) continue;  // a repeated option keeps only its first place
        written[i] = true;
        out << QLatin1String(s->name) + u'=' + valueText(*s, o.*(s->field));
    }
    for (size_t i = 0; i < kTable.size(); ++i)
        if (!written[i]) out << QLatin1String(kTable[i].name) + u'=' + valueText(kTable[i], o.*(kTable[i].field));
    // Always ends in exactly one newline and is encoded as UTF-8.
    return (out.join(u'\n') + u'\n').toUtf8();
}

Options OptionsFile::load() const {
    const auto bytes = readWholeFile(path_);
    if (!bytes) {
        // A missing file is the usual case (it is written only once an option is set): nothing to say.
        if (QFileInfo::exists(path_))
            qCWarning(lcSettings, "%s cannot be read; switch-access options at their defaults", qPrintable(path_));
        return {};
    }
    // Problems are only logged here; the options still hold the defaults or valid values that
    // parseOptions kept.
    OptionsParse p = parseOptions(*bytes);
    for (const QString& problem : p.problems)
        qCWarning(lcSettings, "%s: %s", qPrintable(path_), qPrintable(problem));
    return p.options;
}

QString OptionsFile::save(const Options& o) const {
    const auto previous = readWholeFile(path_);
    // With no file and every option at its default, nothing is created.
    if (!previous && o == Options{}) return {};
    if (previous) {
        // Lines that are not clean UTF-8 cannot be kept as they were: leave the file alone.
        QStringDecoder utf8(QStringDecoder::Utf8);
        (void)QString(utf8(*previous));
        if (utf8.hasError()) return QStringLiteral("%1 is not UTF-8; options not saved over it").arg(path_);
    }
    const QByteArray bytes = formatOptions(o, previous.value_or(QByteArray()));
    // Identical content is not rewritten, so the file stays untouched.
    if (previous && *previous == bytes) return {};
    // The settings folder may not exist yet on the first save.
    QDir().mkpath(QFileInfo(path_).absolutePath());
    if (auto err = writeFileAtomically(path_, bytes)) return QStringLiteral("options not saved to %1: %2").arg(path_, *err);
    return {};
}

// A relative settings path resolves against the current directory.
QString optionsPathFor(const QString& settingsPath) {
    return QFileInfo(settingsPath).absoluteDir().filePath(QStringLiteral("vekora.ini"));
}

}  // namespace vekora
