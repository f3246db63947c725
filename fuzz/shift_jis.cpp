// SPDX-License-Identifier: GPL-3.0-or-later
// The Shift-JIS codec.
#include "core/ShiftJis.h"
#include "fuzz/FuzzCheck.h"

using namespace vekora;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes = fuzz::bytesOf(data, size);

    // Decoding never cuts: every byte ends up in some character.
    bool invalid = false;
    const QString text = fromShiftJis(bytes, &invalid);
    fuzz::expect(text.size() <= bytes.size(), "no more characters than bytes");
    fuzz::expect(!invalid || text.contains(QChar(0xFFFD)), "an invalid byte shows as U+FFFD");
    // What decoded cleanly is written back to bytes that decode to the same text.
    if (!invalid) {
        const SjisEncoded again = toShiftJis(text);
        fuzz::expect(!again.lossy, "clean Shift-JIS text re-encodes without loss");
        fuzz::expect(fromShiftJis(again.bytes) == text, "decode, encode, decode gives the same text");
    }

    // Any UTF-16 text encodes; what has a Shift-JIS form keeps it.
    const QString typed = fuzz::utf16Of(data, size);
    const SjisEncoded enc = toShiftJis(typed);
    bool encInvalid = false;
    const QString back = fromShiftJis(enc.bytes, &encInvalid);
    fuzz::expect(!encInvalid, "the encoder writes only valid Shift-JIS");
    fuzz::expect(back.size() <= typed.size(), "encoding adds no characters");
    if (!enc.lossy) fuzz::expect(toShiftJis(back).bytes == enc.bytes, "encoded text encodes the same again");

    return 0;
}
