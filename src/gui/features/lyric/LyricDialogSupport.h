#pragma once
// What the Lyric dialogs share: small helpers of their forms and previews.
#include <QImage>
#include <QLabel>
#include <QString>
#include <string>

#include "base/Exceptions.h"
#include "lyric/ConnectionString.h"
#include "pictures/Bitmaps.h"
#include "pictures/LogoTypes.h"

namespace gs::gui::lyricdialog {

inline QString Q(const std::string& s) { return QString::fromStdString(s); }

// A form label whose "&" key goes to buddy (a row holding a layout gets no buddy by itself, and
// its label would show the "&").
inline QLabel* LabelFor(const QString& text, QWidget* buddy)
{
    auto* label = new QLabel(text);
    label->setBuddy(buddy);
    return label;
}

inline bool IsPostgres(const TConnectionString& cs)
{
    const QString p = Q(cs.Value("Provider")).toLower();
    return p == "postgresql" || p == "pgsql" || p == "qpsql";
}

// Whether the string names a database to open; the record dialog asks for one otherwise.
inline bool NamesDatabase(const QString& connection)
{
    try {
        const TConnectionString cs = TConnectionString::Parse(connection.toStdString());
        const QString provider = Q(cs.Value("Provider")).toLower();
        if (provider.isEmpty() || provider == "sqlite")
            return !ConnectionDatabaseFile(connection.toStdString()).empty();
        if (IsPostgres(cs))
            return !cs.FirstValue({"Database", "Initial Catalog"}).empty();
        if (provider == "msdasql" || provider == "odbc")
            return cs.Items().size() > 1;
        // Other providers (an Access file among them) fail with their own message on connecting.
        return !cs.FirstValue({"Data Source", "Initial Catalog"}).empty();
    } catch (const Exception&) {
        return false;
    }
}

inline QImage LogoImage(const TLogo& logo)
{
    auto bitmap = LogoToBitmap(logo.Info(), logo.Pixels());
    if (!bitmap || bitmap->IsEmpty())
        return {};
    QImage image(bitmap->Data().data(), bitmap->Width(), bitmap->Height(), qsizetype(bitmap->Stride()),
                 QImage::Format_BGR888);
    return image.copy();
}

} // namespace gs::gui::lyricdialog
