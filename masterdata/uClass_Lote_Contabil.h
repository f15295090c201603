#pragma once
// Closed accounting batches (ppalote): a note dated inside a closed period of its branch is refused
// by the hand-written note entry.

#include <QDateTime>
#include <QString>
#include <memory>

#include "framework/Class_BinTree.h"
#include "framework/ListaRegistros.h"
#include "framework/uClass_Base.h"

// The date to test; the number is not read.
struct TReg_FiltroLote {
    QDateTime Data;
    int Numero = 0;
};

// One batch row as the accounting integration lists it.
struct TReg_LoteContabil {
    int FG = 0;
    QDate DT_Inicial;
    QDate DT_Final;
    QDate DT_Geracao;
    QString File_Erros;
    QString Situacao;
    QString NSU;
    QString ID;
    QString Processo;
};

class TClass_Lote_Contabil : public TClass_Base {
public:
    explicit TClass_Lote_Contabil(int canal);

    // Status "" when a closed batch (situation 8 or 9) of the branch covers the date, "<.EOF.>" when
    // none does, the refusal text without the query right.
    void Consultar_Lote(int filial, const TReg_FiltroLote& filtro, QString& status);

    // The in-memory batch table, rebuilt empty: FG, DT_INICIAL, DT_FINAL, DT_GERACAO as key;
    // FILE_ERROS, SITUACAO, NSU, ID, PROCESSO as data.
    void Cria_Estrutura();
    TClass_BinTree& Estrutura() { return *estrutura_; }

    void Free_CreateLista(bool somenteLiberar);
    void Free_CreateLista_Lote_Contabil(bool somenteLiberar);
    int Get_QtdeLista() const { return QtdeLista(lista_); }
    int Get_QtdeLista_Lote_Contabil() const { return QtdeLista(listaLote_); }

private:
    std::unique_ptr<TClass_BinTree> estrutura_;
    ListaRegistros<TReg_LoteContabil> lista_;
    ListaRegistros<TReg_LoteContabil> listaLote_;
};
