// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings_ui/CarerPages.h"
#include "core/Log.h"

#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>

namespace vekora {

// The word list is loaded here, before build(), because build() reads longestWord() and fills the
// list from it. words_ is built from jisyoDir_, which works because jisyoDir_ is declared before
// words_ and so is already set.
CarerPages::CarerPages(QString jisyoDir, StateLocations state, SettingsPorts& ports)
    : jisyoDir_(std::move(jisyoDir)), state_(std::move(state)), ports_(ports), words_(jisyoDir_) {
    words_.load();
}

// The listener is kept by pointer and called after a successful restore, so it must still exist at
// that time.
void CarerPages::build(QWidget* parent, RestoreListener& listener) {
    listener_ = &listener;
    wordsPage_ = new QGroupBox(QStringLiteral("利用者の単語"), parent);
    wordsPage_->setObjectName(QStringLiteral("UserWordsFrame"));
    auto* box = new QVBoxLayout(wordsPage_);
    auto* filterRow = new QHBoxLayout;
    auto* filterLabel = new QLabel(QStringLiteral("最初の文字で探す(&S)"), wordsPage_);
    filter_ = new QLineEdit(wordsPage_);
    filter_->setObjectName(QStringLiteral("UserWordsFilter"));
    filterLabel->setBuddy(filter_);
    filterRow->addWidget(filterLabel);
    filterRow->addWidget(filter_, 1);
    box->addLayout(filterRow);
    // A damaged word file was set aside at a load: the carer sees when and where.
    QStringList asideLines;
    // Each set-aside file gives one line. When there are none, no label is added at all.
    for (const Dictionary::SetAside& a : Dictionary::userFilesSetAside(jisyoDir_))
        asideLines << QStringLiteral("%1、読めない文字があった単語ファイルを %2 に移しました。学習は新しいファイルで続いています。")
                          .arg(a.when.toString(QStringLiteral("yyyy年M月d日 H時mm分")), QDir::toNativeSeparators(a.path));
    if (!asideLines.isEmpty()) {
        auto* aside = new QLabel(asideLines.join(u'\n'), wordsPage_);
        aside->setObjectName(QStringLiteral("UserWordsSetAside"));
        aside->setWordWrap(true);
        aside->setTextInteractionFlags(Qt::TextSelectableByMouse);
        box->addWidget(aside);
    }
    list_ = new QListWidget(wordsPage_);
    list_->setObjectName(QStringLiteral("UserWordsList"));
    box->addWidget(list_, 1);
    auto* del = new QPushButton(QStringLiteral("選んだ単語を削除(&D)"), wordsPage_);
    del->setObjectName(QStringLiteral("UserWordsDelete"));
    box->addWidget(del);
    auto* addRow = new QHBoxLayout;
    newWord_ = new QLineEdit(wordsPage_);
    newWord_->setObjectName(QStringLiteral("UserWordsNew"));
    newWord_->setPlaceholderText(
        QStringLiteral("ひらがなの単語（2～%1文字）").arg(words_.longestWord()));
    auto* add = new QPushButton(QStringLiteral("追加(&A)"), wordsPage_);
    add->setObjectName(QStringLiteral("UserWordsAdd"));
    addRow->addWidget(newWord_, 1);
    addRow->addWidget(add);
    box->addLayout(addRow);
    auto* forget = new QPushButton(QStringLiteral("話した文を忘れる(&F)"), wordsPage_);
    forget->setObjectName(QStringLiteral("UserWordsForgetSentences"));
    box->addWidget(forget);
    wordsMessage_ = new QLabel(QStringLiteral("新しい順。（n回）は候補から選んだ回数です。覚えるのは2～%1文字の単語です"
                                              "（辞書のいちばん長い単語に合わせています）。"
                                              "変更は「ＯＫ」で保存され、「キャンセル」で取り消されます。")
                                   .arg(words_.longestWord()),
                               wordsPage_);
    wordsMessage_->setObjectName(QStringLiteral("UserWordsMessage"));
    wordsMessage_->setWordWrap(true);
    box->addWidget(wordsMessage_);

    // Each connection's context is its page, so the lambdas that capture this stop being called
    // once the page is destroyed.
    QObject::connect(filter_, &QLineEdit::textChanged, wordsPage_, [this] { refreshList(); });
    QObject::connect(del, &QPushButton::clicked, wordsPage_, [this] { deleteSelected(); });
    // Qt::WidgetShortcut makes Delete act only while the list itself has focus. In the filter or
    // the new-word field, Delete still edits text.
    auto* delKey = new QShortcut(QKeySequence::Delete, list_, nullptr, nullptr, Qt::WidgetShortcut);
    QObject::connect(delKey, &QShortcut::activated, wordsPage_, [this] { deleteSelected(); });
    QObject::connect(add, &QPushButton::clicked, wordsPage_, [this] { addTyped(); });
    QObject::connect(forget, &QPushButton::clicked, wordsPage_, [this] { forgetSentences(); });
    // Fills the list once before anything is typed, using the filter's current text.
    refreshList();

    backupPage_ = new QGroupBox(QStringLiteral("バックアップ"), parent);
    backupPage_->setObjectName(QStringLiteral("BackupFrame"));
    auto* b = new QVBoxLayout(backupPage_);
    auto* help = new QLabel(QStringLiteral("設定・単語（利用者の辞書と辞書の使用回数）・ワードログを\n"
                                           "一つのファイルに保存し、別のパソコンなどで元に戻せます。"),
                            backupPage_);
    b->addWidget(help);
    auto* save = new QPushButton(QStringLiteral("バックアップを作る..."), backupPage_);
    save->setObjectName(QStringLiteral("BackupSave"));
    auto* load = new QPushButton(QStringLiteral("バックアップから戻す..."), backupPage_);
    load->setObjectName(QStringLiteral("BackupRestore"));
    b->addWidget(save);
    b->addWidget(load);
    backupMessage_ = new QLabel(backupPage_);
    backupMessage_->setObjectName(QStringLiteral("BackupMessage"));
    backupMessage_->setWordWrap(true);
    b->addWidget(backupMessage_);
    b->addStretch(1);
    QObject::connect(save, &QPushButton::clicked, backupPage_, [this] { backUp(); });
    QObject::connect(load, &QPushButton::clicked, backupPage_, [this] { restore(); });

    // Said at once, not first at "ＯＫ": what cannot be saved cannot be entered.
    boardRunning_ = !ports_.mayChangeState();
    // The filter, the forget button and the backup save stay enabled. A forget made now is turned
    // down later by commit(), which asks for the lock again.
    if (boardRunning_) {
        for (QWidget* w : {static_cast<QWidget*>(del), static_cast<QWidget*>(add), static_cast<QWidget*>(newWord_),
                           static_cast<QWidget*>(load)})
            w->setEnabled(false);
        wordsMessage_->setText(carerText::BoardRunningAtOpen);
        backupMessage_->setText(carerText::BoardRunningAtOpen);
    }
}

// The first row is chosen only when no row is current, so a row chosen earlier stays when the page
// is shown again.
void CarerPages::wordsPageShown() {
    list_->setFocus();
    if (list_->count() > 0 && !list_->currentItem()) list_->setCurrentRow(0);
}

void CarerPages::refreshList() {
    list_->clear();
    for (const UserWords::Entry& e : words_.list(filter_->text().trimmed())) {
        const QString use = e.added ? carerText::AddedMark : QStringLiteral("（%1回）").arg(e.count);
        auto* item = new QListWidgetItem(e.word + QStringLiteral("　") + use, list_);
        item->setData(Qt::UserRole, e.word);
    }
    // Every refresh moves the current row back to the first row.
    if (list_->count() > 0) list_->setCurrentRow(0);
}

void CarerPages::deleteSelected() {
    // Only a highlighted word: the current row stays after a click beside the list clears the highlight.
    const QList<QListWidgetItem*> selected = list_->selectedItems();
    if (selected.isEmpty() || boardRunning_) return;
    QListWidgetItem* item = selected.first();
    const QString word = item->data(Qt::UserRole).toString();
    // The row is read before the refresh so that the cursor can come back to the same place.
    // Example: deleting row 4 of 5 leaves 4 rows, and min(4, 3) chooses the new last row.
    const int row = list_->row(item);
    // When the word cannot be removed, the list and the message stay as they were.
    if (!words_.remove(word)) return;
    refreshList();
    // This overrides the move to row 0 that refreshList() just made.
    if (list_->count() > 0) list_->setCurrentRow(std::min(row, list_->count() - 1));
    wordsMessage_->setText(QStringLiteral("「%1」を削除します（「ＯＫ」で保存）。").arg(word));
}

// The text is trimmed before the checks. add()'s problem text is shown as it is, and the field is
// not cleared, so the carer can correct what was typed.
void CarerPages::addTyped() {
    const QString word = newWord_->text().trimmed();
    if (boardRunning_) return;
    if (auto problem = words_.add(word)) {
        wordsMessage_->setText(*problem);
        return;
    }
    newWord_->clear();
    refreshList();
    wordsMessage_->setText(QStringLiteral("「%1」を追加します（「ＯＫ」で保存）。").arg(word));
}

// The count in the question is taken before anything is forgotten. Forgetting changes only the
// words in memory until commit() saves them.
void CarerPages::forgetSentences() {
    const QString question =
        QStringLiteral("話した文 %1 件と、単語のつながりをすべて忘れます。よろしいですか？（「ＯＫ」で保存）")
            .arg(words_.sentencesSaid());
    if (!ports_.confirm(wordsPage_, question)) return;
    words_.forgetSentences();
    wordsMessage_->setText(QStringLiteral("話した文と単語のつながりを忘れます（「ＯＫ」で保存）。"));
}

// With no change, the lock is not asked for at all. With a change, the lock is asked for again at
// "ＯＫ", since a board may have started after the pages were built.
std::optional<QString> CarerPages::commit() {
    if (!words_.changed()) return std::nullopt;
    if (!ports_.mayChangeState()) return carerText::BoardRunning;
    if (auto err = words_.save()) return QStringLiteral("単語を保存できませんでした: %1").arg(*err);
    return std::nullopt;
}

void CarerPages::showWordsProblem(const QString& text) { wordsMessage_->setText(text); }

// An empty path means the file dialog was cancelled. A backup does not ask for the lock.
void CarerPages::backUp() {
    const QString path = ports_.chooseArchive(backupPage_, true);
    if (path.isEmpty()) return;
    if (auto err = backUpState(state_, path)) {
        backupMessage_->setText(QStringLiteral("バックアップできませんでした: %1").arg(*err));
        qCWarning(lcCarer, "backup failed: %s", qPrintable(*err));
        return;
    }
    backupMessage_->setText(QStringLiteral("%1 にバックアップしました。").arg(path));
}

// The order is: choose the file, check the lock, ask for confirmation, restore. Checking the lock
// first means the carer is never asked to confirm a restore that cannot run. The listener is told
// last, after the message and the notice box.
void CarerPages::restore() {
    const QString path = ports_.chooseArchive(backupPage_, false);
    if (path.isEmpty()) return;
    if (!ports_.mayChangeState()) {
        backupMessage_->setText(carerText::BoardRunning);
        return;
    }
    if (!ports_.confirm(backupPage_, carerText::RestoreQuestion)) {
        backupMessage_->setText(QStringLiteral("元に戻すのをやめました。"));
        return;
    }
    if (auto err = restoreState(state_, path)) {
        backupMessage_->setText(QStringLiteral("元に戻せませんでした: %1").arg(*err));
        qCWarning(lcCarer, "restore failed: %s", qPrintable(*err));
        return;
    }
    // Success is logged at warning level too.
    qCWarning(lcCarer, "the user's state is restored from %s", qPrintable(path));
    backupMessage_->setText(carerText::Restored);
    ports_.tell(backupPage_, carerText::Restored);
    if (listener_) listener_->restored();
}

}  // namespace vekora
