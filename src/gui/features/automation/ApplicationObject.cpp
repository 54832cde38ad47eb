/*
 * Gives clients the paths of the other two fixed objects as read-only properties; the table in
 * Interface() drives introspection and the dispatcher's checks.
 */
#include "features/automation/ApplicationObject.h"

#include "features/automation/AutomationNames.h"

#include <QDBusObjectPath>

namespace gs::gui::automation {

TApplicationNode::TApplicationNode(TAutomationServer& server) : TSingleObjectNode(server, kApplicationPath) {}

const TInterfaceDef& TApplicationNode::Interface() const
{
    static const TInterfaceDef def{
        kApplicationInterface,
        {{"Fonts", "o", false}, {"LyricSettings", "o", false}},
        {},
        {},
    };
    return def;
}

QVariant TApplicationNode::GetProperty(const QString& name)
{
    // Any name but Fonts yields the Lyric settings path.
    return QVariant::fromValue(QDBusObjectPath(name == QLatin1String("Fonts") ? kFontsPath : kLyricSettingsPath));
}

// Never dispatched to, since the method table is empty.
void TApplicationNode::CallMethod(const QString&, const QVariantList&, const TCallPtr&) {}

} // namespace gs::gui::automation
