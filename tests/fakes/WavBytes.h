// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Builds and reads small RIFF/WAVE files in memory, for tests of audio paths.
#include <QByteArray>
#include <QtEndian>
#include <cstdint>
#include <optional>
#include <vector>

namespace vekora::test {

// A PCM WAV file: `bits` 8 (unsigned) or 16 (signed), interleaved `data`.
inline QByteArray wavBytes(int bits, int channels, int rate, const QByteArray& data) {
    QByteArray out;
    auto u32 = [&out](std::uint32_t v) {
        char b[4];
        qToLittleEndian(v, b);
        out.append(b, 4);
    };
    auto u16 = [&out](std::uint16_t v) {
        char b[2];
        qToLittleEndian(v, b);
        out.append(b, 2);
    };
    // Bytes per frame: 2 channels of 16 bits give 4.
    const int block = channels * bits / 8;
    out.append("RIFF");
    // The RIFF size counts everything after this field: "WAVE" (4), the fmt chunk with its header
    // (24) and the data chunk header (8), 36 bytes, plus the data.
    u32(static_cast<std::uint32_t>(36 + data.size()));
    out.append("WAVEfmt ");
    u32(16);
    // Format tag 1 is plain PCM, the only kind readPcmWav accepts.
    u16(1);
    u16(static_cast<std::uint16_t>(channels));
    u32(static_cast<std::uint32_t>(rate));
    // Byte rate: 44100 Hz with 4-byte frames gives 176400.
    u32(static_cast<std::uint32_t>(rate * block));
    u16(static_cast<std::uint16_t>(block));
    u16(static_cast<std::uint16_t>(bits));
    out.append("data");
    u32(static_cast<std::uint32_t>(data.size()));
    out.append(data);
    return out;
}

inline QByteArray int16Bytes(const std::vector<std::int16_t>& samples) {
    // Two little-endian bytes per sample, whatever the host's byte order.
    QByteArray data(static_cast<int>(samples.size() * 2), '\0');
    for (size_t i = 0; i < samples.size(); ++i) qToLittleEndian(samples[i], data.data() + 2 * i);
    return data;
}

// A 16-bit WAV whose every sample is `value`.
inline QByteArray constantWav16(int channels, int rate, int frames, std::int16_t value) {
    // frames counts frames, not samples: 441 stereo frames make 882 samples, 1764 data bytes.
    return wavBytes(16, channels, rate, int16Bytes(std::vector<std::int16_t>(static_cast<size_t>(frames * channels), value)));
}

struct PcmWav {
    int channels = 0;
    int rate = 0;
    int bits = 0;
    std::vector<std::int16_t> samples;  // interleaved; 16-bit files only
};

// Reads a plain 16-bit PCM WAV file (the kind our tools write); nullopt otherwise.
inline std::optional<PcmWav> readPcmWav(const QByteArray& b) {
    // Only the RIFF and WAVE tags are checked; the RIFF size field is not read.
    if (b.size() < 12 || !b.startsWith("RIFF") || b.mid(8, 4) != "WAVE") return std::nullopt;
    PcmWav w;
    bool haveFmt = false;
    qsizetype p = 12;
    // Walks chunk by chunk from offset 12; each chunk is a 4-byte id, a 32-bit little-endian
    // length and a body.
    while (p + 8 <= b.size()) {
        const QByteArray id = b.mid(p, 4);
        const auto len = qFromLittleEndian<std::uint32_t>(b.constData() + p + 4);
        const qsizetype body = p + 8;
        // A chunk whose length runs past the end rejects the whole file.
        if (body + static_cast<qsizetype>(len) > b.size()) return std::nullopt;
        // Channels, rate and bit depth are read from their fixed offsets in the fmt body; anything
        // past its first 16 bytes is ignored.
        if (id == "fmt " && len >= 16) {
            if (qFromLittleEndian<std::uint16_t>(b.constData() + body) != 1) return std::nullopt;
            w.channels = qFromLittleEndian<std::uint16_t>(b.constData() + body + 2);
            w.rate = static_cast<int>(qFromLittleEndian<std::uint32_t>(b.constData() + body + 4));
            w.bits = qFromLittleEndian<std::uint16_t>(b.constData() + body + 14);
            haveFmt = true;
        } else if (id == "data" && haveFmt && w.bits == 16) {
            // An odd trailing byte is dropped.
            for (qsizetype i = 0; i + 1 < static_cast<qsizetype>(len); i += 2)
                w.samples.push_back(qFromLittleEndian<std::int16_t>(b.constData() + body + i));
            return w;
        }
        // Bodies are padded to even length: a 5-byte chunk at 12 puts the next at 12 + 8 + 6 = 26.
        p = body + len + (len & 1);
    }
    return std::nullopt;
}

}  // namespace vekora::test
