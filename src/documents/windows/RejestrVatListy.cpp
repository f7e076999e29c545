/*
 * Binds three JPK value lists of a VAT entry to controls: Fill or Show copies the stored field
 * into the control, and Store writes the control's state back to the field. The classes hold only
 * borrowed pointers to the dataset and the control, so both must outlive them. The two check lists
 * share fillCheckList for reading and JpkCheckListText for writing, while the document type maps a
 * combo line to a number one lower. No edit reaches the row until Store is called.
 */
#include "documents/windows/RejestrVatListy.h"

#include "documents/RejestrVatJpk.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"

#include <QComboBox>
#include <QListWidget>
#include <stdexcept>

namespace {

// Runs in the constructor bodies, so a null pointer throws before any method can use it.
void require(const void* data, const void* control, const char* className)
{
    if (!data || !control)
        throw std::logic_error(QStringLiteral("W kontruktorze klasy %1 nie przekazano obiektu danych lub listy!")
                                   .arg(QLatin1String(className))
                                   .toStdString());
}

db::Field& fieldOf(db::Dataset* data, const char* name)
{
    return data->fieldByName(QLatin1String(name));
}

// Empties the list and adds the items, ticking those the stored text holds.
void fillCheckList(QListWidget* list, const QList<TJpkPozycja>& items, const QString& stored)
{
    // The stored text is split against the given items, so a code must belong to that list to be
    // ticked.
    const QStringList ticked = ZaznaczonePozycjeJpk(items, stored);
    list->clear();
    for (const TJpkPozycja& item : items) {
        // Passing the list as parent appends the item and gives the list ownership of it.
        auto* row = new QListWidgetItem(item.Opis, list);
        row->setData(Qt::UserRole, item.Kod);
        row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
        row->setCheckState(ticked.contains(item.Kod) ? Qt::Checked : Qt::Unchecked);
    }
}

void fillCombo(QComboBox* combo, const QStringList& texts)
{
    combo->clear();
    combo->addItems(texts);
}

} // namespace

QString JpkCheckListText(const QListWidget& list)
{
    QStringList ticked;
    for (int i = 0; i < list.count(); ++i) {
        const QListWidgetItem* item = list.item(i);
        if (item->checkState() == Qt::Checked) ticked << item->data(Qt::UserRole).toString();
    }
    return ZapiszListeJpk(ticked);
}

// ---- goods and services groups ---------------------------------------------------------

TZoGrupyTowarowIUslug::TZoGrupyTowarowIUslug(db::Dataset* data, QListWidget* list) : data_(data), list_(list)
{
    require(data, list, "TZoGrupyTowarowIUslug");
}

void TZoGrupyTowarowIUslug::Clear()
{
    fieldOf(data_, "LISTA_GTU").setAsString(QString());
}

void TZoGrupyTowarowIUslug::Fill(QChar side)
{
    list_->clear();
    // The stored LISTA_GTU stays as it is here; only a later Store or Clear changes it.
    if (side == u'Z') {
        list_->setEnabled(false);
        return;
    }
    list_->setEnabled(true);
    fillCheckList(list_, GrupyTowarowIUslug(), fieldOf(data_, "LISTA_GTU").asString());
}

void TZoGrupyTowarowIUslug::Store()
{
    fieldOf(data_, "LISTA_GTU").setAsString(JpkCheckListText(*list_));
}

// ---- procedures --------------------------------------------------------------------------

TZoProcedury::TZoProcedury(db::Dataset* data, QListWidget* list) : data_(data), list_(list)
{
    require(data, list, "TZoProcedury");
}

// Reads the stored field, not the ticks, so changes in the list count only after Store.
bool TZoProcedury::HasMarza()
{
    return ProceduryMajaMarze(fieldOf(data_, "LISTA_PROCEDUR").asString());
}

void TZoProcedury::Store()
{
    fieldOf(data_, "LISTA_PROCEDUR").setAsString(JpkCheckListText(*list_));
}

void TZoProcedury::FillZakup()
{
    fillCheckList(list_, ProceduryZakupu(), fieldOf(data_, "LISTA_PROCEDUR").asString());
}

void TZoProcedury::FillSprzedaz()
{
    fillCheckList(list_, ProcedurySprzedazy(), fieldOf(data_, "LISTA_PROCEDUR").asString());
}

// Blanks the field only. The ticks stay, and a Store without a new Fill would write them back.
void TZoProcedury::Clear()
{
    fieldOf(data_, "LISTA_PROCEDUR").setAsString(QString());
}

// ---- document types ----------------------------------------------------------------------

TZoTypyDowodow::TZoTypyDowodow(db::Dataset* data, QComboBox* combo) : data_(data), combo_(combo)
{
    require(data, combo, "TZoTypyDowodow");
}

void TZoTypyDowodow::Clear()
{
    combo_->setCurrentIndex(0);
    fieldOf(data_, "TYP_DOWODU").setAsInt(-1);
}

void TZoTypyDowodow::FillZakup()
{
    fillCombo(combo_, TypyDowodowZakupuTeksty());
}

void TZoTypyDowodow::FillSprzedaz()
{
    fillCombo(combo_, TypyDowodowSprzedazyTeksty());
}

void TZoTypyDowodow::Show(int mode)
{
    if (mode == 1) {
        combo_->setCurrentIndex(0);
        return;
    }
    const db::Field& f = fieldOf(data_, "TYP_DOWODU");
    const int value = f.isNull() ? 0 : f.asInt();
    // A value outside the list selects nothing rather than a wrong line.
    combo_->setCurrentIndex(value + 1 < combo_->count() ? value + 1 : -1);
}

void TZoTypyDowodow::Store()
{
    fieldOf(data_, "TYP_DOWODU").setAsInt(combo_->currentIndex() - 1);
}
