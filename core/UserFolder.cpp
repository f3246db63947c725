// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/UserFolder.h"
#include "core/Log.h"

#include "core/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

namespace vekora {
namespace {

enum class Take { Link, Copy };

void report(const char* what, const QString& path) {
    qCWarning(lcFolder, "cannot %s %s in the user's program folder", what, qPrintable(path));
}

void link(const QString& target, const QString& at) {
    const QFileInfo have(at);
    if (have.isSymLink()) {
        if (have.symLinkTarget() == target) return;
        QFile::remove(at);  // left by an installation that moved or was removed
    } else if (have.exists()) {
        return;  // the user's own file or folder
    }
    if (!QFile::link(target, at)) report("link", at);
}

// A link in place of a data file is the carer's (their own dictionary or cue),
// unless it leads nowhere or into the installation (what an older layout linked).
void copy(const QString& installDir, const QString& from, const QString& to) {
    const QFileInfo have(to);
    if (have.exists() && !have.isSymLink()) return;
    if (have.isSymLink()) {
        const QString target = have.symLinkTarget();
        const bool intoInstall = target.startsWith(installDir + u'/');
        if (have.exists() && !intoInstall) return;
        QFile::remove(to);
    }
    // A start cut short never leaves a half-copied dictionary behind.
    if (!copyFileAtomically(from, to)) report("copy", to);
}

void take(const QString& installDir, const QFileInfo& entry, const QString& to, Take files) {
    if (entry.isDir() || entry.isExecutable() || files == Take::Link)
        link(entry.absoluteFilePath(), to);
    else
        copy(installDir, entry.absoluteFilePath(), to);
}

void takeFolder(const QString& installDir, const QString& userDir, const QString& name, Take files) {
    const QDir from(installDir + u'/' + name);
    if (!from.exists()) return;
    const QString to = userDir + u'/' + name;
    if (!QDir().mkpath(to)) {
        report("create", to);
        return;
    }
    for (const QFileInfo& e : from.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System, QDir::Name))
        take(installDir, e, to + u'/' + e.fileName(), files);
}

}  // namespace

QString completeUserFolder(const QString& installDir, const QString& userDir) {
    const QFileInfo at(userDir);
    if (at.isSymLink() && !at.exists())
        return QStringLiteral("%1 is a link to %2, which does not exist").arg(userDir, at.symLinkTarget());
    if (at.exists() && !at.isDir()) return QStringLiteral("%1 is a file, not a folder").arg(userDir);
    if (!QDir().mkpath(userDir)) return QStringLiteral("%1 cannot be created").arg(userDir);
    if (!QFileInfo(userDir).isWritable()) return QStringLiteral("%1 cannot be written to").arg(userDir);
    // The programs themselves, so that every path rule of a program folder holds.
    for (const QFileInfo& e : QDir(installDir).entryInfoList(QDir::Files | QDir::Executable, QDir::Name))
        link(e.absoluteFilePath(), userDir + u'/' + e.fileName());
    takeFolder(installDir, userDir, QStringLiteral("sys"), Take::Copy);
    takeFolder(installDir, userDir, QStringLiteral("jisyo"), Take::Copy);
    takeFolder(installDir, userDir, QStringLiteral("koe"), Take::Link);
    return {};
}

}  // namespace vekora
