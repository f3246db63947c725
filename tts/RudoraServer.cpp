#include "tts/RudoraServer.h"

#include "output/SpeechRequest.h"

#include <cstdio>

namespace vekora {

RudoraServer::RudoraServer(Runtime& rt, ClipboardPort& clipboard, Speaker& speaker)
    : rt_(rt), clipboard_(clipboard), speaker_(speaker) {}

bool RudoraServer::poll() {
    const ClipboardRequest r = parseClipboardRequest(clipboard_.text());
    if (r.kind == ClipboardRequest::Kind::None) return true;
    // The text that was there before goes back first: the user may paste at any moment.
    if (!clipboard_.setText(r.rest)) std::fprintf(stderr, "rudora: could not put the clipboard text back\n");
    if (r.kind == ClipboardRequest::Kind::End) return false;
    if (!r.text.isEmpty()) pending_ << r.text;
    speakNextIfFree();
    return true;
}

void RudoraServer::speakNextIfFree() {
    if (!pending_.isEmpty() && !speaker_.busy()) speaker_.speak(pending_.takeFirst());
}

void RudoraServer::run() {
    auto pollTimer = rt_.createTimer();
    auto speechTimer = rt_.createTimer();
    bool due = false;
    pollTimer->setOnTick([&] { due = true; });
    speechTimer->setOnTick([] {});
    pollTimer->setInterval(kPollMs);
    pollTimer->setEnabled(true);
    speechTimer->setInterval(kSpeechCheckMs);
    bool serving = true;
    while (serving || !pending_.isEmpty()) {
        speechTimer->setEnabled(!pending_.isEmpty());
        rt_.yield();
        speakNextIfFree();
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
