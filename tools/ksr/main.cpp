// SPDX-License-Identifier: GPL-3.0-or-later
// vekora-ksr [--passes N] [--option Name=value]... [--trace] FILE [JISYO_FOLDER]: how
// many choices word prediction saves on the sentences of FILE (UTF-8, one a
// line, hiragana words separated by blanks), with the dictionary of
// JISYO_FOLDER (default: the program folder's). The folder is only read: the
// dictionary is loaded from a copy. The corpus is said N times; between passes
// the board ends and starts again, as at 終, so what it learned carries over.
// Options are read as in sys/vekora.ini. --trace writes, for each word, how it
// was entered and what it cost, on the standard error.
#include "core/AppPaths.h"
#include "core/Options.h"
#include "prediction/Dictionary.h"
#include "prediction/LearnedSpeech.h"
#include "prediction/NextWords.h"
#include "tools/ksr/KeystrokeSaving.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

using namespace vekora;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args;
    int passes = 1;
    QByteArray optionLines;
    bool traceWords = false;
    const QStringList all = app.arguments().mid(1);
    for (qsizetype i = 0; i < all.size(); ++i) {
        if ((all[i] == QLatin1String("--passes") || all[i] == QLatin1String("--option")) && i + 1 >= all.size()) {
            std::fprintf(stderr, "vekora-ksr: %s needs a value\n", qPrintable(all[i]));
            return 2;
        }
        if (all[i] == QLatin1String("--passes")) {
            bool ok = false;
            passes = all[++i].toInt(&ok);
            if (!ok || passes < 1 || passes > 100) {
                std::fprintf(stderr, "vekora-ksr: --passes takes 1 to 100\n");
                return 2;
            }
            continue;
        } else if (all[i] == QLatin1String("--trace")) {
            traceWords = true;
            continue;
        } else if (all[i] == QLatin1String("--option")) {
            optionLines += all[++i].toUtf8() + '\n';
            continue;
        }
        args << all[i];
    }
    const OptionsParse parsed = parseOptions(optionLines);
    if (!parsed.problems.isEmpty() || !parsed.unknownLines.isEmpty()) {
        for (const QString& p : parsed.problems) std::fprintf(stderr, "vekora-ksr: %s\n", qPrintable(p));
        for (const QString& l : parsed.unknownLines) std::fprintf(stderr, "vekora-ksr: no such option: %s\n", qPrintable(l));
        return 2;
    }
    if (args.isEmpty() || args.size() > 2) {
        std::fprintf(stderr, "usage: vekora-ksr [--passes N] [--option Name=value]... [--trace] FILE [JISYO_FOLDER]\n");
        return 2;
    }
    // This program lives in <app>/sys.
    const QString jisyo =
        args.size() > 1 ? args[1] : AppPaths(QDir(app.applicationDirPath() + QStringLiteral("/..")).absolutePath()).jisyoDir();

    QFile in(args[0]);
    if (!in.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "vekora-ksr: cannot read %s: %s\n", qPrintable(args[0]), qPrintable(in.errorString()));
        return 1;
    }
    const QStringList sentences = QString::fromUtf8(in.readAll()).split(u'\n');

    QTemporaryDir copy;
    if (!copy.isValid()) {
        std::fprintf(stderr, "vekora-ksr: no temporary folder: %s\n", qPrintable(copy.errorString()));
        return 1;
    }
    Dictionary files(jisyo);
    Dictionary dict(copy.path());
    const std::pair<QString, QString> parts[] = {{files.systemPath(), dict.systemPath()},
                                                 {files.userPath(), dict.userPath()},
                                                 {files.systemBackupPath(), dict.systemBackupPath()},
                                                 {files.userBackupPath(), dict.userBackupPath()}};
    for (const auto& [from, to] : parts)
        if (QFile::exists(from) && !QFile::copy(from, to)) {
            std::fprintf(stderr, "vekora-ksr: cannot read %s\n", qPrintable(from));
            return 1;
        }
    dict.LoadDictionary();
    if (dict.DictEntryCount == 0) {
        std::fprintf(stderr, "vekora-ksr: no dictionary in %s\n", qPrintable(jisyo));
        return 1;
    }
    std::printf("dictionary: %s, %d entries (%d system)\n", qPrintable(jisyo), dict.DictEntryCount,
                dict.SystemEntryCount);
    // The general model ships beside the dictionary; the user's sentences start empty.
    GeneralModel general;
    general.load(jisyo + QStringLiteral("/") + QLatin1String(kGeneralModelFile));
    LearnedSpeech learned;
    LearnedSpeechFile learnedFile(copy.path());
    for (int pass = 1; pass <= passes; ++pass) {
        if (pass > 1) {
            // The board ends (its files are saved) and starts again.
            if (auto err = dict.SaveDictionary()) {
                std::fprintf(stderr, "vekora-ksr: %s\n", qPrintable(*err));
                return 1;
            }
            learnedFile.changed();
            if (auto err = learnedFile.save(learned)) {
                std::fprintf(stderr, "vekora-ksr: %s\n", qPrintable(*err));
                return 1;
            }
            dict.LoadDictionary();
            learnedFile.load(learned);
        }
        QString trace;
        const SavingReport report =
            measureSaving(sentences, dict, parsed.options, learned, general, traceWords ? &trace : nullptr);
        if (traceWords) std::fputs(trace.toUtf8().constData(), stderr);
        if (pass == 1) std::fputs(report.text().toUtf8().constData(), stdout);
        std::fputs(report.passLine(pass).toUtf8().constData(), stdout);
    }
    return 0;
}
