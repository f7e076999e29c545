// The accounting-books data source of JPK_KR: the accounts with their opening
// balances, turnovers and closing balances (the balances of the period, held
// in memory: a row per account of the chart), the documents of the period with
// their journal names, and each document's postings, all of the logged-in
// fiscal year. The documents and postings are read in pages by key, so a year
// of any size is never held in memory and no statement stays open between the
// library's calls.
#pragma once

#include "declarations/jpk/ZoJPKDaneEVAT.h"
#include "platform/db/Sqlite.h"

#include <QDate>
#include <QHash>
#include <QVector>
#include <memory>

// The account number split: synthetic part, its name, analytic part, own name.
struct TPodzialKontaJPK
{
    QString Syntetyka, NazwaSyntetyki, Analityka, NazwaAnalityki;
};
TPodzialKontaJPK PodzielKontoJPK(const QString& Numer, const QString& Nazwa,
                                 const QHash<QString, QString>& NazwyKont);
// "Faktura sprzedaży" for 4…; "" for a type without a label.
QString OpisTypuDokumentuJPK(int TypDok);

class TSaldaOkresu;

class TZoJPKDaneKR final : public TZoJPKZrodloDanychRokRobrotowy, public IZxJPKDaneKR
{
public:
    explicit TZoJPKDaneKR(IZoJPKPolaczenia* Polaczenia);
    ~TZoJPKDaneKR() override;

    bool SprawdzZakres(const TZxJPKOkres& O, TZxShortText<255>& Pole, TZxShortText<255>& Komunikat) override
    {
        return TZoJPKZrodloDanychRokRobrotowy::SprawdzZakres(O, Pole, Komunikat);
    }
    void UstawOkres(double DataOd, double DataDo) override;
    bool OtworzKonta() override;
    bool NastepneKonto(TZxJPKKonto& R) override;
    bool OtworzDokumenty(std::int32_t& Liczba) override;
    bool NastepnyDokument(TZxJPKDokument& R) override;
    bool OtworzZapisy(std::int32_t IdDok) override;
    bool NastepnyZapis(TZxJPKZapis& R) override;

    static int& RozmiarStrony();

protected:
    bool GetOwnInterface(const QUuid& iid, void** obj) override;

private:
    db::Database& rok();
    // A statement prepared once on the year connection, reset by the caller
    // after use; prepared again when the connection was switched.
    db::Statement& zapytanie(const QString& Sql);
    bool stronaZapisow();

    ZxPtr<IZoJPKPolaczenia> polaczenia_;
    int rokZalogowany_;
    QDate od_, do_;
    std::int32_t licznikDok_ = 1, licznikZap_ = 1;
    QHash<QString, QString> nazwyKont_;

    std::shared_ptr<const TSaldaOkresu> salda_; // the accounts of the period
    size_t pozKonta_ = 0;

    struct Dokument
    {
        std::int32_t id;
        QString dataKs, numerDow, numer, kodOper, symbol;
        double dataDow, dataOp, dataKsD;
        int typDok;
    };
    QVector<Dokument> dokumenty_;
    int pozDok_ = 0;
    QString kluczDokData_;
    std::int64_t kluczDokId_ = 0;
    bool dokKoniec_ = true, dokPoczatek_ = true;
    QHash<std::int32_t, QString> numeryDok_; // the documents of the page read last

    struct Zapis
    {
        std::int32_t idDok;
        QString wn, ma, kodWal, opis;
        double kwota, kwotaWal;
    };
    QVector<Zapis> zapisy_;
    int pozZap_ = 0;
    std::int32_t zapisyDok_ = 0;
    QString zapisyNumer_;
    std::int64_t kluczZap_ = 0;
    bool zapKoniec_ = true;

    // The postings of the page's next documents, read ahead in one statement
    // by document: a statement per document would lock and check the file per
    // document. Only documents whose postings were read whole are held.
    static constexpr int kZapas = 128;
    void czytajZapas(std::int32_t IdDok);
    QHash<std::int32_t, QVector<Zapis>> zapas_;

    db::StatementCache zapytania_;
    std::int32_t pokolenieZapytan_ = -1;
};
