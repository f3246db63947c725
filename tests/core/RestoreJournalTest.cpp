// SPDX-License-Identifier: GPL-3.0-or-later
// The journal of a restore is read at start: only one whole, well-formed
// journal is taken, and what is taken writes back to the same bytes.
#include "core/RestoreJournal.h"

#include <QCryptographicHash>
#include <gtest/gtest.h>

using namespace vekora;

namespace {

QByteArray sealed(const QByteArray& body) {
    // The trailer line holds the lower-case hex SHA-256 of everything before it, so body must end
    // with a newline.
    return body + "sha256 " + QCryptographicHash::hash(body, QCryptographicHash::Sha256).toHex() + '\n';
}

// Any well-formed 64-digit lower-case digest serves; its input does not matter.
const QByteArray kHash = QCryptographicHash::hash("x", QCryptographicHash::Sha256).toHex();

QByteArray oneEntry(const QByteArray& entry) {
    // A version 1 header, commit phase and a count of one around a single entry line.
    return sealed("vekora-restore-journal 1\nphase commit\nfiles 1\n" + entry + '\n');
}

}  // namespace

TEST(RestoreJournal, AJournalWritesBackToTheSameBytes) {
    RestoreJournal j;
    j.phase = JournalPhase::Rollback;
    // Entries hold raw digests, an empty array standing for "-"; a write has new content and may
    // lack old, a removal has old content and no new.
    const QByteArray h = QCryptographicHash::hash("old", QCryptographicHash::Sha256);
    j.entries.push_back({QStringLiteral("/home/u/vekora/jisyo/user.txt"), true, h, h});
    j.entries.push_back({QStringLiteral("/media/usb stick/設定 100%.ini"), true, {}, h});
    j.entries.push_back({QStringLiteral("/home/u/vekora/sys/vekora.ini"), false, h, {}});
    const QByteArray bytes = formatJournal(j);
    // The path is percent-encoded, the space as %20, the % itself as %25 and each UTF-8 byte of
    // the kanji, so no raw blank splits the entry line.
    EXPECT_TRUE(bytes.contains("/media/usb%20stick/%E8%A8%AD%E5%AE%9A%20100%25.ini")) << bytes.constData();
    const std::optional<RestoreJournal> back = parseJournal(bytes);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, j);
    // Writing the parsed journal again gives identical bytes.
    EXPECT_EQ(formatJournal(*back), bytes);
}

TEST(RestoreJournal, AnythingButAWholeJournalIsRefused) {
    const QByteArray good = oneEntry("W - " + kHash + " /a/user.txt");
    ASSERT_TRUE(parseJournal(good).has_value());
    QByteArray flipped = good;
    // Offset 30 is inside the body, ahead of the trailer, so only the checksum can catch it.
    flipped[30] = 'X';
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"empty", ""},
        {"cut short", good.left(good.size() - 10)},
        {"a byte changed", flipped},
        {"no checksum", good.left(good.lastIndexOf("sha256"))},
        {"another version", sealed("vekora-restore-journal 2\nphase commit\nfiles 0\n")},
        {"unknown phase", sealed("vekora-restore-journal 1\nphase maybe\nfiles 0\n")},
        {"count too high", sealed("vekora-restore-journal 1\nphase commit\nfiles 2\nW - " + kHash + " /a\n")},
        {"count with a leading zero", sealed("vekora-restore-journal 1\nphase commit\nfiles 01\nW - " + kHash + " /a\n")},
        {"relative path", oneEntry("W - " + kHash + " a/user.txt")},
        {"climbing path", oneEntry("W - " + kHash + " /a/../etc/passwd")},
        {"root", oneEntry("W - " + kHash + " /")},
        {"path with a raw space", oneEntry("W - " + kHash + " /a b")},
        {"a slash percent-encoded", oneEntry("W - " + kHash + " /a%2fb")},
        {"NUL in the path", oneEntry("W - " + kHash + " /a%00b")},
        {"write without new content", oneEntry("W " + kHash + " - /a")},
        {"removal without old content", oneEntry("R - - /a")},
        {"removal with new content", oneEntry("R " + kHash + " " + kHash + " /a")},
        {"short hash", oneEntry("W - " + kHash.left(63) + " /a")},
        {"upper-case hash", oneEntry("W - " + kHash.toUpper() + " /a")},
        {"unknown step", oneEntry("X - " + kHash + " /a")},
        {"one target twice",
         sealed("vekora-restore-journal 1\nphase commit\nfiles 2\nW - " + kHash + " /a\nW - " + kHash + " /a\n")},
    };
    // Each case is refused as a whole; no partial journal is returned.
    for (const auto& c : cases) EXPECT_FALSE(parseJournal(c.bytes).has_value()) << c.what;
}
