// The small chooser "Wybierz konto do zaksięgowania kwoty VAT": the accounts an
// automatic VAT posting may go to, when there are several.
#pragma once

#include "documents/AutoVat.h"
#include "platform/widgets/Form.h"

#include <QPointer>

class QPushButton;
class QTreeWidget;

class TdlgKontoVat : public widgets::Form
{
public:
    explicit TdlgKontoVat(QWidget* Parent = nullptr);
    void Fill(const QList<TKontoVat>& Konta, const QString& Sugerowane);
    QString Wybrane() const; // the current row's number

    QTreeWidget* lstKonta;
    QPushButton* btnOK;
    QPushButton* btnAnuluj;

private:
    QPointer<QWidget> leftControl_;
};

// The dialog's choice; "" when cancelled.
QString ShowKontoVatDialog(const QList<TKontoVat>& Konta, const QString& Sugerowane);
