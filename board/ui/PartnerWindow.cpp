// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/ui/PartnerWindow.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>

namespace vekora {

namespace {
constexpr int kMargin = 8;
}

// A frameless, always-on-top window that takes neither focus nor the pointer, so presses pass
// through to whatever lies beneath. Each label is added with stretch 1, so the two texts split the
// height between the margins evenly.
PartnerWindow::PartnerWindow()
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::WindowDoesNotAcceptFocus | Qt::WindowTransparentForInput) {
    setWindowTitle(title());
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    layout->setSpacing(kMargin);
    // Both labels are made the same way through pointers to the two members; only their object
    // names differ.
    for (QLabel** l : {&writing_, &spoken_}) {
        *l = new QLabel(this);
        (*l)->setWordWrap(true);
        // Too long a text keeps its end in sight: the newest words are what the partner waits for.
        (*l)->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
        (*l)->setFocusPolicy(Qt::NoFocus);
        (*l)->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
        layout->addWidget(*l, 1);
    }
    writing_->setObjectName(QStringLiteral("PartnerWriting"));
    spoken_->setObjectName(QStringLiteral("PartnerSpoken"));
}

QString PartnerWindow::title() { return QStringLiteral("Vekora 相手"); }

void PartnerWindow::setColours(const Rgb& background, const Rgb& text) {
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(background[0], background[1], background[2]));
    p.setColor(QPalette::WindowText, QColor(text[0], text[1], text[2]));
    setPalette(p);
    // The last spoken sentence, a little quieter than the one being written.
    QPalette q = p;
    QColor dim = p.color(QPalette::WindowText);
    dim.setAlphaF(0.7f);
    q.setColor(QPalette::WindowText, dim);
    spoken_->setPalette(q);
}

void PartnerWindow::setWriting(const QString& text) {
    // Unchanged text returns early, which skips the font search in fit().
    if (writing_->text() == text) return;
    writing_->setText(text);
    fit();
}

void PartnerWindow::setSpoken(const QString& text) {
    if (spoken_->text() == text) return;
    spoken_->setText(text);
    fit();
}

void PartnerWindow::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    fit();
}

// Binary search over pixel sizes, from minTypePixels_ up to one label's height. For example, with
// h = 100 and a minimum of 12, the first trial is (12 + 100 + 1) / 2 = 56. The size found is never
// below the minimum, even when that size overflows.
void PartnerWindow::fit() {
    // The largest type, from the least allowed up, in which both texts fit their halves.
    const int w = std::max(1, width() - 2 * kMargin);
    // Three margins come off the height (top, between the labels, bottom), and the remainder is
    // split in two.
    const int h = std::max(1, (height() - 3 * kMargin) / 2);
    auto fits = [&](int px) {
        QFont f = font();
        f.setPixelSize(px);
        const QFontMetrics m(f);
        for (const QLabel* l : {writing_, spoken_}) {
            // An empty label is measured as one character, so it still claims a line's height.
            const QString t = l->text().isEmpty() ? QStringLiteral("あ") : l->text();
            // A height of 1 << 20 leaves the wrapped text practically unbounded, so boundingRect
            // reports its full height.
            if (m.boundingRect(QRect(0, 0, w, 1 << 20), Qt::TextWordWrap, t).height() > h) return false;
        }
        return true;
    };
    int lo = minTypePixels_, hi = std::max(minTypePixels_, h);
    while (lo < hi) {
        const int mid = (lo + hi + 1) / 2;
        if (fits(mid))
            lo = mid;
        else
            hi = mid - 1;
    }
    typePixels_ = lo;
    QFont f = font();
    f.setPixelSize(typePixels_);
    writing_->setFont(f);
    spoken_->setFont(f);
}

void PartnerWindow::place(QWidget* board, const QRect& textLine, int minTypePixels, int screenIndex) {
    board_ = board;
    textLine_ = textLine;
    minTypePixels_ = std::max(1, minTypePixels);
    screenIndex_ = screenIndex;
    placeAgain();
}

void PartnerWindow::placeAgain() {
    QScreen* boardScreen = board_ ? board_->screen() : QGuiApplication::primaryScreen();
    const QList<QScreen*> screens = QGuiApplication::screens();
    // Index 0, an out-of-range index, or the board's own screen all mean the window has no screen
    // of its own.
    QScreen* own = screenIndex_ > 0 && screenIndex_ < screens.size() ? screens[screenIndex_] : nullptr;
    if (own == boardScreen) own = nullptr;
    // Drops the destroyed handler of the last screen, so an unplugged screen cannot trigger a
    // stale re-placement.
    if (placedScreen_) disconnect(placedScreen_, nullptr, this, nullptr);
    // Creates the native window, so windowHandle() is not null below.
    winId();
    if (own) {
        windowHandle()->setTransientParent(nullptr);
        windowHandle()->setScreen(own);
        setGeometry(own->geometry());
        placedScreen_ = own;
        // Unplugged while it shows: to the board's screen.
        connect(own, &QObject::destroyed, this, [this] {
            screenIndex_ = 0;
            placeAgain();
        });
    } else {
        if (board_) {
            board_->winId();
            windowHandle()->setTransientParent(board_->windowHandle());
        }
        if (boardScreen) windowHandle()->setScreen(boardScreen);
        // Two lines of the least type, and its margins, at the least.
        const int needed = 2 * (minTypePixels_ * 5 / 4) + 3 * kMargin;
        // The band starts at the text line and is just as wide. It is at least tall enough for two
        // lines, then clipped to the board's screen.
        QRect band(textLine_.left(), textLine_.top(), textLine_.width(), std::max(textLine_.height(), needed));
        if (boardScreen) band = band.intersected(boardScreen->geometry());
        setGeometry(band);
        placedScreen_ = boardScreen;
    }
    fit();
    show();
    raise();
}

}  // namespace vekora
