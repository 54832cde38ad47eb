/*
 * Serves the collection's own requests and routes paths below it to the font objects. A method
 * that yields a font gets an editor first, then ReplyWithObject finds or makes its object, records
 * the caller as a holder and sends back the path. Holders are added by that reply and by Touched,
 * and dropped by ClientLeft; Held reports the result for an editor. Entries of objects_ are never
 * erased here, so a path once handed out keeps leading to the same object.
 */
#include "features/automation/FontsCollection.h"

#include "base/Exceptions.h"
#include "editor/FontEditor.h"
#include "editor/FontEditors.h"
#include "features/automation/AutomationNames.h"
#include "features/automation/FontObject.h"
#include "features/lyric/LyricEditorOps.h"
#include "fonts/MachineFont.h"

#include <QDBusObjectPath>

namespace gs::gui::automation {

TChyronRasterFonts::TChyronRasterFonts(TAutomationServer& server) : TObjectNode(server) {}

TChyronRasterFonts::~TChyronRasterFonts() = default;

// The search goes by BelongsTo, which refuses objects whose window is gone. With editors numbered
// 1 and 2, a new window at the address of the destroyed first one therefore gets 3, not the old
// object.
TChyronRasterFont& TChyronRasterFonts::ObjectFor(TfmFontEditor* editor)
{
    for (auto& [number, object] : objects_)
        if (object->BelongsTo(editor))
            return *object;
    const int number = ++lastNumber_;
    auto& slot = objects_[number];
    slot = std::make_unique<TChyronRasterFont>(server_, number, editor);
    return *slot;
}

TChyronRasterFont* TChyronRasterFonts::Object(int number) const
{
    const auto it = objects_.find(number);
    return it == objects_.end() ? nullptr : it->second.get();
}

// An editor that was never handed out has no object and so counts as not held.
bool TChyronRasterFonts::Held(const TfmFontEditor* editor) const
{
    for (const auto& [number, object] : objects_)
        if (object->BelongsTo(editor))
            return object->Held();
    return false;
}

void TChyronRasterFonts::ClientLeft(const QString& name)
{
    for (auto& [number, object] : objects_)
        object->DropHolder(name);
}

const TInterfaceDef& TChyronRasterFonts::Interface() const
{
    static const TInterfaceDef def{
        kFontsInterface,
        {{"Count", "i", false}},
        {
            {"Items", {{"Index", "i"}}, {{"Font", "o"}}},
            {"Add", {{"Visible", "b"}}, {{"Font", "o"}}},
            {"OpenInfinit", {{"FileName", "s"}, {"ReadOnly", "b"}, {"Visible", "b"}}, {{"Font", "o"}}},
            {"OpenLyric",
             {{"ADO_ConnectionString", "s"}, {"ADO_RecNo", "i"}, {"ReadOnly", "b"}, {"Visible", "b"}},
             {{"Font", "o"}}},
        },
        {},
    };
    return def;
}

// Count is the only property in the table, so the name is not looked at.
QVariant TChyronRasterFonts::GetProperty(const QString&) { return TFontEditors::Instance().Count(); }

void TChyronRasterFonts::CallMethod(const QString& name, const QVariantList& args, const TCallPtr& call)
{
    TFontEditors& editors = TFontEditors::Instance();
    if (name == QLatin1String("Items")) {
        const int index = args[0].toInt();
        TfmFontEditor* editor = editors.Items(index);
        if (!editor)
            throw Exception(Format("List index out of bounds (%d)", index));
        // The show argument stays false, so handing out an existing editor leaves its visibility
        // as it is.
        ReplyWithObject(editor, call);
    } else if (name == QLatin1String("Add")) {
        ReplyWithObject(CreateEditor(), call, args[0].toBool());
    } else if (name == QLatin1String("OpenInfinit")) {
        // ReadOnly is accepted and has no effect.
        ReplyWithObject(editors.OpenInfinit(nullptr, args[0].toString(), false), call, args[2].toBool());
    } else if (name == QLatin1String("OpenLyric")) {
        ReplyWithObject(OpenLyric(nullptr, args[0].toString(), args[1].toInt(), QString(), false), call,
                        args[3].toBool());
    }
}

// The caller becomes a holder before the reply tells it the path. Holders form a set, so a client
// handed the same font twice is still one holder, and one DropHolder removes it.
void TChyronRasterFonts::ReplyWithObject(TfmFontEditor* editor, const TCallPtr& call, bool show)
{
    TChyronRasterFont& object = ObjectFor(editor);
    object.AddHolder(call->Sender());
    // Shown only now that the object watches the window, so that it sends OnShow.
    if (show)
        editor->show();
    call->Reply({QVariant::fromValue(QDBusObjectPath(object.Path()))});
}

TAutomationObject* TChyronRasterFonts::Target(const QString& path) const
{
    if (path == kFontsPath)
        return const_cast<TChyronRasterFonts*>(this);
    const QString prefix = kFontsPath + QLatin1Char('/');
    if (!path.startsWith(prefix))
        return nullptr;
    // toInt alone is too lenient: it also reads "+1" as 1. Printing the number back gives "1",
    // which differs, so that path is refused.
    bool ok = false;
    const QString digits = path.mid(prefix.size());
    const int number = digits.toInt(&ok);
    // Exactly the decimal form the objects are published under ("/Fonts/01" is no object).
    if (!ok || QString::number(number) != digits)
        return nullptr;
    return Object(number);
}

QString TChyronRasterFonts::ChildNodesXml(const QString& path) const
{
    QString xml;
    // Font objects have no children, so their paths give an empty text.
    if (path == kFontsPath)
        for (const auto& [number, object] : objects_)
            xml += QStringLiteral("  <node name=\"%1\"/>\n").arg(number);
    return xml;
}

void TChyronRasterFonts::Touched(TAutomationObject* target, const QString& sender)
{
    // The cast holds because Target returns either this collection or an entry of objects_. A
    // further kind of target would need its own test here.
    if (target != this)
        static_cast<TChyronRasterFont*>(target)->AddHolder(sender);
}

} // namespace gs::gui::automation
