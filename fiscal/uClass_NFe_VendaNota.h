/*
 * Declares TMontagemNFeVenda, which builds one sale note through the NF-e driver it holds by
 * reference. It is built from the note's key, its stored record and the caller's options, and
 * Montar is its only public step. The Ler_* readers fill the member records: the sale header and
 * items, tax items, branch, customer, cities, carrier and the product map. The header, item and
 * closing builders then turn that shared state into the engine's blocks, so the readers must run
 * first. The public passo holds a step label that starts at CREATE_CLASSES and stays readable once
 * Montar returns.
 */
#pragma once
// The sale-side NF-e builder's working state and steps (TClass_NFe::GerarNota of a sale note): what
// it reads of the stored note, and the blocks it sends in the engine's order. Every reading step
// and every block reply is checked; the first failure stops the note with its step's text.

#include <QStringList>
#include <map>
#include <memory>
#include <vector>

#include "customers/uClass_Cliente.h"
#include "customers/uClass_Convenio.h"
#include "documents/uClass_Transferencia.h"
#include "documents/uClass_Venda.h"
#include "fiscal/uClass_InfoComplNF.h"
#include "fiscal/uClass_ModelosNF.h"
#include "fiscal/uClass_NFe.h"
#include "fiscal/uClass_NFeConfig.h"
#include "fiscal/uClass_NFe_Venda.h"
#include "fiscal/uClass_VinculoLcto.h"
#include "masterdata/uClass_Bairro.h"
#include "masterdata/uClass_CFOP.h"
#include "masterdata/uClass_Cidade.h"
#include "masterdata/uClass_Filial.h"
#include "masterdata/uClass_Fornecedor.h"
#include "masterdata/uClass_UF.h"
#include "products/uClass_Lote.h"
#include "products/uClass_Produto.h"
#include "tax/NotaImpostoCTRL.h"
#include "tax/uClass_Impostos.h"

// The builder's choices that come from its caller.
struct TOpcoesNFeVenda {
    bool Validar = true;
    std::uint8_t Presenca = 0;
    bool ForcarInterno = false;
    bool PosDelivery = false;
    bool NaoContribuinte = false;
    QString DescricaoPadrao;
};

class TMontagemNFeVenda {
public:
    // The options are taken by value and kept in op_. The driver is only referenced, so it must
    // outlive the builder.
    TMontagemNFeVenda(TClass_NFe& driver, const TReg_ChaveNotaVenda& chave, const TReg_NFELCT& reg,
                      TOpcoesNFeVenda opcoes);
    // Reads the note and sends every block up to the additional information: false with `status`.
    bool Montar(QString& status);
    // Public, so the caller can read it after Montar has returned false.
    QString passo = QStringLiteral("CREATE_CLASSES");

private:
    bool convenio() const;
    // Compares the operation of the note key given at construction with op; it reads nothing else.
    bool kind(TOperacaoVenda op) const { return chave_.Operacao == op; }
    TNI_ChaveItem chaveItem(int indice) const;
    bool falhou(const QString& st, const QString& prefixo, const QString& naoEncontrado, QString& status);
    bool enviado(const QString& resposta, QString& status);

    // reading
    QString Carregar_TributosItemVenda();
    bool Ler_Nota(QString& status);
    bool Ler_Partes(QString& status);
    bool Ler_Destinatario(QString& status);
    bool Ler_Complementos(QString& status);
    bool Ler_Faturamento(QString& status);
    void Ler_InfoVenda();
    // header blocks
    void Montar_ID(TReg_ID& id);
    bool Enviar_Referencias(QString& status);
    void Montar_Emitente(TReg_Emitente& em);
    void Montar_Destinatario(TReg_Destinatario& de);
    bool Enviar_Cabecalho(QString& status);
    // items
    bool Ler_Produtos(QString& status);
    bool Preencher_Produto(int indice, const TNI_NotaImposto_Item& e, TReg_Item& it, QString& status);
    void Preencher_ICMS(const TNI_NotaImposto_Item& e, TReg_Item& it);
    void Aplicar_CST51(const TNI_LctoCFOP& cfop, TReg_Item& it);
    void Preencher_FCP(const TNI_NotaImposto_Item& e, TReg_Item& it);
    void Preencher_Outros(const TNI_NotaImposto_Item& e, int indice, TReg_Item& it);
    void Somar_Item(const TReg_Item& it, const TReg_ItemVenda& item);
    bool Enviar_Itens(QString& status);
    // closing blocks
    bool Enviar_Transporte(QString& status);
    bool Enviar_Pagamentos(QString& status);
    std::vector<TLinhaPagamentoVenda> Ler_Pagamentos();
    bool Enviar_Cobranca(QString& status);
    bool Enviar_InfoAdicional(QString& status);

    // Not owned. Because this member is a reference, the class cannot be copy-assigned.
    TClass_NFe& d_;
    TReg_ChaveNotaVenda chave_;
    TReg_NFELCT reg_;
    TOpcoesNFeVenda op_;
    int tipo_ = 0;  // stored type code
    Currency versao_;
    TReg_PARNFE cfg_;

    TClass_Venda venda_;
    TClass_Transferencia transf_;
    TClass_Filial filial_;
    TClass_Cidade cidadeEmit_, cidadeDest_, cidadeTransp_;
    TClass_Cliente cliente_;
    TClass_Convenio convenio_;
    TClass_CFOP cfop_;
    TClass_Bairro bairro_;
    TClass_Produto produto_;
    TClass_Lote lotes_;
    TClass_Fornecedor fornecedor_;
    TClass_InfoComplNF infoCompl_;
    TClass_VinculoLcto vinculos_;
    TClass_NFeConfig config_;
    TClass_UF uf_;

    TReg_CapaVenda capa_;
    std::vector<TReg_ItemVenda> itens_;
    // The tax items are held through shared_ptr, so the vector can be copied without copying the
    // items.
    std::vector<std::shared_ptr<TNI_NotaImposto_Item>> impostos_;
    TReg_SCFEMP emp_;
    TReg_CARCID cidEmit_, cidDest_, cidTransp_;
    TReg_CADPAIS paisEmit_, paisDest_;
    TReg_CARCDC cli_;
    TReg_CAREMP empresa_;
    TReg_CADBAI bai_;
    TReg_SCFCFO regCFOP_;
    TReg_TRANSPLCT transp_;
    TReg_TRANSPLCT1 carga_;
    TReg_CPACDF transportadora_;
    QStringList info_;
    QStringList chavesFaturamento_;
    std::vector<NFeVenda::TTituloNFeVenda> titulos_;
    // Keyed by a 32-bit code, so each code holds at most one record.
    std::map<std::int32_t, TReg_PARICM1> reducoes_;
    struct TProduto {
        TReg_ESTCAD reg;
        QString descricao;
        std::uint8_t grupo = 0;  // main group of the product's type
    };
    // Keyed by product code, so each product is stored once, whatever number of items share it.
    // Each entry keeps the stock record together with a description and the main group of its
    // type.
    std::map<std::int32_t, TProduto> produtos_;
    // The flag sits beside the map of products. False until set.
    bool produtosLidos_ = false;

    bool devolucao_ = false;
    QString cnaeServico_;
    std::int32_t cfopNota_ = 0;
    TTipoCFOP tipoCFOP_ = 4;
    std::int32_t codTransportadora_ = 0;
    bool comFretes_ = false;
    bool semFECP_ = false;
    bool posDelivery_ = false;
    QString iest_;
    QString marketplace_;
    TReg_InfoIntermediador intermediador_;
    std::uint8_t indicadorPagamento_ = 0;
    Currency resta_;
    std::uint8_t crt_ = 2;
    TReg_ID id_;
    TReg_TotalNF total_;
};
