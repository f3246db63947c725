// Backup archives: any bytes are either refused with a reason and no files, or
// read as allowed state files that pack back to exactly the same bytes.
#include "core/StateArchive.h"
#include "fuzz/FuzzCheck.h"

using namespace vekora;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes = fuzz::bytesOf(data, size);
    const ArchiveRead read = unpackArchive(bytes);
    if (!read.problem.isEmpty()) {
        fuzz::expect(read.files.empty(), "a refused archive gives no files");
        return 0;
    }
    for (const ArchiveFile& f : read.files) fuzz::expect(isStateFileName(f.name), "only state files are read");
    fuzz::expect(packArchive(read.files) == bytes, "a good archive packs back to the same bytes");
    return 0;
}
