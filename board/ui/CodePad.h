#pragma once
// The small keypad of the settings lock: ten digit keys and "やめる", over the
// middle of the board. It only draws and forwards the keys.
#include <QFrame>
#include <functional>

class QLabel;

namespace vekora {

class CodePad : public QFrame {
public:
    explicit CodePad(QWidget* parent);

    std::function<void(int)> digit;
    std::function<void()> cancel;

    void setLine(const QString& text);
    // Shown in the middle of its parent, above everything else on it.
    void showCentred();

private:
    QLabel* line_;
};

}  // namespace vekora
