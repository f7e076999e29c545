// The progress component of the plug-in layer's windows. The operation calls
// Start, then per item does its work and leaves the loop when Step (or
// SetPosition) returns true, which means the user pressed "Przerwij", and calls
// Finish in every case. The window repaints and lets the application process
// pending events only when the whole percentage changes, so a step per record is
// cheap. A secondary bar (StartBis … FinishBis) follows a sub-task.
#pragma once

#include <QPointer>
#include <QString>

class TFrmZxProgress;

enum TZxProgressPokazanieRaportu {
    pprPokazNaStarcie = 0,
    pprPokazPrzyPierwszymBledzie = 1,
    pprPokazNaZadanie = 2
};

class TZxProgressForm
{
public:
    TZxProgressForm();
    ~TZxProgressForm();
    TZxProgressForm(const TZxProgressForm&) = delete;
    TZxProgressForm& operator=(const TZxProgressForm&) = delete;

    QString opis() const { return opis_; }
    void setOpis(const QString& text);
    QString opisBis() const { return opisBis_; }
    void setOpisBis(const QString& text);
    bool moznaPrzerwac() const { return moznaPrzerwac_; }
    void setMoznaPrzerwac(bool on);
    bool blokadaStopBis() const { return blokadaStopBis_; }
    void setBlokadaStopBis(bool on) { blokadaStopBis_ = on; }
    bool tworzRaport() const { return tworzRaport_; }
    void setTworzRaport(bool on) { tworzRaport_ = on; }
    TZxProgressPokazanieRaportu kiedyPokazacRaport() const { return kiedyPokazacRaport_; }
    void setKiedyPokazacRaport(TZxProgressPokazanieRaportu when) { kiedyPokazacRaport_ = when; }

    void Start(int min, int max);
    // Each returns the stop flag; false when no window is open.
    bool SetPosition(int value);
    bool Step();
    void StartBis(int min, int max);
    bool SetPositionBis(int value);
    bool StepBis();
    void FinishBis();
    void Finish();
    // The open window, or nullptr between runs.
    TFrmZxProgress* Window() const;

private:
    bool setBarPosition(bool secondary, int value);
    int heightFor(bool secondary) const;

    QString opis_;
    QString opisBis_;
    bool moznaPrzerwac_ = false;
    bool blokadaStopBis_ = false;
    bool tworzRaport_ = false;
    TZxProgressPokazanieRaportu kiedyPokazacRaport_ = pprPokazNaZadanie;
    QPointer<TFrmZxProgress> window_;
    bool stop_ = false;
    int last_ = 0;
    int lastBis_ = 0;
};
