/*
 * Lets the user pick, write, rename and delete named texts kept in a TUserStrs store. The list
 * window owns the store, and the edit dialog reads and writes through the list, so each successful
 * save or deletion also reloads the rows. The standard entry is added by the window itself and can
 * be chosen but not edited or deleted. Both dialogs decide in onCloseQuery whether they may close
 * with mrOk, which is where a missing choice or a failed save keeps them open.
 */
#include "settlements/windows/UserStrsWindows.h"

#include "services/MessageBoxes.h"
#include "ui/DialogKeys.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmTekstyUzk::TfrmTekstyUzk(const QString& IniFile, QWidget* parent)
    : widgets::Form(parent), store_(IniFile.isEmpty() ? UserTextsFile() : IniFile)
{
    setObjectName(QStringLiteral("frmTekstyUzk"));
    setWindowTitle(QStringLiteral("Definiowalne teksty użytkownika."));
    auto* main = new QHBoxLayout(this);
    lbxTeksty = new QListWidget(this);
    lbxTeksty->setObjectName(QStringLiteral("lbxTeksty"));
    main->addWidget(lbxTeksty);
    btnWybierz = addButton(QStringLiteral("Wy&bierz"), QStringLiteral("btnWybierz"));
    btnEdytuj = addButton(QStringLiteral("&Edytuj"), QStringLiteral("btnEdytuj"));
    btnNowy = addButton(QStringLiteral("&Nowy"), QStringLiteral("btnNowy"));
    btnUsun = addButton(QStringLiteral("&Usuń"), QStringLiteral("btnUsun"));
    btnZamknij = addButton(QStringLiteral("&Zamknij"), QStringLiteral("btnZamknij"));
    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {btnWybierz, btnEdytuj, btnNowy, btnUsun, btnZamknij})
        buttons->addWidget(b);
    buttons->addStretch();
    main->addLayout(buttons);
    // Only these two buttons carry a modal result; the other three work on the list and leave it
    // open.
    setButtonModalResult(btnWybierz, mrOk);
    setButtonModalResult(btnZamknij, mrCancel);
    setCancelButton(btnZamknij);

    QObject::connect(btnEdytuj, &QPushButton::clicked, this, [this] {
        if (Selected().isEmpty()) {
            ShowInformation(QStringLiteral("Wybierz pozycję do edycji."));
            return;
        }
        EditUserText(*this, Selected(), false);
    });
    QObject::connect(btnNowy, &QPushButton::clicked, this,
                     [this] { EditUserText(*this, QStringLiteral("Nowy tekst"), true); });
    QObject::connect(btnUsun, &QPushButton::clicked, this, [this] {
        const QString name = Selected();
        if (name.isEmpty()) {
            ShowInformation(QStringLiteral("Wybierz pozycję do usunięcia."));
            return;
        }
        // The standard entry is a row like the others on screen, so it has to be refused by name
        // before the deletion.
        if (name == StandardTextName()) {
            ShowInformation(QStringLiteral("Tej pozycji nie można usunąć."));
            return;
        }
        DeleteText(name);
    });
    // The rows are loaded on showing, not on construction, and start with nothing selected.
    onShow = [this] { LoadList(QString()); };
    onCloseQuery = [this] {
        // Only mrOk needs a selection; closing in another way is let through.
        if (modalResult() != mrOk || !Selected().isEmpty()) return true;
        ShowInformation(QStringLiteral("Proszę wybrać pozycję."));
        return false;
    };
}

// Rebuilds the rows and selects Name when it is found; an empty Name leaves nothing selected.
void TfrmTekstyUzk::LoadList(const QString& Name)
{
    lbxTeksty->clear();
    lbxTeksty->addItems(store_.Names());
    lbxTeksty->setCurrentRow(-1);
    lbxTeksty->clearSelection();
    for (int i = 0; !Name.isEmpty() && i < lbxTeksty->count(); ++i)
        if (lbxTeksty->item(i)->text() == Name) {
            lbxTeksty->setCurrentRow(i);
            break;
        }
    // Added after the search, so the standard entry comes last and is not matched by Name. With
    // stored names A and B and Name B, row 1 is selected and the standard entry becomes row 2.
    lbxTeksty->addItem(StandardTextName());
}

QString TfrmTekstyUzk::Selected() const
{
    const QList<QListWidgetItem*> chosen = lbxTeksty->selectedItems();
    return chosen.isEmpty() ? QString() : chosen.first()->text();
}

QString TfrmTekstyUzk::ReadText(const QString& Name) const
{
    return store_.ReadText(Name);
}

// Each refusal shows its own message here, so callers need only the result. With TestUnique false
// an existing text of that name may be overwritten.
bool TfrmTekstyUzk::WriteText(const QString& Name, const QString& CommaText, bool TestUnique)
{
    switch (store_.WriteText(Name, CommaText, TestUnique)) {
    case TUserStrs::WriteResult::Saved:
        // Reloading with the saved name leaves that entry selected, ready to be chosen.
        LoadList(Name);
        return true;
    case TUserStrs::WriteResult::Exists:
        ShowInformation(QStringLiteral("Pozycja o takiej nazwie już istnieje!"));
        return false;
    case TUserStrs::WriteResult::BadName:
        ShowInformation(QStringLiteral("Wpisana nazwa jest zastrzeżona. Proszę wpisać inną."));
        return false;
    case TUserStrs::WriteResult::Failed:
        break;
    }
    ShowError(QStringLiteral("Nie można zapisać pliku ustawień użytkownika."));
    return false;
}

void TfrmTekstyUzk::DeleteText(const QString& Name)
{
    store_.DeleteText(Name);
    LoadList(QString());
}

// Keeps a reference to the list window, which must outlive this dialog.
TfrmEdTekstyUzk::TfrmEdTekstyUzk(TfrmTekstyUzk& list, const QString& Name, QWidget* parent)
    : widgets::Form(parent), list_(list)
{
    setObjectName(QStringLiteral("frmEdTekstyUzk"));
    setWindowTitle(QStringLiteral("Definiowanie dodatkowego tekstu."));
    auto* main = new QVBoxLayout(this);
    main->addWidget(new QLabel(QStringLiteral("Nazwa :"), this));
    edtNazwa = new QLineEdit(this);
    edtNazwa->setObjectName(QStringLiteral("edtNazwa"));
    main->addWidget(edtNazwa);
    main->addWidget(new QLabel(QStringLiteral("Tekst :"), this));
    memTekst = new QPlainTextEdit(this);
    memTekst->setObjectName(QStringLiteral("memTekst"));
    memTekst->setLineWrapMode(QPlainTextEdit::NoWrap);
    memTekst->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memTekst->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    main->addWidget(memTekst);
    btnZapisz = addButton(QStringLiteral("&Zapisz"), QStringLiteral("btnZapisz"));
    btnAnuluj = addButton(QStringLiteral("&Anuluj"), QStringLiteral("btnAnuluj"));
    setButtonModalResult(btnZapisz, mrOk);
    setButtonModalResult(btnAnuluj, mrCancel);
    setCancelButton(btnAnuluj);
    main->addLayout(buttonRow({btnZapisz, btnAnuluj}));

    if (Name.isEmpty()) {
        edtNazwa->setText(QStringLiteral("Nowy tekst"));
    } else {
        edtNazwa->setText(Name);
        // The stored form is one comma-separated string in which each element is a line of the
        // memo; save() does the reverse.
        memTekst->setPlainText(FromCommaText(list.ReadText(Name)).join(u'\n'));
        // The name the text was opened under. Left empty for a new text, it tells save() whether
        // it is creating, overwriting or renaming.
        remembered_ = Name;
    }
    setKeyPreview(true);
    onKeyDown = [this](int& key, Qt::KeyboardModifiers shift) {
        // The memo keeps its own Enter and arrows.
        if (focusWidget() == memTekst && key != Qt::Key_Escape) return;
        HandleDialogKeys(this, key, shift, leftControl_);
    };
    // Saving happens while the dialog is closing: a failed save returns false, so the typed text
    // is not lost.
    onCloseQuery = [this] {
        if (modalResult() != mrOk) return true;
        if (save()) return true;
        if (edtNazwa->isEnabled()) edtNazwa->setFocus();
        return false;
    };
}

bool TfrmEdTekstyUzk::save()
{
    const QString name = edtNazwa->text();
    if (name == StandardTextName()) {
        ShowInformation(QStringLiteral("Wpisana nazwa jest zastrzeżona. Proszę wpisać inną."));
        return false;
    }
    // Opened as A and saved as A, the text is overwritten without a uniqueness test; saved as B,
    // or new, it must not meet an existing name.
    const bool renamed = !remembered_.isEmpty() && remembered_ != name;
    QStringList lines = memTekst->toPlainText().split(u'\n');
    for (QString& line : lines)
        line.remove(u'\r');
    if (!list_.WriteText(name, ToCommaText(lines), remembered_.isEmpty() || renamed)) return false;
    if (renamed) {
        // The old entry goes only after the new one is written, so a refused or failed write
        // leaves the original in place.
        list_.DeleteText(remembered_);
        remembered_.clear();
    }
    return true;
}

void EditUserText(TfrmTekstyUzk& List, const QString& Name, bool New)
{
    if (Name == StandardTextName()) {
        ShowInformation(QStringLiteral("Tej pozycji nie można zmieniać."));
        return;
    }
    // For a new text the given name is dropped, because an empty name is what puts the dialog into
    // its new-text mode.
    TfrmEdTekstyUzk dialog(List, New ? QString() : Name, &List);
    dialog.showModal();
}

QString SelectUserText(const QString& IniFile)
{
    TfrmTekstyUzk list(IniFile);
    // The selection is read after the window closes but while the object still exists.
    return list.showModal() == mrOk ? list.Selected() : QString();
}
