// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Two pages of the settings screen for the carer: the user's words (the words
// the dictionary learned, to look through, delete and add to) and the backup
// of the user's whole state to one archive file and its restore.
#include "core/StateArchive.h"
#include "prediction/UserWords.h"
#include "settings_ui/SettingsPorts.h"

#include <QString>
#include <optional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QWidget;

namespace vekora {

// Told when a restore has replaced the user's files: the screen then closes
// without writing over them.
class RestoreListener {
public:
    virtual ~RestoreListener() = default;
    virtual void restored() = 0;
};

namespace carerText {
inline const QString UserWordsPage = QStringLiteral("利用者の単語 (Alt+W)");
inline const QString BackupPage = QStringLiteral("バックアップ (Alt+B)");
inline const QString BoardRunning =
    QStringLiteral("ボードが動いているため変更できません。ボードを終了してから行ってください。");
// Shown from the opening of the screen while a board runs: settings are still saved by "ＯＫ".
inline const QString BoardRunningAtOpen =
    QStringLiteral("ボードが動いています。設定は「ＯＫ」で保存されますが、利用者の単語の変更と"
                   "バックアップからの復元は、ボードを終了してから行ってください。");
inline const QString RestoreQuestion =
    QStringLiteral("今の設定・単語・ワードログを、選んだバックアップの内容に置き換えます。よろしいですか？");
inline const QString Restored = QStringLiteral("バックアップから元に戻しました。");
inline const QString AddedMark = QStringLiteral("（追加した単語）");
}  // namespace carerText

class CarerPages {
public:
    // Reads the user's words of `jisyoDir` at once; the pages are built by build().
    CarerPages(QString jisyoDir, StateLocations state, SettingsPorts& ports);

    // The two pages, parented to `parent`; `listener` hears of a restore.
    void build(QWidget* parent, RestoreListener& listener);
    QGroupBox* userWordsPage() const { return wordsPage_; }
    QGroupBox* backupPage() const { return backupPage_; }
    // The words page came into view.
    void wordsPageShown();
    // Whether the user's files could not be changed when the pages were built
    // (a board of this folder runs): editing and restoring are then shut.
    bool boardRunning() const { return boardRunning_; }

    // "ＯＫ": writes the user's words when they changed; nothing, or why not.
    std::optional<QString> commit();
    void showWordsProblem(const QString& text);

    UserWords& words() { return words_; }

private:
    void refreshList();
    void deleteSelected();
    void addTyped();
    void forgetSentences();
    void backUp();
    void restore();

    QString jisyoDir_;
    StateLocations state_;
    SettingsPorts& ports_;
    RestoreListener* listener_ = nullptr;
    UserWords words_;
    QGroupBox* wordsPage_ = nullptr;
    QGroupBox* backupPage_ = nullptr;
    QLineEdit* filter_ = nullptr;
    QListWidget* list_ = nullptr;
    QLineEdit* newWord_ = nullptr;
    QLabel* wordsMessage_ = nullptr;
    QLabel* backupMessage_ = nullptr;
    bool boardRunning_ = false;
};

}  // namespace vekora
