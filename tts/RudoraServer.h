// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// rudora's request loop: polls the clipboard's plain text every 0.5 s, speaks
// SpeakRequests and puts back the text that was there before, ends on an EndRequest.
#include "core/Ports.h"
#include "core/Runtime.h"

#include <QString>
#include <QStringList>

namespace vekora {

// Speaks texts without holding up the caller's loop.
class Speaker {
public:
    virtual ~Speaker() = default;
    // Starts speaking the text and returns at once.
    virtual void speak(const QString& text) = 0;
    // True while the last text is still being made or sounding.
    virtual bool busy() = 0;
};

class RudoraServer {
public:
    static constexpr int kPollMs = 500;
    // While something waits to be spoken, how often the end of the sound is checked.
    static constexpr int kSpeechCheckMs = 40;
    // A request's text is cut at this many characters (one line on stderr): a
    // megabyte pasted by mistake must not keep the voice busy for hours.
    static constexpr int kMaxTextLength = 4000;
    // Texts waiting their turn; past this the oldest waiting one is dropped.
    static constexpr int kMaxPending = 16;

    // What is spoken and printed of a request's text: control characters are
    // dropped (line and tab breaks become a space), then it is cut at kMaxTextLength.
    static QString speakable(const QString& text);

    RudoraServer(Runtime& rt, ClipboardPort& clipboard, Speaker& speaker);

    // Handles one poll; false once an EndRequest has been read.
    bool poll();
    // The whole loop: returns after an EndRequest, once what was asked has been said.
    void run();
    // The board that started this program has ended: no further request is
    // read (the clipboard is the user's again), what was taken is still said,
    // then run() returns.
    void boardGone() { boardGone_ = true; }
    // Started by a board, which ends this program through their link: an
    // EndRequest on the clipboard then comes from some other program and is
    // left alone, as any text that is no request.
    void setLinkedToBoard(bool linked) { linked_ = linked; }

    // Texts taken from the clipboard but not yet started: a request read while
    // the previous one still sounds waits instead of cutting it off.
    const QStringList& pending() const { return pending_; }

private:
    void speakNextIfFree();

    Runtime& rt_;
    ClipboardPort& clipboard_;
    Speaker& speaker_;
    QStringList pending_;
    bool boardGone_ = false;
    bool linked_ = false;
};

// One-shot use: speaks the text and returns when it has been said.
void speakOnce(Runtime& rt, Speaker& speaker, const QString& text);

}  // namespace vekora
