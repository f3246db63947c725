// The command line: any arguments (split at NUL bytes) give a settings path or
// none, and only "@FILE=" names one.
#include "core/CommandLine.h"
#include "fuzz/FuzzCheck.h"

#include <QStringList>

using namespace vekora;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes = fuzz::bytesOf(data, size);
    QStringList args;
    for (const QByteArray& a : bytes.split('\0')) args << QString::fromLocal8Bit(a);
    const QString line = joinArguments(args);
    const CommandLine cl = parseCommandLine(line);
    fuzz::expect(cl.filePath.size() <= line.size(), "the path is part of the line");
    if (!line.contains(QLatin1String("FILE"), Qt::CaseInsensitive)) fuzz::expect(cl.filePath.isEmpty(), "no FILE, no path");
    if (!line.contains(QLatin1String("MENU"), Qt::CaseInsensitive)) fuzz::expect(!cl.settingsOnly, "no MENU, no settings only");
    const QString path = settingsPathFor(cl, QStringLiteral("/app/sys/sysfile.ini"));
    fuzz::expect(!path.isEmpty(), "there is always a settings path");
    return 0;
}
