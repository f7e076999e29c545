// The captioned layout of the framework's edit windows: a column of items, each a
// caption beside one control, with the captions lined up. An item is a named
// object of its own (a window shows, hides, enables and disables it as one, and
// reads its caption); plain widgets (groups, tab sheets, notes) can go between
// the items over the whole width.
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QWidget>

class QFormLayout;
class QLabel;

namespace widgets {

class LayoutItem : public QObject
{
public:
    QString caption() const;
    void setCaption(const QString& caption);
    QLabel* captionLabel() const { return label_; }
    QWidget* control() const { return control_; }

    // The caption and the control together.
    void setVisible(bool visible);
    bool isVisible() const;
    void setEnabled(bool enabled);

private:
    LayoutItem(QObject* parent, QLabel* label, QWidget* control);
    friend class LayoutControl;

    QLabel* label_;
    QWidget* control_;
};

class LayoutControl : public QWidget
{
public:
    explicit LayoutControl(QWidget* parent = nullptr);

    // An item named name (its objectName) showing caption beside control, which
    // the layout takes over.
    LayoutItem* addItem(const QString& name, const QString& caption, QWidget* control);
    // A widget over the whole width, below the items added so far.
    void addWidget(QWidget* widget);
    // The items in the order added.
    const QList<LayoutItem*>& items() const { return items_; }

private:
    QFormLayout* form_;
    QList<LayoutItem*> items_; // children of the control
};

} // namespace widgets
