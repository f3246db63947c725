#pragma once
// Saves that never leave a half-written file: the data goes to a temporary file
// beside the target, is flushed to disk, and then renamed over the target.
#include <QByteArray>
#include <QString>
#include <optional>

namespace vekora {

// Returns an error text on failure, nothing on success. The old file is untouched on failure.
std::optional<QString> writeFileAtomically(const QString& path, const QByteArray& data);

// Reads a whole file; nothing when it is missing or unreadable.
std::optional<QByteArray> readWholeFile(const QString& path);

// Copies a file through writeFileAtomically; false when the source is missing or the write fails.
bool copyFileAtomically(const QString& from, const QString& to);

// Flushes every file system buffer (before a power-off request).
void syncAllFiles();

}  // namespace vekora
