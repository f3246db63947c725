// A stand-in board for the keyboard tests: a no-focus window of panels wired
// to the real keyboard output (XTest keys, text typing, the probe through a
// hidden Text2) and to Timer4's window tracking. A click on a panel does what
// the board does with it in the keyboard modes. It prints, one line each:
//   board <window id>
//   panel <caption> <x> <y>      (centre, relative to the board window)
//   probe <what Text2 received>
//   done <caption>
//   prepared                     (after the load's input-method preparation,
//                                 with --prepare-ime)
#include "core/QtRuntime.h"
#include "core/Twips.h"
#include "output/ImeProbeLineEdit.h"
#include "output/KeyboardMode.h"
#include "output/KeyboardOutput.h"
#include "platform/X11Keys.h"
#include "platform/X11NoFocus.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>
#include <cstdio>
#include <functional>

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
        setFixedSize(70, 60);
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

class LoggingBox : public ImeProbeBox {
public:
    explicit LoggingBox(ImeProbeBox& inner) : inner_(inner) {}
    void clearAndFocus() override { inner_.clearAndFocus(); }
    QString text() override { return inner_.text(); }
    void restoreFocus() override {
        say(QStringLiteral("probe ") + inner_.text());
        inner_.restoreFocus();
    }

private:
    ImeProbeBox& inner_;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    auto x = X11Connection::open();
    if (!x) return 2;
    QtRuntime rt;
    X11KeySink sink(*x);
    X11TextTyper typer(*x, rt);

    QWidget board;
    board.setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    QLineEdit text2(&board);
    text2.setGeometry(twipsToPixels(-5000), twipsToPixels(-1000), 100, 24);
    ImeProbeLineEdit realBox(&text2, x.get());
    LoggingBox box(realBox);
    ImeControl ime(rt, sink, box);
    KeyboardOutput out(sink, typer, ime);

    QtKeyboardWindows windows(&board, nullptr, nullptr);
    X11WindowSystem ws(*x, [&] { return windows.windowIds(); });
    KeyboardWindowTracker tracker(ws, windows);
    auto timer4 = rt.createTimer();
    KeyboardMode mode(*timer4, tracker, windows, ime);

    auto act = [&](const QString& caption) {
        if (caption == u"送") out.SendKeysText(QStringLiteral("ありがとう　Ab"));
        else out.キーボードイベント(caption);
        say(QStringLiteral("done ") + caption);
    };
    auto* row = new QHBoxLayout(&board);
    QList<Panel*> panels;
    for (const char* c : {"が", "を", "あ", "ざ", "変換", "Ent", "漢字", "送"})
        panels << new Panel(QString::fromUtf8(c), act, &board);
    for (Panel* p : panels) row->addWidget(p);

    mode.ソフトボード画面設定();
    board.move(400, 400);
    board.show();
    const bool prepareIme = app.arguments().contains(QStringLiteral("--prepare-ime"));
    QTimer::singleShot(300, [&] {
        // The end of the main screen's load: the input method opens with kana input.
        if (prepareIme) {
            mode.ソフトボード画面設定2();
            say(QStringLiteral("prepared"));
        }
        say(QStringLiteral("board %1").arg(board.winId()));
        for (Panel* p : panels) {
            const QPoint c = p->mapTo(&board, p->rect().center());
            say(QStringLiteral("panel %1 %2 %3").arg(p->text()).arg(c.x()).arg(c.y()));
        }
    });
    return app.exec();
}
