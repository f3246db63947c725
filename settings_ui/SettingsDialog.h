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

// The colour picker: the colour chosen, or nothing when the user cancels.
using ColourPicker = std::function<std::optional<QColor>(QWidget* parent)>;
// The platform's colour dialog.
ColourPicker systemColourPicker();

class SettingsDialog : public QDialog {
    Q_OBJECT
public:
    SettingsDialog(SettingsScreen& screen, ColourPicker picker, QWidget* parent = nullptr);

    // The load routine: builds the state from the settings file and shows it.
    void loadScreen();
    // "main" or "end" from the button that closed the dialog; "" otherwise.
    const QString& nextScreen() const { return next_; }
    // Adds the carer's pages (the user's words, the backup) under the tabs.
    // "ＯＫ" then also saves the user's words; a restore closes the dialog as
    // "キャンセル" does, so that nothing is written over the restored files.
    void attachCarerPages(CarerPages& pages);
    // What "試しに話す" does with the voice options on screen (not yet saved).
    void setSpeechTrial(std::function<void(const Options&)> trial) { speechTrial_ = std::move(trial); }
    // Asks for a keyword's recording: a WAV file's path, "" when none was chosen.
    void setPhraseFileChooser(std::function<QString(QWidget*)> chooser) { phraseFileChooser_ = std::move(chooser); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void build();
    QGroupBox* buildFrame(int tab);
    QWidget* buildOptionsFrame();
    // Copies every control into the state, runs `action`, shows the state again.
    void act(const std::function<void()>& action);
    void pull();
    void push();
    void コントロール色(const QColor& colour);
    void closeWith(const QString& next, bool accepted);

    SettingsScreen& screen_;
    ColourPicker picker_;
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
    std::function<void(const Options&)> speechTrial_;
    QScrollArea* optionsPage_ = nullptr;
    std::array<QLabel*, 5> phraseNote_{};
    std::function<QString(QWidget*)> phraseFileChooser_;
};

// Shows the settings screen modally and returns the new NextScreen value:
// "main" after "ＯＫ" or "キャンセル", "end" after "今すぐ終了する", "" when the
// dialog was closed any other way.
QString runSettingsScreen(Settings& settings, SettingsFile& file, const AppPaths& paths, LoginStart& loginStart,
                          QWidget* parent = nullptr);
// The same with the carer's pages. `mayChangeState` says whether the user's
// files may be replaced now (see CarerPorts).
QString runSettingsScreen(Settings& settings, SettingsFile& file, const AppPaths& paths, LoginStart& loginStart,
                          std::function<bool()> mayChangeState);

}  // namespace vekora
