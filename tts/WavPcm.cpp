// SPDX-License-Identifier: GPL-3.0-or-later
#include "tts/WavPcm.h"

#include <cmath>
#include <cstring>

namespace vekora {
namespace {

std::uint32_t le32(const char* p) {
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    // This reads little-endian, as RIFF stores numbers. u[3] is widened before its shift, so a top
    // byte of 0x80 or more cannot overflow an int.
    return u[0] | (u[1] << 8) | (u[2] << 16) | (std::uint32_t(u[3]) << 24);
}
std::uint16_t le16(const char* p) {
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return std::uint16_t(u[0] | (u[1] << 8));
}
void put32(QByteArray& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.append(char((v >> (8 * i)) & 0xFF));
}
void put16(QByteArray& b, std::uint16_t v) {
    b.append(char(v & 0xFF));
    b.append(char(v >> 8));
}

}  // namespace

std::optional<Pcm> parseWav(const QByteArray& bytes) {
    const char* d = bytes.constData();
    const qsizetype n = bytes.size();
    // The 12-byte header must read "RIFF", then a size, then "WAVE"; the size field itself is not
    // checked.
    if (n < 12 || std::memcmp(d, "RIFF", 4) != 0 || std::memcmp(d + 8, "WAVE", 4) != 0) return std::nullopt;
    int format = 0, channels = 0, rate = 0, bits = 0;
    const char* data = nullptr;
    qsizetype dataLen = 0;
    // Each chunk is a 4-byte id and a 4-byte length, followed by its body, padded to an even
    // length. Unknown chunks are skipped.
    for (qsizetype pos = 12; pos + 8 <= n;) {
        const std::uint32_t len = le32(d + pos + 4);
        const qsizetype body = pos + 8;
        const qsizetype avail = n - body;
        // From the fmt body, bytes 0, 2, 4 and 14 give the format tag, channels, sample rate and
        // bits per sample. A later fmt chunk overwrites an earlier one.
        if (std::memcmp(d + pos, "fmt ", 4) == 0 && len >= 16 && avail >= 16) {
            format = le16(d + body);
            channels = le16(d + body + 2);
            rate = int(le32(d + body + 4));
            bits = le16(d + body + 14);
        } else if (std::memcmp(d + pos, "data", 4) == 0) {
            data = d + body;
            dataLen = std::min<qsizetype>(qsizetype(len), avail);  // a cut file keeps what is there
            break;
        }
        // A chunk claiming more bytes than remain ends the walk.
        if (qsizetype(len) > avail) break;
        pos = body + qsizetype(len) + (len & 1);
    }
    if (!data || (format != 1 && format != 0xFFFE) || channels < 1 || rate <= 0 || (bits != 8 && bits != 16))
        return std::nullopt;
    const int frameBytes = channels * bits / 8;
    // A trailing partial frame is dropped. With stereo 16-bit, frameBytes is 4, so 10 bytes give 2
    // frames.
    const qsizetype frames = dataLen / frameBytes;
    Pcm pcm;
    pcm.sampleRate = rate;
    pcm.samples.resize(static_cast<size_t>(frames));
    for (qsizetype f = 0; f < frames; ++f) {
        long sum = 0;
        for (int c = 0; c < channels; ++c) {
            const char* s = data + f * frameBytes + c * (bits / 8);
            // 8-bit samples are unsigned around 128 and are scaled by 256, so 255 becomes 32512
            // and 0 becomes −32768.
            sum += bits == 16 ? std::int16_t(le16(s)) : (int(static_cast<unsigned char>(*s)) - 128) * 256;
        }
        // The channels are averaged, with integer division truncating toward zero.
        pcm.samples[static_cast<size_t>(f)] = std::int16_t(sum / channels);
    }
    return pcm;
}

QByteArray toWav(const Pcm& pcm) {
    const auto dataBytes = static_cast<std::uint32_t>(pcm.samples.size() * 2);
    QByteArray b;
    b.reserve(int(44 + dataBytes));
    b.append("RIFF", 4);
    // The RIFF size is the file length minus 8: the 36 header bytes after this field plus the
    // data.
    put32(b, 36 + dataBytes);
    b.append("WAVEfmt ", 8);
    put32(b, 16);
    put16(b, 1);  // integer PCM
    put16(b, 1);  // mono
    put32(b, std::uint32_t(pcm.sampleRate));
    // The byte rate is the sample rate × 2 and the block align is 2, for mono 16-bit.
    put32(b, std::uint32_t(pcm.sampleRate) * 2);
    put16(b, 2);
    put16(b, 16);
    b.append("data", 4);
    put32(b, dataBytes);
    for (std::int16_t s : pcm.samples) put16(b, std::uint16_t(s));
    return b;
}

int peakOf(const Pcm& pcm) {
    int peak = 0;
    // The abs is taken in int, so a sample of −32768 gives a peak of 32768.
    for (std::int16_t s : pcm.samples) peak = std::max(peak, std::abs(int(s)));
    return peak;
}

double rmsOf(const Pcm& pcm) {
    // Empty samples give 0 rather than a division by zero.
    if (pcm.samples.empty()) return 0;
    double sum = 0;
    for (std::int16_t s : pcm.samples) sum += double(s) * s;
    return std::sqrt(sum / double(pcm.samples.size()));
}

}  // namespace vekora
