// The base of the pattern edit windows (the pattern editor and the four row
// editors): it keeps the pattern set the view hands over, binds the window's
// field controls to the row being edited, builds captioned items, and on
// confirming runs the window's own check, whose finding it shows in a box
// captioned "Błąd" before it moves the focus to the control concerned.
#pragma once

#include "patterns/uZxAccountPatternIntf.h"
#include "patterns/windows/uZxPatternControls.h"
#include "ui/edParent.h"

#include <QAction>
#include <QHash>
#include <QLabel>
#include <QLayout>
#include <QList>

class QGroupBox;
class QHBoxLayout;

namespace widgets {
class LayoutItem;
}

class TZxPatternEdBase : public TfrmEdParent
{
public:
    // rowKind: the index of the dataset whose row the window edits.
    TZxPatternEdBase(uint8_t rowKind, QWidget* parent = nullptr);
    ~TZxPatternEdBase() override;

    virtual void BindData(IZxAccountPattern* data, bool modal);
    virtual void UnbindData();
    void ViewKeyDown(int& key, Qt::KeyboardModifiers shift) { FormKeyDown(key, shift); }

    IZxAccountPattern* Pattern() const { return pattern_.get(); }
    // A dataset of the pattern set; nullptr without a set.
    db::Dataset* DataSet(uint8_t index) const;
    db::Dataset* Row() const { return DataSet(rowKind_); }
    uint8_t RowKind() const { return rowKind_; }
    int DocType() const { return docType_; }

    // Every field control shows its field again.
    void LoadControls();
    // The tags group every row editor has.
    TZxFieldChoice* dxdbieUseTagsParams = nullptr;
    TZxFieldEdit* dxedtUseTags = nullptr;
    QToolButton* bbnGetTags = nullptr;
    // Tags only under restrictions 2 to 4; otherwise emptied.
    void UpdateTagsState();
    // The tags lookup's answer merged into USE_TAGS.
    void MergeTagsFromLookup();

    // What the window checks when it is confirmed.
    virtual TZxFinding Check() { return {}; }

protected:
    widgets::LayoutItem* AddItem(widgets::LayoutControl* layout, const QString& caption, QWidget* control);
    TZxFieldChoice* AddChoice(widgets::LayoutControl* layout, const QString& name, const QString& caption,
                              const QString& field);
    TZxFieldEdit* AddEdit(widgets::LayoutControl* layout, const QString& name, const QString& caption,
                          const QString& field, QWidget** box = nullptr);
    TZxFieldCheck* AddCheck(widgets::LayoutControl* layout, const QString& name, const QString& caption,
                            const QString& field);
    // A field control not placed by the helpers above (bound with the others).
    void AddBinding(TZxFieldBinding* binding, const QString& field);
    // A framed group of items below the items so far.
    widgets::LayoutControl* AddGroup(const QString& name, const QString& title);
    // The group "Znaczniki" at the bottom.
    void BuildTags();
    // A button beside an edit added with AddEdit (box).
    QToolButton* AddButton(QWidget* box, const QString& name, const QString& hint);

    // An item and its control enabled together; the control alone when it has no item.
    void SetItemEnabled(QWidget* control, bool on);
    // The amount name is typed only for a custom amount (type 52); otherwise it is emptied and off.
    void UpdateCustomAmountName(TZxFieldChoice* type, TZxFieldEdit* name);

    void FormShow() override;
    void FormCloseQuery(bool& CanClose) override;
    // Typed values not yet in their fields go there before the check.
    virtual void FlushEdits() {}
    // The window's rules when it opens (after the base's showing).
    virtual void Opening() {}

    ZxPtr<IZxAccountPattern> pattern_;
    int docType_ = 0;

private:
    uint8_t rowKind_;
    QList<QPair<TZxFieldBinding*, QString>> bindings_;
    QHash<QWidget*, widgets::LayoutItem*> items_;
};
