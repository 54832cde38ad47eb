#pragma once
// /Fonts: the collection of open font editors in creation order, which creates editors and opens
// fonts into new ones, and the subtree /Fonts/N of the font objects it has handed out.
#include "features/automation/DBusDispatch.h"

#include <map>
#include <memory>

namespace gs::gui {
class TfmFontEditor;
}

namespace gs::gui::automation {

class TChyronRasterFont;

class TChyronRasterFonts : public TObjectNode, public TAutomationObject {
public:
    explicit TChyronRasterFonts(TAutomationServer& server);
    ~TChyronRasterFonts() override;

    // The editor's object, made on the first request; numbers are never reused in a run.
    TChyronRasterFont& ObjectFor(TfmFontEditor* editor);
    // The object at /Fonts/number, or null.
    TChyronRasterFont* Object(int number) const;
    // Whether a client that is still on the bus holds the editor's object.
    bool Held(const TfmFontEditor* editor) const;
    void ClientLeft(const QString& name);

    const TInterfaceDef& Interface() const override;
    QVariant GetProperty(const QString& name) override;
    void CallMethod(const QString& name, const QVariantList& args, const TCallPtr& call) override;

protected:
    TAutomationObject* Target(const QString& path) const override;
    QString ChildNodesXml(const QString& path) const override;
    void Touched(TAutomationObject* target, const QString& sender) override;

private:
    // Hands the editor's object to the caller, who holds it from now on.
    void ReplyWithObject(TfmFontEditor* editor, const TCallPtr& call, bool show = false);

    std::map<int, std::unique_ptr<TChyronRasterFont>> objects_;
    int lastNumber_ = 0;
};

} // namespace gs::gui::automation
