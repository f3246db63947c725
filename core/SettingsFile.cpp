#include "core/SettingsFile.h"

#include "core/AtomicFile.h"
#include "core/ShiftJis.h"

#include <QDir>
#include <QRegularExpression>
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

QString currentVersionStamp() {
    return QStringLiteral(" %1 %2 %3").arg(VEKORA_VERSION_MAJOR).arg(VEKORA_VERSION_MINOR).arg(VEKORA_VERSION_PATCH);
}

namespace {

// Reads items the way the file was written: a comma or a line end ends an item,
// a quoted string runs to its closing quote.
class ItemReader {
public:
    explicit ItemReader(const QString& text) : t_(text) {}

    std::optional<QString> next() {
        while (pos_ < t_.size() && (t_[pos_] == u' ' || t_[pos_] == u'\t')) ++pos_;
        if (pos_ >= t_.size()) return std::nullopt;
        QString item;
        if (t_[pos_] == u'"') {
            const qsizetype close = t_.indexOf(u'"', pos_ + 1);
            if (close < 0) return std::nullopt;
            item = t_.mid(pos_ + 1, close - pos_ - 1);
            pos_ = close + 1;
            // Skip to the end of the item.
            while (pos_ < t_.size() && t_[pos_] != u',' && t_[pos_] != u'\r' && t_[pos_] != u'\n') ++pos_;
        } else {
            const qsizetype start = pos_;
            while (pos_ < t_.size() && t_[pos_] != u',' && t_[pos_] != u'\r' && t_[pos_] != u'\n') ++pos_;
            item = t_.mid(start, pos_ - start).trimmed();
        }
        consumeSeparator();
        return item;
    }

private:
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

std::optional<int> toLong(const QString& item) {
    static const QRegularExpression re(QStringLiteral("^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)$"));
    if (!re.match(item).hasMatch()) return std::nullopt;
    const double v = std::nearbyint(std::strtod(item.toLatin1().constData(), nullptr));  // halves to even
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(v);
}

std::optional<bool> toBoolean(const QString& item) {
    if (item.compare(QLatin1String("#TRUE#"), Qt::CaseInsensitive) == 0) return true;
    if (item.compare(QLatin1String("#FALSE#"), Qt::CaseInsensitive) == 0) return false;
    return std::nullopt;
}

std::optional<double> toDouble(const QString& item) {
    static const QRegularExpression re(QStringLiteral("^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)([eE][+-]?\\d+)?$"));
    if (!re.match(item).hasMatch()) return std::nullopt;
    const double v = std::strtod(item.toLatin1().constData(), nullptr);
    if (!std::isfinite(v)) return std::nullopt;
    return v;
}

QString formatDouble(double v) {
    if (v == 0 || !std::isfinite(v)) return QStringLiteral("0");
    if (std::fabs(v) < 1e15 && v == std::trunc(v)) return QString::number(static_cast<long long>(v));
    // Plain decimal with a full stop, up to 15 significant digits, no exponent.
    char buf[64];
    // The exponent from the rounded 15 digits themselves: log10 of a value just
    // below a power of ten can round up to it and lose the last digit.
    char sci[64];
    std::snprintf(sci, sizeof sci, "%.14e", v);
    const int decimals = std::max(0, 14 - std::atoi(std::strchr(sci, 'e') + 1));
    std::snprintf(buf, sizeof buf, "%.*f", std::min(decimals, 30), v);
    QString s = QString::fromLatin1(buf);
    if (s.contains(u'.')) {
        while (s.endsWith(u'0')) s.chop(1);
        if (s.endsWith(u'.')) s.chop(1);
    }
    return s;
}

// A double quote inside a string would end it early and shift every later item.
// (Layouts keep their cells: see layoutForFile.)
QString quoted(const QString& s) {
    QString clean = s;
    clean.replace(u'"', u'＂');
    clean.remove(u'\r');
    clean.remove(u'\n');
    return u'"' + clean + u'"';
}

QString quotedLayout(const QString& layout) { return u'"' + layoutForFile(layout) + u'"'; }

QString boolText(bool b) { return b ? QStringLiteral("#TRUE#") : QStringLiteral("#FALSE#"); }

}  // namespace

QString layoutForFile(const QString& layout) {
    QByteArray b = toShiftJis(layout).bytes;
    for (char& c : b) {
        if (c == '"') c = '\'';
        else if (c == '\r' || c == '\n') c = ' ';
    }
    return fromShiftJisKeepingWidth(b);
}

SettingsLoadResult parseSettings(const QByteArray& bytes, Settings& s) {
    s = Settings{};
    SettingsLoadResult r;
    const QString text = fromShiftJis(bytes);
    ItemReader in(text);

    auto stamp = in.next();
    if (!stamp) {
        ++r.jingles;
        return r;
    }
    if (*stamp != currentVersionStamp()) ++r.jingles;

    bool failed = false;
    auto str = [&](QString& f) {
        if (failed) return;
        auto v = in.next();
        if (!v) { failed = true; return; }
        f = *v;
        ++r.fieldsRead;
    };
    auto lng = [&](int& f) {
        if (failed) return;
        auto v = in.next();
        std::optional<int> n = v ? toLong(*v) : std::nullopt;
        if (!n) { failed = true; return; }
        f = *n;
        ++r.fieldsRead;
    };
    auto boo = [&](bool& f) {
        if (failed) return;
        auto v = in.next();
        std::optional<bool> b = v ? toBoolean(*v) : std::nullopt;
        if (!b) { failed = true; return; }
        f = *b;
        ++r.fieldsRead;
    };
    auto dbl = [&](double& f) {
        if (failed) return;
        auto v = in.next();
        std::optional<double> d = v ? toDouble(*v) : std::nullopt;
        if (!d) { failed = true; return; }
        f = *d;
        ++r.fieldsRead;
    };

    lng(s.OperationMode);
    lng(s.ScanInterval);
    str(s.VoiceSet);
    lng(s.VoiceInterval);
    for (Rgb& c : s.ScreenColors)
        for (int& ch : c) lng(ch);
    lng(s.LayoutChoice);
    str(s.ActiveLayout);
    str(s.UserLayout);
    boo(s.UseJoystickSwitch);
    dbl(s.SystemWaitSeconds);
    boo(s.ShutdownOnExit);
    boo(s.ClipboardCopy);
    boo(s.AppendAppCode);
    boo(s.BackgroundProcessing);
    lng(s.FeedbackSound);
    boo(s.PauseOnAxisChange);
    lng(s.CandidateLimit);
    lng(s.DictionaryPriority);
    boo(s.ShowLogo);
    lng(s.VoiceOutput);
    for (QString& k : s.QuickKeywords) str(k);
    boo(s.WordLog);
    boo(s.DoubleClickControl);

    if (failed)
        ++r.jingles;
    else
        r.complete = true;
    return r;
}

QByteArray formatSettings(const Settings& s) {
    QStringList lines;
    lines << quoted(currentVersionStamp());
    lines << QString::number(s.OperationMode);
    lines << QString::number(s.ScanInterval);
    lines << quoted(s.VoiceSet);
    lines << QString::number(s.VoiceInterval);
    for (int w = 0; w < 3; ++w) {
        QStringList nums;
        for (int e = 0; e < 4; ++e)
            for (int ch : s.ScreenColors[static_cast<size_t>(w * 4 + e)]) nums << QString::number(ch);
        lines << nums.join(u',');
    }
    lines << QString::number(s.LayoutChoice) + u',' + quotedLayout(s.ActiveLayout) + u',' + quotedLayout(s.UserLayout);
    lines << boolText(s.UseJoystickSwitch);
    lines << formatDouble(s.SystemWaitSeconds);
    lines << boolText(s.ShutdownOnExit);
    lines << boolText(s.ClipboardCopy) + u',' + boolText(s.AppendAppCode) + u',' + boolText(s.BackgroundProcessing);
    lines << QString::number(s.FeedbackSound) + u',' + boolText(s.PauseOnAxisChange);
    lines << QString::number(s.CandidateLimit) + u',' + QString::number(s.DictionaryPriority);
    lines << boolText(s.ShowLogo) + u',' + QString::number(s.VoiceOutput);
    for (const QString& k : s.QuickKeywords) lines << quoted(k);
    lines << boolText(s.WordLog);
    lines << boolText(s.DoubleClickControl);
    QByteArray out;
    for (const QString& l : lines) {
        out += toShiftJis(l).bytes;
        out += "\r\n";
    }
    return out;
}

SettingsFile::SettingsFile(QString appDir, QString path, std::function<void()> jingle)
    : appDir_(std::move(appDir)), path_(std::move(path)), jingle_(std::move(jingle)) {}

void SettingsFile::makeSysDir() const { QDir().mkpath(appDir_ + QStringLiteral("/sys")); }

SettingsLoadResult SettingsFile::load(Settings& s) {
    makeSysDir();
    // Only a regular file of modest size: a path to a device or a FIFO given with
    // @FILE= must neither fill memory nor hang the start; it reads as missing.
    constexpr qsizetype kSettingsFileLimit = qsizetype(1) << 20;
    auto bytes = readWholeFile(path_, kSettingsFileLimit);
    SettingsLoadResult r;
    if (!bytes) {
        s = Settings{};
        r.jingles = 1;
    } else {
        r = parseSettings(*bytes, s);
    }
    s.options = OptionsFile(optionsPathFor(path_)).load();
    for (int i = 0; i < r.jingles; ++i)
        if (jingle_) jingle_();
    return r;
}

bool SettingsFile::save(const Settings& s) {
    makeSysDir();
    if (auto err = writeFileAtomically(path_, formatSettings(s))) {
        std::fprintf(stderr, "vekora: settings not saved to %s: %s\n", qPrintable(path_), qPrintable(*err));
        return false;
    }
    return OptionsFile(optionsPathFor(path_)).save(s.options);
}

}  // namespace vekora
