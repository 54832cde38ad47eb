#include "features/automation/ServiceRegistration.h"

#include "base/ConfigPaths.h"
#include "base/Exceptions.h"
#include "base/Stream.h"
#include "features/automation/AutomationNames.h"

#include <QRegularExpression>

namespace gs::gui::automation {

namespace {

// The Exec value of a service file goes through two layers: the key file turns two backslashes
// into one, then the bus splits the line like a shell. A path with anything else than plain path
// characters is single-quoted (a quote in it closes, escapes and reopens: '\''), then every
// backslash is doubled for the key file.
QString ExecValue(const QString& path)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_./+,:@%=-]+$"));
    if (plain.match(path).hasMatch())
        return path;
    QString quoted = path;
    quoted.replace(QLatin1Char('\''), QLatin1String("'\\''"));
    quoted = QLatin1Char('\'') + quoted + QLatin1Char('\'');
    quoted.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    return quoted;
}

} // namespace

QString ServiceFileText(const QString& programPath)
{
    return QStringLiteral("[D-BUS Service]\nName=%1\nExec=%2 --automation\n").arg(kBusName, ExecValue(programPath));
}

std::filesystem::path UserServiceFile()
{
    return XdgDataHome() / "dbus-1" / "services" / (kBusName.toStdString() + ".service");
}

void RegisterServer(const QString& programPath)
{
    const std::filesystem::path file = UserServiceFile();
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    if (ec)
        throw Exception(Format("Cannot create folder: \"%s\".", file.parent_path().string().c_str()));
    // A line break would end the Exec line early (or start another key).
    if (programPath.contains(QLatin1Char('\n')) || programPath.contains(QLatin1Char('\r')))
        throw Exception("The program's path holds a line break; the bus cannot start it from a service file.");
    const QByteArray text = ServiceFileText(programPath).toUtf8();
    SaveFileAtomically(file, [&](TStream& stream) { stream.WriteBuffer(text.constData(), text.size()); });
}

void UnregisterServer()
{
    const std::filesystem::path file = UserServiceFile();
    std::error_code ec;
    std::filesystem::remove(file, ec);
    if (ec)
        throw Exception(Format("Cannot remove \"%s\": %s", file.string().c_str(), ec.message().c_str()));
}

} // namespace gs::gui::automation
