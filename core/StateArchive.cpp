// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/StateArchive.h"

#include "core/AtomicFile.h"
#include "core/Options.h"
#include "core/RestoreJournal.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QtEndian>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace vekora {

namespace {

// The layout is: this 16-byte mark, a big-endian u32 count, then for each file a u16 name length,
// the UTF-8 name, a u64 size, the SHA-256 of the data and the data, and last the SHA-256 of all
// bytes before it. Only the first 16 bytes of the literal are used, not its terminating NUL.
constexpr char kMagic[] = "VEKORA-BACKUP-1\n";
constexpr qsizetype kMagicSize = 16;
constexpr qsizetype kHashSize = 32;
// unpackArchive refuses longer names; packArchive writes whatever it is given.
constexpr int kMaxNameBytes = 200;

// The settings and options names serve as keys: pathFor maps them to where.settingsPath and its
// options path, not under appDir.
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
    // The names are built once; backUpState packs them in this order, then the word logs.
    static const QStringList names{kSettingsName, kOptionsName, kSystemDictName, kUserDictName, kOrderName, kSaidName, kBellName,
                                   // The quick keywords recorded in the user's own voice.
                                   QStringLiteral("koe/phrases/k1.wav"), QStringLiteral("koe/phrases/k2.wav"),
                                   QStringLiteral("koe/phrases/k3.wav"), QStringLiteral("koe/phrases/k4.wav"),
                                   QStringLiteral("koe/phrases/k5.wav")};
    return names;
}

bool isWordLogName(const QString& name) {
    // \z anchors at the very end, so "…txt" followed by a newline fails, which `$` would let
    // through.
    static const QRegularExpression re(QStringLiteral("^sys/WordLog_[0-9]{4}_[0-9]{2}_[0-9]{2}\\.txt\\z"));
    return re.match(name).hasMatch();
}

QByteArray sha256(const QByteArray& data) { return QCryptographicHash::hash(data, QCryptographicHash::Sha256); }

// Writes sizeof(T) bytes, most significant first: a u16 of 5 becomes 00 05.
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
    // On failure nothing is consumed and `out` is left as it was; a negative n fails too.
    bool take(qsizetype n, QByteArray& out) {
        if (n < 0 || n > left()) return false;
        out = b_.mid(pos_, n);
        pos_ += n;
        return true;
    }
    template <typename T>
    bool number(T& v) {
        // Like take, a short read leaves the position unmoved.
        if (left() < static_cast<qsizetype>(sizeof(T))) return false;
        v = qFromBigEndian<T>(b_.constData() + pos_);
        pos_ += sizeof(T);
        return true;
    }

private:
    // The caller's array must outlive the reader; unpackArchive's body does.
    const QByteArray& b_;
    qsizetype pos_ = 0;
};

QString pathFor(const StateLocations& where, const QString& name) {
    if (name == kSettingsName) return where.settingsPath;
    if (name == kOptionsName) return optionsPathFor(where.settingsPath);
    // Every other name lies under appDir, such as appDir/jisyo/kihon.txt.
    return where.appDir + u'/' + name;
}

// The "-b" backup a dictionary save keeps of this file; empty for other files.
QString dictionaryBackupFor(const StateLocations& where, const QString& name) {
    if (name == kSystemDictName) return where.appDir + QStringLiteral("/jisyo/kihon-b.txt");
    if (name == kUserDictName) return where.appDir + QStringLiteral("/jisyo/user-b.txt");
    if (name == kSaidName) return where.appDir + QStringLiteral("/jisyo/next-b.txt");
    // An empty result means the restore plans no backup for this file.
    return {};
}

// The first of the parts every state holds that `files` lacks.
std::optional<QString> missingRequiredPart(const std::vector<ArchiveFile>& files) {
    // The settings file is checked before the system dictionary, so an archive lacking both
    // reports the settings file.
    for (const QString& name : {kSettingsName, kSystemDictName})
        if (std::none_of(files.begin(), files.end(), [&name](const ArchiveFile& f) { return f.name == name; }))
            return name;
    return std::nullopt;
}

}  // namespace

// Every name taken from an archive must pass this, so each one maps to a fixed state file or a
// word log in sys.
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
    // The total checksum covers the mark, the count and every file entry.
    out += sha256(out);
    return out;
}

ArchiveRead unpackArchive(const QByteArray& bytes) {
    ArchiveRead result;
    // Every failure empties `files`, so a caller gets all the files or none.
    auto fail = [&result](const QString& why) {
        result.files.clear();
        result.problem = why;
        return result;
    };
    if (bytes.size() < kMagicSize || bytes.left(kMagicSize) != QByteArray(kMagic, kMagicSize))
        return fail(QStringLiteral("not a Vekora backup (its first bytes are not the backup mark)"));
    // 52 bytes is the shortest form: the mark, the count and the total checksum, which is an
    // archive of zero files.
    if (bytes.size() < kMagicSize + 4 + kHashSize) return fail(QStringLiteral("the archive is cut short"));
    // The reader never sees the trailing checksum; it is compared at the end.
    const QByteArray body = bytes.left(bytes.size() - kHashSize);
    Reader r(body);
    QByteArray skip;
    // Neither read can fail after the size check above.
    r.take(kMagicSize, skip);
    quint32 count = 0;
    r.number(count);
    // The count is capped before the loop, so a huge claimed count fails at once.
    if (count > static_cast<quint32>(kArchiveMaxFiles)) return fail(QStringLiteral("the archive claims %1 files").arg(count));
    QSet<QString> seen;
    for (quint32 i = 0; i < count; ++i) {
        quint16 nameSize = 0;
        QByteArray nameBytes;
        if (!r.number(nameSize) || nameSize == 0 || nameSize > kMaxNameBytes || !r.take(nameSize, nameBytes))
            return fail(QStringLiteral("the archive is cut short or damaged in the name of file %1").arg(i + 1));
        const QString name = QString::fromUtf8(nameBytes);
        // Bytes that are not valid UTF-8 decode with replacements and do not encode back to the
        // same bytes, so they fail here.
        if (name.toUtf8() != nameBytes || !isStateFileName(name))
            return fail(QStringLiteral("file %1 has a name that is not allowed: \"%2\"").arg(i + 1).arg(name));
        if (seen.contains(name)) return fail(QStringLiteral("\"%1\" stands twice in the archive").arg(name));
        seen.insert(name);
        quint64 size = 0;
        QByteArray hash, data;
        // The size is compared with what is left before the cast, so a huge u64 cannot turn into a
        // negative length.
        if (!r.number(size) || !r.take(kHashSize, hash) || size > static_cast<quint64>(r.left()) ||
            !r.take(static_cast<qsizetype>(size), data))
            return fail(QStringLiteral("the archive is cut short in \"%1\"").arg(name));
        if (sha256(data) != hash) return fail(QStringLiteral("\"%1\" is damaged (its checksum does not match)").arg(name));
        result.files.push_back({name, data});
    }
    // Every byte must belong to a counted file; trailing data is refused.
    if (r.left() != 0) return fail(QStringLiteral("the archive has %1 unexpected bytes after its files").arg(r.left()));
    // The total checksum is compared last, after every file's own checksum has matched.
    if (sha256(body) != bytes.right(kHashSize))
        return fail(QStringLiteral("the archive is damaged (its total checksum does not match)"));
    return result;
}

std::optional<QString> backUpState(const StateLocations& where, const QString& archivePath) {
    // exists() follows links, so a journal that is a dangling link would read as absent; isSymLink
    // catches it.
    if (QFileInfo::exists(journalPathFor(where.appDir)) || QFileInfo(journalPathFor(where.appDir)).isSymLink())
        return QStringLiteral("a restore is under way or was cut short (%1); start Vekora once to finish it")
            .arg(journalPathFor(where.appDir));
    std::vector<ArchiveFile> files;
    auto add = [&](const QString& name) -> std::optional<QString> {
        const QString path = pathFor(where, name);
        // Absent files are skipped; only the two that missingRequiredPart asks for are needed.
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
        // Entries matching the wildcard but not the exact form, such as WordLog_x.txt, are left
        // out, just as unpackArchive would refuse them.
        if (!isWordLogName(name)) continue;
        if (auto err = add(name)) return err;
    }
    if (files.empty()) return QStringLiteral("the program folder %1 holds no state to back up").arg(where.appDir);
    if (auto missing = missingRequiredPart(files))
        return QStringLiteral("%1 is missing; an archive without it could not be restored").arg(pathFor(where, *missing));
    // These are the limits unpackArchive and restoreState apply, so an archive written here is one
    // a restore takes.
    if (files.size() > static_cast<size_t>(kArchiveMaxFiles))
        return QStringLiteral("%1 files are more than a restore takes (%2)").arg(files.size()).arg(kArchiveMaxFiles);
    const QByteArray archive = packArchive(files);
    if (archive.size() > kArchiveMaxBytes)
        return QStringLiteral("the archive would be %1 MB, more than a restore takes (%2 MB)")
            .arg(archive.size() >> 20)
            .arg(kArchiveMaxBytes >> 20);
    // Mode 0600 keeps the archive to its owner alone.
    if (auto err = writeFileAtomically(archivePath, archive, 0600))
        return QStringLiteral("cannot write %1: %2").arg(archivePath, *err);
    return std::nullopt;
}

namespace {

// One file a restore writes or removes, with what it needs beyond the journal.
struct PlannedFile {
    // The target path, whether it is written, and the hashes of the old and the new content.
    JournalEntry entry;
    QByteArray data;         // the new content of a write
    QString likeFile;        // whose owner and permissions a new file takes; empty: newMode less the umask
    unsigned newMode = 0666;
};

// What stands at a target a restore means to replace (links followed).
struct TargetCheck {
    // The path after links are followed; this is the one written.
    QString resolved;
    bool exists = false;
    QString problem;  // why it cannot be replaced
};

// An empty problem means the target can be replaced; exists false with no problem means nothing
// stands there and its folder is writable.
TargetCheck checkTarget(const QString& path) {
    TargetCheck c;
    const std::optional<QString> resolved = resolveSaveTarget(path);
    if (!resolved) {
        c.problem = QStringLiteral("%1 is a loop of links").arg(path);
        return c;
    }
    c.resolved = *resolved;
    struct stat st {};
    // lstat does not follow a link, so anything but a regular file at the resolved path is
    // refused.
    if (::lstat(QFile::encodeName(c.resolved).constData(), &st) == 0) {
        c.exists = true;
        if (!S_ISREG(st.st_mode))
            c.problem = QStringLiteral("%1 is not a regular file (a folder, a pipe or a device)").arg(path);
        else if (isWriteProtected(c.resolved))
            c.problem = QStringLiteral("%1 is write-protected").arg(path);
    } else if (errno != ENOENT) {
        // Any error other than not-found, for example a denied permission, stops the restore.
        c.problem = QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
    }
    if (c.problem.isEmpty()) {
        const QString dir = QFileInfo(c.resolved).absolutePath();
        // Write and search rights on the folder are needed to create the stage and kept files
        // beside the target.
        if (::access(QFile::encodeName(dir).constData(), W_OK | X_OK) != 0)
            c.problem = QStringLiteral("the folder %1 cannot be written").arg(dir);
    }
    return c;
}

QByteArray sha256Of(const QByteArray& data) { return QCryptographicHash::hash(data, QCryptographicHash::Sha256); }

// Keeps the file a restore replaces or removes under its kept name, so that the
// restore can be undone: a hard link, or a copy where the file system has none.
std::optional<QString> keepOld(const QString& target) {
    const QString kept = keptPathFor(target);
    const QByteArray keptNative = QFile::encodeName(kept);
    // A stale kept file is removed first, because link() fails on a name that exists.
    if (::unlink(keptNative.constData()) != 0 && errno != ENOENT) return QString::fromLocal8Bit(std::strerror(errno));
    // A hard link keeps the old file without copying it; the copy below takes the target's owner
    // and permissions.
    if (::link(QFile::encodeName(target).constData(), keptNative.constData()) == 0) return std::nullopt;
    const std::optional<QByteArray> old = readWholeFile(target, kArchiveMaxBytes);
    if (!old) return QStringLiteral("cannot read it");
    return writeStageFile(kept, *old, target);
}

}  // namespace

// The steps run in order: finish any earlier restore, read and check the archive, plan, check
// every target, write the journal, stage the new files and keep the old ones, sync, commit,
// finish. Each step before the commit can still be undone.
std::optional<QString> restoreState(const StateLocations& where, const QString& archivePath,
                                    const std::function<void()>& onCommitted) {
    // A restore cut short before this one is finished first: this one starts from a whole state.
    if (recoverInterruptedRestore(where.appDir) == Recovery::Failed)
        return QStringLiteral("an earlier restore that was cut short could not be finished; nothing was restored");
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
    // A map, so targets are handled in name order.
    for (const ArchiveFile& f : read.files) plan[f.name] = f.data;
    // Names the archive lacks: the settings, options, order and said files are removed, the user
    // dictionary becomes empty, and the bell, recordings and word logs stay as they are. An
    // archive holding only the settings and kihon.txt therefore removes the options, order and
    // said files and empties user.txt.
    for (const QString& name : {kSettingsName, kOptionsName, kOrderName, kSaidName})
        if (!plan.count(name)) plan[name] = std::nullopt;
    if (!plan.count(kUserDictName)) plan[kUserDictName] = QByteArray();

    // Every target is checked before anything is written: a restore that cannot
    // replace one file replaces none. Links are followed and kept, as a save does.
    std::vector<PlannedFile> files;
    QSet<QString> targets;
    auto add = [&files, &targets](PlannedFile f) -> std::optional<QString> {
        if (targets.contains(f.entry.target))
            return QStringLiteral("two state files are the one file %1; nothing was restored").arg(f.entry.target);
        targets.insert(f.entry.target);
        files.push_back(std::move(f));
        return std::nullopt;
    };
    for (const auto& [name, content] : plan) {
        const QString path = pathFor(where, name);
        // Folders are created only for files that will be written.
        if (content) QDir().mkpath(QFileInfo(path).absolutePath());
        const TargetCheck target = checkTarget(path);
        // Removing a file that is not there needs no entry.
        if (!content && !target.exists) continue;  // nothing to remove
        if (!target.problem.isEmpty()) return target.problem + QStringLiteral("; nothing was restored");
        QByteArray oldData;
        if (target.exists) {
            const std::optional<QByteArray> old = readWholeFile(target.resolved, kArchiveMaxBytes);
            if (!old) return QStringLiteral("cannot read %1; nothing was restored").arg(path);
            oldData = *old;
        }
        PlannedFile f;
        f.entry.target = target.resolved;
        f.entry.write = content.has_value();
        if (target.exists) f.entry.oldHash = sha256Of(oldData);
        if (content) {
            f.data = *content;
            f.entry.newHash = sha256Of(f.data);
            if (target.exists) f.likeFile = target.resolved;
        }
        // Two names that resolve to one file through links would make two entries for one target,
        // so the restore stops.
        if (auto err = add(std::move(f))) return err;
        // The replaced dictionary file goes to its "-b" backup, as a dictionary
        // save keeps it; like that save, a backup that cannot be written is skipped.
        const QString backupPath = dictionaryBackupFor(where, name);
        // A backup is planned only when an old dictionary file exists to keep.
        if (backupPath.isEmpty() || !target.exists) continue;
        const TargetCheck backup = checkTarget(backupPath);
        // A backup that cannot be written, or whose old copy cannot be read, is left out; the
        // restore goes on.
        if (!backup.problem.isEmpty()) continue;
        PlannedFile b;
        b.entry.target = backup.resolved;
        // The backup's new content is the target's old content.
        b.entry.newHash = sha256Of(oldData);
        if (backup.exists) {
            const std::optional<QByteArray> oldBackup = readWholeFile(backup.resolved, kArchiveMaxBytes);
            if (!oldBackup) continue;
            b.entry.oldHash = sha256Of(*oldBackup);
            b.likeFile = backup.resolved;
        } else {
            // A new backup is no more readable than the file it keeps.
            struct stat st {};
            // A new backup takes the target's read and write bits; execute and special bits are
            // dropped by the 0666 mask.
            if (::stat(QFile::encodeName(target.resolved).constData(), &st) == 0) b.newMode = st.st_mode & 0666u;
        }
        b.data = oldData;
        if (auto err = add(std::move(b))) return err;
    }

    // The journal first, so that a kill from here on is undone at the next start;
    // then every new file beside its target and every old one under its kept name.
    const QString journalPath = journalPathFor(where.appDir);
    // The journal starts in its first phase, so finishing it before the commit rolls everything
    // back.
    RestoreJournal journal;
    for (const PlannedFile& f : files) journal.entries.push_back(f.entry);
    QDir().mkpath(QFileInfo(journalPath).absolutePath());
    if (auto err = writeFileAtomically(journalPath, formatJournal(journal), 0600))
        return QStringLiteral("cannot write %1: %2; nothing was restored").arg(journalPath, *err);
    // Rolls back through the same journal; if that fails too, the journal stays on disk and the
    // next start tries again.
    auto undo = [&journalPath, &journal](const QString& why) {
        const JournalRun run = finishJournal(journalPath, journal);
        if (!run.problem.isEmpty())
            return QStringLiteral("%1; undoing it failed too (%2): the next start tries again").arg(why, run.problem);
        return why + QStringLiteral("; nothing was restored");
    };
    // New content goes to a stage file beside its target, and the old file is kept under its kept
    // name; targets are not touched yet.
    for (const PlannedFile& f : files) {
        if (f.entry.write) {
            const QString stage = stagePathFor(f.entry.target);
            if (auto err = writeStageFile(stage, f.data, f.likeFile, f.newMode))
                return undo(QStringLiteral("cannot write %1: %2").arg(stage, *err));
        }
        if (!f.entry.oldHash.isEmpty()) {
            if (auto err = keepOld(f.entry.target))
                return undo(QStringLiteral("cannot keep the previous %1: %2").arg(f.entry.target, *err));
        }
    }
    QSet<QString> dirs;
    for (const PlannedFile& f : files) dirs.insert(QFileInfo(f.entry.target).absolutePath());
    // Each folder that holds a target is synced once.
    for (const QString& d : dirs) syncFolder(d);

    // The moment of the restore: from here a kill is completed at the next start.
    journal.phase = JournalPhase::Commit;
    // If the commit cannot be written, the phase goes back so that undo rolls back instead of
    // completing.
    if (auto err = writeFileAtomically(journalPath, formatJournal(journal), 0600)) {
        journal.phase = JournalPhase::Prepare;
        return undo(QStringLiteral("cannot write %1: %2").arg(journalPath, *err));
    }
    // Called after the commit point and before the files are put in place.
    if (onCommitted) onCommitted();
    const JournalRun run = finishJournal(journalPath, journal);
    // A restore that fails after the commit can still be turned back; turnedBack says why.
    if (run.outcome == JournalOutcome::RolledBack) {
        if (!run.problem.isEmpty())
            return QStringLiteral("%1; putting the previous state back failed too (%2): the next start tries again")
                .arg(run.turnedBack, run.problem);
        return run.turnedBack + QStringLiteral("; nothing was restored");
    }
    if (!run.problem.isEmpty()) return QStringLiteral("the state is restored, but %1").arg(run.problem);
    return std::nullopt;
}

}  // namespace vekora
