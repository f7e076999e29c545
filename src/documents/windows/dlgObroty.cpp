// The turnover window; see dlgObroty.h.
#include "documents/windows/dlgObroty.h"

#include "platform/sys/Format.h"
#include "platform/sys/Rounding.h"
#include "ui/ActionKit.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

using actionkit::amountLabel;

namespace {

// The zeros in the mask are forced digits, so an amount below one still shows its leading zero and
// both decimals; the other places are optional.
const QString kAmountMask = QStringLiteral("### ### ### ##0.00");

QLabel* caption(QWidget* parent, const QString& text, Qt::Alignment align = Qt::AlignLeft)
{
    auto* l = new QLabel(text, parent);
    l->setAlignment(align | Qt::AlignVCenter);
    return l;
}

// Rounds to whole grosze before formatting, then trims the text so that no blanks at its ends
// shift it in the label.
QString amount(long double value)
{
    return sys::formatFloat(kAmountMask, double(RoundToDecimals(2, value))).trimmed();
}

} // namespace

TfrmPokazObroty::TfrmPokazObroty(QWidget* parent) : widgets::Form(parent)
{
    setObjectName(QStringLiteral("frmPokazObroty"));
    setWindowTitle(QStringLiteral("Obroty i Salda wybranych zapisów"));

    lblObrotyWn = amountLabel(this, "lblObrotyWn");
    lblObrotyMa = amountLabel(this, "lblObrotyMa");
    lblSaldoWn = amountLabel(this, "lblSaldoWn");
    lblSaldoMa = amountLabel(this, "lblSaldoMa");

    auto* grid = new QGridLayout;
    grid->addWidget(caption(this, QStringLiteral("WN"), Qt::AlignHCenter), 0, 1);
    grid->addWidget(caption(this, QStringLiteral("MA"), Qt::AlignHCenter), 0, 2);
    grid->addWidget(caption(this, QStringLiteral("Suma zaznaczonych zapisów:")), 1, 0);
    grid->addWidget(lblObrotyWn, 1, 1);
    grid->addWidget(lblObrotyMa, 1, 2);
    grid->addWidget(caption(this, QStringLiteral("Saldo:")), 2, 0);
    grid->addWidget(lblSaldoWn, 2, 1);
    grid->addWidget(lblSaldoMa, 2, 2);

    btnZamknij = addButton(QStringLiteral("Za&mknij"), QStringLiteral("btnZamknij"));
    // One button serves as both the default and the cancel button, so there is a single way out
    // and its modal result carries no meaning; ShowObrotyZapisow ignores it.
    setButtonModalResult(btnZamknij, mrCancel);
    setDefaultButton(btnZamknij);
    setCancelButton(btnZamknij);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttonRow({btnZamknij}));
    // A fixed dialog border: the window keeps the size of its contents.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // Gives the four labels defined zero amounts until the caller sets its own.
    SetObroty(0, 0);
}

// Both turnovers are rounded before they are subtracted, so the balance shown always agrees with
// the turnovers shown. For 100.004 and 50.006 the window has 100.00, 50.01 and a balance of 49.99;
// subtracting first would give 49.998, shown as 50.00.
void TfrmPokazObroty::SetObroty(double ObrotyWn, double ObrotyMa)
{
    const long double wn = RoundToDecimals(2, ObrotyWn);
    const long double ma = RoundToDecimals(2, ObrotyMa);
    lblObrotyWn->setText(amount(wn));
    lblObrotyMa->setText(amount(ma));
    // The difference goes to the side that is larger and the other side is held at zero. Wn 100
    // against Ma 150 gives 0.00 and 50.00; equal turnovers give zero on both sides.
    lblSaldoWn->setText(amount(std::max<long double>(wn - ma, 0)));
    lblSaldoMa->setText(amount(std::max<long double>(ma - wn, 0)));
}

void ShowObrotyZapisow(double ObrotyWn, double ObrotyMa)
{
    // The form has no parent, so the unique_ptr owns it and destroys it once the modal run has
    // ended.
    auto form = std::make_unique<TfrmPokazObroty>();
    form->SetObroty(ObrotyWn, ObrotyMa);
    form->showModal();
}
