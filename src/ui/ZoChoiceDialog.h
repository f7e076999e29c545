// The choice component: asks the user to pick one of several strings from a
// drop-down list under a message and an icon, and hands back the value that
// belongs to the pick (Values[i], or the string itself where Values is shorter).
#pragma once

#include "ui/IconType.h"

#include <QPointer>
#include <QSize>
#include <QStringList>
#include <QVariant>

class TfrmChoiceWindow;

class TZoChoiceDialog
{
public:
    enum TButtonsType { btOk, btOkCancel };

    TButtonsType buttonsType() const { return buttonsType_; }
    void setButtonsType(TButtonsType type) { buttonsType_ = type; }
    QString caption() const { return caption_; }
    void setCaption(const QString& caption);
    TIconType imageType() const { return imageType_; }
    void setImageType(TIconType type) { imageType_ = type; }
    QStringList strings() const { return strings_; }
    void setStrings(const QStringList& strings) { strings_ = strings; }
    QStringList text() const { return text_; }
    void setText(const QStringList& lines) { text_ = lines; }
    QStringList values() const { return values_; }
    void setValues(const QStringList& values) { values_ = values; }

    // The modal result; on mrOk value holds the pick's value as a string.
    int Execute(QVariant& value);
    TfrmChoiceWindow* window() const;

private:
    TButtonsType buttonsType_ = btOkCancel;
    QString caption_;
    TIconType imageType_ = itQuestion;
    QStringList strings_;
    QStringList text_;
    QStringList values_;
    QPointer<TfrmChoiceWindow> window_;
    QSize messageSize_;
};
