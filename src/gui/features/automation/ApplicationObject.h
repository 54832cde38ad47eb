#pragma once
// /Application: the entry object, which leads to the font collection and the Lyric settings.
#include "features/automation/DBusDispatch.h"

namespace gs::gui::automation {

// An object alone at its path.
class TSingleObjectNode : public TObjectNode, public TAutomationObject {
public:
    TSingleObjectNode(TAutomationServer& server, QString path) : TObjectNode(server), path_(std::move(path)) {}
    const QString& Path() const { return path_; }

protected:
    TAutomationObject* Target(const QString& path) const override
    {
        return path == path_ ? const_cast<TSingleObjectNode*>(this) : nullptr;
    }

private:
    QString path_;
};

class TApplicationNode : public TSingleObjectNode {
public:
    explicit TApplicationNode(TAutomationServer& server);
    const TInterfaceDef& Interface() const override;
    QVariant GetProperty(const QString& name) override;
    void CallMethod(const QString& name, const QVariantList& args, const TCallPtr& call) override;
};

} // namespace gs::gui::automation
