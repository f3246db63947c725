#include "core/StateArchive.h"

#include "core/AtomicFile.h"
#include "core/Options.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QtEndian>
#include <cstdio>
#include <algorithm>
#include <map>

namespace vekora {

namespace {

constexpr char kMagic[] = "VEKORA-BACKUP-1\n";
constexpr qsizetype kMagicSize = 16;
constexpr qsizetype kHashSize = 32;
constexpr int kMaxNameBytes = 200;

const QString kSettingsName = QStringLiteral("sys/sysfile.ini");
const QString kOptionsName = QStringLiteral("sys/vekora.ini");
const QString kSystemDictName = QStringLiteral("jisyo/kihon.txt");
const QString kUserDictName = QStringLiteral("jisyo/user.txt");
const QString kOrderName = QStringLiteral("jisyo/user-order.txt");
const QString kSaidName = QStringLiteral("jisyo/next.txt");  // the word pairs and sentences said
// The call bell: the generated one, or the carer's own recording.
const QString kBellName = QStringLiteral("sys/bell.wav");

// The state files other than word logs, in the order they are packed.
const QStringList& fixedNames() {
    static const QStringList names{kSettingsName, kOptionsName, kSystemDictName, kUserDictName, kOrderName, kSaidName, kBellName,
                                   // The quick keywords recorded in the user's own voice.
                                   QStringLiteral("koe/phrases/k1.wav"), QStringLiteral("koe/phrases/k2.wav"),
                                   QStringLiteral("koe/phrases/k3.wav"), QStringLiteral("koe/phrases/k4.wav"),
                                   QStringLiteral("koe/phrases/k5.wav")};
    return names;
}

bool isWordLogName(const QString& name) {
    static const QRegularExpression re(QStringLiteral("^sys/WordLog_[0-9]{4}_[0-9]{2}_[0-9]{2}\\.txt\\z"));
    return re.match(name).hasMatch();
}

QByteArray sha256(const QByteArray& data) { return QCryptographicHash::hash(data, QCryptographicHash::Sha256); }

template <typename T>
void putNumber(QByteArray& out, T v) {
    char b[sizeof(T)];
    qToBigEndian(v, b);
    out.append(b, sizeof(T));
}

// Reads from a byte array without ever running past its end.
class Reader {
public:
    explicit Reader(const QByteArray& b) : b_(b) {}
    qsizetype left() const { return b_.size() - pos_; }
    qsizetype pos() const { return pos_; }
    bool take(qsizetype n, QByteArray& out) {
        if (n < 0 || n > left()) return false;
        out = b_.mid(pos_, n);
        pos_ += n;
        return true;
    }
    template <typename T>
    bool number(T& v) {
        if (left() < static_cast<qsizetype>(sizeof(T))) return false;
        v = qFromBigEndian<T>(b_.constData() + pos_);
        pos_ += sizeof(T);
        return true;
    }

private:
    const QByteArray& b_;
    qsizetype pos_ = 0;
};

QString pathFor(const StateLocations& where, const QString& name) {
    if (name == kSettingsName) return where.settingsPath;
    if (name == kOptionsName) return optionsPathFor(where.settingsPath);
    return where.appDir + u'/' + name;
}

// The "-b" backup a dictionary save keeps of this file; empty for other files.
QString dictionaryBackupFor(const StateLocations& where, const QString& name) {
    if (name == kSystemDictName) return where.appDir + QStringLiteral("/jisyo/kihon-b.txt");
    if (name == kUserDictName) return where.appDir + QStringLiteral("/jisyo/user-b.txt");
    if (name == kSaidName) return where.appDir + QStringLiteral("/jisyo/next-b.txt");
    return {};
}

// The first of the parts every state holds that `files` lacks.
std::optional<QString> missingRequiredPart(const std::vector<ArchiveFile>& files) {
    for (const QString& name : {kSettingsName, kSystemDictName})
        if (std::none_of(files.begin(), files.end(), [&name](const ArchiveFile& f) { return f.name == name; }))
            return name;
    return std::nullopt;
}

}  // namespace

bool isStateFileName(const QString& name) { return fixedNames().contains(name) || isWordLogName(name); }

QByteArray packArchive(const std::vector<ArchiveFile>& files) {
    QByteArray out(kMagic, kMagicSize);
    putNumber<quint32>(out, static_cast<quint32>(files.size()));
    for (const ArchiveFile& f : files) {
        const QByteArray name = f.name.toUtf8();
        putNumber<quint16>(out, static_cast<quint16>(name.size()));
        out += name;
        putNumber<quint64>(out, static_cast<quint64>(f.data.size()));
        out += sha256(f.data);
        out += f.data;
    }
    out += sha256(out);
    return out;
}

ArchiveRead unpackArchive(const QByteArray& bytes) {
    ArchiveRead result;
    auto fail = [&result](const QString& why) {
        result.files.clear();
        result.problem = why;
        return result;
    };
    if (bytes.size() < kMagicSize || bytes.left(kMagicSize) != QByteArray(kMagic, kMagicSize))
        return fail(QStringLiteral("not a Vekora backup (its first bytes are not the backup mark)"));
    if (bytes.size() < kMagicSize + 4 + kHashSize) return fail(QStringLiteral("the archive is cut short"));
    const QByteArray body = bytes.left(bytes.size() - kHashSize);
    Reader r(body);
    QByteArray skip;
    r.take(kMagicSize, skip);
    quint32 count = 0;
    r.number(count);
    if (count > static_cast<quint32>(kArchiveMaxFiles)) return fail(QStringLiteral("the archive claims %1 files").arg(count));
    QSet<QString> seen;
    for (quint32 i = 0; i < count; ++i) {
        quint16 nameSize = 0;
        QByteArray nameBytes;
        if (!r.number(nameSize) || nameSize == 0 || nameSize > kMaxNameBytes || !r.take(nameSize, nameBytes))
            return fail(QStringLiteral("the archive is cut short or damaged in the name of file %1").arg(i + 1));
        const QString name = QString::fromUtf8(nameBytes);
        if (name.toUtf8() != nameBytes || !isStateFileName(name))
            return fail(QStringLiteral("file %1 has a name that is not allowed: \"%2\"").arg(i + 1).arg(name));
        if (seen.contains(name)) return fail(QStringLiteral("\"%1\" stands twice in the archive").arg(name));
        seen.insert(name);
        quint64 size = 0;
        QByteArray hash, data;
        if (!r.number(size) || !r.take(kHashSize, hash) || size > static_cast<quint64>(r.left()) ||
            !r.take(static_cast<qsizetype>(size), data))
            return fail(QStringLiteral("the archive is cut short in \"%1\"").arg(name));
        if (sha256(data) != hash) return fail(QStringLiteral("\"%1\" is damaged (its checksum does not match)").arg(name));
        result.files.push_back({name, data});
    }
    if (r.left() != 0) return fail(QStringLiteral("the archive has %1 unexpected bytes after its files").arg(r.left()));
    if (sha256(body) != bytes.right(kHashSize))
        return fail(QStringLiteral("the archive is damaged (its total checksum does not match)"));
    return result;
}

std::optional<QString> backUpState(const StateLocations& where, const QString& archivePath) {
    std::vector<ArchiveFile> files;
    auto add = [&](const QString& name) -> std::optional<QString> {
        const QString path = pathFor(where, name);
        if (!QFileInfo::exists(path)) return std::nullopt;
        const std::optional<QByteArray> data = readWholeFile(path);
        if (!data) return QStringLiteral("cannot read %1").arg(path);
        files.push_back({name, *data});
        return std::nullopt;
    };
    for (const QString& name : fixedNames())
        if (auto err = add(name)) return err;
    const QStringList logs = QDir(where.appDir + QStringLiteral("/sys"))
                                 .entryList({QStringLiteral("WordLog_*.txt")}, QDir::Files, QDir::Name);
    for (const QString& log : logs) {
        const QString name = QStringLiteral("sys/") + log;
        if (!isWordLogName(name)) continue;
        if (auto err = add(name)) return err;
    }
    if (files.empty()) return QStringLiteral("the program folder %1 holds no state to back up").arg(where.appDir);
    if (auto missing = missingRequiredPart(files))
        return QStringLiteral("%1 is missing; an archive without it could not be restored").arg(pathFor(where, *missing));
    if (files.size() > static_cast<size_t>(kArchiveMaxFiles))
        return QStringLiteral("%1 files are more than a restore takes (%2)").arg(files.size()).arg(kArchiveMaxFiles);
    const QByteArray archive = packArchive(files);
    if (archive.size() > kArchiveMaxBytes)
        return QStringLiteral("the archive would be %1 MB, more than a restore takes (%2 MB)")
            .arg(archive.size() >> 20)
            .arg(kArchiveMaxBytes >> 20);
    if (auto err = writeFileAtomically(archivePath, archive, 0600))
        return QStringLiteral("cannot write %1: %2").arg(archivePath, *err);
    return std::nullopt;
}

std::optional<QString> restoreState(const StateLocations& where, const QString& archivePath) {
    if (!QFileInfo(archivePath).isFile()) return QStringLiteral("%1 is not a file").arg(archivePath);
    const std::optional<QByteArray> bytes = readWholeFile(archivePath, kArchiveMaxBytes);
    if (!bytes) return QStringLiteral("cannot read %1 (or it is larger than %2 MB)").arg(archivePath).arg(kArchiveMaxBytes >> 20);
    const ArchiveRead read = unpackArchive(*bytes);
    if (!read.problem.isEmpty()) return QStringLiteral("%1: %2; nothing was restored").arg(archivePath, read.problem);
    // A whole state holds at least these: an archive without them (an empty one,
    // say) would only take the user's words and settings away.
    if (auto missing = missingRequiredPart(read.files))
        return QStringLiteral("%1 holds no %2; nothing was restored").arg(archivePath, *missing);

    // What each target becomes: new content, or removal (nullopt).
    std::map<QString, std::optional<QByteArray>> plan;
    for (const ArchiveFile& f : read.files) plan[f.name] = f.data;
    for (const QString& name : {kSettingsName, kOptionsName, kOrderName, kSaidName})
        if (!plan.count(name)) plan[name] = std::nullopt;
    if (!plan.count(kUserDictName)) plan[kUserDictName] = QByteArray();

    for (const auto& [name, content] : plan) {
        const QString target = pathFor(where, name);
        if (isWriteProtected(target))
            return QStringLiteral("%1 is write-protected; nothing was restored").arg(target);
    }

    // Every new file goes beside its target first; only when all are on disk are they moved in.
    const QString stageSuffix = QStringLiteral(".restoring");
    std::vector<QString> staged;
    auto dropStaged = [&staged] {
        for (const QString& s : staged) QFile::remove(s);
    };
    for (const auto& [name, content] : plan) {
        if (!content) continue;
        const QString target = pathFor(where, name);
        QDir().mkpath(QFileInfo(target).absolutePath());
        const QString stage = target + stageSuffix;
        if (auto err = writeFileAtomically(stage, *content)) {
            dropStaged();
            return QStringLiteral("cannot write %1: %2; nothing was restored").arg(stage, *err);
        }
        staged.push_back(stage);
    }

    QStringList failed;
    for (const auto& [name, content] : plan) {
        const QString target = pathFor(where, name);
        if (const QString backup = dictionaryBackupFor(where, name); !backup.isEmpty() && QFileInfo::exists(target))
            copyFileAtomically(target, backup);
        if (!content) {
            if (QFileInfo::exists(target) && !QFile::remove(target)) failed << target;
            continue;
        }
        const QString stage = target + stageSuffix;
        if (std::rename(QFile::encodeName(stage).constData(), QFile::encodeName(target).constData()) != 0) {
            failed << target;
            QFile::remove(stage);
        }
    }
    if (!failed.isEmpty()) return QStringLiteral("these files could not be replaced: %1").arg(failed.join(u' '));
    return std::nullopt;
}

}  // namespace vekora
