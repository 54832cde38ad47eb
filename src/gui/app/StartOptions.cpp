/*
 * Turns an argument list into a TStartOptions in one pass from left to right. The paint and browse
 * switches must match exactly, while the remaining ones go through SwitchName and so match with
 * "--", "-" or "/" in any letter case. The first argument that matches no switch becomes the font
 * argument.
 */
#include "app/StartOptions.h"

#include <QUrl>

namespace gs::gui {

namespace {

// The switch's name without its "--", "-" or "/", or empty for anything else.
QString SwitchName(const QString& argument)
{
    // "--" has to be tried before "-": otherwise "--automation" would yield "-automation" and
    // match nothing.
    for (const char* prefix : {"--", "-", "/"})
        if (argument.startsWith(QLatin1String(prefix)))
            return argument.mid(qsizetype(qstrlen(prefix))).toLower();
    return {};
}

} // namespace

QString FileArgument(const QString& arg)
{
    if (arg.startsWith(QLatin1String("file:"))) {
        const QUrl url(arg);
        if (url.isLocalFile())
            return url.toLocalFile();
    }
    return arg;
}

TStartOptions ParseStartOptions(const QStringList& arguments)
{
    TStartOptions options;
    bool haveFont = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        const QString name = SwitchName(argument);
        if (argument == QLatin1String("--quit-after-first-paint"))
            options.quitAfterFirstPaint = true;
        else if (argument == QLatin1String("--browse")) {
            options.browse = true;
            // The folder is optional: in "--browse --automation" the second argument is left for
            // the next round of the loop.
            if (i + 1 < arguments.size() && !arguments[i + 1].startsWith(QLatin1String("--")))
                options.browseFolder = FileArgument(arguments[++i]);
        }
        else if (name == QLatin1String("automation") || name == QLatin1String("embedding"))
            options.automation = true;
        else if (name == QLatin1String("regserver"))
            options.regServer = true;
        else if (name == QLatin1String("unregserver"))
            options.unregServer = true;
        else if (!haveFont) {
            options.fontArgument = FileArgument(argument);
            haveFont = true;
        }
    }
    return options;
}

} // namespace gs::gui
