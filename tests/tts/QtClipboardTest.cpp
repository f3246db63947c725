/*
 * Checks that QtClipboard gives back exactly what it was given: a speech request, an empty string,
 * and text with an emoji, an end marker and CR LF.
 */
#include "platform/QtClipboard.h"

#include "output/SpeechRequest.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

namespace vekora {
namespace {

TEST(QtClipboard, CarriesRequestsAsPlainText) {
    int argc = 1;
    char name[] = "clipboard_test";
    char* argv[] = {name, nullptr};
    // Qt's clipboard needs a GUI application object to exist first.
    QGuiApplication app(argc, argv);
    QtClipboard clip;
    for (const QString& t : {makeSpeakRequest(QStringLiteral("こんにちわ"), QStringLiteral("abc")), QString(),
                             QStringLiteral("😀 @end@ \r\n")}) {
        EXPECT_TRUE(clip.setText(t));
        EXPECT_EQ(clip.text(), t);
    }
}

}  // namespace
}  // namespace vekora
