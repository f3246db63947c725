// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Saves that never leave a half-written file: the data goes to a temporary file
// beside the target, is flushed to disk, and then renamed over the target.
// A save respects what a carer set on the file: a file without write permission
// is left alone, a symbolic link is saved through to the file it names, and a
// replaced file keeps its permissions (a new one gets them from the umask).
#include <QByteArray>
#include <QString>
#include <optional>

namespace vekora {

// Largest file readWholeFile takes unless told otherwise; no file of the program comes near it.
inline constexpr qsizetype kReadLimitBytes = qsizetype(64) << 20;

// Returns an error text on failure, nothing on success. The old file is untouched on failure.
// A new file gets newFileMode less the umask.
std::optional<QString> writeFileAtomically(const QString& path, const QByteArray& data, unsigned newFileMode = 0666);

// The file a save to path really replaces: symbolic links followed to their end
// (the last one may name a file that does not exist yet); nothing for a loop of links.
std::optional<QString> resolveSaveTarget(const QString& path);

// Writes a file that is to be renamed over another later, the way a save writes
// its temporary file: created exclusively (whatever stands at its name is
// unlinked first, and a link there is never followed), flushed to disk, and
// given the owner and permissions of likeFile when that exists, else
// newFileMode less the umask. Only for names no other process writes (under
// the folder's lock). On failure nothing is left at stagePath.
std::optional<QString> writeStageFile(const QString& stagePath, const QByteArray& data, const QString& likeFile,
                                      unsigned newFileMode = 0666);

// Flushes a folder's entries (renames, new and removed names) to disk.
bool syncFolder(const QString& dir);

// Whether a save to path would be refused because the carer took away its write
// permission (the file, or the file a symbolic link names, exists and is not writable).
bool isWriteProtected(const QString& path);

// Reads a whole regular file of at most maxBytes; nothing when it is missing,
// unreadable, not a regular file (a device or a FIFO) or larger.
std::optional<QByteArray> readWholeFile(const QString& path, qsizetype maxBytes = kReadLimitBytes);

// Copies a file through writeFileAtomically; false when the source is missing or the write fails.
// A new copy is no more readable than its source.
bool copyFileAtomically(const QString& from, const QString& to);

// Removes the temporary files a save killed half way left in a folder. Call it
// only while no other save into that folder can be running (under the single-instance lock).
// Returns how many were removed.
int removeLeftoverTemporaries(const QString& dir);

// Flushes every file system buffer (before a power-off request).
void syncAllFiles();

}  // namespace vekora
