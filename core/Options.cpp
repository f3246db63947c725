#include "core/Options.h"
#include "core/Log.h"

#include "core/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <algorithm>
#include <array>
#include <cstdio>

namespace vekora {

namespace {

#define VEKORA_OPTION_ENTRY(name, kind, lo, hi, def, caption) \
    OptionEntry{#name, OptionKind::kind, lo, hi, def, caption, &Options::name},
constexpr std::array kTable{VEKORA_OPTIONS(VEKORA_OPTION_ENTRY)};
#undef VEKORA_OPTION_ENTRY

const OptionEntry* findEntry(QStringView name) {
    for (const OptionEntry& s : kTable)
        if (name == QLatin1String(s.name)) return &s;
    return nullptr;
}

std::optional<int> readValue(const OptionEntry& s, const QString& text) {
    if (s.kind == OptionKind::Flag) {
        if (text == QLatin1String("true")) return 1;
        if (text == QLatin1String("false")) return 0;
        return std::nullopt;
    }
    bool ok = false;
    const int v = text.toInt(&ok);
    if (!ok || !optionValueValid(s, v)) return std::nullopt;
    return v;
}

QString valueText(const OptionEntry& s, int v) {
    if (s.kind == OptionKind::Flag) return v ? QStringLiteral("true") : QStringLiteral("false");
    return QString::number(v);
}

// The option a line sets, and its value text.
const OptionEntry* splitLine(const QString& line, QString& value) {
    const qsizetype eq = line.indexOf(u'=');
    if (eq < 0) return nullptr;
    const OptionEntry* s = findEntry(QStringView(line).left(eq).trimmed());
    if (s) value = line.mid(eq + 1).trimmed();
    return s;
}

QStringList linesOf(const QByteArray& utf8) {
    QString text = QString::fromUtf8(utf8);
    text.remove(u'\r');
    QStringList lines = text.split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

}  // namespace

std::span<const OptionEntry> optionTable() { return kTable; }

bool optionValueValid(const OptionEntry& e, int v) {
    if (e.kind == OptionKind::OffOrMillis && v == 0) return true;
    return v >= e.minimum && v <= e.maximum;
}

int clampOption(const OptionEntry& e, int v) {
    if (e.kind == OptionKind::OffOrMillis && v < e.minimum) return 0;
    return std::clamp(v, e.minimum, e.maximum);
}

OptionsParse parseOptions(const QByteArray& utf8) {
    OptionsParse r;
    for (const QString& line : linesOf(utf8)) {
        QString value;
        const OptionEntry* s = splitLine(line, value);
        if (!s) {
            r.unknownLines << line;
            continue;
        }
        if (auto v = readValue(*s, value))
            r.options.*(s->field) = *v;
        else
            r.problems << QStringLiteral("%1=%2 is not a valid value; %3 is used")
                              .arg(QLatin1String(s->name), value, valueText(*s, s->defaultValue));
    }
    return r;
}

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
        const auto i = static_cast<size_t>(s - kTable.data());
        if (written[i]) continue;  // a repeated option keeps only its first place
        written[i] = true;
        out << QLatin1String(s->name) + u'=' + valueText(*s, o.*(s->field));
    }
    for (size_t i = 0; i < kTable.size(); ++i)
        if (!written[i]) out << QLatin1String(kTable[i].name) + u'=' + valueText(kTable[i], o.*(kTable[i].field));
    return (out.join(u'\n') + u'\n').toUtf8();
}

Options OptionsFile::load() const {
    const auto bytes = readWholeFile(path_);
    if (!bytes) {
        if (QFileInfo::exists(path_))
            qCWarning(lcSettings, "%s cannot be read; switch-access options at their defaults", qPrintable(path_));
        else
            qCWarning(lcSettings, "%s not found; switch-access options at their defaults", qPrintable(path_));
        return {};
    }
    OptionsParse p = parseOptions(*bytes);
    for (const QString& problem : p.problems)
        qCWarning(lcSettings, "%s: %s", qPrintable(path_), qPrintable(problem));
    return p.options;
}

QString OptionsFile::save(const Options& o) const {
    const auto previous = readWholeFile(path_);
    if (!previous && o == Options{}) return {};
    if (previous) {
        // Lines that are not clean UTF-8 cannot be kept as they were: leave the file alone.
        QStringDecoder utf8(QStringDecoder::Utf8);
        (void)QString(utf8(*previous));
        if (utf8.hasError()) return QStringLiteral("%1 is not UTF-8; options not saved over it").arg(path_);
    }
    const QByteArray bytes = formatOptions(o, previous.value_or(QByteArray()));
    if (previous && *previous == bytes) return {};
    QDir().mkpath(QFileInfo(path_).absolutePath());
    if (auto err = writeFileAtomically(path_, bytes)) return QStringLiteral("options not saved to %1: %2").arg(path_, *err);
    return {};
}

QString optionsPathFor(const QString& settingsPath) {
    return QFileInfo(settingsPath).absoluteDir().filePath(QStringLiteral("vekora.ini"));
}

}  // namespace vekora
