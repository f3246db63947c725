// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A temporary folder that is removed with the test.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace vekora::test {

// The folder is made on construction and removed with its contents when the object is destroyed;
// names given to file, write and read are relative to it.
class TempDir {
public:
    TempDir() { dir_.setAutoRemove(true); }
    QString path() const { return dir_.path(); }
    QString file(const QString& name) const { return dir_.filePath(name); }
    // Parent folders are made first, so a name may contain subfolders; false when the file cannot
    // be opened or fewer bytes were written.
    bool write(const QString& name, const QByteArray& bytes) const {
        QDir().mkpath(QFileInfo(file(name)).absolutePath());
        QFile f(file(name));
        if (!f.open(QIODevice::WriteOnly)) return false;
        return f.write(bytes) == bytes.size();
    }
    QByteArray read(const QString& name) const {
        QFile f(file(name));
        // A missing or unreadable file gives an empty array, the same as an empty file.
        if (!f.open(QIODevice::ReadOnly)) return {};
        return f.readAll();
    }

private:
    QTemporaryDir dir_;
};

}  // namespace vekora::test
