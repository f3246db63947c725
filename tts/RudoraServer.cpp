// SPDX-License-Identifier: GPL-3.0-or-later
#include "tts/RudoraServer.h"

#include "output/SpeechRequest.h"

#include <algorithm>
#include <cstdio>

namespace vekora {

RudoraServer::RudoraServer(Runtime& rt, ClipboardPort& clipboard, Speaker& speaker)
    : rt_(rt), clipboard_(clipboard), speaker_(speaker) {}

// Returns false only for an end request while not linked_. Every other request, or no request at
// all, keeps the server going.
bool RudoraServer::poll() {
    const ClipboardRequest r = parseClipboardRequest(clipboard_.text());
    if (r.kind == ClipboardRequest::Kind::None) return true;
    if (r.kind == ClipboardRequest::Kind::End && linked_) return true;
    // The text that was there before goes back first: the user may paste at any moment.
    if (!clipboard_.setText(r.rest)) std::fprintf(stderr, "rudora: could not put the clipboard text back\n");
    if (r.kind == ClipboardRequest::Kind::End) return false;
    const QString text = speakable(r.text);
    if (!text.isEmpty()) {
        // At most kMaxPending texts wait; a new one past that limit pushes out the oldest.
        if (pending_.size() >= kMaxPending) {
            std::fprintf(stderr, "rudora: %d texts wait to be spoken; the oldest waiting one is dropped\n", kMaxPending);
            pending_.removeFirst();
        }
        pending_ << text;
    }
    speakNextIfFree();
    return true;
}

// Newline, carriage return and tab become spaces. Other control characters below 0x20, and 0x7F to
// 0x9F, are dropped. The result is cut at kMaxTextLength characters. Example: a, tab, b, BEL, c
// gives "a bc".
QString RudoraServer::speakable(const QString& text) {
    QString out;
    out.reserve(std::min<qsizetype>(text.size(), kMaxTextLength));
    for (QChar c : text) {
        if (out.size() == kMaxTextLength) {
            std::fprintf(stderr, "rudora: a text of %lld characters is cut to its first %d\n",
                         static_cast<long long>(text.size()), kMaxTextLength);
            break;
        }
        const char16_t u = c.unicode();
        if (u == u'\n' || u == u'\r' || u == u'\t')
            out += u' ';
        else if (u >= 0x20 && (u < 0x7F || u > 0x9F))
            out += c;
    }
    return out;
}

void RudoraServer::speakNextIfFree() {
    // The speaker is given one text at a time, and only when it is not busy, so texts are said in
    // order.
    if (!pending_.isEmpty() && !speaker_.busy()) speaker_.speak(pending_.takeFirst());
}

void RudoraServer::run() {
    auto pollTimer = rt_.createTimer();
    auto speechTimer = rt_.createTimer();
    bool due = false;
    // The poll tick only sets due; poll itself runs in the loop after yield returns, outside the
    // tick.
    pollTimer->setOnTick([&] { due = true; });
    speechTimer->setOnTick([] {});
    pollTimer->setInterval(kPollMs);
    pollTimer->setEnabled(true);
    speechTimer->setInterval(kSpeechCheckMs);
    bool serving = true;
    while (serving || !pending_.isEmpty()) {
        // The speech timer, whose tick does nothing, runs only while texts wait, so the loop keeps
        // coming round to speakNextIfFree.
        speechTimer->setEnabled(!pending_.isEmpty());
        rt_.yield();
        speakNextIfFree();
        // Once the board is gone no more requests are read, but the texts already waiting are
        // still spoken before the loop ends.
        if (serving && boardGone_) {
            serving = false;
            pollTimer->setEnabled(false);
        }
        if (serving && due) {
            due = false;
            serving = poll();
            if (!serving) pollTimer->setEnabled(false);
        }
    }
    // What was asked last is still sounding: let it finish before the program ends.
    speechTimer->setEnabled(true);
    while (speaker_.busy()) rt_.yield();
}

void speakOnce(Runtime& rt, Speaker& speaker, const QString& text) {
    speaker.speak(text);
    auto check = rt.createTimer();
    check->setOnTick([] {});
    check->setInterval(RudoraServer::kSpeechCheckMs);
    check->setEnabled(true);
    while (speaker.busy()) rt.yield();
}

}  // namespace vekora
