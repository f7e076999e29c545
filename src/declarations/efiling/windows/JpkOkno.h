// The library's own JPK window: the kind and period of the file, the taxpayer's
// contact, "Utwórz plik" (built, counted and registered through the program's
// file store), the register's files of the kind, and "Wyślij", which says that
// the file is sent with the ministry's own client.
#pragma once

#include "declarations/jpk/JpkInterfaces.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QTableWidget;

// How the library shows a plain message: the program's boxes when it lent them.
using TKomunikat = std::function<void(const QString& Caption, const QString& Text)>;

class TfrmJpkEksport : public QDialog
{
public:
    TfrmJpkEksport(IZxJPKDane* Dane, TKomunikat Komunikat, QWidget* parent = nullptr);

    void UtworzPlik();
    void Wyslij();
    void OdswiezPliki();

private:
    std::uint8_t kategoria() const;
    void ustawOkres();

    ZxPtr<IZxJPKDane> dane_;
    TKomunikat komunikat_;
    QComboBox* cbRodzaj = nullptr;
    QLineEdit* deOd = nullptr; // "dd-mm-rrrr", typed as the program shows dates
    QLineEdit* deDo = nullptr;
    QCheckBox* chkKorekta = nullptr;
    QLineEdit* edEmail = nullptr;
    QLineEdit* edTelefon = nullptr;
    QPlainTextEdit* memWynik = nullptr;
    QTableWidget* grdPliki = nullptr;
};

// The window as the program runs it through slot 3.
class TJpkOkno final : public TInterfacedObject, public IZxJPKOkno
{
public:
    // RunModal: the program's way of running a modal window; nullptr runs it plainly.
    TJpkOkno(IZxJPKDane* Dane, TKomunikat Komunikat, int (*RunModal)(QDialog&))
        : dane_(Dane), komunikat_(std::move(Komunikat)), runModal_(RunModal)
    {
    }
    void Uruchom() override;

protected:
    bool GetOwnInterface(const QUuid& iid, void** obj) override;

private:
    ZxPtr<IZxJPKDane> dane_;
    TKomunikat komunikat_;
    int (*runModal_)(QDialog&) = nullptr;
};
