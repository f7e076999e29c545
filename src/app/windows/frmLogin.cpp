// The login window, built in code.
#include "app/windows/frmLogin.h"

#include "services/MessageBoxes.h"
#include "ui/DialogKeys.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Builds the login form and routes both ways of accepting it, the OK button and Enter in the
// password edit, into confirm(), the one place that sets mrOk. The entries are not checked against
// any user data here; they stay in the public edits. Cancelling uses the button's own modal result
// and does not pass through confirm().
TfrmLogin::TfrmLogin(QWidget* parent) : widgets::Form(parent)
{
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(QStringLiteral("IDENTYFIKACJA UŻYTKOWNIKA"));
    setKeyPreview(true);

    auto* layout = new QVBoxLayout(this);
    lblModul = new QLabel(this);
    lblModul->setObjectName(QStringLiteral("lblModul"));
    QFont bold = lblModul->font();
    bold.setBold(true);
    lblModul->setFont(bold);
    lblModul->setAlignment(Qt::AlignCenter);
    layout->addWidget(lblModul);

    auto* fields = new QFormLayout;
    edtIdentyfikator = new QLineEdit(this);
    edtIdentyfikator->setObjectName(QStringLiteral("edtIdentyfikator"));
    edtIdentyfikator->setMaxLength(8);
    edtHaslo = new QLineEdit(this);
    edtHaslo->setObjectName(QStringLiteral("edtHaslo"));
    edtHaslo->setMaxLength(8);
    edtHaslo->setEchoMode(QLineEdit::Password);
    fields->addRow(QStringLiteral("Identyfikator:"), edtIdentyfikator);
    fields->addRow(QStringLiteral("Hasło:"), edtHaslo);
    layout->addLayout(fields);

    btnOK = addButton(QStringLiteral("&Zatwierdź"), QStringLiteral("btnOK"));
    btnAnuluj = addButton(QStringLiteral("&Anuluj"), QStringLiteral("btnAnuluj"));
    layout->addLayout(buttonRow({btnOK, btnAnuluj}));
    setButtonModalResult(btnAnuluj, mrCancel);
    setCancelButton(btnAnuluj);
    QObject::connect(btnOK, &QPushButton::clicked, this, [this] { confirm(); });

    onShow = [this] {
        // A form object that is shown a second time must not offer the previous user's entries.
        edtIdentyfikator->clear();
        edtHaslo->clear();
        edtIdentyfikator->setFocus(Qt::OtherFocusReason);
    };
    onKeyDown = [this](int& key, Qt::KeyboardModifiers modifiers) {
        // The password is the last thing typed: Enter there logs in at once.
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        // Enter on the keypad carries KeypadModifier, so that bit is masked out first; with Shift,
        // Ctrl or Alt held the key goes on to HandleDialogKeys().
        if (enter && (modifiers & ~Qt::KeypadModifier) == Qt::NoModifier && focusWidget() == edtHaslo) {
            // key is a reference: the caller sees 0 instead of Enter.
            key = 0;
            confirm();
            return;
        }
        HandleDialogKeys(this, key, modifiers, leftControl_);
    };
}

void TfrmLogin::confirm()
{
    // Only the test trims: blanks alone count as empty, but the edit keeps its text as typed.
    if (edtIdentyfikator->text().trimmed().isEmpty()) {
        ShowInformation(QStringLiteral("Należy podać identyfikator użytkownika."));
        edtIdentyfikator->setFocus(Qt::OtherFocusReason);
        return;
    }
    setModalResult(mrOk);
}
