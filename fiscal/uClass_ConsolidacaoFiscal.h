#pragma once
// Once the chain has consolidated a branch's fiscal period up to a date, no note dated on or before
// it may be posted, altered or cancelled. The guard answers that for a branch and a date and words
// the refusal for the program that asks.

#include <QDate>
#include <QString>

#include "framework/uClass_Base.h"

class TClass_ConsolidacaoFiscal : public TClass_Base {
public:
    explicit TClass_ConsolidacaoFiscal(int canal);

    // Status "" when the date may be used, else "O período fiscal está consolidado. ..." with the
    // action of the calling program and the consolidation date.
    void DataConsolidada(int filial, const QString& programa, QDate data, QString& status);

    // The action put into the refusal for a calling program (upper-cased); "" for any other.
    static QString Acao_Programa(const QString& programa);
};
