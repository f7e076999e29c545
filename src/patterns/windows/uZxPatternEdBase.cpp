// The base of the pattern edit windows.
#include "patterns/windows/uZxPatternEdBase.h"

#include "patterns/windows/uZxAccountPatternFunctions.h"
#include "patterns/windows/uZxPatternWindowHelpers.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/widgets/DataSourceComponent.h"
#include "platform/widgets/LayoutControl.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

// Keeps the pattern set of an edit window and moves values between the edited row and the controls
// a derived window adds. The Add helpers enter each control in a list of bindings and its layout
// item in a map; BindData then points the bindings to the row, FormShow loads them, FormCloseQuery
// checks the result on OK, and UnbindData lets go again. A control added after BindData stays
// unbound until the next BindData, so windows have to build their controls first.
TZxPatternEdBase::TZxPatternEdBase(uint8_t rowKind, QWidget* parent) : TfrmEdParent(parent), rowKind_(rowKind)
{
}

TZxPatternEdBase::~TZxPatternEdBase() = default;

db::Dataset* TZxPatternEdBase::DataSet(uint8_t index) const
{
    return pattern_ ? pattern_->GetDataSet(index) : nullptr;
}

void TZxPatternEdBase::BindData(IZxAccountPattern* data, bool)
{
    // Must come first, because Row() finds the dataset through pattern_.
    pattern_ = ZxPtr<IZxAccountPattern>(data);
    EditedData = ZxPtr<IUnknown>(static_cast<IUnknown*>(data));
    dseData->setDataSet(Row());
    for (const auto& [binding, field] : bindings_)
        binding->bind(Row(), field);
}

void TZxPatternEdBase::UnbindData()
{
    // The bindings hold raw dataset pointers, so they are cleared before the set is released
    // below.
    for (const auto& [binding, field] : bindings_)
        binding->bind(nullptr, field);
    dseData->setDataSet(nullptr);
    EditedData.reset();
    pattern_.reset();
}

void TZxPatternEdBase::LoadControls()
{
    for (const auto& [binding, field] : bindings_)
        binding->load();
}

widgets::LayoutItem* TZxPatternEdBase::AddItem(widgets::LayoutControl* layout, const QString& caption,
                                               QWidget* control)
{
    // The item's name comes from the control's, so that must be set already: dxedtUseTags gives
    // dxlcidxedtUseTags.
    widgets::LayoutItem* item =
        layout->addItem(QStringLiteral("dxlci") + control->objectName(), caption, control);
    items_.insert(control, item);
    return item;
}

void TZxPatternEdBase::AddBinding(TZxFieldBinding* binding, const QString& field)
{
    bindings_.append({binding, field});
}

TZxFieldChoice* TZxPatternEdBase::AddChoice(widgets::LayoutControl* layout, const QString& name,
                                            const QString& caption, const QString& field)
{
    auto* choice = new TZxFieldChoice(this, name);
    AddBinding(choice, field);
    AddItem(layout, caption, choice);
    return choice;
}

TZxFieldEdit* TZxPatternEdBase::AddEdit(widgets::LayoutControl* layout, const QString& name,
                                        const QString& caption, const QString& field, QWidget** box)
{
    auto* edit = new TZxFieldEdit(this, name);
    AddBinding(edit, field);
    if (!box) {
        AddItem(layout, caption, edit);
        return edit;
    }
    // With box given, the edit sits in a holder that leaves room for buttons on its right; the
    // holder, not the edit, becomes the layout's control.
    auto* holder = new QWidget(this);
    holder->setObjectName(name + QStringLiteral("Box"));
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(edit, 1);
    AddItem(layout, caption, holder);
    // Entered under the edit too, so that SetItemEnabled finds the item when it is given the edit.
    items_.insert(edit, items_.value(holder));
    *box = holder;
    return edit;
}

QToolButton* TZxPatternEdBase::AddButton(QWidget* box, const QString& name, const QString& hint)
{
    auto* button = new QToolButton(box);
    button->setObjectName(name);
    button->setText(QStringLiteral("…"));
    button->setToolTip(hint);
    button->setFocusPolicy(Qt::NoFocus);
    // The box must already have a layout, as the holder from AddEdit does.
    box->layout()->addWidget(button);
    return button;
}

TZxFieldCheck* TZxPatternEdBase::AddCheck(widgets::LayoutControl* layout, const QString& name,
                                          const QString& caption, const QString& field)
{
    auto* check = new TZxFieldCheck(this, name, caption);
    AddBinding(check, field);
    // The check box carries its own caption, so the item gets none.
    AddItem(layout, QString(), check);
    return check;
}

widgets::LayoutControl* TZxPatternEdBase::AddGroup(const QString& name, const QString& title)
{
    auto* group = new QGroupBox(title, this);
    group->setObjectName(name);
    auto* box = new QVBoxLayout(group);
    box->setContentsMargins(6, 6, 6, 6);
    auto* layout = new widgets::LayoutControl(group);
    box->addWidget(layout);
    dxLayoutControl1->addWidget(group);
    ExtraLayoutControls << layout;
    return layout;
}

void TZxPatternEdBase::SetItemEnabled(QWidget* control, bool on)
{
    if (!control) return;
    if (widgets::LayoutItem* item = items_.value(control)) item->setEnabled(on);
    control->setEnabled(on);
}

void TZxPatternEdBase::UpdateCustomAmountName(TZxFieldChoice* type, TZxFieldEdit* name)
{
    db::Field* f = type->field();
    const bool custom = f && !f->isNull() && f->asInt() == 52;
    // Leaving type 52 also erases the stored name: going from 52 to another type and back gives an
    // empty name. A null type counts as not custom.
    if (!custom && name->field()) name->store(QString());
    SetItemEnabled(name, custom);
}

void TZxPatternEdBase::FormShow()
{
    TfrmEdParent::FormShow();
    // Read before Opening(), so that a window's opening rules can use DocType(). Without a pattern
    // row the earlier value stays, at first 0.
    if (db::Dataset* patterns = DataSet(2); patterns && patterns->isActive() && !patterns->isEmpty())
        docType_ = patterns->fieldByName(QStringLiteral("DOC_TYPE")).asInt();
    // Loaded twice: Opening() may depend on what the controls show, as UpdateTagsState does, and
    // may itself change fields that then have to be shown again.
    LoadControls();
    Opening();
    LoadControls();
}

void TZxPatternEdBase::FormCloseQuery(bool& CanClose)
{
    TfrmEdParent::FormCloseQuery(CanClose);
    // Only closing with OK is checked; a cancelled window closes with whatever was typed, and a
    // refusal by the base stands.
    if (!CanClose || modalResult() != mrOk) return;
    FlushEdits();
    const TZxFinding finding = Check();
    if (finding.ok()) return;
    // The finding names its control by object name; findChild gives null when no child has that
    // name.
    ShowPatternWarning(finding.message, findChild<QWidget*>(finding.focus));
    CanClose = false;
}

void TZxPatternEdBase::UpdateTagsState()
{
    // Taken from the entry shown, so an empty field or a value that is not offered counts as 0.
    // For example, 3 leaves the tags on, while 1 or 5 empties them and turns them off.
    const int param =
        dxdbieUseTagsParams->shownValue().isValid() ? dxdbieUseTagsParams->shownValue().toInt() : 0;
    const bool on = param >= 2 && param <= 4;
    if (!on && dxedtUseTags->field()) dxedtUseTags->store(QString());
    SetItemEnabled(dxedtUseTags, on);
    if (bbnGetTags) bbnGetTags->setEnabled(on);
}

void TZxPatternEdBase::MergeTagsFromLookup()
{
    const TZxPatternLookup lookup = pattern_ ? pattern_->GetOnGetTags() : nullptr;
    if (!lookup) return;
    const QString current = dxedtUseTags->text();
    // The lookup gets the current tags and answers in the same string; an empty answer leaves the
    // field as it was.
    QString returned = current;
    lookup(returned);
    if (returned.isEmpty()) return;
    dxedtUseTags->store(MergeTags(current, returned));
}

void TZxPatternEdBase::BuildTags()
{
    widgets::LayoutControl* tags = AddGroup(QStringLiteral("dxlcgZnaczniki"), QStringLiteral("Znaczniki"));
    dxdbieUseTagsParams =
        AddChoice(tags, QStringLiteral("dxdbieUseTagsParams"), QStringLiteral("Ograniczenie znaczników:"),
                  QStringLiteral("USE_TAGS_PARAM"));
    dxdbieUseTagsParams->setChoices(TagConditionChoices());
    dxdbieUseTagsParams->onUserChange = [this] { UpdateTagsState(); };
    QWidget* box = nullptr;
    dxedtUseTags = AddEdit(tags, QStringLiteral("dxedtUseTags"), QStringLiteral("Znaczniki:"),
                           QStringLiteral("USE_TAGS"), &box);
    // Needs the box that AddEdit has just filled in, so the edit must be added first.
    bbnGetTags =
        AddButton(box, QStringLiteral("bbnGetTags"), QStringLiteral("Wybierz znaczniki z kartoteki"));
    QObject::connect(bbnGetTags, &QToolButton::clicked, this, [this] { MergeTagsFromLookup(); });
}
