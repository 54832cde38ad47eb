/*
 * Gives bus clients access to the one settings object that LyricSettings() returns. Writes go
 * straight to it, and OnChange comes from the handler registered in the constructor, so changes
 * made elsewhere in the program are signalled as well. openBrackets_ keeps, per bus name, how many
 * BeginUpdate calls are still open; EndUpdate, ClientLeft and the destructor use it to close just
 * the brackets opened through this object.
 */
#include "features/automation/LyricSettingsObject.h"

#include "base/Exceptions.h"
#include "features/automation/AutomationNames.h"
#include "features/automation/AutomationServer.h"
#include "lyric/LyricSettings.h"

namespace gs::gui::automation {

TLyricSettingsObject::TLyricSettingsObject(TAutomationServer& server)
    : TSingleObjectNode(server, kLyricSettingsPath)
{
    // The handler captures this, so it must be removed before the object goes; handlerId_ is kept
    // for that.
    handlerId_ = LyricSettings().AddChangeHandler([this](TLyricSettings&) {
        server_.EmitSignal(kLyricSettingsPath, kLyricSettingsInterface, QStringLiteral("OnChange"));
    });
}

TLyricSettingsObject::~TLyricSettingsObject()
{
    // The handler goes first, so closing the remaining brackets cannot send signals from an object
    // that is being destroyed.
    LyricSettings().RemoveChangeHandler(handlerId_);
    for (auto it = openBrackets_.cbegin(); it != openBrackets_.cend(); ++it)
        for (int i = 0; i < it.value(); ++i)
            LyricSettings().EndUpdate();
}

const TInterfaceDef& TLyricSettingsObject::Interface() const
{
    static const TInterfaceDef def{
        kLyricSettingsInterface,
        {
            {"PicturesFolder_FormatString", "s", true},
            {"Pictures_FileFormat", "i", true},
            {"Pictures_Compression", "i", true},
            {"Pictures_ExtAttributes", "i", true},
            {"Save_Only_RGBChars", "b", true},
        },
        {
            {"BeginUpdate", {}, {{"UpdateCount", "i"}}},
            {"EndUpdate", {}, {{"UpdateCount", "i"}}},
            {"LoadFromFile", {{"FileName", "s"}}, {}},
            {"SaveToFile", {{"FileName", "s"}}, {}},
            {"LoadDefaults", {}, {}},
        },
        {"OnChange"},
    };
    return def;
}

QVariant TLyricSettingsObject::GetProperty(const QString& name)
{
    const TLyricSettings& s = LyricSettings();
    if (name == QLatin1String("PicturesFolder_FormatString"))
        return QString::fromStdString(s.PicturesFolder_FormatString());
    if (name == QLatin1String("Pictures_FileFormat"))
        return int(s.Pictures_FileFormat());
    if (name == QLatin1String("Pictures_Compression"))
        return int(s.Pictures_Compression());
    if (name == QLatin1String("Pictures_ExtAttributes"))
        return int(s.Pictures_ExtAttributes());
    // Save_Only_RGBChars is what remains after the tests above, here and in SetProperty; a new
    // property needs its own branch before the last one.
    return s.Save_Only_RGBChars();
}

void TLyricSettingsObject::SetProperty(const QString& name, const QVariant& value, const TCallPtr&)
{
    TLyricSettings& s = LyricSettings();
    if (name == QLatin1String("PicturesFolder_FormatString"))
        s.SetPicturesFolder_FormatString(value.toString().toStdString());
    else if (name == QLatin1String("Pictures_FileFormat"))
        s.SetPictures_FileFormat(value.toInt());
    else if (name == QLatin1String("Pictures_Compression"))
        s.SetPictures_Compression(value.toInt());
    else if (name == QLatin1String("Pictures_ExtAttributes"))
        s.SetPictures_ExtAttributes(value.toInt());
    else
        s.SetSave_Only_RGBChars(value.toBool());
}

void TLyricSettingsObject::CallMethod(const QString& name, const QVariantList& args, const TCallPtr& call)
{
    TLyricSettings& s = LyricSettings();
    if (name == QLatin1String("BeginUpdate")) {
        s.BeginUpdate();
        // A client's first bracket starts from 0, the value QHash gives a new key. The reply below
        // carries the shared count, not the client's own.
        ++openBrackets_[call->Sender()];
        call->Reply({int(s.UpdateCount())});
    } else if (name == QLatin1String("EndUpdate")) {
        auto it = openBrackets_.find(call->Sender());
        // A client may close only what it opened. If A has two brackets open and B none, EndUpdate
        // from B raises, although the shared count is above zero.
        if (it == openBrackets_.end() || it.value() <= 0)
            throw Exception("EndUpdate without a matching BeginUpdate");
        // The client's count goes down before the shared bracket is closed, so if EndUpdate
        // throws, ClientLeft will not close the same bracket a second time.
        if (--it.value() == 0)
            openBrackets_.erase(it);
        s.EndUpdate();
        call->Reply({int(s.UpdateCount())});
    } else if (name == QLatin1String("LoadFromFile")) {
        s.LoadFromFile(args[0].toString().toStdString());
        call->Reply();
    } else if (name == QLatin1String("SaveToFile")) {
        s.SaveToFile(args[0].toString().toStdString());
        call->Reply();
    } else {
        // LoadDefaults assigns into the shared object rather than replacing it, so registered
        // references and handlers keep pointing at the same settings.
        s.Assign(DefaultLyricSettings());
        call->Reply();
    }
}

void TLyricSettingsObject::ClientLeft(const QString& name)
{
    // take removes the entry and yields 0 for a client that has none, so the loop then does
    // nothing.
    const int open = openBrackets_.take(name);
    for (int i = 0; i < open; ++i)
        LyricSettings().EndUpdate();
}

} // namespace gs::gui::automation
