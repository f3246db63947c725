// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The user's whole state (settings, options, dictionaries, word logs, the call
// bell's sound) in one
// archive file a carer can carry to another computer, and back again.
//
// Archive layout (all numbers big-endian):
//   16 bytes  "VEKORA-BACKUP-1\n"
//   u32       number of files (at most kMaxFiles)
//   per file: u16 name length, the name (UTF-8, "/"-separated, relative to the
//             program folder), u64 data length, 32 bytes SHA-256 of the data,
//             the data
//   32 bytes  SHA-256 of every byte before it; nothing may follow
// Only names on the allow-list are packed or accepted, so an archive can never
// write outside the program folder or anywhere but the state files.
#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace vekora {

struct ArchiveFile {
    QString name;
    QByteArray data;
};

// Thirty years of daily word logs and the state files fit. A backup holds to the
// same limits as a restore, so an archive written is always one that can be read.
inline constexpr int kArchiveMaxFiles = 16384;
// The largest archive a restore reads.
inline constexpr qsizetype kArchiveMaxBytes = qsizetype(512) << 20;

// Whether a name may stand in an archive: the state files and the daily word logs.
bool isStateFileName(const QString& name);

QByteArray packArchive(const std::vector<ArchiveFile>& files);

struct ArchiveRead {
    std::vector<ArchiveFile> files;
    QString problem;  // empty when the whole archive is good
};
// Checks every byte; on any fault the files are empty and `problem` says why.
ArchiveRead unpackArchive(const QByteArray& bytes);

// Where the state lives: the program folder and the settings file in use
// (vekora.ini stands beside it).
struct StateLocations {
    QString appDir;
    QString settingsPath;
};

// Every archive holds the settings file and the system dictionary: a backup
// without them is not written, a restore from one is refused.
// Writes the archive (atomically). Nothing on success, else why not: among the
// reasons, more files or bytes than a restore would take, or a restore cut
// short whose journal is still there (the state files may be half replaced).
std::optional<QString> backUpState(const StateLocations& where, const QString& archivePath);

// Reads and checks the whole archive, then replaces the state files with its
// contents, all or nothing. Every target is checked first (a folder, a pipe, a
// device or a write-protected file there refuses the restore); then the new
// files are written beside their targets and the replaced ones kept, under a
// journal (core/RestoreJournal.h), and only then moved in. A kill at any moment
// leaves the old state or the new one once the next start has finished the
// journal; a target that cannot be replaced after all turns the restore back.
// Files are written as a save writes them: through symbolic links, with the
// replaced file's permissions. The dictionary files replaced keep their
// previous content in their "-b" backups, as a dictionary save does. A settings
// file, options file, word-order file or file of sentences said that the
// archive lacks is removed (the archive's state had none); a user dictionary it
// lacks becomes empty. Word logs and a bell sound the archive lacks are kept.
// The caller holds the folder's lock. onCommitted runs at the moment the
// restore can no longer be refused (for tests). Nothing on success, else why not.
std::optional<QString> restoreState(const StateLocations& where, const QString& archivePath,
                                    const std::function<void()>& onCommitted = {});

}  // namespace vekora
