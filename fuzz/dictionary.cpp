// SPDX-License-Identifier: GPL-3.0-or-later
// Dictionary files: any bytes load without harm, and entries read cleanly save
// and load again to the same counts and texts.
#include "core/ShiftJis.h"
#include "fuzz/FuzzCheck.h"
#include "prediction/Dictionary.h"

using namespace vekora;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<Dictionary::Line> lines;
    const bool clean = Dictionary::decodeFile(fuzz::bytesOf(data, size), lines, nullptr);
    if (!clean) return 0;  // such a file is never rewritten

    std::vector<QString> words(lines.size() + 1);
    std::vector<std::int32_t> counts(lines.size() + 1, 0);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        fuzz::expect(!lines[i].text.isEmpty(), "no entry without text");
        words[i + 1] = lines[i].text;
        counts[i + 1] = lines[i].count;
    }
    const QByteArray saved = Dictionary::formatLines(words, counts, 1, static_cast<int>(lines.size()));
    // Shift-JIS text whose bytes happen to read as Japanese UTF-8 as well is taken
    // as UTF-8 by design; the file written from such text is that rare case too.
    if (Dictionary::readsAsUtf8(saved) && !Dictionary::readsAsUtf8(fuzz::bytesOf(data, size))) return 0;
    std::vector<Dictionary::Line> again;
    fuzz::expect(Dictionary::decodeFile(saved, again, nullptr), "a saved file decodes cleanly");
    fuzz::expect(again.size() == lines.size(), "a saved file keeps every entry");
    for (std::size_t i = 0; i < lines.size(); ++i) {
        fuzz::expect(again[i].count == lines[i].count, "a saved entry keeps its count");
        // A file read as UTF-8 is written as Shift-JIS: a character keeps the form
        // Shift-JIS gives it (¢ comes back as ￠).
        fuzz::expect(again[i].text == fromShiftJis(toShiftJis(lines[i].text).bytes), "a saved entry keeps its text");
    }
    return 0;
}
