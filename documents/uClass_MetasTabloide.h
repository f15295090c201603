#pragma once
// What sales targets are measured on: the items of sale-side notes summed per note, seller or
// manager, product and promotional list (mtatablhist), and per day (mtahistvda). Both tables are
// summed in place, so a note adds to the rows of its key.

#include <QString>
#include <QStringList>

#include "documents/uClass_Venda.h"
#include "framework/uClass_Base.h"

class TClass_MetasTabloide : public TClass_Base {
public:
    explicit TClass_MetasTabloide(int canal);
    ~TClass_MetasTabloide() override;

    // True when mtatablhist holds at least one row.
    bool Processamento_Inicial_Executado();
    // True when an item of the note (given as "product|discount kind", or loaded from the note or
    // the notes linked to it) belongs to a promotional list in force today; the lists text gets
    // their identifiers (branch and list number), each once, joined by ",".
    bool CanLancar_Nota_MTATABLHIS(QStringList& itens, bool carregar, const TReg_ChaveNotaTipo& chave,
                                   bool direto, QString& listas);
    void Lancar_Nota_MTATABLHIS(const TReg_CapaVenda& capa, const TReg_ItemVenda& item, const QString& listas,
                                QString& status);
    // Sales add and customer returns subtract; a reversal does the opposite.
    void Lancar_MTAHISTVDA(const TReg_CapaVenda& capa, const TReg_ItemVenda& item, bool estorno,
                           QString& status);

    const QString& ColunaVendedor() const { return colunaVendedor_; }

private:
    void carregaItens(QStringList& itens, const TReg_ChaveNotaTipo& chave, bool direto);
    QString listaVigente(const QString& produto);

    QString colunaVendedor_;
};
