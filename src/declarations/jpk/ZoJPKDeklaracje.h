// The JPK_V7 declaration part as the e-filing library sees it: which row of
// JPK_V7 parts table (kind 36 of the kind table) belongs to a file's period (a month, or the last
// month of a quarter), the row's values by field name, and the write-back of
// the sending's reference number and state into the row.
#pragma once

#include "declarations/jpk/JpkInterfaces.h"

#include <QVariantMap>

// The state text of STAN for a state index 0 to 5 ("" for another).
QString StanDeklaracjiJPK(int Indeks);
// The state index of the library's sending status 0 to 4 (0 for another).
int StanZeStatusuJPK(int Status);

class TZoJPKDeklaracjaZalaczniki final : public TInterfacedObject, public IZxJPKDeklaracjaZalaczniki
{
public:
    std::int32_t GetLiczba() override { return 0; }
    void GetZalacznik(std::int32_t, ZxPtr<IUnknown>& Z) override { Z.reset(); }

protected:
    bool GetOwnInterface(const QUuid& iid, void** obj) override;
};

class TZoJPKDeklaracja final : public TInterfacedObject, public IZxJPKDeklaracja
{
public:
    explicit TZoJPKDeklaracja(std::int32_t ID); // reads the row
    void GetOpis(QString& Opis) override;
    void GetWartosc(const QString& Pole, QVariant& V) override;
    void GetZalaczniki(ZxPtr<IZxJPKDeklaracjaZalaczniki>& Z) override;

protected:
    bool GetOwnInterface(const QUuid& iid, void** obj) override;

private:
    QStringList pola_;   // the table's fields, upper case
    QVariantMap wiersz_; // by upper-case name; empty when the row does not exist
    bool istnieje_ = false;
};

class TZoJPKDeklaracje final : public TInterfacedObject, public IZxJPKDeklaracje
{
public:
    void Znajdz(const TZxJPKOkres& O, TZxJPKDeklaracjaInfo& Info) override;
    int ZnajdzZKomunikatem(const TZxJPKOkres& O, TZxJPKDeklaracjaInfo& Info) override;
    void GetDeklaracja(std::int32_t ID, ZxPtr<IZxJPKDeklaracja>& D) override;

protected:
    bool GetOwnInterface(const QUuid& iid, void** obj) override;
};

class TZoJPKNarzedzia final : public TInterfacedObject, public IZxJPKNarzedzia
{
public:
    bool CzyDostepne() override { return true; }
    void Zakoncz() override {}
    void ZapiszWysylke(std::int32_t ID, std::int32_t Rodzaj, const TZxJPKWysylka& W) override;
    void WyczyscWysylke(std::int32_t ID, std::int32_t Rodzaj, const QString& NumerRef) override;

protected:
    bool GetOwnInterface(const QUuid& iid, void** obj) override;

private:
    void zapisz(std::int32_t ID, std::int32_t Rodzaj, const QString& Ref, int Status);
};
