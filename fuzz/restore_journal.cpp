// SPDX-License-Identifier: GPL-3.0-or-later
// The journal of a restore, read at every start: any bytes are either refused
// or read as a journal that writes back to exactly the same bytes. The last
// line's checksum is made right first, so that the lines before it are reached.
#include "core/RestoreJournal.h"
#include "fuzz/FuzzCheck.h"

#include <QCryptographicHash>

using namespace vekora;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    QByteArray bytes = fuzz::bytesOf(data, size);
    if (!bytes.endsWith('\n')) bytes += '\n';
    const qsizetype last = bytes.lastIndexOf('\n', bytes.size() - 2) + 1;
    const QByteArray body = bytes.left(last);
    bytes = body + "sha256 " + QCryptographicHash::hash(body, QCryptographicHash::Sha256).toHex() + '\n';
    const std::optional<RestoreJournal> j = parseJournal(bytes);
    if (!j) return 0;
    fuzz::expect(j->entries.size() <= static_cast<size_t>(kJournalMaxEntries), "no more entries than allowed");
    for (const JournalEntry& e : j->entries) {
        fuzz::expect(e.target.startsWith(u'/'), "targets are absolute");
        fuzz::expect(!e.target.contains(QLatin1String("/../")) && !e.target.endsWith(QLatin1String("/..")),
                     "targets do not climb");
        fuzz::expect(e.write ? !e.newHash.isEmpty() : !e.oldHash.isEmpty(), "every step has the content it checks");
    }
    fuzz::expect(formatJournal(*j) == bytes, "a good journal writes back to the same bytes");
    return 0;
}
