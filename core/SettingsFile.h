// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading and writing the settings file: Shift-JIS, CR LF, 23 lines of
// comma-separated items, strings in double quotes, #TRUE#/#FALSE#.
#include "core/Settings.h"

#include <QByteArray>
#include <QString>
#include <functional>

namespace vekora {

// " 1 0 0" for version 1.0.0: each number with a blank where its sign would be.
QString currentVersionStamp();

struct SettingsLoadResult {
    int jingles = 0;        // how often the settings jingle sounded
    int fieldsRead = 0;     // items after the stamp taken from the file
    bool complete = false;  // all 23 lines read
    bool missing = false;   // there was no file: a first start
};

// A layout string as the file can hold it, with every cell where it was: its
// Shift-JIS form keeps its byte length. A double quote would end the item early
// and a line break would split the line, so within their cell '"' becomes "'",
// and CR and LF become blanks; characters without a Shift-JIS form are "？" (two
// bytes) as the board counts them, and bytes that do not decode are "?".
QString layoutForFile(const QString& layout);

// Fills `s` from the file's bytes: defaults first, then every item read until the first failure.
SettingsLoadResult parseSettings(const QByteArray& bytes, Settings& s);
// The file's exact bytes for `s`.
QByteArray formatSettings(const Settings& s);

// Sets one setting from text as the file writes it (true/false also do for a
// Boolean; the colours are 36 numbers, the keywords five texts, comma-separated).
// False, and `s` unchanged, when the text does not fit the setting's kind.
bool setSettingFromText(Settings& s, const SettingEntry& e, const QString& text);

// The file operations of the program. `jingle` is called for each settings jingle.
class SettingsFile {
public:
    SettingsFile(QString appDir, QString path, std::function<void()> jingle);

    const QString& path() const { return path_; }

    SettingsLoadResult load(Settings& s);
    // Returns why the file could not be written (the caller reports it), empty when saved.
    QString save(const Settings& s);
    // Whether another program (the settings screen run on its own) has written the
    // settings or the options since this object last read or wrote them; false
    // when the settings file is gone.
    bool changedElsewhere() const;

private:
    void makeSysDir() const;
    QByteArray currentBytes() const;
    QString appDir_;
    QString path_;
    std::function<void()> jingle_;
    QByteArray known_;  // both files' bytes as last read or written
};

}  // namespace vekora
