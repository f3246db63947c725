// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/RestoreJournal.h"

#include "core/AtomicFile.h"
#include "core/Log.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QSet>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vekora {

namespace {

// The first line of every journal; parseJournal rejects any other.
constexpr char kHeader[] = "vekora-restore-journal 1";
// SHA-256 digest length in bytes, written as 64 hex digits.
constexpr qsizetype kHashSize = 32;
// Where a target's new content waits; forward renames it over the target.
const QString kStageSuffix = QStringLiteral(".restoring");
// Where a target's old content is kept; backward renames it back over the target.
const QString kKeptSuffix = QStringLiteral(".restore-old");

// Bytes a path may hold in the journal without being percent-encoded.
const QByteArray kPlainPathBytes = QByteArrayLiteral("/-._~");

QByteArray sha256(const QByteArray& b) { return QCryptographicHash::hash(b, QCryptographicHash::Sha256); }

// The same words parseJournal accepts on the phase line.
const char* phaseWord(JournalPhase p) {
    switch (p) {
    case JournalPhase::Prepare:
        return "prepare";
    case JournalPhase::Commit:
        return "commit";
    case JournalPhase::Rollback:
        return "rollback";
    }
    return "";
}

// "-" stands for no content: no file before a write, or none after a removal.
QByteArray hashField(const QByteArray& h) { return h.isEmpty() ? QByteArrayLiteral("-") : h.toHex(); }

// "-" or exactly 64 lower-case hex digits.
bool readHashField(const QByteArray& field, QByteArray& out) {
    if (field == "-") {
        out.clear();
        return true;
    }
    if (field.size() != kHashSize * 2) return false;
    for (char c : field)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    out = QByteArray::fromHex(field);
    return out.size() == kHashSize;
}

// One to six digits with no leading zero, so "files 007" fails and a count has a single written
// form.
bool readCount(const QByteArray& digits, int& out) {
    if (digits.isEmpty() || digits.size() > 6 || (digits.size() > 1 && digits[0] == '0')) return false;
    for (char c : digits)
        if (c < '0' || c > '9') return false;
    out = digits.toInt();
    return true;
}

// What stands at a path, never following a link there.
struct Seen {
    bool exists = false;
    bool regular = false;
    QByteArray hash;  // of a regular file's content
};

// O_NOFOLLOW makes open fail on a symbolic link; lstat then reports that something exists, but it
// is never regular and never hashed, so a link is never taken for recorded content. O_NONBLOCK
// keeps a FIFO from blocking the open. A non-regular file yields exists with an empty hash.
Seen look(const QString& path) {
    Seen s;
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        struct stat st {};
        s.exists = ::lstat(native.constData(), &st) == 0;
        return s;
    }
    s.exists = true;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return s;
    }
    QCryptographicHash h(QCryptographicHash::Sha256);
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            // regular stays false, so holds() never matches it.
            return s;  // unreadable: not taken for any content
        }
        if (n == 0) break;
        h.addData(QByteArrayView(buf, n));
    }
    ::close(fd);
    s.regular = true;
    s.hash = h.result();
    return s;
}

// An empty expected hash never matches, so "no content" is never mistaken for a file.
bool holds(const Seen& s, const QByteArray& hash) { return s.exists && s.regular && !hash.isEmpty() && s.hash == hash; }

// A target may be overwritten or removed only while it holds what the journal
// recorded for it (or nothing).
bool ours(const Seen& target, const JournalEntry& e) {
    // Worked: a target that is absent, or holds either the recorded old or new content, is ours; a
    // file edited since then is not.
    return !target.exists || holds(target, e.oldHash) || holds(target, e.newHash);
}

// POSIX rename replaces the destination in one step within a file system.
bool renamePath(const QString& from, const QString& to) {
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// A name that is already gone counts as removed, so a step can repeat after a kill.
bool unlinkName(const QString& path) {
    return ::unlink(QFile::encodeName(path).constData()) == 0 || errno == ENOENT;
}

QString errnoText() { return QString::fromLocal8Bit(std::strerror(errno)); }

// Moves one entry to its new state; false (with why) when it cannot.
bool forward(const JournalEntry& e, QString& why) {
    const Seen target = look(e.target);
    if (!e.write) {
        if (!target.exists) return true;
        if (!holds(target, e.oldHash)) {
            why = QStringLiteral("%1 changed during the restore").arg(e.target);
            return false;
        }
        if (!unlinkName(e.target)) {
            why = QStringLiteral("cannot remove %1: %2").arg(e.target, errnoText());
            return false;
        }
        return true;
    }
    const QString stage = stagePathFor(e.target);
    // The stage must hold exactly the recorded new content before it may replace the target.
    if (holds(look(stage), e.newHash)) {
        if (!ours(target, e)) {
            why = QStringLiteral("%1 changed during the restore").arg(e.target);
            return false;
        }
        if (!renamePath(stage, e.target)) {
            why = QStringLiteral("cannot replace %1: %2").arg(e.target, errnoText());
            return false;
        }
        return true;
    }
    if (holds(target, e.newHash)) return true;  // moved in before
    why = QStringLiteral("the new %1 is missing or damaged").arg(e.target);
    return false;
}

// Puts one entry back as it was; false (with why) when it cannot.
bool backward(const JournalEntry& e, QString& why) {
    if (e.write && !unlinkName(stagePathFor(e.target))) {
        why = QStringLiteral("cannot remove %1: %2").arg(stagePathFor(e.target), errnoText());
        return false;
    }
    const Seen target = look(e.target);
    // The target did not exist before: only a file holding the new content is removed; anything
    // else there is reported.
    if (e.oldHash.isEmpty()) {
        if (!target.exists) return true;
        if (holds(target, e.newHash) && unlinkName(e.target)) return true;
        why = QStringLiteral("cannot remove the new %1").arg(e.target);
        return false;
    }
    const QString kept = keptPathFor(e.target);
    // A kept file holding the old content is renamed back, but only over a target that is still
    // ours.
    if (holds(look(kept), e.oldHash)) {
        if (!ours(target, e) || !renamePath(kept, e.target)) {
            why = QStringLiteral("cannot put back %1").arg(e.target);
            return false;
        }
        // A kept name that is a hard link of the target itself stays after the rename.
        return unlinkName(kept);
    }
    // No kept file: the target must already hold the old content, or the old content is lost.
    if (holds(target, e.oldHash)) return true;  // put back before, or never touched
    why = QStringLiteral("the previous %1 is lost").arg(e.target);
    return false;
}

// Each distinct parent folder is synced once, so the renames and removals in it reach the disk.
void syncFoldersOf(const RestoreJournal& j) {
    QSet<QString> dirs;
    for (const JournalEntry& e : j.entries) dirs.insert(QFileInfo(e.target).absolutePath());
    for (const QString& d : dirs) syncFolder(d);
}

// The journal's work is done: the folder is whole, the journal goes.
bool dropJournal(const QString& journalPath, const RestoreJournal& j) {
    syncFoldersOf(j);
    for (const JournalEntry& e : j.entries) unlinkName(keptPathFor(e.target));
    syncFoldersOf(j);
    if (!unlinkName(journalPath)) return false;
    syncFolder(QFileInfo(journalPath).absolutePath());
    return true;
}

// Stage and kept files that no journal names (left by a restore of an earlier
// version, or by a journal that was lost), and a journal's own temporary file
// when a kill came while it was written. Only their names go.
void removeStrayNames(const QString& appDir) {
    for (const QString& sub : {QStringLiteral("/sys"), QStringLiteral("/jisyo")}) {
        const QString dir = appDir + sub;
        const QStringList names = QDir(dir).entryList(
            {u'*' + kStageSuffix, u'*' + kKeptSuffix, QStringLiteral(".restore.journal.vekora-tmp-*")},
            QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
        for (const QString& n : names)
            if (unlinkName(dir + u'/' + n)) qCWarning(lcFolder, "removed %s, left by a restore cut short", qPrintable(dir + u'/' + n));
    }
}

}  // namespace

// Layout: the header, "phase <word>", "files <n>", one "W|R <old> <new> <path>" line per entry,
// then a sha256 line over everything before it. Path bytes outside letters, digits and "/-._~" are
// percent-encoded, so a blank or line break in a name never splits a field or a line.
QByteArray formatJournal(const RestoreJournal& journal) {
    QByteArray out = kHeader;
    out += "\nphase ";
    out += phaseWord(journal.phase);
    out += "\nfiles " + QByteArray::number(qsizetype(journal.entries.size())) + '\n';
    for (const JournalEntry& e : journal.entries) {
        out += e.write ? "W " : "R ";
        out += hashField(e.oldHash) + ' ' + hashField(e.newHash) + ' ';
        out += QFile::encodeName(e.target).toPercentEncoding(kPlainPathBytes);
        out += '\n';
    }
    out += "sha256 " + sha256(out).toHex() + '\n';
    return out;
}

std::optional<RestoreJournal> parseJournal(const QByteArray& bytes) {
    // A journal cut off while written lacks its final newline.
    if (!bytes.endsWith('\n')) return std::nullopt;
    // The checksum line starts after the line break before the final one; with a single line the
    // body is empty and the header check fails.
    const qsizetype lastLine = bytes.lastIndexOf('\n', bytes.size() - 2) + 1;
    const QByteArray body = bytes.left(lastLine);
    // Any change to the body, or a missing checksum line, rejects the whole journal.
    if (bytes.mid(lastLine) != "sha256 " + sha256(body).toHex() + '\n') return std::nullopt;
    QList<QByteArray> lines = body.split('\n');
    lines.removeLast();  // after the last line break
    if (lines.size() < 3 || lines[0] != kHeader) return std::nullopt;
    RestoreJournal j;
    if (lines[1] == "phase prepare")
        j.phase = JournalPhase::Prepare;
    else if (lines[1] == "phase commit")
        j.phase = JournalPhase::Commit;
    else if (lines[1] == "phase rollback")
        j.phase = JournalPhase::Rollback;
    else
        return std::nullopt;
    int count = 0;
    // The count must equal the number of entry lines exactly and stay within kJournalMaxEntries.
    if (!lines[2].startsWith("files ") || !readCount(lines[2].mid(6), count) || count > kJournalMaxEntries ||
        lines.size() != 3 + count)
        return std::nullopt;
    QSet<QString> targets;
    for (int i = 0; i < count; ++i) {
        const QList<QByteArray> f = lines[3 + i].split(' ');
        if (f.size() != 4 || (f[0] != "W" && f[0] != "R")) return std::nullopt;
        JournalEntry e;
        e.write = f[0] == "W";
        if (!readHashField(f[1], e.oldHash) || !readHashField(f[2], e.newHash)) return std::nullopt;
        // A write knows its new content; a removal has an old file and no new one.
        if (e.write ? e.newHash.isEmpty() : (e.oldHash.isEmpty() || !e.newHash.isEmpty())) return std::nullopt;
        const QByteArray path = QByteArray::fromPercentEncoding(f[3]);
        // Re-encoding must give back the same text, so each path has one encoding; a NUL byte is
        // rejected.
        if (path.toPercentEncoding(kPlainPathBytes) != f[3] || path.contains('\0')) return std::nullopt;
        e.target = QFile::decodeName(path);
        // An absolute, clean path that names a file, written one way only.
        if (QFile::encodeName(e.target) != path || !e.target.startsWith(u'/') || QDir::cleanPath(e.target) != e.target ||
            e.target == QLatin1String("/") || targets.contains(e.target))
            return std::nullopt;
        targets.insert(e.target);
        j.entries.push_back(std::move(e));
    }
    return j;
}

QString journalPathFor(const QString& appDir) { return appDir + QStringLiteral("/sys/restore.journal"); }
QString stagePathFor(const QString& target) { return target + kStageSuffix; }
QString keptPathFor(const QString& target) { return target + kKeptSuffix; }

// A Commit journal goes forward entry by entry and stops at the first failure. Prepare and
// Rollback journals, and a commit that fails, go backward. Backward visits every entry even after
// a failure and collects every reason; a journal with losses stays for the next start.
JournalRun finishJournal(const QString& journalPath, RestoreJournal journal) {
    JournalRun run;
    if (journal.phase == JournalPhase::Commit) {
        QString why;
        bool done = true;
        for (const JournalEntry& e : journal.entries)
            if (!forward(e, why)) {
                done = false;
                break;
            }
        if (done) {
            run.outcome = JournalOutcome::Completed;
            if (!dropJournal(journalPath, journal))
                run.problem = QStringLiteral("cannot remove %1: %2").arg(journalPath, errnoText());
            return run;
        }
        run.turnedBack = why;
        // From here the way is back; a kill now must not go forward again.
        journal.phase = JournalPhase::Rollback;
        // The journal becomes Rollback on disk before anything is undone. If that write fails,
        // nothing is undone and the Commit journal remains, so the next start tries forward again.
        // The journal is readable by its owner only.
        if (auto err = writeFileAtomically(journalPath, formatJournal(journal), 0600)) {
            run.outcome = JournalOutcome::RolledBack;
            run.problem = QStringLiteral("cannot turn the restore back: %1").arg(*err);
            return run;
        }
    }
    run.outcome = JournalOutcome::RolledBack;
    QStringList lost;
    for (const JournalEntry& e : journal.entries) {
        QString why;
        if (!backward(e, why)) lost << why;
    }
    if (!lost.isEmpty()) {
        run.problem = lost.join(QStringLiteral("; "));
        return run;
    }
    if (!dropJournal(journalPath, journal)) run.problem = QStringLiteral("cannot remove %1: %2").arg(journalPath, errnoText());
    return run;
}

Recovery recoverInterruptedRestore(const QString& appDir) {
    const QString path = journalPathFor(appDir);
    struct stat st {};
    // lstat, so even a dangling link at the journal's name counts as a journal.
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) {
        removeStrayNames(appDir);
        return Recovery::NothingToDo;
    }
    const std::optional<QByteArray> bytes = readWholeFile(path);
    const std::optional<RestoreJournal> journal = bytes ? parseJournal(*bytes) : std::nullopt;
    if (!journal) {
        // Nothing it names can be trusted: it is kept aside for a person to look at.
        const QString aside = path + QStringLiteral("-damaged");
        // The damaged journal keeps its content under a "-damaged" name; stage and kept files are
        // then removed because no journal names them any longer.
        renamePath(path, aside);
        syncFolder(QFileInfo(path).absolutePath());
        removeStrayNames(appDir);
        qCWarning(lcFolder, "the journal of a restore cut short is damaged; moved to %s, the state files may be mixed",
                  qPrintable(aside));
        return Recovery::Failed;
    }
    const JournalRun run = finishJournal(path, *journal);
    // Stray names are cleared only after a clean finish; a journal left for the next start still
    // needs its stage and kept files.
    if (run.problem.isEmpty()) removeStrayNames(appDir);
    if (!run.problem.isEmpty()) {
        qCWarning(lcFolder, "a restore cut short could not be %s: %s; tried again at the next start",
                  run.outcome == JournalOutcome::Completed ? "completed" : "undone", qPrintable(run.problem));
        return Recovery::Failed;
    }
    if (run.outcome == JournalOutcome::Completed) {
        qCWarning(lcFolder, "a restore cut short is completed: the restored state is in place");
        return Recovery::Completed;
    }
    qCWarning(lcFolder, "a restore cut short is undone: the state is as it was before it");
    return Recovery::RolledBack;
}

}  // namespace vekora
