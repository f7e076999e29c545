// The button lookup combos: a combo and a tool button side by side in one control,
// the combo taking the focus for the control.
#include "ui/uZxcxButtonLookupComboBox.h"

#include "platform/db/DataSource.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QScopedValueRollback>
#include <QToolButton>

// Puts a combo and an ellipsis button side by side and gives the combo its list in one of two
// ways. The base class takes over the combo its subclass creates, and settings written through
// properties() reach the widgets when applyProperties runs. The plain control copies the rows of
// the list dataset into items, again whenever its ListLink is notified. The data-aware control
// hands its settings and field binding to a DBLookupCombo instead.
TcxCustomButtonLookupComboBox::TcxCustomButtonLookupComboBox(QComboBox* combo, QWidget* parent)
    : QWidget(parent), combo_(combo)
{
    combo_->setParent(this);
    combo_->setObjectName(QStringLiteral("cbxLista"));
    button_ = new QToolButton(this);
    button_->setObjectName(QStringLiteral("btnElipsa"));
    button_->setText(QStringLiteral("…"));
    button_->setFocusPolicy(Qt::NoFocus);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    layout->addWidget(combo_, 1);
    layout->addWidget(button_, 0);
    setFocusProxy(combo_);
    QObject::connect(button_, &QToolButton::clicked, this, [this] {
        // Looked up at the click, so a handler can be set or replaced without calling
        // applyProperties; with none set the click does nothing.
        if (properties_.onButtonClick) properties_.onButtonClick(0);
    });
    // A virtual call in a constructor runs this class's version, so list settings need a later
    // applyProperties on the finished control.
    applyProperties();
}

TcxCustomButtonLookupComboBox::~TcxCustomButtonLookupComboBox() = default;

void TcxCustomButtonLookupComboBox::applyProperties()
{
    // The ellipsis keeps its width however wide the control grows.
    const int side = combo_->sizeHint().height();
    button_->setSizePolicy(properties_.buttonStretchable ? QSizePolicy::Expanding : QSizePolicy::Fixed,
                           QSizePolicy::Fixed);
    // As tall as the combo's hint and two pixels narrower, but at least 16 wide: a hint of 22
    // gives 20 by 22, a hint of 15 gives 16 by 15.
    button_->setFixedSize(std::max(side - 2, 16), side);
    button_->setVisible(properties_.buttonVisible);
}

QString TcxCustomButtonLookupComboBox::displayText() const
{
    return combo_->currentText();
}

// ---- the plain control ---------------------------------------------------------------------

class TcxButtonLookupComboBox::ListLink : public db::DataLink
{
public:
    explicit ListLink(TcxButtonLookupComboBox* combo) : combo_(combo) {}
    ~ListLink() override
    {
        if (source_) source_->removeLink(this);
    }
    void setSource(db::DataSource* source)
    {
        // Setting the same source again stops here, so repeated applyProperties calls do not
        // register the link twice.
        if (source == source_) return;
        if (source_) source_->removeLink(this);
        source_ = source;
        if (source_) source_->addLink(this);
    }
    db::DataSource* source() const { return source_; }

    void dataSetChanged(db::DataSource&) override { combo_->loadList(); }
    void dataSourceDestroyed(db::DataSource&) override
    {
        // Cleared before the reload, so loadList finds no source and empties the list, and the
        // destructor does not call removeLink on a source that is gone.
        source_ = nullptr;
        combo_->loadList();
    }

private:
    TcxButtonLookupComboBox* combo_;
    db::DataSource* source_ = nullptr;
};

TcxButtonLookupComboBox::TcxButtonLookupComboBox(QWidget* parent)
    : TcxCustomButtonLookupComboBox(new QComboBox, parent), list_(std::make_unique<ListLink>(this))
{
}

TcxButtonLookupComboBox::~TcxButtonLookupComboBox() = default;

void TcxButtonLookupComboBox::applyProperties()
{
    TcxCustomButtonLookupComboBox::applyProperties();
    if (!list_) return; // from the base's constructor
    list_->setSource(properties_.listSource);
    // Needed even when the source is unchanged, since the field names may be what changed.
    loadList();
}

// The rows of the list dataset as items: the shown text with the key as data; the
// chosen key stays chosen when it is still in the list.
void TcxButtonLookupComboBox::loadList()
{
    // Read before clear, which drops the current item and its key.
    const QVariant chosen = editValue();
    combo_->clear();
    db::Dataset* ds = list_->source() ? list_->source()->dataSet() : nullptr;
    const db::Field* key = ds && ds->isActive() ? ds->findField(properties_.keyFieldNames) : nullptr;
    const db::Field* shown = ds && ds->isActive()
                                 ? ds->findField(properties_.listFieldNames.section(QLatin1Char(';'), 0, 0))
                                 : nullptr;
    if (key && shown)
        for (int row = 0; row < ds->visibleRowCount(); ++row)
            combo_->addItem(ds->displayTextAt(row, shown->index()), ds->valueAt(row, key->index()));
    // Qt selects the first item added to an empty combo, so a null choice needs this too. A key
    // missing from the new rows is forgotten.
    setEditValue(chosen);
}

QVariant TcxButtonLookupComboBox::editValue() const
{
    return combo_->currentIndex() >= 0 ? combo_->currentData() : QVariant();
}

void TcxButtonLookupComboBox::setEditValue(const QVariant& key)
{
    // The first equal key wins: with keys 3, 7, 7, asking for 7 gives index 1. A null or unknown
    // key leaves -1, which clears the selection.
    int found = -1;
    if (!key.isNull() && key.isValid())
        for (int i = 0; i < combo_->count() && found < 0; ++i)
            if (db::Dataset::compareStored(combo_->itemData(i), key) == 0) found = i;
    combo_->setCurrentIndex(found);
}

// ---- the data-aware control ----------------------------------------------------------------

TcxDBButtonLookupComboBox::TcxDBButtonLookupComboBox(QWidget* parent)
    : TcxCustomButtonLookupComboBox(new widgets::DBLookupCombo, parent)
{
}

void TcxDBButtonLookupComboBox::applyProperties()
{
    TcxCustomButtonLookupComboBox::applyProperties();
    widgets::DBLookupCombo* combo = lookupCombo();
    combo->setKeyField(properties_.keyFieldNames);
    combo->setListField(properties_.listFieldNames);
    combo->setListSource(properties_.listSource);
}

void TcxDBButtonLookupComboBox::setDataSource(db::DataSource* source)
{
    lookupCombo()->setDataSource(source);
}

db::DataSource* TcxDBButtonLookupComboBox::dataSource() const
{
    return lookupCombo()->dataSource();
}

void TcxDBButtonLookupComboBox::setDataField(const QString& name)
{
    lookupCombo()->setDataField(name);
}

const QString& TcxDBButtonLookupComboBox::dataField() const
{
    return lookupCombo()->dataField();
}

widgets::FieldDataLink& TcxDBButtonLookupComboBox::dataLink()
{
    return lookupCombo()->dataLink();
}

widgets::DBLookupCombo* TcxDBButtonLookupComboBox::lookupCombo() const
{
    // The constructor gave the base a DBLookupCombo and combo_ is not reassigned, which makes the
    // unchecked cast valid.
    return static_cast<widgets::DBLookupCombo*>(combo_);
}
