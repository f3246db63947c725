// SPDX-License-Identifier: GPL-3.0-or-later
// A stand-in board for the keyboard tests: a window of panels wired through
// X11KeyboardKit exactly as the program wires the keyboard modes (XTest keys,
// text typing, the probe through a hidden Text2, no-focus windows, Timer4's
// window tracking). A click on a panel does what the board does with it in
// the keyboard modes. It prints, one line each:
//   board <window id>
//   panel <caption> <x> <y>      (centre, relative to the board window)
//   prepared                     (after the load's input-method preparation,
//                                 with --prepare-ime)
//   panels                       (after the last panel line)
//   timer4 <n>                   (after Timer4's first and second ticks)
//   done <caption>
//   text2 <what the probe box last received>
// The panel 終 ends it as 終 ends the board, running the keyboard-mode teardown;
// 綴 types each character of the text given with --spell as its own kana.
#include "core/QtRuntime.h"
#include "core/Twips.h"
#include "platform/X11KeyboardKit.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <memory>

using namespace vekora;

namespace {

void say(const QString& line) {
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

class Panel : public QLabel {
public:
    Panel(const QString& caption, std::function<void(QString)> onClick, QWidget* parent)
        : QLabel(caption, parent), onClick_(std::move(onClick)) {
        setAlignment(Qt::AlignCenter);
        setFixedSize(36, 60);
        setFrameShape(QFrame::Box);
    }

protected:
    // As on the board, the click only records the choice; the work runs from the loop.
    void mouseReleaseEvent(QMouseEvent*) override {
        QTimer::singleShot(0, [this] { onClick_(text()); });
    }

private:
    std::function<void(QString)> onClick_;
};

// Timer4 as the kit gets it, telling the test of its first two ticks: by the
// second, whatever the first asked of the display has reached it.
class ReportingTimer final : public RuntimeTimer {
public:
    explicit ReportingTimer(std::unique_ptr<RuntimeTimer> inner) : inner_(std::move(inner)) {
        inner_->setOnTick([this] {
            tick();
            if (ticks_ < 2) say(QStringLiteral("timer4 %1").arg(++ticks_));
        });
    }
    void setInterval(int ms) override { inner_->setInterval(ms); }
    int interval() const override { return inner_->interval(); }
    void setEnabled(bool on) override { inner_->setEnabled(on); }
    bool isEnabled() const override { return inner_->isEnabled(); }

private:
    std::unique_ptr<RuntimeTimer> inner_;
    int ticks_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QtRuntime rt;
    X11KeyboardKit kit(rt);
    if (!kit.available()) return 2;

    QWidget board;
    board.setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    QLineEdit text2(&board);
    text2.setGeometry(twipsToPixels(-5000), twipsToPixels(-1000), 100, 24);
    kit.setWindows(&board, nullptr, nullptr, &text2);
    ReportingTimer timer4(rt.createTimer());

    const QStringList args = app.arguments();
    const qsizetype spellAt = args.indexOf(QStringLiteral("--spell"));
    const QString spell = spellAt >= 0 ? args.value(spellAt + 1) : QString();
    auto act = [&](const QString& caption) {
        if (caption == u"送") {
            kit.keys().SendKeysText(QStringLiteral("ありがとう　Ab"));
        } else if (caption == u"終") {
            // As the board's unload: the teardown runs while the program still runs.
            kit.ソフトボード画面設定3();
            say(QStringLiteral("text2 ") + text2.text());
            say(QStringLiteral("ended"));
            app.quit();
            return;
        } else if (caption == u"綴") {
            for (QChar c : spell) kit.keys().キーボードイベント(QString(c));
        } else {
            kit.keys().キーボードイベント(caption);
        }
        say(QStringLiteral("done ") + caption);
        say(QStringLiteral("text2 ") + text2.text());
    };
    auto* row = new QHBoxLayout(&board);
    QList<Panel*> panels;
    for (const char* c : {"が", "を", "あ", "ざ", "変換", "Ent", "漢字", "送", "っ", "こ", "う", "ろ", "か", "終", "綴"})
        panels << new Panel(QString::fromUtf8(c), act, &board);
    for (Panel* p : panels) row->addWidget(p);

    kit.ソフトボード画面設定(timer4);
    board.move(400, 400);
    board.show();
    const bool prepareIme = args.contains(QStringLiteral("--prepare-ime"));
    QTimer::singleShot(300, [&] {
        // The end of the main screen's load: the input method opens.
        if (prepareIme) {
            kit.ソフトボード画面設定2();
            say(QStringLiteral("prepared"));
            say(QStringLiteral("text2 ") + text2.text());
        }
        say(QStringLiteral("board %1").arg(board.winId()));
        for (Panel* p : panels) {
            const QPoint c = p->mapTo(&board, p->rect().center());
            say(QStringLiteral("panel %1 %2 %3").arg(p->text()).arg(c.x()).arg(c.y()));
        }
        say(QStringLiteral("panels"));
    });
    return app.exec();
}
