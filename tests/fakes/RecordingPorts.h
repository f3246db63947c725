// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Recording fakes for the platform ports.
#include "core/Ports.h"

#include <QStringList>

namespace vekora::test {

// Key codes and typed text share one list, so tests can check their order relative to each other.
class RecordingKeys : public KeyOutput {
public:
    QStringList events;  // "key:<code>" or "text:<text>"
    void キーボードイベント(const QString& code) override { events << QStringLiteral("key:") + code; }
    void SendKeysText(const QString& text) override { events << QStringLiteral("text:") + text; }
};

// text() returns content even while refuse is set; a refused setText leaves both content and
// writes unchanged and returns false.
class MemoryClipboard : public ClipboardPort {
public:
    QString content;
    QStringList writes;
    bool refuse = false;  // behaves like a clipboard held by another program
    QString text() override { return content; }
    bool setText(const QString& t) override {
        if (refuse) return false;
        content = t;
        writes << t;
        return true;
    }
};

// playing becomes true on any successful play and only stop clears it, so sounds never end by
// themselves here.
class RecordingAudio : public AudioSink {
public:
    QStringList played;  // file paths, or "pcm:<n>" for sample buffers
    bool playing = false;
    bool failFiles = false;
    bool playWavFile(const QString& path) override {
        // failFiles affects only file playback; a failed file is not logged.
        if (failFiles) return false;
        played << path;
        playing = true;
        return true;
    }
    // Always succeeds, logging the sample count but not the rate.
    bool playPcm(const std::vector<std::int16_t>& s, int) override {
        played << QStringLiteral("pcm:%1").arg(s.size());
        playing = true;
        return true;
    }
    bool isPlaying() override { return playing; }
    void stop() override { playing = false; }
};

class RecordingBell : public BellPort {
public:
    QStringList calls;  // "ring:<path>:<period>:<limit>", "ring:pcm:<n>:<period>:<limit>", "silence"
    bool failFiles = false;
    // As with RecordingAudio, failFiles fails only file rings, and a failed ring is not logged.
    bool ringWavFile(const QString& path, int periodMs, int limitMs) override {
        if (failFiles) return false;
        calls << QStringLiteral("ring:%1:%2:%3").arg(path).arg(periodMs).arg(limitMs);
        return true;
    }
    // Always succeeds, logging the sample count with the period and limit; the rate is dropped.
    bool ringPcm(const std::vector<std::int16_t>& s, int, int periodMs, int limitMs) override {
        calls << QStringLiteral("ring:pcm:%1:%2:%3").arg(s.size()).arg(periodMs).arg(limitMs);
        return true;
    }
    void silence() override { calls << QStringLiteral("silence"); }
};

class RecordingLauncher : public ProcessLauncher {
public:
    struct Start {
        QString program;
        QStringList args;
        bool minimized;
    };
    std::vector<Start> starts;
    bool fail = false;
    // The start is recorded even when fail is set, so tests see the attempt; the result is just
    // the negation of fail.
    bool startDetached(const QString& p, const QStringList& a, bool m) override {
        starts.push_back({p, a, m});
        return !fail;
    }
};

}  // namespace vekora::test
