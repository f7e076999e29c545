// The two monthly turnover lists ask for a month of the open fiscal year and
// whether only posted documents count (and, for the analytic balances, whether
// only accounts with a balance show). The period is the month cut to the
// fiscal year. The choices are kept in the user's settings when confirmed.
#pragma once

#include "platform/widgets/Form.h"

#include <QDate>
#include <QPointer>

class QCheckBox;
class QPushButton;
class TAutoPropertiesStore;
class TComboBoxMonth;

class TfrmObrotyMiesBase : public widgets::Form
{
public:
    TComboBoxMonth* cbxMiesiac;
    QCheckBox* cbxZaks;
    QPushButton* btnOK;
    QPushButton* btnAnuluj;
    TAutoPropertiesStore* apsMiesiac;

    // The chosen month within the fiscal year; null dates before a month is chosen.
    QDate DateFrom() const;
    QDate DateTo() const;
    // Refuses without a month, else stores the choices and confirms.
    void Zatwierdz();

protected:
    TfrmObrotyMiesBase(const QString& name, const QString& caption, const QString& section, QWidget* parent);
    // Builds the layout with the controls of the derived dialog and restores the choices.
    void finish(const QList<QWidget*>& extra);

private:
    QPointer<QWidget> leftControl_;
    QString section_;
};

class TfrmObrotyMiesSynt : public TfrmObrotyMiesBase
{
public:
    explicit TfrmObrotyMiesSynt(QWidget* parent = nullptr);
};

class TfrmObrotyAnalityczne : public TfrmObrotyMiesBase
{
public:
    explicit TfrmObrotyAnalityczne(QWidget* parent = nullptr);
    QCheckBox* cbxSalda;
};
