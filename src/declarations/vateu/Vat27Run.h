// VAT-27 (kind 8): the month's domestic supplies for which the buyer accounts
// for the tax, per buyer (NIP and short name), from the sale entries of reasons
// 21 (goods, part C, 25 rows a page) and 22 (services, part D, 10 rows a page)
// in the fiscal year of the month and the one before it; further pages are
// copies of the form, shared by the two parts. TZoDaneVAT27 is the computation,
// TVat27Run the form's run.
#pragma once

#include "declarations/vateu/VatUERun.h"

#include <QDate>
#include <QList>
#include <functional>

namespace db {
class Database;
}

struct TWierszVat27
{
    QString NazwaSkrocona;
    QString Nip;
    double Kwota = 0;
};

class TZoDaneVAT27
{
public:
    // Reads the period from the given fiscal-year locations, newest first (the
    // year of the period and the one before it). Throws db::Error.
    void Compute(const QDate& DataOd, const QDate& DataDo, const QList<db::Database*>& Lata);

    // Powod 21 or 22; another reason throws std::invalid_argument with the
    // programmer's text.
    const QList<TWierszVat27>& Wiersze(int Powod) const;
    // The contractor's full name by the row's NIP, else the row's short name.
    QString GetNazwa(const TWierszVat27& W) const;

private:
    QList<TWierszVat27> towary_, uslugi_;
    QHash<QString, QString> kontrahenci_; // NIP → full name, the newer year first
};

// Where a VAT-27 period's entries come from: by default the fiscal year of the
// period's last day and the one before it, each opened for the read alone.
using TZrodloVat27 = std::function<void(TZoDaneVAT27& Dane, const QDate& Od, const QDate& Do)>;
TZrodloVat27& ZrodloVat27();

class TVat27Run : public TEuDeklaracjaRun
{
public:
    TVat27Run();

    bool ComputeFromBooks(services::Findings& F) override;
    // The part totals into P10 and P11 of the last page, the header onto every
    // further page, the pages' flag and the e-declaration data.
    void RecalculateSums(services::Findings& F) override;
    QString PoleUrzedu() const override { return QString(); }
    QStringList PolaCelu() const override { return {QStringLiteral("P7_1"), QStringLiteral("P7_2")}; }

    static constexpr int kWierszeC = 25;
    static constexpr int kWierszeD = 10;

protected:
    QString PoleNiefizycznej() const override { return QStringLiteral("P8_1"); }
    QString PoleFizycznej() const override { return QStringLiteral("P8_2"); }
    QString PoleLinii() const override { return QStringLiteral("P9"); }
    QString PoleDaty() const override { return QStringLiteral("P15"); }

private:
    int strona(int B);
    void wyczyscWiersze(int Strona);
};
