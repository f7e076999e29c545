// The contractor chooser of the document editor; see KontrahDok.h.
#include "documents/windows/KontrahDok.h"

#include "app/DMServer.h"
#include "documents/KontrahDok.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/MemTable.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSourceComponent.h"
#include "services/MessageBoxes.h"
#include "ui/DialogKeys.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// One table drives both the memory table's fields and the grid's columns. A size of 0 makes an
// integer field, any other a string field of that length; width is for the grid alone.
struct Column
{
    const char* field;
    const char* title;
    int size;
    int width;
};

const Column kColumns[] = {
    {"NUMER", "NUMER", 0, 60},
    {"NAZWAPELNA", "NAZWA PEŁNA", 70, 200},
    {"NAZWASKROCONA", "NAZWA SKRÓCONA", 40, 140},
    {"NIP", "NIP", 20, 100},
    {"REGON", "REGON", 30, 90},
    {"PANSTWO", "PANSTWO", 25, 80},
    {"KODKRAJU", "KOD KRAJU", 2, 60},
    {"ADRES", "ADRES", 200, 260},
};

} // namespace

// Copies the contractors into a memory table for the grid to show, so the list itself is not
// needed after construction.
TfrmKontrahDok::TfrmKontrahDok(const QList<TKontrahDok>& Kontrahenci, QWidget* parent)
    : widgets::Form(parent), mdKontrahenci(std::make_unique<db::MemTable>())
{
    setObjectName(QStringLiteral("frmKontrahDok"));
    setWindowTitle(QStringLiteral("Wybierz kontrahenta powiązanego z edytowanym dokumentem"));
    db::MemTable& md = *mdKontrahenci;
    md.setName(QStringLiteral("mdKontrahenci"));
    // POZ is missing from kColumns, so the grid does not show it; it ties a row to its place in
    // the list.
    md.addField(QStringLiteral("POZ"), db::FieldType::Integer);
    for (const Column& c : kColumns)
        md.addField(QLatin1String(c.field), c.size ? db::FieldType::String : db::FieldType::Integer, c.size);
    md.open();
    int poz = 0;
    for (const TKontrahDok& k : Kontrahenci) {
        md.append();
        auto set = [&md](const char* name, const QString& value) {
            md.fieldByName(QLatin1String(name)).setAsString(value);
        };
        // Counts from 0 in list order: three contractors get 0, 1 and 2, which CurrentIndex hands
        // back.
        md.fieldByName(QStringLiteral("POZ")).setAsInt(poz++);
        md.fieldByName(QStringLiteral("NUMER")).setAsInt(k.Numer);
        set("NAZWAPELNA", k.NazwaPelna);
        set("NAZWASKROCONA", k.NazwaSkrocona);
        set("NIP", k.Nip);
        set("REGON", k.Regon);
        set("PANSTWO", k.Panstwo);
        set("KODKRAJU", k.KodKraju);
        set("ADRES", k.Adres());
        md.post();
    }
    // Appending leaves the table on its last row; this makes the first contractor the one
    // preselected.
    md.first();

    dseKontrahenci = new widgets::DataSourceComponent(this, QStringLiteral("dseKontrahenci"), &md);
    dbgKontrahenci = new widgets::DBGrid(this);
    dbgKontrahenci->setObjectName(QStringLiteral("dbgKontrahenci"));
    dbgKontrahenci->setDataSource(dseKontrahenci);
    QList<widgets::GridColumn> columns;
    for (const Column& c : kColumns)
        columns.append({QLatin1String(c.field), QString::fromUtf8(c.title), c.width});
    dbgKontrahenci->setColumns(columns);

    btnOK = addButton(QStringLiteral("&Zatwierdź"), QStringLiteral("btnOK"));
    btnAnuluj = addButton(QStringLiteral("&Anuluj"), QStringLiteral("btnAnuluj"));
    setButtonModalResult(btnOK, mrOk);
    setButtonModalResult(btnAnuluj, mrCancel);
    setCancelButton(btnAnuluj);
    // Goes through the button, so a double click closes the dialog with the same result as
    // confirming it.
    dbgKontrahenci->onDblClick = [this] { btnOK->click(); };
    setKeyPreview(true);
    onKeyDown = [this](int& key, Qt::KeyboardModifiers shift) { HandleDialogKeys(this, key, shift, remembered_); };

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(dbgKontrahenci);
    layout->addLayout(buttonRow({btnOK, btnAnuluj}));
    resize(900, 320);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

// The members, mdKontrahenci among them, are destroyed before the base class deletes the child
// widgets. Detaching the data source first keeps it from pointing at a table that is gone.
TfrmKontrahDok::~TfrmKontrahDok() { dseKontrahenci->setDataSet(nullptr); }

// Reads POZ from the current row instead of using the row's position, so the answer does not
// depend on the order shown.
int TfrmKontrahDok::CurrentIndex() const
{
    return mdKontrahenci->isEmpty() ? -1 : mdKontrahenci->fieldByName(QStringLiteral("POZ")).asInt();
}

// The header is written only in the last step, so a database error, an empty result or a cancelled
// dialog leaves it as it was. Without DM there is no database to search and nothing happens.
void ChooseKontrahDok(db::Dataset& Header, const QStringList& Konta)
{
    if (!DM) return;
    QList<TKontrahDok> found;
    try {
        found = FindKontrahenciDok(DM->dbFirmRok, Konta);
    } catch (const db::Error& e) {
        ShowError(e.message());
        return;
    }
    if (found.isEmpty()) return;
    // Stays 0 when a single contractor was found, and the dialog is then skipped.
    int index = 0;
    if (found.size() > 1) {
        auto form = std::make_unique<TfrmKontrahDok>(found);
        if (form->showModal() != mrOk) return;
        index = form->CurrentIndex();
        // CurrentIndex gives -1 for an empty table, which must not reach found.at below.
        if (index < 0) return;
    }
    TakeKontrahDok(Header, found.at(index));
}
