// The wait for the numbering lock; see dlgZapisywanie.h.
#include "documents/windows/dlgZapisywanie.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <exception>
#include <memory>
#include <utility>

// Repeats one lock attempt from a timer while a modal dialog keeps the user waiting. Showing the
// form starts the timer; a tick runs the callback with the timer stopped, and success ends the
// dialog with mrOk, while failure starts the timer again. Cancelling ends it with mrCancel, so the
// modal result alone tells WaitForNumeracja whether the lock was obtained.
TdlgZapisywanie::TdlgZapisywanie(std::function<bool()> TryLock, QWidget* parent)
    : widgets::Form(parent), tryLock_(std::move(TryLock))
{
    setObjectName(QStringLiteral("dlgZapisywanie"));
    setWindowTitle(QStringLiteral("Zapisywanie dokumentu"));
    setWindowFlag(Qt::WindowStaysOnTopHint);

    lblInfo = new QLabel(QStringLiteral("Dokonywany jest zapis dokumentu. Aby przerwać i powrócić do edycji "
                                        "dokumentu wciśnij przycisk."),
                         this);
    lblInfo->setObjectName(QStringLiteral("lblInfo"));
    lblInfo->setWordWrap(true);
    btnAnuluj = addButton(QStringLiteral("&Anuluj"), QStringLiteral("btnAnuluj"));
    btnAnuluj->setToolTip(QStringLiteral("Powrót do poprzedniej opcji programu"));
    setButtonModalResult(btnAnuluj, mrCancel);
    setCancelButton(btnAnuluj);
    setDefaultButton(btnAnuluj);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblInfo);
    layout->addLayout(buttonRow({btnAnuluj}));

    tmrBlokada = new QTimer(this);
    tmrBlokada->setObjectName(QStringLiteral("tmrBlokada"));
    tmrBlokada->setInterval(100);
    connect(tmrBlokada, &QTimer::timeout, this, [this] { tmrBlokadaTimer(); });
    onShow = [this] { tmrBlokada->start(); };
    onClose = [this](widgets::CloseAction&) { tmrBlokada->stop(); };
}

void TdlgZapisywanie::tmrBlokadaTimer()
{
    // Outside the modal loop nobody would receive the result, so no attempt is made there.
    if (!isShowingModal()) return;
    // Stopped during the attempt, so a slow TryLock cannot be entered again by a further tick; the
    // 100 ms count from the end of one attempt.
    tmrBlokada->stop();
    bool held = false;
    try {
        // An empty callback counts as "not held".
        held = tryLock_ && tryLock_();
    } catch (const std::exception&) {
        // A busy database now is no answer: the next tick asks again.
    }
    if (held) {
        setModalResult(mrOk);
        return;
    }
    tmrBlokada->start();
}

bool WaitForNumeracja(const std::function<bool()>& TryLock)
{
    std::unique_ptr<TdlgZapisywanie> dialog(new TdlgZapisywanie(TryLock));
    return dialog->showModal() == mrOk;
}
