// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings_ui/SettingsConversions.h"

#include "core/SettingsFile.h"
#include "core/ShiftJis.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace vekora {

QString decimalText(double v) {
    if (v == 0 || !std::isfinite(v)) return QStringLiteral("0");
    // Scientific form with 15 significant digits gives the digits and the exponent
    // without locale influence; the plain form is built from them.
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, 14);
    std::string sci(buf, res.ptr);
    const bool negative = sci[0] == '-';
    if (negative) sci.erase(0, 1);
    const size_t e = sci.find('e');
    std::string digits = sci.substr(0, 1) + sci.substr(2, e - 2);
    const int exponent = std::stoi(sci.substr(e + 1));
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

    std::string out;
    if (exponent >= 0) {
        const size_t intLen = static_cast<size_t>(exponent) + 1;
        if (digits.size() <= intLen) {
            out = digits + std::string(intLen - digits.size(), '0');
        } else {
            out = digits.substr(0, intLen) + '.' + digits.substr(intLen);
        }
    } else {
        out = "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
    }
    if (negative) out.insert(out.begin(), '-');
    return QString::fromLatin1(out.data(), static_cast<qsizetype>(out.size()));
}

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

double readRadix(const std::string& s, size_t from, int radix) {
    double v = 0;
    for (size_t i = from; i < s.size(); ++i) {
        const char c = s[i];
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            break;
        if (d >= radix) break;
        v = v * radix + d;
    }
    return std::isfinite(v) ? v : 0;
}

}  // namespace

double numericReading(const QString& text) {
    // Only ASCII can form a number; any other character stops the reading, so it
    // is kept as a stop mark rather than dropped. Japanese input gives full-width
    // digits, signs and full stops ("１５００"): they read as their ASCII forms.
    std::string s;
    s.reserve(static_cast<size_t>(text.size()));
    for (QChar ch : text) {
        char16_t u = ch.unicode();
        if (u == u' ' || u == u'\t' || u == u'\n') continue;
        if ((u >= u'０' && u <= u'９') || u == u'＋' || u == u'－' || u == u'．') u = static_cast<char16_t>(u - 0xFEE0);
        s.push_back(u < 0x80 ? static_cast<char>(u) : '\x01');
    }

    if (s.size() >= 2 && s[0] == '&') {
        if (s[1] == 'H' || s[1] == 'h') return readRadix(s, 2, 16);
        if (s[1] == 'O' || s[1] == 'o') return readRadix(s, 2, 8);
        return 0;
    }

    size_t p = 0;
    bool negative = false;
    if (p < s.size() && (s[p] == '+' || s[p] == '-')) {
        negative = s[p] == '-';
        ++p;
    }
    const size_t start = p;
    size_t mantissaDigits = 0;
    while (p < s.size() && isDigit(s[p])) ++p, ++mantissaDigits;
    if (p < s.size() && s[p] == '.') {
        ++p;
        while (p < s.size() && isDigit(s[p])) ++p, ++mantissaDigits;
    }
    if (mantissaDigits == 0) return 0;
    std::string number = s.substr(start, p - start);
    if (p < s.size() && (s[p] == 'e' || s[p] == 'E' || s[p] == 'd' || s[p] == 'D')) {
        size_t q = p + 1;
        if (q < s.size() && (s[q] == '+' || s[q] == '-')) ++q;
        const size_t expDigits = q;
        while (q < s.size() && isDigit(s[q])) ++q;
        if (q > expDigits) number += 'e' + s.substr(p + 1, q - p - 1);
    }
    if (number.front() == '.') number.insert(number.begin(), '0');
    double v = 0;
    const auto res = std::from_chars(number.data(), number.data() + number.size(), v);
    if (res.ec == std::errc::result_out_of_range) {
        // Underflow reads as 0 and so does overflow: an endless interval is no setting.
        return 0;
    }
    if (res.ec != std::errc() || !std::isfinite(v)) return 0;
    return negative ? -v : v;
}

int roundToLong(double v) {
    if (std::isnan(v)) return 0;
    constexpr double lo = std::numeric_limits<int>::min();
    constexpr double hi = std::numeric_limits<int>::max();
    if (v <= lo) return std::numeric_limits<int>::min();
    if (v >= hi) return std::numeric_limits<int>::max();
    return static_cast<int>(std::nearbyint(v));  // the default rounding mode: halves to even
}

QString userLayoutToText(const QString& layout) {
    const QByteArray b = toShiftJis(layout).bytes;
    QString out;
    for (int r = 0; r < 6; ++r) {
        for (int c = 0; c < 10; ++c) out += fromShiftJis(b.mid(c * 12 + r * 2, 2));
        out += QStringLiteral("\r\n");
    }
    return out;
}

QString userLayoutFromText(const QString& text) {
    const QByteArray b = toShiftJis(text).bytes;
    QByteArray cells;
    for (int c = 0; c < 10; ++c)
        for (int r = 0; r < 6; ++r) cells += b.mid(r * 22 + c * 2, 2);
    // Decoded whole and byte for byte: a cell that does not decode on its own
    // must not grow (U+FFFD is two bytes) and push every later cell along.
    return layoutForFile(fromShiftJisKeepingWidth(cells));
}

}  // namespace vekora
