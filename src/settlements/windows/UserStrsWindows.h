// The windows of the user's own paragraphs: the list "Definiowalne teksty
// użytkownika." from which a letter dialog picks a text (or "[standard]"), and the
// edit dialog "Definiowanie dodatkowego tekstu." that writes one through the list.
#pragma once

#include "platform/widgets/Form.h"
#include "settlements/UserStrs.h"

#include <QPointer>

class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

class TfrmTekstyUzk : public widgets::Form
{
public:
    // Works on the texts of that settings file (the logged-in user's when empty).
    explicit TfrmTekstyUzk(const QString& IniFile = QString(), QWidget* parent = nullptr);

    QListWidget* lbxTeksty;
    QPushButton *btnWybierz, *btnEdytuj, *btnNowy, *btnUsun, *btnZamknij;

    void LoadList(const QString& Name);
    QString ReadText(const QString& Name) const;
    // False when the name is refused (a message was shown).
    bool WriteText(const QString& Name, const QString& CommaText, bool TestUnique);
    void DeleteText(const QString& Name);
    // The selected name; "" when none.
    QString Selected() const;

private:
    TUserStrs store_;
};

class TfrmEdTekstyUzk : public widgets::Form
{
public:
    // Name empty: a new text.
    TfrmEdTekstyUzk(TfrmTekstyUzk& list, const QString& Name, QWidget* parent = nullptr);

    QLineEdit* edtNazwa;
    QPlainTextEdit* memTekst;
    QPushButton *btnZapisz, *btnAnuluj;

private:
    bool save();
    TfrmTekstyUzk& list_;
    QString remembered_;
    QPointer<QWidget> leftControl_;
};

// The list modally: the chosen name (maybe "[standard]") after "Wy&bierz", else "".
QString SelectUserText(const QString& IniFile = QString());
// The edit dialog for the list window; "[standard]" is refused.
void EditUserText(TfrmTekstyUzk& List, const QString& Name, bool New);
