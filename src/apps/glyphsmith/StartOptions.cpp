/*
 * Turns the command line into a TStartOptions and works out whether a display can be opened for
 * the platform it names. ParseStartOptions walks the arguments once, trying Qt's options first,
 * then the program's own switches, and takes what is left as fonts. The platform and display names
 * it keeps are what DisplayProblem later reads, falling back to the environment when they are
 * empty. So parsing has to come before the display check, and nothing is shared between the two
 * except that struct.
 */
#include "glyphsmith/StartOptions.h"

#include <QUrl>

#include <cstdlib>
#include <dlfcn.h>

namespace gs::gui {

namespace {

// Qt's standard options (QGuiApplication's, and the X11 platform's) as spelt with one dash; Qt
// also takes them with two. Options with a value take it as the next argument or after "=".
const char* const kQtValueOptions[] = {"platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry",
                                       "qwindowicon", "qwindowtitle", "session", "style", "stylesheet", "display",
                                       "geometry", "title", "name", "visual", "ncols", "cmap", "qmljsdebugger"};
// These take no value, so the argument after one of them is still parsed in its own right.
const char* const kQtFlagOptions[] = {"reverse", "widgetcount", "nograb", "dograb", "sync"};

// The name of a Qt option ("-platform", "--platform=xcb" give "platform"), or empty.
QString QtOptionName(const QString& argument, bool* hasValue, QString* inlineValue)
{
    // A slash is not accepted here, unlike in SwitchName, so a path such as "/platform" is never
    // taken for a Qt option.
    if (!argument.startsWith(QLatin1Char('-')))
        return {};
    QString name = argument.mid(argument.startsWith(QLatin1String("--")) ? 2 : 1);
    // For "--platform=xcb" the name is "platform=xcb" at this point, eq is 8, and the split leaves
    // "platform" and "xcb".
    const qsizetype eq = name.indexOf(QLatin1Char('='));
    QString value;
    if (eq >= 0) {
        value = name.mid(eq + 1);
        name.truncate(eq);
    }
    // hasValue tells the caller whether the next argument must be left alone. It is false only for
    // a value option without "=", whose value is then the next argument.
    for (const char* option : kQtValueOptions)
        if (name == QLatin1String(option)) {
            *hasValue = eq >= 0;
            *inlineValue = value;
            return name;
        }
    // A flag reports hasValue as true although it has none; otherwise the caller would swallow the
    // next argument, so that "-reverse a.fnt" would lose its font.
    for (const char* option : kQtFlagOptions)
        if (name == QLatin1String(option) && eq < 0) {
            *hasValue = true;
            return name;
        }
    return {};
}

// The switch's name without its "--", "-" or "/", or empty for anything else.
QString SwitchName(const QString& argument)
{
    // The longer prefix has to be tried first: with "-" ahead of "--", "--Automation" would give
    // "-automation" and match no switch.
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

// The order of the tests matters. Qt's options come first so that their values are consumed with
// them: "-style fusion a.fnt" yields the single font "a.fnt", not "fusion" as well.
TStartOptions ParseStartOptions(const QStringList& arguments)
{
    TStartOptions options;
    bool haveFont = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        // An absolute path also gets a name here, "/tmp/a.fnt" giving "tmp/a.fnt". That matches no
        // switch, and the last branch uses the whole argument, so the path arrives intact.
        const QString name = SwitchName(argument);
        bool hasValue = false;
        QString qtValue;
        if (const QString qtOption = QtOptionName(argument, &hasValue, &qtValue); !qtOption.isEmpty()) {
            // When a value option is the last argument, qtValue stays empty, which for platform
            // and display means the same as not given.
            if (!hasValue && i + 1 < arguments.size())
                qtValue = arguments[++i];
            if (qtOption == QLatin1String("platform"))
                options.platform = qtValue;
            else if (qtOption == QLatin1String("display"))
                options.display = qtValue;
        }
        else if (argument == QLatin1String("--help") || argument == QLatin1String("-h"))
            options.help = true;
        else if (argument == QLatin1String("--version"))
            options.version = true;
        else if (argument == QLatin1String("--quit-after-first-paint"))
            options.quitAfterFirstPaint = true;
        else if (argument == QLatin1String("--browse")) {
            options.browse = true;
            // The folder is optional, so an argument starting with "--" is left for the next
            // round: "--browse --version" sets both options and no folder.
            if (i + 1 < arguments.size() && !arguments[i + 1].startsWith(QLatin1String("--")))
                options.browseFolder = FileArgument(arguments[++i]);
        }
        else if (name == QLatin1String("automation") || name == QLatin1String("embedding"))
            options.automation = true;
        else if (name == QLatin1String("regserver"))
            options.regServer = true;
        else if (name == QLatin1String("unregserver"))
            options.unregServer = true;
        else {
            // A separate flag, not a test for an empty fontArgument, marks the first font, so an
            // empty first argument still counts as the first and is not replaced by a later one.
            if (!haveFont)
                options.fontArgument = FileArgument(argument);
            options.fontArguments << FileArgument(argument);
            haveFont = true;
        }
    }
    return options;
}

// The text repeats by hand what ParseStartOptions accepts, so a change to the switches there has
// to be made here too.
QString StartHelpText()
{
    return QStringLiteral(
        "usage: glyphsmith [OPTIONS] [FONT.fnt...]\n"
        "\n"
        "Opens each machine font FONT.fnt (a path or a file:// URI) in a font editor of its own; with no\n"
        "font, a blank font numbered 1000. A font that cannot be read gives a blank font whose status\n"
        "bar says why. The run ends when the last editor closes.\n"
        "\n"
        "options:\n"
        "  --browse [DIR]            start with the font browser on DIR (default: the folder it showed\n"
        "                            last) and no editor\n"
        "  --automation              serve org.glyphsmith.QLM on the session bus without opening an\n"
        "                            editor (also --embedding; -, -- or / before either, any letter case)\n"
        "  --RegServer               write the bus's service file for this program, then end\n"
        "  --UnregServer             remove that service file, then end\n"
        "  --quit-after-first-paint  end with status 0 once the first editor's grid has painted\n"
        "  -h, --help                show this help and end\n"
        "  --version                 show the version and end\n"
        "\n"
        "Qt's standard options apply, among them:\n"
        "  -platform NAME            the platform plugin: xcb (X11), wayland, offscreen\n"
        "  -display DISPLAY          the X display to use instead of $DISPLAY\n"
        "  -style NAME, -stylesheet FILE, -reverse, -qwindowgeometry GEOMETRY, -qwindowtitle TITLE\n"
        "\n"
        "The program needs a display; glyphsmith-cli does the work without a screen.\n");
}

namespace {

// Whether an X server answers at the display name, asked through libxcb (which the X11 platform
// plugin loads anyway); true when libxcb is not there to ask.
bool XDisplayAnswers(const QByteArray& display)
{
    // Loading the library at run time means this code needs no link to libxcb, and a system
    // without it can still run the program.
    void* xcb = ::dlopen("libxcb.so.1", RTLD_LAZY | RTLD_LOCAL);
    if (!xcb)
        return true;
    using Connect = void* (*)(const char*, int*);
    using HasError = int (*)(void*);
    using Disconnect = void (*)(void*);
    const auto connect = reinterpret_cast<Connect>(::dlsym(xcb, "xcb_connect"));
    const auto hasError = reinterpret_cast<HasError>(::dlsym(xcb, "xcb_connection_has_error"));
    const auto disconnect = reinterpret_cast<Disconnect>(::dlsym(xcb, "xcb_disconnect"));
    bool answers = true;
    // If one of the three functions is missing the question cannot be asked, and the answer stays
    // true, as when the library itself is absent.
    if (connect && hasError && disconnect) {
        void* connection = connect(display.constData(), nullptr);
        // xcb_connect reports failure through a connection object in an error state, so a non-null
        // pointer alone proves nothing. That object has to be released with xcb_disconnect as
        // well.
        answers = connection && hasError(connection) == 0;
        if (connection)
            disconnect(connection);
    }
    ::dlclose(xcb);
    return answers;
}

// Empty when the platform can start here, else the reason in brackets of the message.
QString PlatformProblem(const QString& platform, const TStartOptions& options)
{
    // Platform names may carry parameters after a colon; "xcb:key=value" is judged as "xcb".
    const QString name = platform.section(QLatin1Char(':'), 0, 0).trimmed();
    // An empty name means no platform was chosen, so both flags become true and either kind of
    // display will do. A name of neither kind, such as "offscreen", needs no display and passes at
    // once.
    const bool x11 = name.isEmpty() || name == QLatin1String("xcb");
    const bool wayland = name.isEmpty() || name.startsWith(QLatin1String("wayland"));
    if (!x11 && !wayland)
        return {};
    // Wayland is judged by its variable alone; no connection is tried. With no platform chosen, a
    // set WAYLAND_DISPLAY settles the matter before X is looked at.
    if (wayland && !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return {};
    if (!x11)
        return QStringLiteral("WAYLAND_DISPLAY is not set");
    // A display given on the command line wins over the environment variable.
    const QByteArray display = !options.display.isEmpty() ? options.display.toLocal8Bit() : qgetenv("DISPLAY");
    if (display.isEmpty())
        return QStringLiteral("DISPLAY is not set");
    if (!XDisplayAnswers(display))
        return QStringLiteral("no X server answers at %1").arg(QString::fromLocal8Bit(display));
    return {};
}

} // namespace

QString DisplayProblem(const TStartOptions& options)
{
    const QString platforms = !options.platform.isEmpty() ? options.platform : qEnvironmentVariable("QT_QPA_PLATFORM");
    // Qt tries a list "a;b" in order: one that can start is enough.
    QString problem;
    // With no platform named anywhere, splitting the empty text still gives one empty entry, so
    // the loop runs once and PlatformProblem looks at both Wayland and X11. If every entry fails,
    // the message carries the reason of the last one: for "wayland;xcb" that is the X11 reason.
    for (const QString& platform : platforms.split(QLatin1Char(';'))) {
        problem = PlatformProblem(platform, options);
        if (problem.isEmpty())
            return {};
    }
    return QStringLiteral("glyphsmith: cannot open the display (%1); use glyphsmith-cli for work without a screen")
        .arg(problem);
}

} // namespace gs::gui
