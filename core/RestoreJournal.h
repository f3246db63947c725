// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The journal that makes a restore all or nothing. A restore first writes every
// new file beside its target ("<target>.restoring") and keeps every file it
// will replace or remove under a second name ("<target>.restore-old"); the
// journal lists them. Its phase says which way an interrupted restore goes:
//   prepare   the targets are untouched: the new files are dropped
//   commit    every new file and every kept old one is on disk: the new files
//             are moved in and the removals done
//   rollback  a target could not be replaced: the kept old files go back
// The journal is replaced atomically at each phase, so the file on disk is one
// whole phase. The next start of any program of the folder (under its lock)
// finishes what the journal says before anything reads the state files.
//
// The journal is UTF-8 text read at start, so it is outside input: every line
// is checked, and no step destroys a file whose SHA-256 is not the one the
// journal recorded for it (the old content or the new), so a damaged or
// forged journal can never remove or overwrite anything else.
//   vekora-restore-journal 1
//   phase prepare|commit|rollback
//   files <n>
//   n lines: W|R <old SHA-256 hex or -> <new SHA-256 hex or -> <target, percent-encoded>
//            (W: written with new content; R: removed)
//   sha256 <hex SHA-256 of every byte before this line>
#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

namespace vekora {

enum class JournalPhase { Prepare, Commit, Rollback };

struct JournalEntry {
    QString target;     // absolute path of the file (links already followed)
    bool write = true;  // true: it becomes the staged file; false: it is removed
    QByteArray oldHash; // SHA-256 of the content before; empty when there was no file
    QByteArray newHash; // SHA-256 of the new content (writes only)
    bool operator==(const JournalEntry&) const = default;
};

struct RestoreJournal {
    JournalPhase phase = JournalPhase::Prepare;
    std::vector<JournalEntry> entries;
    bool operator==(const RestoreJournal&) const = default;
};

// At most this many files in one journal: an archive's files and the dictionary backups.
inline constexpr int kJournalMaxEntries = 16384 + 8;

QByteArray formatJournal(const RestoreJournal& journal);
// Nothing when the bytes are not one whole, well-formed journal.
std::optional<RestoreJournal> parseJournal(const QByteArray& bytes);

QString journalPathFor(const QString& appDir);
QString stagePathFor(const QString& target);
QString keptPathFor(const QString& target);

// Carries out a committed journal, or undoes one (see above). Each step can be
// done again after a kill. The journal file is rewritten when the direction
// changes and removed once the folder is whole. Nothing on success, else why
// not (the journal then stays for the next start to try again).
enum class JournalOutcome { Completed, RolledBack };
struct JournalRun {
    JournalOutcome outcome = JournalOutcome::RolledBack;
    QString problem;     // what keeps the folder from being whole; empty when it is
    QString turnedBack;  // why a committed journal was undone: the file that could not be replaced
};
JournalRun finishJournal(const QString& journalPath, RestoreJournal journal);

// What the start of a program of the folder found and did. Call it only under
// the folder's lock, before any state file is read.
enum class Recovery { NothingToDo, Completed, RolledBack, Failed };
Recovery recoverInterruptedRestore(const QString& appDir);

}  // namespace vekora
