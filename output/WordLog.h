// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The daily word log: every finished sentence goes into the main screen's ring
// of recent sentences and, as one Shift-JIS line, into <app>/sys/WordLog_yyyy_mm_dd.txt.
#include "core/Runtime.h"
#include "core/Settings.h"
#include "core/TextState.h"

#include <QDate>
#include <QString>
#include <optional>

namespace vekora {

class WordLog {
public:
    // sysDir is <app>/sys; it is created when missing.
    WordLog(const Settings& settings, TextState& text, Runtime& runtime, QString sysDir);

    // Records 確定文章 & 入力文章 when WordLog is on and the text is not empty:
    // first in the sentence ring, then as one line of today's file. A failed write
    // leaves the ring as written, prints one line on standard error and returns
    // the reason; the caller's text is never touched here.
    std::optional<QString> 文書out();

    static QString fileNameFor(const QDate& day);  // "WordLog_2024_03_05.txt"
    QString pathFor(const QDate& day) const;

private:
    std::optional<QString> appendLine(const QString& path, const QString& line);

    const Settings& settings_;
    TextState& text_;
    Runtime& runtime_;
    QString sysDir_;
};

}  // namespace vekora
