// vekora-ksr FILE [JISYO_FOLDER]: how many choices word prediction saves on
// the sentences of FILE (UTF-8, one a line, hiragana words separated by
// blanks), with the dictionary of JISYO_FOLDER (default: the program
// folder's). The folder is only read: the dictionary is loaded from a copy.
#include "core/AppPaths.h"
#include "prediction/Dictionary.h"
#include "prediction/ksr/KeystrokeSaving.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

using namespace vekora;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty() || args.size() > 2) {
        std::fprintf(stderr, "usage: vekora-ksr FILE [JISYO_FOLDER]\n");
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
    std::fputs(measureSaving(sentences, dict).text().toUtf8().constData(), stdout);
    return 0;
}
