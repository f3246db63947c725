// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file: any bytes load without harm, and a save followed by a load
// gives back every field.
#include "core/SettingsFile.h"
#include "fuzz/FuzzCheck.h"

#include <fuzzer/FuzzedDataProvider.h>

using namespace vekora;

namespace {

// Strings that the file can hold as they are: no double quote, no line end,
// only characters with a Shift-JIS form.
QString storableString(FuzzedDataProvider& in) {
    static const QString alphabet = QStringLiteral("abcXYZ019 ,.@#!-_あいうえおかきゃっーアイウ漢字語♪↑←　ｶﾞ＂～＼");
    QString s;
    const int n = in.ConsumeIntegralInRange<int>(0, 130);
    for (int i = 0; i < n; ++i) s += alphabet[in.ConsumeIntegralInRange<qsizetype>(0, alphabet.size() - 1)];
    return s;
}

void roundTrip(FuzzedDataProvider& in) {
    Settings s;
    auto num = [&] { return in.ConsumeIntegral<int>(); };
    auto flag = [&] { return in.ConsumeBool(); };
    s.OperationMode = num();
    s.ScanInterval = num();
    s.VoiceSet = storableString(in);
    s.VoiceInterval = num();
    for (Rgb& c : s.ScreenColors)
        for (int& ch : c) ch = num();
    s.LayoutChoice = num();
    s.ActiveLayout = storableString(in);
    s.UserLayout = storableString(in);
    s.UseJoystickSwitch = flag();
    // Up to 15 significant digits, as the file writes them.
    static const double kPowers[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10};
    s.SystemWaitSeconds = double(in.ConsumeIntegralInRange<long long>(-999999999999999LL, 999999999999999LL)) /
                          kPowers[in.ConsumeIntegralInRange<int>(0, 10)];
    s.ShutdownOnExit = flag();
    s.ClipboardCopy = flag();
    s.AppendAppCode = flag();
    s.BackgroundProcessing = flag();
    s.FeedbackSound = num();
    s.PauseOnAxisChange = flag();
    s.CandidateLimit = num();
    s.DictionaryPriority = num();
    s.ShowLogo = flag();
    s.VoiceOutput = num();
    for (QString& k : s.QuickKeywords) k = storableString(in);
    s.WordLog = flag();
    s.DoubleClickControl = flag();

    const QByteArray saved = formatSettings(s);
    Settings loaded;
    const SettingsLoadResult r = parseSettings(saved, loaded);
    fuzz::expect(r.complete && r.jingles == 0, "a saved file loads completely");
    fuzz::expect(loaded == s, "a saved file gives back every field");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Any bytes: the load keeps what it could read, and what it read saves and
    // loads again unchanged.
    const QByteArray bytes = fuzz::bytesOf(data, size);
    Settings first;
    parseSettings(bytes, first);
    const QByteArray saved = formatSettings(first);
    Settings second;
    fuzz::expect(parseSettings(saved, second).complete, "a saved file loads completely");
    fuzz::expect(formatSettings(second) == saved, "a loaded file saves the same bytes");

    FuzzedDataProvider in(data, size);
    roundTrip(in);
    return 0;
}
