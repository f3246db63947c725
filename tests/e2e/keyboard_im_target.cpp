// SPDX-License-Identifier: GPL-3.0-or-later
// A Qt text field for the input-method test: it takes the focus and prints
// "ready <window id>", then "text <content>" whenever its text changes and
// "preedit <text>" whenever the input method shows what it has not committed yet.
#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTimer>
#include <cstdio>

namespace {

class Field : public QLineEdit {
protected:
    void inputMethodEvent(QInputMethodEvent* e) override {
        QLineEdit::inputMethodEvent(e);
        std::printf("preedit %s\n", e->preeditString().toUtf8().constData());
        std::fflush(stdout);
    }
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Field edit;
    edit.setWindowTitle(QStringLiteral("input method target"));
    edit.resize(320, 40);
    edit.move(40, 40);
    QObject::connect(&edit, &QLineEdit::textChanged, [](const QString& t) {
        std::printf("text %s\n", t.toUtf8().constData());
        std::fflush(stdout);
    });
    edit.show();
    edit.activateWindow();
    edit.setFocus();
    QTimer::singleShot(500, [&] {
        edit.activateWindow();
        std::printf("ready %llu\n", static_cast<unsigned long long>(edit.winId()));
        std::fflush(stdout);
    });
    return app.exec();
}
