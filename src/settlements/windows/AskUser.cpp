/*
 * Asks a yes or no question that a tick box can turn off for later calls. AskUser first reads the
 * value stored under the key and returns true at once if it is "N"; otherwise it shows the form
 * modally and stores "N" after a ticked "Tak".
 */
#include "settlements/windows/AskUser.h"

#include "app/ZoRegistry.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TfrmAskUserQuest::TfrmAskUserQuest(const QString& Question, QWidget* parent) : widgets::Form(parent)
{
    setObjectName(QStringLiteral("frmAskUserQuest"));
    setWindowTitle(QStringLiteral("Pytanie"));
    auto* main = new QVBoxLayout(this);
    lblPytanie = new QLabel(widgets::plainLineBreaks(Question), this);
    lblPytanie->setObjectName(QStringLiteral("lblPytanie"));
    lblPytanie->setWordWrap(true);
    main->addWidget(lblPytanie);
    chbNiePytaj = new QCheckBox(QStringLiteral("Nie zadawaj więcej tego pytania."), this);
    chbNiePytaj->setObjectName(QStringLiteral("chbNiePytaj"));
    main->addWidget(chbNiePytaj);
    btnTak = addButton(QStringLiteral("Tak"), QStringLiteral("btnTak"));
    btnNie = addButton(QStringLiteral("Nie"), QStringLiteral("btnNie"));
    setButtonModalResult(btnTak, mrYes);
    setButtonModalResult(btnNie, mrNo);
    setDefaultButton(btnTak);
    setCancelButton(btnNie);
    main->addLayout(buttonRow({btnTak, btnNie}));
    // Focus would otherwise not be sure to start on the default answer.
    onShow = [this] { btnTak->setFocus(); };
}

bool AskUser(const QString& Question, const QString& Key)
{
    QString silenced;
    ReadUserData(Key, silenced);
    // "N" means do not ask again, not the answer "Nie"; any other value, or none, shows the
    // question.
    if (silenced == QLatin1String("N")) return true;
    TfrmAskUserQuest dialog(Question);
    const bool yes = dialog.showModal() == mrYes;
    if (yes && dialog.chbNiePytaj->isChecked()) WriteUserData(Key, QStringLiteral("N"));
    return yes;
}
