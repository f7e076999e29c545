// TfrmChoiceWindow: the controls; the component places them for its message.
#include "ui/dlgChoiceDialog.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

// Gives only the icon and the text a position, ties each button to its modal result, and adds no
// entries to the list, so whoever shows the window must fill it first.
TfrmChoiceWindow::TfrmChoiceWindow(QWidget* parent) : widgets::Form(parent)
{
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    QFont tahoma = font();
    // The family in use before stays second in the list, as the fallback where Tahoma is not
    // installed.
    tahoma.setFamilies({QStringLiteral("Tahoma"), tahoma.family()});
    setFont(tahoma);
    setMinimumHeight(MinHeight);

    imgType = new QLabel(this);
    imgType->setObjectName(QStringLiteral("imgType"));
    imgType->setGeometry(12, 12, 32, 32);
    lblText = new QLabel(this);
    lblText->setObjectName(QStringLiteral("lblText"));
    // Plain text keeps a message that contains < or & from being taken for markup.
    lblText->setTextFormat(Qt::PlainText);
    lblText->move(56, 14);
    cbxChoice = new QComboBox(this);
    cbxChoice->setObjectName(QStringLiteral("cbxChoice"));
    btnOk = new QPushButton(QStringLiteral("&OK"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnCancel = new QPushButton(QStringLiteral("&Anuluj"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    setButtonModalResult(btnOk, mrOk);
    setButtonModalResult(btnCancel, mrCancel);
    setDefaultButton(btnOk);
    setCancelButton(btnCancel);
    onShow = [this] { cbxChoice->setFocus(); };
}
