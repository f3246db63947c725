#include "program/VekoraProgram.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("vekora"));
    QApplication::setQuitOnLastWindowClosed(false);
    return vekora::runVekora(QApplication::arguments().mid(1));
}
