// SPDX-License-Identifier: GPL-3.0-or-later
#include "output/SpeechRequest.h"

namespace vekora {

QString makeSpeakRequest(const QString& text, const QString& rest) {
    return u'@' + QString::number(text.size()) + u'@' + text + u'@' + rest;
}

QString makeEndRequest(const QString& rest) { return QStringLiteral("@end@") + rest; }

ClipboardRequest parseClipboardRequest(const QString& clip) {
    ClipboardRequest r;
    if (!clip.startsWith(u'@')) return r;
    if (clip.startsWith(QStringLiteral("@end@"))) {
        r.kind = ClipboardRequest::Kind::End;
        r.rest = clip.mid(5);
        return r;
    }
    const QString s = clip.mid(1);
    const qsizetype at = s.indexOf(u'@');  // 0-based; the 1-based position is at + 1
    if (at < 1) return r;                  // no "@" at all, or an empty length field
    for (qsizetype i = 0; i < at; ++i)
        if (s[i] < u'0' || s[i] > u'9') return r;  // no length field: the user's own text
    r.kind = ClipboardRequest::Kind::Speak;

    // The length field, capped at the text's size so a huge field cannot overflow.
    qsizetype n = 0;
    for (qsizetype i = 0; i < at; ++i) {
        n = n * 10 + (s[i].unicode() - u'0');
        if (n > s.size()) n = s.size();
    }
    r.text = s.mid(at + 1, n);
    // One character after the text is skipped: the closing "@" of a well-formed request.
    const qsizetype restFrom = at + 1 + n + 1;
    if (restFrom < s.size()) r.rest = s.mid(restFrom);
    return r;
}

}  // namespace vekora
