// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The clipboard command channel between vekora and rudora. Requests are plain
// clipboard text written in front of whatever the clipboard held before:
//   SpeakRequest  "@" n "@" text "@" rest   (n = text length in UTF-16 units)
//   EndRequest    "@end@" rest
// The text may itself contain "@": its end is found by counting, never by searching.
#include <QString>

namespace vekora {

QString makeSpeakRequest(const QString& text, const QString& rest);
QString makeEndRequest(const QString& rest);

struct ClipboardRequest {
    enum class Kind { None, Speak, End };
    Kind kind = Kind::None;
    QString text;  // what to speak (Speak only)
    QString rest;  // what goes back on the clipboard (Speak and End)
};

// Reads clipboard text as a request: "@end@" rest, or "@" digits "@" text ...
// Any other text is none and is left alone, whether or not it begins with "@"
// ("@tanaka ありがとう", "@12 people"): it is the user's.
ClipboardRequest parseClipboardRequest(const QString& clip);

}  // namespace vekora
