// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/ui/MainWindow.h"

#include "board/ui/PanelLabel.h"
#include "board/ui/Pictures.h"
#include "core/Twips.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <algorithm>

namespace vekora {
namespace {

QString css(const Rgb& c) { return QStringLiteral("rgb(%1,%2,%3)").arg(c[0]).arg(c[1]).arg(c[2]); }

const char* const kPanelProperty = "vekoraPanel";
const char* const kPictureProperty = "vekoraPicture";

}  // namespace

void PictureLabel::setUnderColour(const QColor& c) {
    if (c == under_) return;
    under_ = c;
    update();
}

void PictureLabel::paintEvent(QPaintEvent* e) {
    if (under_.isValid()) QPainter(this).fillRect(e->rect(), under_);
    QLabel::paintEvent(e);
}

MainWindow::MainWindow(PanelCanvas* canvas)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::Tool), serverPanels_(canvas != nullptr) {
    setWindowTitle(QStringLiteral("Vekora"));
    setFocusPolicy(Qt::NoFocus);
    setAutoFillBackground(true);

    text1_ = new QTextEdit(this);
    text1_->setReadOnly(true);
    text1_->setFocusPolicy(Qt::NoFocus);
    text1_->setFont(QFont(QStringLiteral("ＭＳ Ｐゴシック")));
    text1_->viewport()->installEventFilter(this);

    command1_ = new QPushButton(this);
    command1_->setFocusPolicy(Qt::NoFocus);
    command1_->setToolTip(QStringLiteral("設定"));
    connect(command1_, &QPushButton::clicked, this, [this] {
        if (events_) events_->settingsButton();
    });
    connect(command1_, &QPushButton::pressed, this, [this] {
        if (events_) events_->settingsButtonDown(true);
    });
    connect(command1_, &QPushButton::released, this, [this] {
        if (events_) events_->settingsButtonDown(false);
    });
    codePad_ = new CodePad(this);

    label1_ = new QLabel(QStringLiteral("読上状態"), this);
    QFont f1(QStringLiteral("ＭＳ Ｐ明朝"));
    f1.setPixelSize(pointsToPixels(12));
    f1.setBold(true);
    label1_->setFont(f1);
    label1_->setStyleSheet(QStringLiteral("color: red; background: white;"));
    label1_->installEventFilter(this);

    label3_ = new QLabel(QStringLiteral("読上げ待機表示"), this);
    QFont f3(QStringLiteral("ＭＳ Ｐゴシック"));
    f3.setPixelSize(pointsToPixels(12));
    label3_->setFont(f3);
    label3_->installEventFilter(this);

    text2_ = new QLineEdit(this);
    text2_->setFocusPolicy(Qt::NoFocus);

    pausedNotice_ = new QLabel(QStringLiteral("スキャン休止中　スイッチを押すと再開します"), this);
    pausedNotice_->setObjectName(QStringLiteral("pausedNotice"));
    pausedNotice_->setAlignment(Qt::AlignCenter);
    pausedNotice_->setStyleSheet(QStringLiteral("background: #ffffe0; color: black; border: 3px solid black; padding: 24px;"));
    QFont fp(QStringLiteral("ＭＳ Ｐゴシック"));
    fp.setPixelSize(pointsToPixels(20));
    fp.setBold(true);
    pausedNotice_->setFont(fp);
    // A press on the notice is a press on the board beneath it.
    pausedNotice_->setAttribute(Qt::WA_TransparentForMouseEvents);
    pausedNotice_->hide();
    if (canvas) {
        // Panels shown by the server lie in windows of their own, and a window
        // stands above whatever its parent draws: what shows over the panels must
        // be a window too (made when first shown). The notice lets presses
        // through to the panels beneath. Qt would make every sibling of such a
        // window a window as well: the board's other widgets stay as they are.
        QCoreApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
        pausedNotice_->setWindowFlag(Qt::WindowTransparentForInput);
        codePad_->setAttribute(Qt::WA_NativeWindow);
    }
    // Over the text line, which stays the target beneath it.
    dwellRest_ = new QLabel(QStringLiteral("視線入力 休止中：ここを見つめると再開"), text1_);
    dwellRest_->setObjectName(QStringLiteral("dwellRestNotice"));
    dwellRest_->setStyleSheet(QStringLiteral("background: #ffffe0; color: black; border: 2px solid black; padding: 4px;"));
    dwellRest_->setAttribute(Qt::WA_TransparentForMouseEvents);
    dwellRest_->hide();
    for (int i = 0; i < 60; ++i) {
        auto* l = new PanelLabel(this, canvas);
        l->setAlignment(Qt::AlignCenter);
        l->setProperty(kPanelProperty, i);
        l->installEventFilter(this);
        panels_[static_cast<size_t>(i)] = l;
    }
    for (int n = 1; n <= 5; ++n) {
        for (QChar kind : {u's', u'k'}) {
            auto* img = new PictureLabel(this);
            img->setScaledContents(true);
            img->setPixmap(QPixmap::fromImage(panelPicture(kind, n)));
            img->setProperty(kPictureProperty, QString(kind) + QString::number(n));
            img->installEventFilter(this);
            img->hide();
            (kind == u's' ? image1_ : image2_)[static_cast<size_t>(n - 1)] = img;
        }
    }
}

QRect MainWindow::toPixels(const TwipRect& r) const {
    return QRect(twipsToPixels(r.left), twipsToPixels(r.top), twipsToPixels(r.width), twipsToPixels(r.height));
}

void MainWindow::setMaximized(bool maximized) { maximized_ = maximized; }

void MainWindow::showWindow() {
    hidePending_ = false;
    if (!shownThisTurn_) {
        shownThisTurn_ = true;
        QTimer::singleShot(0, this, [this] { shownThisTurn_ = false; });
    }
    if (maximized_) {
        const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
        if (s) setGeometry(s->geometry());
        showFullScreen();
    } else {
        if (isFullScreen()) showNormal();
        resize(twipsToPixels(kMainWindowNormalWidth), twipsToPixels(kMainWindowNormalHeight));
        show();
    }
    raise();
}

void MainWindow::hideWindow() {
    // Under a window manager, an unmap sent just after a map and followed at once
    // by another map can leave the window unmapped for good: the manager takes the
    // withdrawal after the second map. The board's set-up shows, hides and shows
    // again in one go, so a hide right after a show is done at the end of the turn,
    // and a show before then cancels it: the display never sees the pair.
    if (!shownThisTurn_) {
        hidePending_ = false;
        hide();
        return;
    }
    if (hidePending_) return;
    hidePending_ = true;
    QTimer::singleShot(0, this, [this] {
        if (!hidePending_) return;
        hidePending_ = false;
        hide();
    });
}

void MainWindow::paintNow() {
    QWindow* w = windowHandle();
    if (!isWindowVisible() || !w) return;
    // No display answers within this: the board goes on and paints when it can.
    constexpr int kExposeWaitMs = 250;
    QEventLoop loop;
    QTimer bound;
    bound.setSingleShot(true);
    bound.start(kExposeWaitMs);
    // Presses stay queued for the board's own loop; timers and the display's
    // answers are taken.
    // Exposing paints the window at once.
    while (!w->isExposed() && bound.isActive())
        loop.processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents);
}

QSizeF MainWindow::clientSizeTwips() const {
    // Taken from the window state rather than the current geometry, which a
    // window manager may still be changing.
    if (maximized_) {
        const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
        if (s) return QSizeF(pixelsToTwips(s->geometry().width()), pixelsToTwips(s->geometry().height()));
    }
    return QSizeF(kMainWindowNormalWidth, kMainWindowNormalHeight);
}

TwipRect MainWindow::windowRectTwips() const {
    const QRect g = geometry();
    return {static_cast<double>(pixelsToTwips(g.x())), static_cast<double>(pixelsToTwips(g.y())),
            static_cast<double>(pixelsToTwips(g.width())), static_cast<double>(pixelsToTwips(g.height()))};
}

void MainWindow::setBackground(const Rgb& c) {
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(c[0], c[1], c[2]));
    setPalette(p);
}

void MainWindow::setTextLineGeometry(const TwipRect& r, double fontPt) {
    text1_->setGeometry(toPixels(r));
    QFont f = text1_->font();
    f.setPixelSize(pointsToPixels(fontPt));
    text1_->setFont(f);
}

void MainWindow::setTextLineNotice(const QString& notice) {
    textLineNotice_ = notice;
    setTextLine(textLine_);
}

QString MainWindow::textLineText() const { return text1_->toPlainText(); }

void MainWindow::setTextLine(const QString& text) {
    textLine_ = text;
    text1_->setPlainText(textLineNotice_ + text);
    QTextCursor c = text1_->textCursor();
    c.movePosition(QTextCursor::End);
    text1_->setTextCursor(c);
    text1_->ensureCursorVisible();
}

void MainWindow::setStatusRowGeometry(const TwipRect& command1, const TwipRect& label1, const TwipRect& label3,
                                      const Rgb& label3Back, const Rgb& label3Text) {
    command1_->setGeometry(toPixels(command1));
    const QImage pic = settingsButtonPicture(command1_->width() - 6, command1_->height() - 6);
    command1_->setIcon(QPixmap::fromImage(pic));
    command1_->setIconSize(pic.size());
    command1_->setStyleSheet(QStringLiteral("background: rgb(255,192,203);"));
    label1_->setGeometry(toPixels(label1));
    label3_->setGeometry(toPixels(label3));
    label3_->setStyleSheet(QStringLiteral("background: %1; color: %2;").arg(css(label3Back), css(label3Text)));
}

void MainWindow::applyPanelStyle(int i) {
    const Rgb& b = panelBack_[static_cast<size_t>(i)];
    const Rgb& t = panelText_[static_cast<size_t>(i)];
    panels_[static_cast<size_t>(i)]->setColours(QColor(b[0], b[1], b[2]), QColor(t[0], t[1], t[2]));
    if (!serverPanels_) return;
    const QRect over = panels_[static_cast<size_t>(i)]->geometry();
    for (const auto* images : {&image1_, &image2_})
        for (PictureLabel* img : *images)
            if (!img->isHidden() && over.contains(img->geometry().center())) colourUnderPicture(img);
}

void MainWindow::colourUnderPicture(PictureLabel* img) {
    QColor under;
    for (size_t i = 0; i < panels_.size(); ++i)
        if (!panels_[i]->isHidden() && panels_[i]->geometry().contains(img->geometry().center()))
            under = panels_[i]->background();
    img->setUnderColour(under);
}

void MainWindow::setPanel(int i, const TwipRect& r, const QString& caption, int fontPt, const Rgb& back, const Rgb& text) {
    PanelLabel* l = panels_.at(static_cast<size_t>(i));
    l->setGeometry(toPixels(r));
    l->setText(caption);
    QFont f(QStringLiteral("ＭＳ Ｐゴシック"));
    f.setBold(true);
    f.setPixelSize(pointsToPixels(fontPt));
    l->setFont(f);
    // A code shown small above its picture sits at the top of the panel.
    l->setAlignment(fontPt == 12 && caption.size() == 2 ? (Qt::AlignHCenter | Qt::AlignTop) : Qt::AlignCenter);
    panelBack_[static_cast<size_t>(i)] = back;
    panelText_[static_cast<size_t>(i)] = text;
    applyPanelStyle(i);
    l->show();
}

void MainWindow::setPanelColor(int i, const Rgb& back) {
    if (i < 0 || i >= 60 || panelBack_[static_cast<size_t>(i)] == back) return;
    panelBack_[static_cast<size_t>(i)] = back;
    applyPanelStyle(i);
}

void MainWindow::setPicture(QChar kind, int n, const std::optional<TwipRect>& r) {
    if (n < 1 || n > 5) return;
    PictureLabel* img = (kind == u's' ? image1_ : image2_)[static_cast<size_t>(n - 1)];
    if (!r) {
        img->hide();
        return;
    }
    img->setGeometry(toPixels(*r));
    if (serverPanels_) {
        img->setAttribute(Qt::WA_NativeWindow);
        colourUnderPicture(img);
    }
    img->show();
    img->raise();
}

void MainWindow::showScanPaused(bool paused) {
    if (paused) {
        if (serverPanels_) pausedNotice_->setAttribute(Qt::WA_NativeWindow);
        pausedNotice_->adjustSize();
        pausedNotice_->move((width() - pausedNotice_->width()) / 2, (height() - pausedNotice_->height()) / 2);
        pausedNotice_->raise();
    }
    pausedNotice_->setVisible(paused);
}

void MainWindow::showDwellRest(bool resting) {
    if (resting) {
        QFont f(QStringLiteral("ＭＳ Ｐゴシック"));
        f.setBold(true);
        f.setPixelSize(std::max(12, text1_->height() / 5));
        dwellRest_->setFont(f);
        dwellRest_->adjustSize();
        dwellRest_->move(text1_->width() - dwellRest_->width() - 4, 4);
        dwellRest_->raise();
    }
    dwellRest_->setVisible(resting);
}

void MainWindow::parkText2() { text2_->setGeometry(twipsToPixels(-5000), twipsToPixels(-1000), 100, 20); }

void MainWindow::mousePressEvent(QMouseEvent* e) {
    if (codePad_->isVisible()) return;  // the keypad is modal
    if (events_) events_->mouseButton(e->button(), true);
}

void MainWindow::mouseReleaseEvent(QMouseEvent* e) {
    if (codePad_->isVisible()) return;
    if (events_) events_->mouseButton(e->button(), false);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() != QEvent::MouseButtonPress && e->type() != QEvent::MouseButtonRelease &&
        e->type() != QEvent::MouseButtonDblClick)
        return QWidget::eventFilter(watched, e);
    // While the keypad is up, the board beneath takes neither clicks nor switch presses.
    if (codePad_->isVisible()) return true;
    auto* me = static_cast<QMouseEvent*>(e);
    const bool down = e->type() != QEvent::MouseButtonRelease;
    if (e->type() != QEvent::MouseButtonDblClick && events_) events_->mouseButton(me->button(), down);
    // A click is a left press and release on the same control.
    if (e->type() == QEvent::MouseButtonRelease && me->button() == Qt::LeftButton) {
        auto* w = qobject_cast<QWidget*>(watched);
        if (w && w->rect().contains(me->position().toPoint())) {
            const QVariant panel = watched->property(kPanelProperty);
            const QVariant picture = watched->property(kPictureProperty);
            if (panel.isValid() && events_) events_->panelClicked(panel.toInt());
            if (picture.isValid() && events_) {
                const QString code = picture.toString();
                events_->pictureClicked(code[0], code.mid(1).toInt());
            }
        }
    }
    return true;
}

}  // namespace vekora
