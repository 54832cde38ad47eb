#pragma once
// /LyricSettings: the program's shared Lyric settings (the ones "default.lfs" keeps), with a
// change signal. Update brackets are counted per client, so a client that leaves the bus in the
// middle of one does not silence the change signal for the rest of the run.
#include "features/automation/ApplicationObject.h"

#include <QHash>

namespace gs::gui::automation {

class TLyricSettingsObject : public TSingleObjectNode {
public:
    explicit TLyricSettingsObject(TAutomationServer& server);
    ~TLyricSettingsObject() override;

    const TInterfaceDef& Interface() const override;
    QVariant GetProperty(const QString& name) override;
    void SetProperty(const QString& name, const QVariant& value, const TCallPtr& call) override;
    void CallMethod(const QString& name, const QVariantList& args, const TCallPtr& call) override;

    // Closes the brackets the client left open.
    void ClientLeft(const QString& name);

private:
    int handlerId_ = 0;
    QHash<QString, int> openBrackets_;
};

} // namespace gs::gui::automation
