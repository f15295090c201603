#pragma once
// Accounting pendencies: one ppakey row per posted document whose operation counts for the
// chain's accounting, written inside the caller's transaction right after the document.

#include <QDateTime>
#include <QString>
#include <QStringList>

#include "framework/uClass_Base.h"

class TClass_NSU_Contabil : public TClass_Base {
public:
    explicit TClass_NSU_Contabil(int canal);

    // Status "" when the row was written or the code does not count for accounting.
    void AddPendence(int operacao, int filial, const QDateTime& data, const QStringList& chaves,
                     QString& status);
    void AddPendence(int operacao, int filial, const QDateTime& data, const QStringList& chaves,
                     const QStringList& adicionais, QString& status);

    // "<Key><a><b></Key>" and "<Adc><a></Adc>".
    static QString Monta_Key(const QStringList& valores);
    static QString Monta_Adc(const QStringList& valores);
    // False for the codes that never produce a pendency.
    static bool isOperacaoContabil(int operacao);

private:
    void Grava_Pendencia(int operacao, int filial, const QDateTime& data, const QString& chave,
                         QString& status);
};
