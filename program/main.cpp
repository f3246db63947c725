#include "platform/Lifeline.h"
#include "program/VekoraProgram.h"

#include <QApplication>

int main(int argc, char** argv) {
    // Before any thread starts: it names the lifeline in the environment rudora inherits.
    vekora::BoardLifeline lifeline;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("vekora"));
    QApplication::setQuitOnLastWindowClosed(false);
    return vekora::runVekora(QApplication::arguments().mid(1));
}
