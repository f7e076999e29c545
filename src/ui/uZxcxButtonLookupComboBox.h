// A lookup combo box with an ellipsis button beside its list: the list shows one
// field of the rows of a list dataset and the combo's value is the key of the row
// chosen; the button ("…", fixed in size, always visible) runs the window's
// handler, typically a chooser window that picks a row the long way. The plain
// control keeps its value itself; the data-aware one reads and writes it in a
// field of a data source, as the bound edits do.
#pragma once

#include "platform/widgets/DBControls.h"

#include <QString>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <memory>

class QComboBox;
class QToolButton;

namespace db {
class DataSource;
}

// The settings of the combo: the list and its one button, an ellipsis that does
// not stretch and is visible.
class TcxButtonLookupComboBoxProperties
{
public:
    enum TButtonKind { bkEllipsis };

    db::DataSource* listSource = nullptr;
    QString keyFieldNames;
    QString listFieldNames; // "NAZWA;MIASTO": the first is shown
    TButtonKind buttonKind = bkEllipsis;
    bool buttonStretchable = false;
    bool buttonVisible = true;
    std::function<void(int buttonIndex)> onButtonClick;
};

class TcxCustomButtonLookupComboBox : public QWidget
{
public:
    ~TcxCustomButtonLookupComboBox() override;

    TcxButtonLookupComboBoxProperties& properties() { return properties_; }
    // Puts changed list settings into effect.
    virtual void applyProperties();

    QComboBox* comboBox() const { return combo_; }
    QToolButton* button() const { return button_; }
    // The text the combo shows; the edit windows count the control filled when it is not empty.
    QString displayText() const;

protected:
    TcxCustomButtonLookupComboBox(QComboBox* combo, QWidget* parent);

    TcxButtonLookupComboBoxProperties properties_;
    QComboBox* combo_;
    QToolButton* button_;
};

// The plain control: its value is the key of the chosen row (null when none).
class TcxButtonLookupComboBox : public TcxCustomButtonLookupComboBox
{
public:
    explicit TcxButtonLookupComboBox(QWidget* parent = nullptr);
    ~TcxButtonLookupComboBox() override;

    void applyProperties() override;
    QVariant editValue() const;
    void setEditValue(const QVariant& key);

private:
    class ListLink;
    void loadList();
    std::unique_ptr<ListLink> list_;
};

// The data-aware control: the key is read from and written to a field.
class TcxDBButtonLookupComboBox : public TcxCustomButtonLookupComboBox
{
public:
    explicit TcxDBButtonLookupComboBox(QWidget* parent = nullptr);

    void applyProperties() override;
    void setDataSource(db::DataSource* source);
    db::DataSource* dataSource() const;
    void setDataField(const QString& name);
    const QString& dataField() const;
    // The link to the field, for whoever asks the control for it.
    widgets::FieldDataLink& dataLink();
    widgets::DBLookupCombo* lookupCombo() const;
};
