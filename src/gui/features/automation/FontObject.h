#pragma once
// /Fonts/N: one font editor as automation sees it. The object belongs to its editor for the
// editor's life and stays at its path for the rest of the run; once the editor has closed it
// answers with empty values (Name empty, ADO_RecNo -1, saves false) and does nothing.
#include "features/automation/DBusDispatch.h"

#include <QObject>
#include <QPointer>
#include <QSet>

namespace gs::gui {
class TfmFontEditor;
}

namespace gs::gui::automation {

class TChyronRasterFont : public QObject, public TAutomationObject {
public:
    TChyronRasterFont(TAutomationServer& server, int number, TfmFontEditor* editor);
    ~TChyronRasterFont() override;

    int Number() const { return number_; }
    QString Path() const;
    // The editor while it is open; null once its window has closed for good.
    TfmFontEditor* Editor() const;
    // Whether the object belongs to that editor (also while it is closing, not once it is gone:
    // a later window may take the same address).
    bool BelongsTo(const TfmFontEditor* editor) const { return window_ && editor == editor_; }

    // Clients that hold the object: those it was handed to and those that called it. While one
    // does, the editor's Close command hides the window instead of destroying it.
    void AddHolder(const QString& client) { holders_.insert(client); }
    void DropHolder(const QString& client) { holders_.remove(client); }
    bool Held() const { return !holders_.isEmpty(); }

    const TInterfaceDef& Interface() const override;
    QVariant GetProperty(const QString& name) override;
    void SetProperty(const QString& name, const QVariant& value, const TCallPtr& call) override;
    void CallMethod(const QString& name, const QVariantList& args, const TCallPtr& call) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Emit(const char* signalName);
    void SetVisible(bool visible, const TCallPtr& call);
    void Close(int saveChanges, const TCallPtr& call);
    void SaveAsLyric(bool copy, const QVariantList& args, const TCallPtr& call);

    TAutomationServer& server_;
    int number_;
    // The window as a plain QObject tells whether it still exists, even while it is being
    // destroyed (when it is no editor any more).
    TfmFontEditor* editor_;
    QPointer<QObject> window_;
    QSet<QString> holders_;
};

// Shows the window, restores it when minimised and brings the program to the front.
void BringEditorToFront(TfmFontEditor& editor);

} // namespace gs::gui::automation
