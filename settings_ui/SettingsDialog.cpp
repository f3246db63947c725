// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings_ui/SettingsDialog.h"

#include "core/Twips.h"
#include "settings_ui/AboutDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QDoubleSpinBox>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>
#include <cmath>

namespace vekora {

namespace T = fmenu2Text;

namespace {

// The switch-access page shows this many lines of text before it scrolls.
constexpr int kOptionsPageLines = 34;

// The trial button stands after the last of rudora's voice options.
constexpr char kLastVoiceOption[] = "SpeechVolume";

// The dialog's own size from its tab strip, in twips: 5655 by 4575 at 0,0.
constexpr int kStripWidth = 5655;
constexpr int kStripHeight = 4575;
// The dialog adds 115 twips of width and 410 + 500 twips of height around the tab strip's area.
// These totals are used only for the minimum size set at the end of build().
constexpr int kDialogWidth = kStripWidth + 115;
constexpr int kDialogHeight = kStripHeight + 410 + 500;

// Object names for indexed controls take the form base_index, for example name("Check3", 2) gives
// "Check3_2" and name("Tab", 1) gives "Tab_1".
QString name(const char* base, int index) { return QStringLiteral("%1_%2").arg(QLatin1String(base)).arg(index); }

// Texts keep the old line breaks (CR, or CR LF) in the state; labels show LF.
QString forLabel(QString s) {
    // CR LF pairs are replaced before lone CRs so that each pair becomes one LF. In the other
    // order "a\r\nb" would turn into "a\n\nb", with an empty line.
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(u'\r', u'\n');
    return s;
}

// Sets a pixel size from pointsToPixels rather than a point size, so the text height follows that
// conversion and not Qt's own point scaling.
QFont designFont(const QString& family, double points) {
    QFont f(family);
    f.setPixelSize(pointsToPixels(points));
    return f;
}

// The button whose id is `index` is checked. An index with no button, such as the -1 that
// checkedId() reports for no choice, clears the whole group instead.
void setOption(QButtonGroup* group, int index) {
    QAbstractButton* b = group->button(index);
    if (b) {
        b->setChecked(true);
        return;
    }
    // No button matches: none is selected.
    group->setExclusive(false);
    for (QAbstractButton* each : group->buttons()) each->setChecked(false);
    group->setExclusive(true);
}

QCheckBox* checkBox(QWidget* frame, const QString& caption, const QString& objectName) {
    auto* c = new QCheckBox(caption, frame);
    c->setObjectName(objectName);
    return c;
}

// A caption beside its box on a line of their own, the rest of the line left empty.
QLabel* addCaptioned(QVBoxLayout* box, const QString& caption, const QString& objectName, QWidget* field) {
    // The label takes the field's parent, so the field must already have a parent widget when this
    // is called. Every caller creates it on the page's frame.
    auto* label = new QLabel(caption, field->parentWidget());
    label->setObjectName(objectName);
    auto* row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(field);
    row->addStretch(1);
    box->addLayout(row);
    return label;
}

// Any state other than Unchecked counts as on, so a partially checked box reads as true.
bool isChecked(const QCheckBox* box) { return box->checkState() != Qt::Unchecked; }

void setChecked(QCheckBox* box, bool on) { box->setCheckState(on ? Qt::Checked : Qt::Unchecked); }

void setText(QLineEdit* edit, const QString& text) {
    // The text is written only when it differs, because QLineEdit::setText moves the cursor to the
    // end and clears the undo history. An unchanged box keeps both.
    if (edit->text() != text) edit->setText(text);
}

}  // namespace

// The window hints give a title bar and a close button but no minimise or maximise buttons. The
// whole widget tree is built here, so attachCarerPages and loadScreen can rely on every member
// pointer being set.
SettingsDialog::SettingsDialog(SettingsScreen& screen, SettingsPorts& ports, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      screen_(screen),
      ports_(ports) {
    setWindowTitle(T::Caption);
    setModal(true);
    setFont(designFont(QStringLiteral("ＭＳ Ｐゴシック"), 9));
    build();
}

void SettingsDialog::build() {
    auto* top = new QVBoxLayout(this);
    // With SetFixedSize the dialog always takes its layout's size hint, so it cannot be resized
    // and it grows when pages are added.
    top->setSizeConstraint(QLayout::SetFixedSize);  // a fixed single border: no resizing

    // The tab strip: nine tabs in rows, as a strip too narrow for one row shows them.
    auto* strip = new QWidget(this);
    strip->setObjectName(QStringLiteral("TabStrip1"));
    auto* stripGrid = new QGridLayout(strip);
    strip_ = strip;
    stripGrid_ = stripGrid;
    stripGrid->setContentsMargins(0, 0, 0, 0);
    stripGrid->setSpacing(1);
    // Tab i sits at row i / 3, column i % 3. The fifth tab (i = 4) lands at row 1, column 1.
    // Screen tabs are numbered from 1, hence selectTab(i + 1). Going through act pulls the current
    // edits into the state before the tab changes and shows the new state afterwards.
    for (int i = 0; i < 9; ++i) {
        auto* b = new QToolButton(strip);
        b->setObjectName(name("Tab", i + 1));
        b->setText(T::TabCaptions[static_cast<size_t>(i)]);
        b->setCheckable(true);
        // Auto-exclusive buttons that share a parent act as one group. The nine tabs, the options
        // tab and the carer tabs added later all sit on the strip, so checking any one of them
        // unchecks the rest.
        b->setAutoExclusive(true);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        connect(b, &QToolButton::clicked, this, [this, i] { act([this, i] { screen_.selectTab(i + 1); }); });
        stripGrid->addWidget(b, i / 3, i % 3);
        tabs_[static_cast<size_t>(i)] = b;
    }
    // The switch-access options: a page of their own under the nine tabs.
    optionsTab_ = new QToolButton(strip);
    optionsTab_->setObjectName(QStringLiteral("OptionsPage"));
    optionsTab_->setText(T::OptionsPage);
    optionsTab_->setCheckable(true);
    optionsTab_->setAutoExclusive(true);
    optionsTab_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(optionsTab_, &QToolButton::clicked, this, [this] { act([this] { screen_.selectOptionsPage(); }); });
    // The options tab takes row 3 across all three columns, under the nine tabs.
    stripGrid->addWidget(optionsTab_, 3, 0, 1, 3);
    top->addWidget(strip);

    frames_ = new QStackedWidget(this);
    // Frames 0 to 9 are stacked at indexes equal to their numbers, which push() relies on when it
    // shows s.ShownFrame. The options page goes on last, and push() finds it at count() - 1.
    for (int i = 0; i <= 9; ++i) frames_->addWidget(buildFrame(i));
    frames_->addWidget(buildOptionsFrame());
    top->addWidget(frames_);

    auto* buttons = new QHBoxLayout;
    auto* endNow = new QPushButton(T::EndNow, this);
    endNow->setObjectName(QStringLiteral("EndNow"));
    auto* cancel = new QPushButton(T::Cancel, this);
    cancel->setObjectName(QStringLiteral("Cancel"));
    auto* ok = new QPushButton(T::Ok, this);
    ok->setObjectName(QStringLiteral("Ok"));
    buttons->addWidget(endNow);
    // 情報: the licence and the notices, in a window of its own over this one.
    auto* about = new QPushButton(QStringLiteral("情報"), this);
    about->setObjectName(QStringLiteral("About"));
    buttons->addWidget(about);
    connect(about, &QPushButton::clicked, this, [this] {
        // The about window is opened window-modal with open() and deletes itself when it closes,
        // so no pointer to it is kept.
        auto* d = new AboutDialog(this);
        d->setAttribute(Qt::WA_DeleteOnClose);
        d->open();
    });
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(ok);
    top->addLayout(buttons);
    // 終了 and ＯＫ close the dialog as accepted and キャンセル as rejected. Each one stores the name of
    // the next screen returned by the screen object.
    connect(endNow, &QPushButton::clicked, this, [this] { closeWith(screen_.endNow(), true); });
    connect(cancel, &QPushButton::clicked, this, [this] { closeWith(screen_.cancel(), false); });
    connect(ok, &QPushButton::clicked, this, [this] {
        // Edits are pulled into the state before anything is saved. If the carer pages report an
        // error on commit, the words page is shown with the problem and the method returns, so
        // screen_.ok() is never called.
        pull();
        if (carer_) {
            // The words are saved first: when they cannot be, the dialog stays open.
            if (auto err = carer_->commit()) {
                frames_->setCurrentWidget(carer_->userWordsPage());
                carer_->showWordsProblem(*err);
                return;
            }
        }
        closeWith(screen_.ok(), true);
    });

    // The minimum size is converted from twips to pixels. With SetFixedSize above, the layout can
    // still make the dialog larger than this.
    setMinimumSize(twipsToPixels(kDialogWidth), twipsToPixels(kDialogHeight));
}

QGroupBox* SettingsDialog::buildFrame(int tab) {
    // The frame is created without a parent. It takes the stacked widget as parent when build()
    // adds it.
    auto* frame = new QGroupBox(T::FrameCaptions[static_cast<size_t>(tab)]);
    frame->setObjectName(name("Frame1", tab));
    frame_[static_cast<size_t>(tab)] = frame;
    auto* box = new QVBoxLayout(frame);
    // Frame 0 is the placeholder shown before a tab is chosen: it holds nothing.
    using Builder = void (SettingsDialog::*)(QGroupBox*, QVBoxLayout*);
    static constexpr std::array<Builder, 10> builders = {
        nullptr,
        &SettingsDialog::buildTempoPage,
        &SettingsDialog::buildModePage,
        &SettingsDialog::buildVoicePage,
        &SettingsDialog::buildColourPage,
        &SettingsDialog::buildLayoutPage,
        &SettingsDialog::buildBehaviourPage,
        &SettingsDialog::buildDictionaryPage,
        &SettingsDialog::buildCueSoundPage,
        &SettingsDialog::buildKeywordPage,
    };
    if (const Builder build = builders[static_cast<size_t>(tab)]) (this->*build)(frame, box);
    return frame;
}

// editingFinished fires on Enter and when the box loses focus. Each time it runs numberBoxLeft
// inside act, so the typed text is already in the state when the screen checks it.
QLineEdit* SettingsDialog::numberBox(QWidget* parent, const QString& objectName) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(objectName);
    // These hints ask an on-screen keyboard or input method to offer digits and Latin letters
    // first.
    e->setInputMethodHints(Qt::ImhPreferNumbers | Qt::ImhPreferLatin);
    connect(e, &QLineEdit::editingFinished, this, [this] { act([this] { screen_.numberBoxLeft(); }); });
    return e;
}

// Radio buttons named <base>_<index>; a click runs `onClick` with the index and shows the state again.
template <size_t N, typename OnClick>
QButtonGroup* SettingsDialog::optionGroup(QGroupBox* frame, const std::array<QString, N>& captions, const char* base,
                                          OnClick onClick) {
    // Button ids equal their caption indexes, so checkedId() gives the state's option index
    // directly, or -1 when none is checked.
    auto* g = new QButtonGroup(frame);
    g->setObjectName(QLatin1String(base));
    for (size_t i = 0; i < N; ++i) {
        auto* r = new QRadioButton(captions[i], frame);
        r->setObjectName(name(base, static_cast<int>(i)));
        g->addButton(r, static_cast<int>(i));
    }
    // idClicked carries the button's id. The onClick callable is copied into the connection and
    // runs between pull and push.
    connect(g, &QButtonGroup::idClicked, this, [this, onClick](int id) { act([onClick, id] { onClick(id); }); });
    return g;
}

// テンポ: the voice and scan intervals.
void SettingsDialog::buildTempoPage(QGroupBox* frame, QVBoxLayout* box) {
    auto* grid = new QGridLayout;
    const QString captions[2] = {T::Text1Label0, T::Text1Label1};
    for (int i = 0; i < 2; ++i) {
        label1_[static_cast<size_t>(i)] = new QLabel(captions[i], frame);
        label1_[static_cast<size_t>(i)]->setObjectName(name("Label1", i));
        text1_[static_cast<size_t>(i)] = numberBox(frame, name("Text1", i));
        grid->addWidget(label1_[static_cast<size_t>(i)], i, 0);
        grid->addWidget(text1_[static_cast<size_t>(i)], i, 1);
    }
    // Column 2 takes the spare width, so the labels and boxes keep their natural widths on the
    // left.
    grid->setColumnStretch(2, 1);
    box->addLayout(grid);
    box->addStretch(1);
}

// ボタンモード: the operation mode and the mouse as switches.
void SettingsDialog::buildModePage(QGroupBox* frame, QVBoxLayout* box) {
    option1_ = optionGroup(frame, T::Option1Captions, "Option1", [this](int i) { screen_.option1Click(i); });
    auto* row = new QHBoxLayout;
    auto* modes = new QVBoxLayout;
    for (int i : T::Option1Order)
        if (i != 5) modes->addWidget(option1_->button(i));
    row->addLayout(modes);
    // The line that joins the six switch modes to the mouse-as-switch box.
    auto* joint = new QFrame(frame);
    joint->setFrameShape(QFrame::VLine);
    row->addWidget(joint);
    auto* boxes = new QVBoxLayout;
    check1_ = checkBox(frame, T::Check1, QStringLiteral("Check1"));
    check7_ = checkBox(frame, T::Check7, QStringLiteral("Check7"));
    boxes->addStretch(1);
    boxes->addWidget(check1_);
    boxes->addWidget(check7_);
    boxes->addStretch(1);
    row->addLayout(boxes);
    box->addLayout(row);
    box->addWidget(option1_->button(5));
    label10_ = new QLabel(frame);
    label10_->setObjectName(QStringLiteral("Label10"));
    label10_->setWordWrap(true);
    label10_->setFrameShape(QFrame::Panel);
    label10_->setFrameShadow(QFrame::Sunken);
    label10_->setMinimumHeight(pointsToPixels(9) * 5);
    label10_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    box->addWidget(label10_, 1);
}

// 音声処理: where the sentence goes, and the voice set.
void SettingsDialog::buildVoicePage(QGroupBox* frame, QVBoxLayout* box) {
    option5_ = optionGroup(frame, T::Option5Captions, "Option5", [this](int i) { screen_.option5Click(i); });
    auto* row = new QHBoxLayout;
    auto* outputs = new QVBoxLayout;
    for (QAbstractButton* b : option5_->buttons()) outputs->addWidget(b);
    outputs->addStretch(1);
    row->addLayout(outputs);
    list1_ = new QListWidget(frame);
    list1_->setObjectName(QStringLiteral("List1"));
    list1_->setSelectionMode(QAbstractItemView::SingleSelection);
    // The clicked row is read before act. voiceListClick gets the row that was clicked, while pull
    // records the list's selection in List1Index.
    connect(list1_, &QListWidget::clicked, this, [this](const QModelIndex& index) {
        const int row = index.row();
        act([this, row] { screen_.voiceListClick(row); });
    });
    row->addWidget(list1_, 1);
    box->addLayout(row);
    // The boxes are shown in the order 2, 0, 1. Their indexes, and so their names and state
    // fields, keep their own numbers.
    for (int i : {2, 0, 1}) {
        check3_[static_cast<size_t>(i)] = checkBox(frame, T::Check3Captions[static_cast<size_t>(i)], name("Check3", i));
        box->addWidget(check3_[static_cast<size_t>(i)]);
    }
}

// カラーエディット: the twelve swatches and the presets.
void SettingsDialog::buildColourPage(QGroupBox* frame, QVBoxLayout* box) {
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(twipsToPixels(465));
    for (int c = 0; c < 3; ++c) {
        label2_[static_cast<size_t>(c)] = new QLabel(T::ColourColumns[static_cast<size_t>(c)], frame);
        label2_[static_cast<size_t>(c)]->setObjectName(name("Label2", c));
        grid->addWidget(label2_[static_cast<size_t>(c)], 0, c + 1, Qt::AlignHCenter);
    }
    for (int r = 0; r < 4; ++r) {
        label7_[static_cast<size_t>(r)] = new QLabel(T::ColourRows[static_cast<size_t>(r)], frame);
        label7_[static_cast<size_t>(r)]->setObjectName(name("Label7", r));
        grid->addWidget(label7_[static_cast<size_t>(r)], r + 1, 0);
    }
    // Swatches run down the columns: swatch k is at row k % 4 + 1 and column k / 4 + 1, so k = 5
    // lands at row 2, column 2. Each swatch's caption is its row's name. Clicks reach eventFilter
    // through the filter installed here.
    for (int k = 0; k < 12; ++k) {
        auto* swatch = new QLabel(T::ColourRows[static_cast<size_t>(k % 4)], frame);
        swatch->setObjectName(name("Label6", k));
        swatch->setAlignment(Qt::AlignCenter);
        swatch->setFixedSize(twipsToPixels(735), twipsToPixels(255));
        // Auto-fill makes the label paint its palette's Window colour, which push() sets to the
        // swatch's colour.
        swatch->setAutoFillBackground(true);
        swatch->setFrameShape(QFrame::Box);
        swatch->setCursor(Qt::PointingHandCursor);
        swatch->installEventFilter(this);
        label6_[static_cast<size_t>(k)] = swatch;
        grid->addWidget(swatch, k % 4 + 1, k / 4 + 1, Qt::AlignHCenter);
    }
    box->addLayout(grid);
    auto* presets = new QHBoxLayout;
    for (int i = 0; i < 4; ++i) {
        auto* b = new QPushButton(T::PresetCaptions[static_cast<size_t>(i)], frame);
        b->setObjectName(name("Command6", i));
        // Push buttons in a dialog are auto-default by default and would become the default button
        // when focused. That is turned off here, as on every extra button.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [this, i] { act([this, i] { screen_.presetClick(i); }); });
        presets->addWidget(b);
    }
    box->addLayout(presets);
    box->addStretch(1);
}

// パネル配置: the standard layout or the carer's own.
void SettingsDialog::buildLayoutPage(QGroupBox* frame, QVBoxLayout* box) {
    // The empty action still runs inside act, so a click is pulled into the state and the state is
    // shown again.
    option2_ = optionGroup(frame, T::Option2Captions, "Option2", [](int) {});
    auto* row = new QHBoxLayout;
    for (QAbstractButton* b : option2_->buttons()) row->addWidget(b);
    row->addStretch(1);
    box->addLayout(row);
    text3_ = new QPlainTextEdit(frame);
    text3_->setObjectName(QStringLiteral("Text3"));
    text3_->setFont(designFont(QStringLiteral("ＭＳ ゴシック"), 9));
    // No wrapping keeps each board row on a line of its own. The height fits six lines, the frame
    // on both sides and 12 pixels more.
    text3_->setLineWrapMode(QPlainTextEdit::NoWrap);
    const QFontMetrics fm(text3_->font());
    text3_->setFixedHeight(fm.lineSpacing() * 6 + 2 * text3_->frameWidth() + 12);
    box->addWidget(text3_);
    auto* reset = new QPushButton(T::Command7, frame);
    reset->setObjectName(QStringLiteral("Command7"));
    reset->setAutoDefault(false);
    connect(reset, &QPushButton::clicked, this, [this] { act([this] { screen_.command7Click(); }); });
    box->addWidget(reset, 0, Qt::AlignLeft);
    label3_ = new QLabel(forLabel(T::Label3), frame);
    label3_->setObjectName(QStringLiteral("Label3"));
    label3_->setFont(designFont(QStringLiteral("ＭＳ Ｐゴシック"), 8));
    box->addWidget(label3_);
}

// 動作: shutdown at the end, the pause between axes, logo, word log, login start, the wait.
void SettingsDialog::buildBehaviourPage(QGroupBox* frame, QVBoxLayout* box) {
    check2_ = checkBox(frame, T::Check2, QStringLiteral("Check2"));
    check4_ = checkBox(frame, T::Check4, QStringLiteral("Check4"));
    check5_ = checkBox(frame, T::Check5, QStringLiteral("Check5"));
    check6_ = checkBox(frame, T::Check6, QStringLiteral("Check6"));
    checkLogin_ = checkBox(frame, T::CheckLogin, QStringLiteral("CheckLogin"));
    for (QCheckBox* c : {check2_, check4_, check5_, check6_, checkLogin_}) box->addWidget(c);
    text4_ = new QLineEdit(frame);
    text4_->setObjectName(QStringLiteral("Text4"));
    // Unlike the boxes made by numberBox, this box has no editingFinished connection. Its text
    // reaches the state only when pull runs.
    text4_->setInputMethodHints(Qt::ImhPreferNumbers | Qt::ImhPreferLatin);
    label4_ = addCaptioned(box, T::Text4Label, QStringLiteral("Label4"), text4_);
    box->addStretch(1);
}

// 辞書: the dictionary order and the candidate count.
void SettingsDialog::buildDictionaryPage(QGroupBox* frame, QVBoxLayout* box) {
    option4_ = optionGroup(frame, T::Option4Captions, "Option4", [](int) {});
    for (QAbstractButton* b : option4_->buttons()) box->addWidget(b);
    text5_ = numberBox(frame, QStringLiteral("Text5"));
    label5_ = addCaptioned(box, T::Text5Label, QStringLiteral("Label5"), text5_);
    box->addStretch(1);
}

// 動作認知音: the feedback sound.
void SettingsDialog::buildCueSoundPage(QGroupBox* frame, QVBoxLayout* box) {
    option3_ = optionGroup(frame, T::Option3Captions, "Option3", [](int) {});
    for (QAbstractButton* b : option3_->buttons()) box->addWidget(b);
    box->addStretch(1);
}

// クイックキーワード: the five keywords and their recordings.
void SettingsDialog::buildKeywordPage(QGroupBox* frame, QVBoxLayout* box) {
    auto* grid = new QGridLayout;
    for (int i = 0; i < 5; ++i) {
        auto* l = new QLabel(T::Text6Labels[static_cast<size_t>(i)], frame);
        l->setObjectName(name("Label8", i));
        text6_[static_cast<size_t>(i)] = new QLineEdit(frame);
        text6_[static_cast<size_t>(i)]->setObjectName(name("Text6", i));
        grid->addWidget(l, i, 0);
        grid->addWidget(text6_[static_cast<size_t>(i)], i, 1);
        // The keyword in the user's own recorded voice, in place of reading the text.
        auto* note = new QLabel(frame);
        note->setObjectName(name("PhraseNote", i));
        phraseNote_[static_cast<size_t>(i)] = note;
        auto* choose = new QPushButton(T::PhraseChoose, frame);
        choose->setObjectName(name("PhraseChoose", i));
        choose->setAutoDefault(false);
        connect(choose, &QPushButton::clicked, this, [this, i] {
            // An empty path from the file chooser means nothing was chosen, and the state is left
            // alone.
            const QString path = ports_.choosePhraseFile(this);
            if (!path.isEmpty()) act([this, i, path] { screen_.phraseChosen(i, path); });
        });
        auto* clear = new QPushButton(T::PhraseClear, frame);
        clear->setObjectName(name("PhraseClear", i));
        clear->setAutoDefault(false);
        connect(clear, &QPushButton::clicked, this, [this, i] { act([this, i] { screen_.phraseCleared(i); }); });
        grid->addWidget(choose, i, 2);
        grid->addWidget(clear, i, 3);
        grid->addWidget(note, i, 4);
    }
    box->addLayout(grid);
    auto* help = new QLabel(forLabel(T::Label9), frame);
    help->setObjectName(QStringLiteral("Label9"));
    help->setFont(designFont(QStringLiteral("ＭＳ Ｐゴシック"), 8));
    box->addWidget(help);
    box->addStretch(1);
}

// Each entry of optionTable() gets exactly one control, pushed onto optionControls_ in table
// order. pull and push depend on that: optionControls_[i] belongs to optionTable()[i]. The trial
// button is not in that list.
QWidget* SettingsDialog::buildOptionsFrame() {
    auto* frame = new QGroupBox(T::OptionsPage);
    frame->setObjectName(QStringLiteral("OptionsBox"));
    auto* grid = new QGridLayout(frame);
    int row = 0;
    // A control with its caption beside it, the caption's shortcut leading to it.
    auto labelled = [&](QWidget* control, const QString& caption) {
        auto* label = new QLabel(caption, frame);
        label->setWordWrap(true);
        label->setBuddy(control);
        grid->addWidget(label, row, 0);
        grid->addWidget(control, row, 1);
        return control;
    };
    for (const OptionEntry& o : optionTable()) {
        const QString caption = QString::fromUtf8(o.caption);
        QWidget* control = nullptr;
        const LevelCaption level = levelCaption(o);
        // A flag is a check box that carries its own caption and spans both columns.
        if (o.kind == OptionKind::Flag) {
            control = new QCheckBox(caption, frame);
            grid->addWidget(control, row, 0, 1, 2);
        } else if (!level.choices.isEmpty()) {
            // Named choices, not numbers to remember.
            auto* choices = new QComboBox(frame);
            choices->addItems(level.choices);
            control = labelled(choices, level.title);
        } else if (o.kind == OptionKind::Decimal) {
            // A decimal option is shown with two decimals. pull stores it as an integer, scaled by
            // kDecimalScale and rounded, and push turns it back with decimalValue.
            auto* spin = new QDoubleSpinBox(frame);
            spin->setDecimals(2);
            spin->setRange(decimalValue(o.minimum), decimalValue(o.maximum));
            spin->setSingleStep(0.1);
            control = labelled(spin, caption);
        } else {
            auto* spin = new QSpinBox(frame);
            // For an option that can be off, the range starts at 0. Zero means off and is shown as
            // 使わない through the special value text.
            spin->setRange(o.kind == OptionKind::MillisOrOff ? 0 : o.minimum, o.maximum);
            if (o.kind == OptionKind::Millis || o.kind == OptionKind::MillisOrOff) {
                spin->setSuffix(QStringLiteral(" ms"));
                spin->setSingleStep(50);
            }
            if (o.kind == OptionKind::MillisOrOff) {
                spin->setSpecialValueText(QStringLiteral("使わない"));
                // No time between off and the least: a step up from off goes to the least,
                // a step down from the least to off, anything else there to the nearer.
                spin->setKeyboardTracking(false);
                connect(spin, &QSpinBox::valueChanged, spin, [spin, &o](int v) {
                    if (v <= 0 || v >= o.minimum) return;
                    const int step = spin->singleStep();
                    spin->setValue(v == step ? o.minimum : v == o.minimum - step ? 0 : nearestOptionValue(o, v));
                });
            }
            control = labelled(spin, caption);
        }
        // The option's name becomes the object name. Strong focus keeps the wheel from focusing a
        // control, and the event filter then sends such wheel turns to the page instead.
        control->setObjectName(QLatin1String(o.name));
        control->setFocusPolicy(Qt::StrongFocus);
        control->installEventFilter(this);
        optionControls_.push_back(control);
        ++row;
        // The trial button gets a row of its own, straight after the option named by
        // kLastVoiceOption.
        if (QLatin1String(o.name) == QLatin1String(kLastVoiceOption)) {
            // The voice as the values on screen make it, before ＯＫ keeps them.
            auto* trial = new QPushButton(T::SpeechTrial, frame);
            trial->setObjectName(QStringLiteral("SpeechTrial"));
            trial->setAutoDefault(false);
            connect(trial, &QPushButton::clicked, this, [this] {
                // Pulling first means the trial speaks with the values now on screen, which have
                // not been kept yet.
                pull();
                ports_.trySpeech(screen_.state.SwitchOptions);
            });
            grid->addWidget(trial, row, 1);
            ++row;
        }
    }
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(0, 1);
    // The page scrolls rather than make the screen taller than a laptop's 768
    // lines: ＯＫ must stay on the screen.
    auto* page = new QScrollArea;
    page->setObjectName(QStringLiteral("OptionsFrame"));
    page->setWidget(frame);
    page->setWidgetResizable(true);
    page->setFrameShape(QFrame::NoFrame);
    page->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The width includes the vertical scroll bar's width, so the bar does not cover the controls
    // when it appears. The height is the frame's own height, capped at 34 lines of the dialog
    // font.
    page->setMinimumWidth(frame->sizeHint().width() + page->verticalScrollBar()->sizeHint().width());
    page->setMinimumHeight(std::min(frame->sizeHint().height(), kOptionsPageLines * fontMetrics().height()));
    optionsPage_ = page;
    return page;
}

void SettingsDialog::attachCarerPages(CarerPages& pages) {
    // Must run after build(), which creates frames_ and strip_. runSettingsScreen calls it before
    // loadScreen.
    carer_ = &pages;
    pages.build(frames_, *this);
    // Before the switch-access page, which stays the last of the stack.
    const int at = frames_->count() - 1;
    frames_->insertWidget(at, pages.backupPage());
    frames_->insertWidget(at, pages.userWordsPage());
    int column = 0;
    for (QWidget* page : {static_cast<QWidget*>(pages.userWordsPage()), static_cast<QWidget*>(pages.backupPage())}) {
        auto* b = new QToolButton(strip_);
        const bool words = page == pages.userWordsPage();
        b->setObjectName(words ? QStringLiteral("UserWordsPage") : QStringLiteral("BackupPage"));
        b->setText(words ? carerText::UserWordsPage : carerText::BackupPage);
        b->setCheckable(true);
        b->setAutoExclusive(true);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // These tabs switch the stack directly, without act, so the screen state is neither read
        // nor written. Showing the words page also tells the carer pages through wordsPageShown.
        connect(b, &QToolButton::clicked, this, [this, page, words] {
            frames_->setCurrentWidget(page);
            if (words) carer_->wordsPageShown();
        });
        // Row 4 holds the words tab at column 0, spanning two columns, and the backup tab at
        // column 2.
        stripGrid_->addWidget(b, 4, column, 1, column == 0 ? 2 : 1);
        // A key that opens the page at once, so that keys typed after it reach the page.
        auto* key = new QShortcut(QKeySequence(Qt::ALT | (words ? Qt::Key_W : Qt::Key_B)), this);
        connect(key, &QShortcut::activated, b, &QToolButton::click);
        column += 2;
    }
    if (pages.boardRunning()) {
        auto* notice = new QLabel(carerText::BoardRunningAtOpen, this);
        notice->setObjectName(QStringLiteral("BoardRunningNotice"));
        notice->setWordWrap(true);
        notice->setStyleSheet(QStringLiteral("background: #ffffe0; color: black; border: 1px solid black; padding: 4px;"));
        // The notice goes above the tab strip, at the top of the dialog's own layout.
        if (auto* top = qobject_cast<QVBoxLayout*>(layout())) top->insertWidget(0, notice);
    }
}

void SettingsDialog::loadScreen() {
    // The state is loaded and shown before the labels take the button colour, so the first screen
    // the carer sees already holds the stored settings.
    screen_.load();
    push();
    コントロール色(palette().color(QPalette::Button));
}

// Every user action runs in this pattern: widgets into the state, the screen's action on the
// state, then the state back into the widgets. A control read in pull and written in push keeps
// whatever the action left.
void SettingsDialog::act(const std::function<void()>& action) {
    pull();
    action();
    push();
}

void SettingsDialog::pull() {
    SettingsScreenState& s = screen_.state;
    for (size_t i = 0; i < 2; ++i) s.Text1[i] = text1_[i]->text();
    // checkedId() is -1 when no button of the group is checked.
    s.Option1 = option1_->checkedId();
    s.Check1 = isChecked(check1_);
    s.Check7 = isChecked(check7_);
    s.Option5 = option5_->checkedId();
    const QList<QListWidgetItem*> selected = list1_->selectedItems();
    // List1Index is -1 when nothing is selected.
    s.List1Index = selected.isEmpty() ? -1 : list1_->row(selected.first());
    for (size_t i = 0; i < 3; ++i) s.Check3[i] = isChecked(check3_[i]);
    s.Option2 = option2_->checkedId();
    // The box shows LF; the layout parse counts the CR LF of each line.
    // Only a changed box is read back, so text the box cannot show exactly stays as it was.
    if (text3_->toPlainText() != shownText3_) {
        // The box holds LF line ends. Each line gets CR LF back, so "ab\ncd" is stored as
        // "ab\r\ncd", which the layout parse counts in its byte offsets.
        QString t = text3_->toPlainText();
        t.remove(u'\r');
        t.replace(u'\n', QStringLiteral("\r\n"));
        s.Text3 = t;
    }
    s.Check2 = isChecked(check2_);
    s.Check4 = isChecked(check4_);
    s.Check5 = isChecked(check5_);
    s.Check6 = isChecked(check6_);
    s.CheckLogin = isChecked(checkLogin_);
    s.Text4 = text4_->text();
    s.Option4 = option4_->checkedId();
    s.Text5 = text5_->text();
    s.Option3 = option3_->checkedId();
    for (size_t i = 0; i < 5; ++i) s.Text6[i] = text6_[i]->text();
    // Each control's type decides how its value is read. The combo stores o.minimum + index, and
    // the double box stores its value times kDecimalScale, rounded.
    for (size_t i = 0; i < optionControls_.size(); ++i) {
        const OptionEntry& o = optionTable()[i];
        if (auto* c = qobject_cast<QCheckBox*>(optionControls_[i])) s.SwitchOptions.*(o.field) = isChecked(c) ? 1 : 0;
        if (auto* n = qobject_cast<QSpinBox*>(optionControls_[i])) s.SwitchOptions.*(o.field) = n->value();
        if (auto* d = qobject_cast<QDoubleSpinBox*>(optionControls_[i]))
            s.SwitchOptions.*(o.field) = int(std::lround(d->value() * kDecimalScale));
        if (auto* l = qobject_cast<QComboBox*>(optionControls_[i])) s.SwitchOptions.*(o.field) = o.minimum + l->currentIndex();
    }
}

void SettingsDialog::push() {
    const SettingsScreenState& s = screen_.state;
    // Blocks the stack's signals while the current page is switched.
    const QSignalBlocker blockTabs(frames_);
    // Tab i + 1 is checked when it equals SelectedTab, since tabs are numbered from 1.
    for (size_t i = 0; i < 9; ++i) tabs_[i]->setChecked(static_cast<int>(i) + 1 == s.SelectedTab);
    if (s.OptionsPage) optionsTab_->setChecked(true);
    // The options page is always the last widget of the stack. Otherwise the frame named in
    // ShownFrame is shown.
    frames_->setCurrentIndex(s.OptionsPage ? frames_->count() - 1 : s.ShownFrame);

    for (size_t i = 0; i < 2; ++i) {
        const QSignalBlocker b(text1_[i]);
        setText(text1_[i], s.Text1[i]);
    }
    setOption(option1_, s.Option1);
    setChecked(check1_, s.Check1);
    setChecked(check7_, s.Check7);
    label10_->setText(forLabel(s.Label10));

    setOption(option5_, s.Option5);
    for (size_t i = 0; i < 5; ++i) option5_->button(static_cast<int>(i))->setEnabled(s.Option5Enabled[i]);
    {
        const QSignalBlocker b(list1_);
        QStringList shown;
        for (int i = 0; i < list1_->count(); ++i) shown << list1_->item(i)->text();
        // The list is rebuilt only when its texts differ from the state's, so an unchanged list
        // keeps its scroll position.
        if (shown != s.List1) {
            list1_->clear();
            list1_->addItems(s.List1);
        }
        // An index outside the list clears both the selection and the current row.
        if (s.List1Index >= 0 && s.List1Index < list1_->count()) {
            list1_->setCurrentRow(s.List1Index);
        } else {
            list1_->clearSelection();
            list1_->setCurrentRow(-1);
        }
    }
    list1_->setEnabled(s.List1Enabled);
    for (size_t i = 0; i < 3; ++i) {
        setChecked(check3_[i], s.Check3[i]);
        check3_[i]->setEnabled(s.Check3Enabled[i]);
    }

    for (size_t k = 0; k < 12; ++k) {
        const Rgb c = unpackColour(s.Label6[k]);
        const QColor bg(c[0], c[1], c[2]);
        QPalette pal = label6_[k]->palette();
        pal.setColor(QPalette::Window, bg);
        // The caption stays readable on any swatch colour.
        pal.setColor(QPalette::WindowText, bg.lightness() < 128 ? Qt::white : Qt::black);
        label6_[k]->setPalette(pal);
    }

    setOption(option2_, s.Option2);
    {
        QString shown = s.Text3;
        shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        if (text3_->toPlainText() != shown) {
            const QSignalBlocker b(text3_);
            text3_->setPlainText(shown);
        }
        // The shown text is recorded after it is set, so pull can tell a carer's edit from text it
        // put there itself.
        shownText3_ = text3_->toPlainText();
    }

    setChecked(check2_, s.Check2);
    setChecked(check4_, s.Check4);
    setChecked(check5_, s.Check5);
    setChecked(check6_, s.Check6);
    setChecked(checkLogin_, s.CheckLogin);
    {
        const QSignalBlocker b(text4_);
        setText(text4_, s.Text4);
    }
    setOption(option4_, s.Option4);
    {
        const QSignalBlocker b(text5_);
        setText(text5_, s.Text5);
    }
    setOption(option3_, s.Option3);
    for (size_t i = 0; i < 5; ++i) setText(text6_[i], s.Text6[i]);
    for (size_t i = 0; i < 5; ++i) phraseNote_[i]->setText(s.PhraseNote[i]);
    // The reverse of pull: each control is set from its table field, with signals blocked so that
    // setting a value does not start the spin box's own correction.
    for (size_t i = 0; i < optionControls_.size(); ++i) {
        const int v = s.SwitchOptions.*(optionTable()[i].field);
        if (auto* c = qobject_cast<QCheckBox*>(optionControls_[i])) setChecked(c, v != 0);
        if (auto* n = qobject_cast<QSpinBox*>(optionControls_[i])) {
            const QSignalBlocker b(n);
            n->setValue(v);
        }
        if (auto* d = qobject_cast<QDoubleSpinBox*>(optionControls_[i])) {
            const QSignalBlocker b(d);
            d->setValue(decimalValue(v));
        }
        if (auto* l = qobject_cast<QComboBox*>(optionControls_[i])) {
            const QSignalBlocker b(l);
            l->setCurrentIndex(v - optionTable()[i].minimum);
        }
    }
}

// Paints the background of the listed labels, option buttons and check boxes with the given
// colour. loadScreen passes the palette's button colour. Auto-fill is needed for the Window colour
// to be painted.
void SettingsDialog::コントロール色(const QColor& colour) {
    QList<QWidget*> controls;
    auto addGroup = [&controls](QButtonGroup* g) {
        for (QAbstractButton* b : g->buttons()) controls << b;
    };
    controls << label1_[0] << label1_[1];
    addGroup(option4_);
    controls << label5_;
    addGroup(option3_);
    controls << check1_;
    addGroup(option1_);
    controls << label3_;
    addGroup(option2_);
    addGroup(option5_);
    for (QCheckBox* c : check3_) controls << c;
    for (QLabel* l : label2_) controls << l;
    for (QLabel* l : label7_) controls << l;
    controls << check2_ << label4_ << check4_ << check5_ << checkLogin_;
    for (QWidget* w : controls) {
        QPalette pal = w->palette();
        pal.setColor(QPalette::Window, colour);
        w->setPalette(pal);
        w->setAutoFillBackground(true);
    }
}

// Ends the dialog the same way as キャンセル.
void SettingsDialog::restored() { closeWith(screen_.cancel(), false); }

void SettingsDialog::closeWith(const QString& next, bool accepted) {
    // The next screen's name is stored before the dialog closes, so nextScreen() can return it
    // after exec() returns.
    next_ = next;
    if (accepted)
        accept();
    else
        reject();
}

bool SettingsDialog::eventFilter(QObject* watched, QEvent* event) {
    // The wheel scrolls the switch-access page; it changes a value only in the
    // control the carer has clicked, never one that passes under the pointer.
    if (event->type() == QEvent::Wheel && optionsPage_) {
        auto* control = qobject_cast<QWidget*>(watched);
        if (control && !control->hasFocus() &&
            std::find(optionControls_.begin(), optionControls_.end(), control) != optionControls_.end()) {
            QCoreApplication::sendEvent(optionsPage_->verticalScrollBar(), event);
            return true;
        }
    }
    if (event->type() == QEvent::MouseButtonPress) {
        auto* me = static_cast<QMouseEvent*>(event);
        for (int k = 0; k < 12; ++k) {
            if (watched != label6_[static_cast<size_t>(k)]) continue;
            // Any press on a swatch is consumed. Only the left button opens the colour picker, and
            // no colour or an invalid colour changes nothing.
            if (me->button() != Qt::LeftButton) return true;
            const std::optional<QColor> c = ports_.pickColour(this);
            if (c && c->isValid()) act([this, k, c] { screen_.swatchChosen(k, {c->red(), c->green(), c->blue()}); });
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Dragging anywhere on the body or a frame moves the dialog, as its title bar would.
void SettingsDialog::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return QDialog::mousePressEvent(e);
    manualDrag_ = false;
    // startSystemMove hands the move to the window system and returns false where that is not
    // available.
    if (windowHandle() && windowHandle()->startSystemMove()) return;
    // No window manager move available: follow the pointer ourselves.
    manualDrag_ = true;
    // The pointer's offset from the window's top left corner is kept, so the window follows the
    // pointer without jumping.
    dragOffset_ = e->globalPosition().toPoint() - frameGeometry().topLeft();
}

void SettingsDialog::mouseMoveEvent(QMouseEvent* e) {
    if (manualDrag_ && (e->buttons() & Qt::LeftButton)) {
        move(e->globalPosition().toPoint() - dragOffset_);
        return;
    }
    QDialog::mouseMoveEvent(e);
}

void SettingsDialog::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) manualDrag_ = false;
    QDialog::mouseReleaseEvent(e);
}

// Escape is "キャンセル" (the dialog's own Escape would close it with no button
// and so end the program). Enter in a text box would press a default button: a
// carer who ends a number with Enter must stay on the screen.
void SettingsDialog::keyPressEvent(QKeyEvent* e) {
    const int k = e->key();
    // Only a bare Escape acts as キャンセル. Escape with a modifier goes on to QDialog.
    if (k == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        e->accept();
        closeWith(screen_.cancel(), false);
        return;
    }
    // Enter is consumed here, so QDialog never presses its default button.
    if (k == Qt::Key_Return || k == Qt::Key_Enter) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

QString runSettingsScreen(Settings& settings, SettingsFile& file, const AppPaths& paths, LoginStart& loginStart,
                          SettingsPorts& ports) {
    // Objects are built in this order: the screen over the settings and the file, the dialog over
    // the screen, and the carer pages attached to it. The state is loaded and shown before exec().
    SettingsScreen screen(settings, file, paths, loginStart, ports);
    SettingsDialog dialog(screen, ports);
    CarerPages carer(paths.jisyoDir(), {paths.appDir(), file.path()}, ports);
    dialog.attachCarerPages(carer);
    dialog.loadScreen();
    dialog.exec();
    // The name stored by closeWith for the screen that comes next.
    return dialog.nextScreen();
}

}  // namespace vekora
