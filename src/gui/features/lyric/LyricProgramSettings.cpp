/*
 * Keeps the last Lyric connection string between runs and its password for the present run only.
 * RememberLyricConnection splits the two, and WithSessionPassword joins them again just before a
 * connection is opened. Both use the string without its password as the key.
 */
#include "features/lyric/LyricProgramSettings.h"

#include <QHash>

#include "base/Exceptions.h"
#include "editor/FontEditors.h"
#include "lyric/ConnectionString.h"
#include "shell/AppSettings.h"

namespace gs::gui {

namespace {

// Created on first use and held only in memory, so its passwords end with the program.
QHash<QString, QString>& SessionPasswords()
{
    static QHash<QString, QString> passwords;
    return passwords;
}

QString Passwordless(const QString& connection)
{
    return QString::fromStdString(ConnectionStringWithoutPassword(connection.toStdString()));
}

} // namespace

void LoadRememberedLyricConnection()
{
    const QString stored = TSettingsSection(TLyricSettingsKeys::Section).Get(TLyricSettingsKeys::ConnectionString);
    if (!stored.isEmpty())
        SetLastLyricConnectionString(stored);
}

// A string that cannot be parsed changes nothing. One without a password leaves an earlier
// remembered password in place.
void RememberLyricConnection(const QString& connection)
{
    TConnectionString cs;
    try {
        cs = TConnectionString::Parse(connection.toStdString());
    } catch (const Exception&) {
        return;
    }
    const QString password = QString::fromStdString(cs.FirstValue({"Password", "PWD"}));
    const QString safe = Passwordless(connection);
    if (!password.isEmpty())
        SessionPasswords().insert(safe, password);
    SetLastLyricConnectionString(connection);
    TSettingsSection(TLyricSettingsKeys::Section).Set(TLyricSettingsKeys::ConnectionString, safe);
}

// A password already in the string wins over the remembered one. When none is known or parsing
// fails, the string comes back unchanged.
QString WithSessionPassword(const QString& connection)
{
    try {
        TConnectionString cs = TConnectionString::Parse(connection.toStdString());
        if (!cs.FirstValue({"Password", "PWD"}).empty())
            return connection;
        const auto it = SessionPasswords().constFind(Passwordless(connection));
        if (it == SessionPasswords().constEnd())
            return connection;
        cs.Set("Password", it.value().toStdString());
        return QString::fromStdString(cs.ToString());
    } catch (const Exception&) {
        return connection;
    }
}

void SetSessionPassword(const QString& connection, const QString& password)
{
    SessionPasswords().insert(Passwordless(connection), password);
}

} // namespace gs::gui
