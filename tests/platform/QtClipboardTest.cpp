// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/QtClipboard.h"

#include "output/SpeechRequest.h"

#include "tests/fakes/TestApplication.h"

#include <gtest/gtest.h>

namespace vekora {
namespace {

// Each of a speak request, an empty string, and text with an emoji, markers and CR LF must come
// back from text() exactly as set.
TEST(QtClipboard, CarriesRequestsAsPlainText) {
    test::application();
    QtClipboard clip;
    for (const QString& t : {makeSpeakRequest(QStringLiteral("こんにちわ"), QStringLiteral("abc")), QString(),
                             QStringLiteral("😀 @end@ \r\n")}) {
        EXPECT_TRUE(clip.setText(t));
        EXPECT_EQ(clip.text(), t);
    }
}

}  // namespace
}  // namespace vekora
