// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/ShiftJis.h"

#include <cerrno>
#include <iconv.h>

namespace vekora {
namespace {

// One iconv conversion; returns false on a byte sequence the target cannot take.
class Iconv {
public:
    Iconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Iconv() {
        if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
    }
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;
    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
    void reset() { iconv(cd_, nullptr, nullptr, nullptr, nullptr); }
    // Converts as much as possible; returns the errno that stopped it (0 when all was taken).
    int convert(const char*& in, size_t& inLeft, std::string& out) {
        char buf[512];
        while (inLeft > 0) {
            char* o = buf;
            size_t oLeft = sizeof buf;
            size_t r = iconv(cd_, const_cast<char**>(&in), &inLeft, &o, &oLeft);
            out.append(buf, o - buf);
            if (r == static_cast<size_t>(-1)) {
                if (errno == E2BIG) continue;
                return errno;
            }
        }
        return 0;
    }

private:
    iconv_t cd_;
};

}  // namespace

SjisEncoded toShiftJis(const QString& text) {
    SjisEncoded result;
    Iconv cv("CP932", "UTF-16LE");
    if (!cv.ok()) {
        result.bytes = text.toLatin1();
        result.lossy = true;
        return result;
    }
    std::string out;
    // One pass; only a character that fails is replaced and the pass resumes after it.
    const QString& s = text;
    qsizetype i = 0;
    while (i < s.size()) {
        const char* in = reinterpret_cast<const char*>(s.constData() + i);
        size_t inLeft = static_cast<size_t>(s.size() - i) * 2;
        size_t before = inLeft;
        int err = cv.convert(in, inLeft, out);
        qsizetype consumed = static_cast<qsizetype>((before - inLeft) / 2);
        i += consumed;
        if (err == 0) break;
        // A character without a CP932 form (or a lone surrogate): replace it.
        const qsizetype len = (s.at(i).isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate()) ? 2 : 1;
        cv.reset();
        out.append("\x81\x48");  // ？
        result.lossy = true;
        i += len;
    }
    result.bytes = QByteArray(out.data(), static_cast<qsizetype>(out.size()));
    return result;
}

namespace {

QString decode(const QByteArray& bytes, char16_t replacement, bool* hadInvalid) {
    if (hadInvalid) *hadInvalid = false;
    Iconv cv("UTF-16LE", "CP932");
    if (!cv.ok()) return QString::fromLatin1(bytes);
    std::string out;
    const char* in = bytes.constData();
    size_t inLeft = static_cast<size_t>(bytes.size());
    while (inLeft > 0) {
        int err = cv.convert(in, inLeft, out);
        if (err == 0) break;
        if (hadInvalid) *hadInvalid = true;
        // EILSEQ or a truncated last character: skip one byte, mark it.
        out.append(reinterpret_cast<const char*>(&replacement), 2);
        ++in;
        --inLeft;
        cv.reset();
    }
    return QString(reinterpret_cast<const QChar*>(out.data()), static_cast<qsizetype>(out.size() / 2));
}

}  // namespace

QString fromShiftJis(const QByteArray& bytes, bool* hadInvalid) { return decode(bytes, u'\uFFFD', hadInvalid); }

QString fromShiftJisKeepingWidth(const QByteArray& bytes) { return decode(bytes, u'?', nullptr); }

}  // namespace vekora
