// The e-declaration field sets: what the outside e-filing library reads of a
// declaration. Not a file but an object read through an interface: an ordered
// list of field sets (the declaration row first, then one per attachment), each
// an ordered list of (name, value, type) triples. The program builds it through
// IZxDaneEDeklaracjiZapis and the library reads it through IZxDaneEDeklaracji;
// both are faces of one reference-counted TZoDaneEDeklaracji.
#pragma once

#include "declarations/EDeklaracjeLib.h"
#include "plugins/ZxUnknown.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <vector>

namespace db {
class Dataset;
class Field;
} // namespace db

// The reader is the library's side, IZxDaneEDeklaracji (EDeklaracjeLib.h); a
// freshly built object stands on its first set.

// The builder (the program's side): for each set AddZestaw, SetPoleCount(n), then
// at most n AddPole.
class IZxDaneEDeklaracjiZapis : public virtual IUnknown
{
public:
    static constexpr QUuid IID = ZxGuid("{2C7A7A51-2C95-4644-9EEF-B79116938529}");

    virtual void AddZestaw() = 0;
    virtual void SetPoleCount(int Count) = 0;
    virtual void AddPole(const QString& Nazwa, const QVariant& Wartosc, uint8_t Typ) = 0;
};

// One field: name, value and the type code the library knows (FieldTypeCode).
struct TZoPoleDeklaracji
{
    QString Nazwa;
    QVariant Wartosc;
    uint8_t Typ = 0;
};

// One set: room for its fields, the write position (-1 until the count is set)
// and the read position.
struct TZoZestawPolDeklaracji
{
    std::vector<TZoPoleDeklaracji> Pola;
    int Zapis = -1;
    int Odczyt = 0;
};

class TZoDaneEDeklaracji : public TInterfacedObject, public IZxDaneEDeklaracji, public IZxDaneEDeklaracjiZapis
{
public:
    TZoDaneEDeklaracji() = default;

    // IZxDaneEDeklaracji
    bool NextZestaw() override;
    void ResetZestaw() override;
    bool NextPole() override;
    void GetPoleNazwa(QString& Nazwa) override;
    void GetPoleWartosc(QVariant& Wartosc) override;
    uint8_t GetPoleTyp() override;

    // IZxDaneEDeklaracjiZapis
    void AddZestaw() override;
    void SetPoleCount(int Count) override;
    void AddPole(const QString& Nazwa, const QVariant& Wartosc, uint8_t Typ) override;

    int ZestawCount() const { return int(zestawy_.size()); }
    const TZoZestawPolDeklaracji& Zestaw(int i) const { return zestawy_.at(size_t(i)); }

protected:
    bool GetOwnInterface(const QUuid& iid, void** obj) override;

private:
    // The current field, or nullptr when the position is outside the sets.
    const TZoPoleDeklaracji* current() const;

    std::vector<TZoZestawPolDeklaracji> zestawy_;
    int aktualny_ = -1; // the current set; 0 as soon as the first is added
};

// The type code of a field as the library numbers them: string 1, small integer
// 2, integer 3, word 4, Boolean 5, float 6, currency 7, date 9, date-time 11,
// blob 15, memo 16, large integer 25.
uint8_t FieldTypeCode(const db::Field& Field);

// A new empty object through its builder face.
ZxPtr<IZxDaneEDeklaracjiZapis> CreateDaneEDeklaracji();

// The field name the library expects: a name holding "Poz_" (that case only)
// becomes "P" + the name from its fifth character ("Poz_10" → "P10"); any other
// name stays.
QString NazwaPolaEDeklaracji(const QString& FieldName);

// One set from the dataset's current row: every field in field order, named by
// NazwaPolaEDeklaracji, identifiers and bookkeeping columns included.
void AddFieldSet(IZxDaneEDeklaracjiZapis& Dane, db::Dataset& DataSet);

// The declaration row first, then each attachment in order; the object through
// its reader face.
ZxPtr<IZxDaneEDeklaracji> BuildDaneEDeklaracji(db::Dataset& Deklaracja,
                                               const QList<db::Dataset*>& Zalaczniki);
