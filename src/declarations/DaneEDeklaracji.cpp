// The e-declaration field sets; see DaneEDeklaracji.h.
#include "declarations/DaneEDeklaracji.h"

#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/sys/Assert.h"

// The two faces sit at different addresses inside one object, so the pointer must be cast to the
// face asked for before it goes out through the untyped obj. Neither branch adds a reference. Any
// other id is left to the base class.
bool TZoDaneEDeklaracji::GetOwnInterface(const QUuid& iid, void** obj)
{
    if (iid == IZxDaneEDeklaracji::IID) {
        *obj = static_cast<IZxDaneEDeklaracji*>(this);
        return true;
    }
    if (iid == IZxDaneEDeklaracjiZapis::IID) {
        *obj = static_cast<IZxDaneEDeklaracjiZapis*>(this);
        return true;
    }
    return TInterfacedObject::GetOwnInterface(iid, obj);
}

// Steps first and tests afterwards. Reading starts on set 0, so the caller must finish that set
// before the first call: with two sets the calls give true, then false. Past the end, NextPole
// gives false and the getters give empty values.
bool TZoDaneEDeklaracji::NextZestaw()
{
    ++aktualny_;
    return aktualny_ < ZestawCount();
}

void TZoDaneEDeklaracji::ResetZestaw()
{
    // Rewinds only the field position of the current set; the set position stays where it is.
    if (aktualny_ >= 0 && aktualny_ < ZestawCount()) zestawy_[size_t(aktualny_)].Odczyt = 0;
}

bool TZoDaneEDeklaracji::NextPole()
{
    if (aktualny_ < 0 || aktualny_ >= ZestawCount()) return false;
    TZoZestawPolDeklaracji& z = zestawy_[size_t(aktualny_)];
    // Field 0 is current before any call, so a reader takes it first and then steps: three fields
    // give true, true, false.
    ++z.Odczyt;
    return z.Odczyt < int(z.Pola.size());
}

const TZoPoleDeklaracji* TZoDaneEDeklaracji::current() const
{
    if (aktualny_ < 0 || aktualny_ >= ZestawCount()) return nullptr;
    const TZoZestawPolDeklaracji& z = zestawy_[size_t(aktualny_)];
    if (z.Odczyt < 0 || z.Odczyt >= int(z.Pola.size())) return nullptr;
    // The pointer leads into the set's vector, so it holds only until that vector is reassigned or
    // another set is added.
    return &z.Pola[size_t(z.Odczyt)];
}

void TZoDaneEDeklaracji::GetPoleNazwa(QString& Nazwa)
{
    const TZoPoleDeklaracji* p = current();
    Nazwa = p ? p->Nazwa : QString();
}

void TZoDaneEDeklaracji::GetPoleWartosc(QVariant& Wartosc)
{
    const TZoPoleDeklaracji* p = current();
    Wartosc = p ? p->Wartosc : QVariant();
}

uint8_t TZoDaneEDeklaracji::GetPoleTyp()
{
    const TZoPoleDeklaracji* p = current();
    return p ? p->Typ : 0;
}

void TZoDaneEDeklaracji::AddZestaw()
{
    zestawy_.emplace_back();
    // Only the first set moves the reader; later ones leave its position alone.
    if (aktualny_ < 0) aktualny_ = 0;
}

void TZoDaneEDeklaracji::SetPoleCount(int Count)
{
    if (!ZO_ASSERT(!zestawy_.empty() && Count >= 0)) return;
    TZoZestawPolDeklaracji& z = zestawy_.back();
    // Replaces the whole list, so a second call drops fields already added. Slots that AddPole
    // never fills stay readable, with an empty name and type 0.
    z.Pola.assign(size_t(Count), TZoPoleDeklaracji{});
    z.Zapis = 0;
}

void TZoDaneEDeklaracji::AddPole(const QString& Nazwa, const QVariant& Wartosc, uint8_t Typ)
{
    // A set takes fields only after its count and only as many.
    if (!ZO_ASSERT(!zestawy_.empty())) return;
    TZoZestawPolDeklaracji& z = zestawy_.back();
    if (!ZO_ASSERT(z.Zapis >= 0 && z.Zapis < int(z.Pola.size()))) return;
    z.Pola[size_t(z.Zapis)] = {Nazwa, Wartosc, Typ};
    ++z.Zapis;
}

uint8_t FieldTypeCode(const db::Field& Field)
{
    switch (Field.type()) {
    case db::FieldType::String:
        return 1;
    case db::FieldType::SmallInt:
        return 2;
    case db::FieldType::Integer:
        return 3;
    case db::FieldType::Logical:
        return 5;
    case db::FieldType::Float:
        return 6;
    case db::FieldType::Money:
        return 7;
    case db::FieldType::Date:
        return 9;
    case db::FieldType::DateTime:
        return 11;
    case db::FieldType::Blob:
        return 15;
    case db::FieldType::Memo:
        return 16;
    case db::FieldType::LargeInt:
        return 25;
    }
    // A type with no case above goes out as 0, the same value GetPoleTyp gives when there is no
    // current field.
    return 0;
}

ZxPtr<IZxDaneEDeklaracjiZapis> CreateDaneEDeklaracji()
{
    return ZxPtr<IZxDaneEDeklaracjiZapis>(new TZoDaneEDeklaracji);
}

QString NazwaPolaEDeklaracji(const QString& FieldName)
{
    if (!FieldName.contains(QLatin1String("Poz_"), Qt::CaseSensitive)) return FieldName;
    // Cuts the four characters of "Poz_": "Poz_7_2" becomes "P7_2".
    return QLatin1Char('P') + FieldName.mid(4);
}

void AddFieldSet(IZxDaneEDeklaracjiZapis& Dane, db::Dataset& DataSet)
{
    const QList<db::Field*> fields = DataSet.fields();
    Dane.AddZestaw();
    // The count comes from the same list the loop walks, so AddPole fills each slot exactly once.
    Dane.SetPoleCount(int(fields.size()));
    for (db::Field* f : fields)
        Dane.AddPole(NazwaPolaEDeklaracji(f->name()), f->value(), FieldTypeCode(*f));
}

ZxPtr<IZxDaneEDeklaracji> BuildDaneEDeklaracji(db::Dataset& Deklaracja, const QList<db::Dataset*>& Zalaczniki)
{
    ZxPtr<IZxDaneEDeklaracjiZapis> dane = CreateDaneEDeklaracji();
    AddFieldSet(*dane, Deklaracja);
    for (db::Dataset* z : Zalaczniki)
        if (ZO_ASSERT(z)) AddFieldSet(*dane, *z);
    // Reader and builder are faces of one object, so this asks for the other face and copies no
    // data.
    return Supports<IZxDaneEDeklaracji>(dane);
}
