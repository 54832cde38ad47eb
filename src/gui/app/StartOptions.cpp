#include "app/StartOptions.h"

namespace gs::gui {

namespace {

// The switch's name without its "--", "-" or "/", or empty for anything else.
QString SwitchName(const QString& argument)
{
    for (const char* prefix : {"--", "-", "/"})
        if (argument.startsWith(QLatin1String(prefix)))
            return argument.mid(qsizetype(qstrlen(prefix))).toLower();
    return {};
}

} // namespace

TStartOptions ParseStartOptions(const QStringList& arguments)
{
    TStartOptions options;
    bool haveFont = false;
    for (const QString& argument : arguments) {
        const QString name = SwitchName(argument);
        if (argument == QLatin1String("--quit-after-first-paint"))
            options.quitAfterFirstPaint = true;
        else if (name == QLatin1String("automation") || name == QLatin1String("embedding"))
            options.automation = true;
        else if (name == QLatin1String("regserver"))
            options.regServer = true;
        else if (name == QLatin1String("unregserver"))
            options.unregServer = true;
        else if (!haveFont) {
            options.fontArgument = argument;
            haveFont = true;
        }
    }
    return options;
}

} // namespace gs::gui
