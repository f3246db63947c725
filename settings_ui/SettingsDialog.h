// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The settings screen fmenu2 as a modal dialog. It mirrors SettingsScreen's
// state: every user action copies the controls into the state, runs the
// routine, and shows the state again.
#include "settings_ui/CarerPages.h"
#include "settings_ui/SettingsScreen.h"

#include <QColor>
#include <QDialog>
#include <QPoint>
#include <array>
#include <functional>
#include <vector>
#include <optional>

class QAbstractButton;
class QGridLayout;
class QButtonGroup;
class QVBoxLayout;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QToolButton;

namespace vekora {

class SettingsDialog : public QDialog, private RestoreListener {
    Q_OBJECT
public:
    SettingsDialog(SettingsScreen& screen, SettingsPorts& ports, QWidget* parent = nullptr);

    // The load routine: builds the state from the settings file and shows it.
    void loadScreen();
    // "main" or "end" from the button that closed the dialog; "" otherwise.
    const QString& nextScreen() const { return next_; }
    // Adds the carer's pages (the user's words, the backup) under the tabs.
    // "ＯＫ" then also saves the user's words; a restore closes the dialog as
    // "キャンセル" does, so that nothing is written over the restored files.
    void attachCarerPages(CarerPages& pages);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void build();
    // Frame `tab` (0..9) of the nine tabs, built by the page's own builder.
    QGroupBox* buildFrame(int tab);
    void buildTempoPage(QGroupBox* frame, QVBoxLayout* box);  // テンポ: the voice and scan intervals.
    void buildModePage(QGroupBox* frame, QVBoxLayout* box);  // ボタンモード: the operation mode and the mouse as switches.
    void buildVoicePage(QGroupBox* frame, QVBoxLayout* box);  // 音声処理: where the sentence goes, and the voice set.
    void buildColourPage(QGroupBox* frame, QVBoxLayout* box);  // カラーエディット: the twelve swatches and the presets.
    void buildLayoutPage(QGroupBox* frame, QVBoxLayout* box);  // パネル配置: the standard layout or the carer's own.
    void buildBehaviourPage(QGroupBox* frame, QVBoxLayout* box);  // 動作: shutdown at the end, the pause between axes, logo, word log, login start, the wait.
    void buildDictionaryPage(QGroupBox* frame, QVBoxLayout* box);  // 辞書: the dictionary order and the candidate count.
    void buildCueSoundPage(QGroupBox* frame, QVBoxLayout* box);  // 動作認知音: the feedback sound.
    void buildKeywordPage(QGroupBox* frame, QVBoxLayout* box);  // クイックキーワード: the five keywords and their recordings.
    QLineEdit* numberBox(QWidget* parent, const QString& objectName);
    template <size_t N, typename OnClick>
    QButtonGroup* optionGroup(QGroupBox* frame, const std::array<QString, N>& captions, const char* base,
                              OnClick onClick);
    QWidget* buildOptionsFrame();
    // Copies every control into the state, runs `action`, shows the state again.
    void act(const std::function<void()>& action);
    void pull();
    void push();
    void コントロール色(const QColor& colour);
    void closeWith(const QString& next, bool accepted);
    void restored() override;

    SettingsScreen& screen_;
    SettingsPorts& ports_;
    QString next_;
    QPoint dragOffset_;
    bool manualDrag_ = false;

    std::array<QToolButton*, 9> tabs_{};
    QStackedWidget* frames_ = nullptr;
    std::array<QGroupBox*, 10> frame_{};

    std::array<QLineEdit*, 2> text1_{};
    std::array<QLabel*, 2> label1_{};
    QButtonGroup* option1_ = nullptr;
    QCheckBox* check1_ = nullptr;
    QCheckBox* check7_ = nullptr;
    QLabel* label10_ = nullptr;
    QButtonGroup* option5_ = nullptr;
    QListWidget* list1_ = nullptr;
    std::array<QCheckBox*, 3> check3_{};
    std::array<QLabel*, 12> label6_{};
    std::array<QLabel*, 3> label2_{};
    std::array<QLabel*, 4> label7_{};
    QButtonGroup* option2_ = nullptr;
    QPlainTextEdit* text3_ = nullptr;
    QString shownText3_;  // the box's text as last shown from the state
    QLabel* label3_ = nullptr;
    QCheckBox *check2_ = nullptr, *check4_ = nullptr, *check5_ = nullptr, *check6_ = nullptr, *checkLogin_ = nullptr;
    QLineEdit* text4_ = nullptr;
    QLabel* label4_ = nullptr;
    QButtonGroup* option4_ = nullptr;
    QLineEdit* text5_ = nullptr;
    QLabel* label5_ = nullptr;
    QButtonGroup* option3_ = nullptr;
    std::array<QLineEdit*, 5> text6_{};
    QToolButton* optionsTab_ = nullptr;
    QWidget* strip_ = nullptr;
    QGridLayout* stripGrid_ = nullptr;
    CarerPages* carer_ = nullptr;
    // One control per option, in the order of optionTable(): a check box, named choices or a spin box.
    std::vector<QWidget*> optionControls_;
    QScrollArea* optionsPage_ = nullptr;
    std::array<QLabel*, 5> phraseNote_{};
};

// Shows the settings screen with the carer's pages modally and returns the new
// NextScreen value: "main" after "ＯＫ" or "キャンセル", "end" after
// "今すぐ終了する", "" when the dialog was closed any other way.
QString runSettingsScreen(Settings& settings, SettingsFile& file, const AppPaths& paths, LoginStart& loginStart,
                          SettingsPorts& ports);

}  // namespace vekora
