// A Qt text field for the input-method test: it takes the focus and prints
// "ready <window id>", then "text <content>" whenever its text changes.
#include <QApplication>
#include <QLineEdit>
#include <QTimer>
#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QLineEdit edit;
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
