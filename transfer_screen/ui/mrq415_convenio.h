#pragma once
// The agreement payment file handed in, over the form (mrq415_convenio.cpp): its closed sales, its
// lines and the agreement note's data.
#include "transfer_screen/ui/mrq415.h"

struct TAreasTela;

class TConvenioEntregueTela {
public:
    TConvenioEntregueTela(TFMRQ415& form, TAreasTela& areas) : f_(form), a_(areas) {}

    // A handed-in line of the agreement or customer-return file into the list with the file's own
    // discount; its index, or -1 with the chain's status in `status`.
    int Adicionar_ItemComDesconto(const DocumentoEntregue::TItemValores& item, QString& status);
    void Preparar_Convenio();
    // The product of a handed-in item line into the chain's current item, with its unit value;
    // `erroInfo` heads a failure to show the product (the re-emission names it apart).
    QString Consultar_ProdutoEntregue(const QString& codigo, Currency* unitario = nullptr,
                                      const QString& erroInfo = QStringLiteral("Erro consultando produto: "));
    QString Show_InfoConvenio_();
    QString Entrar_ItemConvenio(const ConvenioEntregue::TItemConvenio& item);
    void Criar_ArvoreNotasOrigem();
    // The step of Show_InfoConvenio_ its failure report names.
    static void Marcar_Passo_InfoConvenio(QString& marca, int passo);
    void Preencher_NotaConvenio(TNotaLancada& n) const;
    // A lot line of a handed-in file appended to the last item read.
    void Adicionar_LoteEntregue(const QString& valor);
    QString Aplicar_LinhaConvenio(const DocumentoEntregue::TLinha& linha, QString& serie);
    void Adicionar_NotaOrigem(const TReg_CapaVenda& capa);

private:
    TFMRQ415& f_;
    TAreasTela& a_;
};
