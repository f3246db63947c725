// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings_ui/AboutDialog.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QFontDatabase>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace vekora {

namespace {

// Reads the whole resource as UTF-8 text; a resource that cannot be opened gives an empty string,
// so its tab shows blank and the dialog still opens.
QString resourceText(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll());
}

// One read-only tab page. No line wrapping and the system's fixed-width font keep the notices and
// the licence laid out line for line as written. The page is parented to the tab widget, which
// owns it.
QPlainTextEdit* textPage(const QString& text, const QString& objectName, QWidget* parent) {
    auto* page = new QPlainTextEdit(text, parent);
    page->setObjectName(objectName);
    page->setReadOnly(true);
    page->setLineWrapMode(QPlainTextEdit::NoWrap);
    page->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    return page;
}

}  // namespace

// Both texts are read through ":/" paths from Qt's resource system, that is, from data built into
// the program, not from files on disk.
QString AboutDialog::notices() { return resourceText(QStringLiteral(":/vekora/notices/packaging/copyright")); }
QString AboutDialog::licence() { return resourceText(QStringLiteral(":/vekora/notices/LICENSE")); }

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("AboutDialog"));
    setWindowTitle(QStringLiteral("情報"));
    auto* top = new QVBoxLayout(this);

    auto* summary = new QLabel(this);
    summary->setObjectName(QStringLiteral("AboutSummary"));
    summary->setWordWrap(true);
    // %1 takes VEKORA_VERSION, a string macro the build must define for this line to compile.
    summary->setText(QStringLiteral(
        "Vekora %1\n\n"
        "このプログラムはフリーソフトウェアです。GNU 一般公衆利用許諾書（GPL）バージョン 3、"
        "またはそれ以降のバージョンの条件のもとで再配布や改変ができます。無保証です。\n"
        "システム辞書と音声は、下の「使用しているデータ」にある作品から作られ、"
        "それぞれの使用許諾に従って配布しています。")
                         .arg(QStringLiteral(VEKORA_VERSION)));
    top->addWidget(summary);

    auto* pages = new QTabWidget(this);
    pages->addTab(textPage(notices(), QStringLiteral("AboutNotices"), pages), QStringLiteral("使用しているデータ"));
    pages->addTab(textPage(licence(), QStringLiteral("AboutLicence"), pages), QStringLiteral("使用許諾書（GPL-3）"));
    // A stretch of 1 gives the tabs all the height left over by the summary and the buttons.
    top->addWidget(pages, 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("閉じる"));
    // A QDialogButtonBox Close button has the reject role, so clicking it emits rejected, which
    // ends the dialog with reject().
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    top->addWidget(buttons);
    resize(640, 480);
}

}  // namespace vekora
