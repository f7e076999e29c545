// A borderless panel of the edit windows that marks the label of the focused field:
// when a control inside the window takes the focus, the first label of the panel
// whose buddy is that control gets ActiveFont (underlined by default) and the
// label marked before gets its own font back.
#pragma once

#include <QFont>
#include <QFrame>
#include <QMetaObject>
#include <QPointer>

class QLabel;

class TZoEditPanel : public QFrame
{
public:
    explicit TZoEditPanel(QWidget* parent = nullptr);
    ~TZoEditPanel() override;

    QFont activeFont() const { return activeFont_; }
    void setActiveFont(const QFont& font) { activeFont_ = font; }
    QLabel* markedLabel() const;

private:
    void focusChanged(QWidget* now);
    QLabel* labelFor(const QWidget* control) const;

    QFont activeFont_;
    QPointer<QLabel> marked_;
    QFont markedOwnFont_;
    QMetaObject::Connection focusWatch_;
};
