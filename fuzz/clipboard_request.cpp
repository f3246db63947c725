// SPDX-License-Identifier: GPL-3.0-or-later
// The clipboard request rudora reads: any clipboard text is handled, and every
// request vekora writes is read back as written.
#include "fuzz/FuzzCheck.h"
#include "output/SpeechRequest.h"

#include <fuzzer/FuzzedDataProvider.h>

using namespace vekora;

// Two checks on each input: arbitrary clipboard text parses to a request no larger than itself,
// and text without a leading "@" is never a request.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString clip = fuzz::utf16Of(data, size);
    const ClipboardRequest r = parseClipboardRequest(clip);
    fuzz::expect(r.text.size() <= clip.size() && r.rest.size() <= clip.size(), "a request is part of the clipboard");
    if (!clip.startsWith(u'@')) fuzz::expect(r.kind == ClipboardRequest::Kind::None, "text without @ is no request");

    // The same bytes are then split into a text of at most 200 bytes and a rest, decoded as UTF-8,
    // and each built request must parse back to exactly those strings.
    FuzzedDataProvider in(data, size);
    const std::string a = in.ConsumeRandomLengthString(200);
    const std::string b = in.ConsumeRemainingBytesAsString();
    const QString text = QString::fromUtf8(a.data(), qsizetype(a.size()));
    const QString rest = QString::fromUtf8(b.data(), qsizetype(b.size()));
    const ClipboardRequest speak = parseClipboardRequest(makeSpeakRequest(text, rest));
    fuzz::expect(speak.kind == ClipboardRequest::Kind::Speak, "a speak request reads as one");
    fuzz::expect(speak.text == text && speak.rest == rest, "a speak request keeps its text and rest");
    const ClipboardRequest end = parseClipboardRequest(makeEndRequest(rest));
    fuzz::expect(end.kind == ClipboardRequest::Kind::End && end.rest == rest, "an end request keeps the rest");
    return 0;
}
