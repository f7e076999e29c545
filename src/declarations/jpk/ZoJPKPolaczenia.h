// The two private connections of the JPK objects: one on the firm location and
// one on a fiscal-year location that the VAT register source switches from year
// to year without touching the year the user works in. One per JPK window,
// shared by every object the provider hands out.
#pragma once

#include "plugins/ZxUnknown.h"

#include <memory>

class TZoConnect;
namespace db {
class Database;
}

inline const QString kNiePolaczonoJPK =
    QStringLiteral("Nie udało się utworzyć połączenia z bazami firmy na potrzeby JPK.");

class IZoJPKPolaczenia : public virtual IUnknown
{
public:
    static constexpr QUuid IID = ZxGuid("{1DC3CDAF-1FD6-4015-8148-C3569A6EB8D2}");
    virtual void GetSesjaFirmy(QString& S) = 0; // 3
    virtual void GetBazaFirmy(QString& S) = 0;  // 4
    virtual void GetSesjaRoku(QString& S) = 0;  // 5
    virtual void GetBazaRoku(QString& S) = 0;   // 6
    // Slots 7 and 8 bind a dataset; ours hand out the databases themselves.
    virtual db::Database& PodepnijFirme() = 0;      // 7
    virtual db::Database& PodepnijRok() = 0;        // 8
    virtual void PrzelaczRok(std::int32_t Rok) = 0; // 9
    virtual std::int32_t Rok() const = 0;           // ours: the year connected
    // Ours: counts the reconnections of the year, so a statement kept on the
    // year connection knows when it is gone.
    virtual std::int32_t Pokolenie() const = 0;
};

class TZoJPKPolaczenia final : public TInterfacedObject, public IZoJPKPolaczenia
{
public:
    // Connects both; throws EZxError with kNiePolaczonoJPK when either fails.
    TZoJPKPolaczenia();
    ~TZoJPKPolaczenia() override;

    void GetSesjaFirmy(QString& S) override { S = QStringLiteral("ssnJpkFirma"); }
    void GetBazaFirmy(QString& S) override { S = QStringLiteral("dbJpkFirma"); }
    void GetSesjaRoku(QString& S) override { S = QStringLiteral("ssnJpkFirmaRok"); }
    void GetBazaRoku(QString& S) override { S = QStringLiteral("dbJpkFirmaRok"); }
    db::Database& PodepnijFirme() override;
    db::Database& PodepnijRok() override;
    // Throws EZxError when the year's location cannot be opened.
    void PrzelaczRok(std::int32_t Rok) override;
    std::int32_t Rok() const override { return rok_; }
    std::int32_t Pokolenie() const override { return pokolenie_; }

protected:
    bool GetOwnInterface(const QUuid& iid, void** obj) override;

private:
    std::unique_ptr<TZoConnect> firma_;
    std::unique_ptr<TZoConnect> rok_conn_;
    std::int32_t rok_ = -1;
    std::int32_t pokolenie_ = 0;
};
