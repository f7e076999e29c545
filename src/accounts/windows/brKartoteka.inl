// The openers of brKartoteka.h.
#pragma once

#include "platform/db/Table.h"
#include "platform/widgets/DataSourceComponent.h"
#include "ui/WindowHelpers.h"

template <class T> void ShowKartoteka(QPointer<T>& reference, db::Table& listTable, TBitSelect& listMarks)
{
    if (!CreateMdiForm(reference)) return;
    reference->Bind(listTable, listMarks);
    ShowMdiChildWithDataSets(reference.data(), {reference->dseMain}, {&listTable});
}

template <class T>
ModalResult ChooseKartotekaPoz(QPointer<T>& reference, db::Table& chooserTable, TBitSelect& chooserMarks,
                               db::Table& listTable)
{
    if (!CreateMdiForm(reference)) return mrCancel;
    reference->Bind(chooserTable, chooserMarks);
    return ShowModalWithDataSets(reference, {reference->dseMain}, {&chooserTable}, {&listTable});
}
