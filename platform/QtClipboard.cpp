#include "platform/QtClipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace vekora {

QString QtClipboard::text() {
    QClipboard* cb = QGuiApplication::clipboard();
    return cb ? cb->text(QClipboard::Clipboard) : QString();
}

bool QtClipboard::setText(const QString& text) {
    QClipboard* cb = QGuiApplication::clipboard();
    if (!cb) return false;
    cb->setText(text, QClipboard::Clipboard);
    // X11 says whether we took the clipboard; other platforms are asked for the text back.
    return cb->ownsClipboard() || cb->text(QClipboard::Clipboard) == text;
}

}  // namespace vekora
