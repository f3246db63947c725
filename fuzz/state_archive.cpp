// SPDX-License-Identifier: GPL-3.0-or-later
// Backup archives: any bytes are either refused with a reason and no files, or
// read as allowed state files that pack back to exactly the same bytes. The
// checksums of the input are made right first where its layout allows, so that
// the name checks and the unpacking behind them are reached, not only the
// checksum test.
#include "core/StateArchive.h"
#include "fuzz/FuzzCheck.h"

#include <QCryptographicHash>

using namespace vekora;

namespace {

constexpr qsizetype kMagic = 16, kHash = 32;

QByteArray sha256(const QByteArray& b) { return QCryptographicHash::hash(b, QCryptographicHash::Sha256); }

quint64 bigEndian(const QByteArray& b, qsizetype at, int n) {
    quint64 v = 0;
    for (int i = 0; i < n; ++i) v = (v << 8) | static_cast<unsigned char>(b[at + i]);
    return v;
}

// Each file's checksum becomes that of its data, and the total checksum that of
// everything before it, as far as the layout can be followed.
QByteArray withRightChecksums(QByteArray b) {
    if (b.size() < kMagic + 4 + kHash) return b;
    const qsizetype body = b.size() - kHash;
    const quint64 count = bigEndian(b, kMagic, 4);
    qsizetype at = kMagic + 4;
    for (quint64 i = 0; i < count; ++i) {
        if (at + 2 > body) break;
        const qsizetype nameLength = static_cast<qsizetype>(bigEndian(b, at, 2));
        at += 2 + nameLength;
        if (at + 8 + kHash > body) break;
        const quint64 dataLength = bigEndian(b, at, 8);
        at += 8;
        if (dataLength > static_cast<quint64>(body - at - kHash)) break;
        const QByteArray data = b.mid(at + kHash, static_cast<qsizetype>(dataLength));
        b.replace(at, kHash, sha256(data));
        at += kHash + static_cast<qsizetype>(dataLength);
    }
    b.replace(body, kHash, sha256(b.left(body)));
    return b;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes = withRightChecksums(fuzz::bytesOf(data, size));
    const ArchiveRead read = unpackArchive(bytes);
    if (!read.problem.isEmpty()) {
        fuzz::expect(read.files.empty(), "a refused archive gives no files");
        return 0;
    }
    for (const ArchiveFile& f : read.files) fuzz::expect(isStateFileName(f.name), "only state files are read");
    fuzz::expect(packArchive(read.files) == bytes, "a good archive packs back to the same bytes");
    return 0;
}
