// The analytic number dialog; see Analityka.h.
#include "accounts/windows/Analityka.h"

#include "services/MessageBoxes.h"
#include "ui/DialogKeys.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QValidator>

namespace {

// Upper case as typed; the "-" is refused when the dialog is confirmed, with its message.
class UpperValidator : public QValidator
{
public:
    using QValidator::QValidator;
    // Rewrites the text in place and accepts it whatever it holds, so typing is never blocked. The
    // cursor position needs no change while the text keeps its length.
    State validate(QString& input, int&) const override
    {
        input = input.toUpper();
        return Acceptable;
    }
};

} // namespace

TfrmAnalityka::TfrmAnalityka(int MaxLength, QWidget* parent) : widgets::Form(parent)
{
    setObjectName(QStringLiteral("frmAnalityka"));
    setWindowTitle(QStringLiteral("Przenoszenie dekretów, rozrachunków i BO"));
    setKeyPreview(true);
    auto* info =
        new QLabel(QStringLiteral("Podaj numer analityki konta na które zostaną przeniesione dekrety, "
                                  "rozrachunki i bilans otwarcia. Numer analityki nie może zawierać "
                                  "znaku '-'."),
                   this);
    info->setObjectName(QStringLiteral("lblInfo"));
    info->setWordWrap(true);
    edtNumer = new QLineEdit(this);
    edtNumer->setObjectName(QStringLiteral("edtNumer"));
    edtNumer->setMaxLength(MaxLength);
    edtNumer->setValidator(new UpperValidator(edtNumer));
    edtNazwa = new QLineEdit(this);
    edtNazwa->setObjectName(QStringLiteral("edtNazwa"));
    edtNazwa->setMaxLength(50);
    btnOK = addButton(QStringLiteral("&Zatwierdź"), QStringLiteral("btnOK"));
    // The buttons only set the modal result; the number is checked in CloseQuery(), which runs
    // when the dialog is about to close.
    setButtonModalResult(btnOK, mrOk);
    btnAnuluj = addButton(QStringLiteral("&Anuluj"), QStringLiteral("btnAnuluj"));
    setButtonModalResult(btnAnuluj, mrCancel);
    setCancelButton(btnAnuluj);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Numer analityki"), edtNumer);
    form->addRow(QStringLiteral("Nazwa analityki"), edtNazwa);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(info);
    layout->addLayout(form);
    layout->addLayout(buttonRow({btnOK, btnAnuluj}));

    onCloseQuery = [this] { return CloseQuery(); };
    onKeyDown = [this](int& key, Qt::KeyboardModifiers modifiers) {
        HandleDialogKeys(this, key, modifiers, leftControl_);
    };
}

// Only a confirmation is checked, so Anuluj closes the dialog even with a wrong number. An empty
// number or one such as "12-3" is refused with a message, and returning false keeps the dialog
// open with the typed text. The name is not checked and may be empty.
bool TfrmAnalityka::CloseQuery()
{
    if (modalResult() != mrOk) return true;
    QString refusal;
    if (edtNumer->text().isEmpty())
        refusal = QStringLiteral("Numer analityki musi być podany.");
    else if (edtNumer->text().contains(QLatin1Char('-')))
        refusal = QStringLiteral("Numer analityki nie może zawierać znaku '-'.");
    if (refusal.isEmpty()) return true;
    ShowInformation(refusal);
    // Puts the user back in the field that has to be corrected.
    edtNumer->setFocus();
    return false;
}

// Numer and Nazwa are written only after a confirmation; on cancel the caller's values stay as
// they were.
bool AskAnalityka(QString& Numer, QString& Nazwa, int MaxLength)
{
    TfrmAnalityka dialog(MaxLength);
    if (dialog.showModal() != mrOk) return false;
    // The dialog is a local object, so its texts are copied out before it goes out of scope.
    Numer = dialog.edtNumer->text();
    Nazwa = dialog.edtNazwa->text();
    return true;
}
