#pragma once
// The command line of the editor, read in one place.
#include <QString>
#include <QStringList>

namespace gs::gui {

struct TStartOptions {
    // The machine font to open at start (the first argument that is no option); may be empty.
    QString fontArgument;
    // Every argument that is no option, in order: each opens in an editor of its own.
    QStringList fontArguments;
    // Started by the bus: serve automation, open no editor.
    bool automation = false;
    // Write or remove the bus's service file, then end at once.
    bool regServer = false;
    bool unregServer = false;
    // End with status 0 as soon as the first editor's grid has painted (start-up timing).
    bool quitAfterFirstPaint = false;
    // "--browse [DIR]": start with the font browser on DIR (empty: the last folder shown) and no
    // editor; the run ends when the browser and every editor are closed.
    bool browse = false;
    QString browseFolder;
    // "--help" / "-h" and "--version": print, end with status 0, no display needed.
    bool help = false;
    bool version = false;
    // Qt's own "-platform NAME" and "-display NAME" (also "--platform", "-platform=NAME"), which
    // decide what display the program needs; empty when not given.
    QString platform;
    QString display;
};

// The text of "glyphsmith --help".
QString StartHelpText();

// Why the GUI cannot start here, as one line for standard error, or empty when it can: the
// platform plugin (options.platform, else QT_QPA_PLATFORM, else X11 or Wayland as the session
// has) needs a display that is not set or cannot be reached. Asked before QApplication exists,
// which would abort with a core dump instead.
QString DisplayProblem(const TStartOptions& options);

// arguments: the command line without the program's name. Qt's own standard options ("-style
// NAME", "-reverse", …) and their values are skipped: QApplication takes them. The automation switches are
// "Automation" and "Embedding" (started by the bus), "RegServer" and "UnregServer", each after
// "--", "-" or "/", in any letter case.
// File names may be given as "file:" URIs (file managers pass those); they become local paths.
TStartOptions ParseStartOptions(const QStringList& arguments);

// A path as given, or the local path of a "file:" URI.
QString FileArgument(const QString& arg);

} // namespace gs::gui
